// The menu's fields given on the command line (--string, --word, --date, --size, ...).
//
// The options are kept in the order given and filled into a Criteria record as typing
// them into the menu would: a value the menu would refuse (a character too many, a
// month 13, a word option X, a size that is not a number) is refused here with a
// message that names the option and the value. fillCriteria is a plain function over
// the record it is given; the command line runs it once on a scratch record to check
// the values, and the start-up runs it again on the program's own Criteria.
#pragma once

#include "menu/Criteria.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace shell {

struct CriteriaArgument {
    std::string option; // "--string", "--date", ...
    std::string value;  // empty for the options that take none
};

// Whether an option names a menu field, and whether it takes a value.
enum class CriteriaOptionForm { NotCriteria, Flag, Value };
CriteriaOptionForm criteriaOptionForm(std::string_view option);

// Fills the fields in order; the first value the menu would refuse ends it with its
// usage message (the record is then partly filled).
std::optional<std::string> fillCriteria(std::span<const CriteriaArgument> arguments,
                                        menu::Criteria &criteria);

} // namespace shell
