// The date and size ranges of the menu (fields 13 to 22): the Date? and Size?
// questions with their T (today) answer, the two option lists, the date parts with
// their month and day checks and messages, and the two size bounds. runField hands
// these fields to runRangeField; the plain checks below are what the fields apply.
#pragma once

#include "menu/Criteria.hpp"
#include "menu/MenuFields.hpp"

#include <string_view>

namespace menu {

// Runs one of the fields 13 to 22 and returns the key that ended it.
FieldExit runRangeField(MenuField field);

// The message for a month that is not 1 to 12, or empty.
std::string_view monthMessage(int month);
// The message for a day that is not valid in the date's month and year, or empty. A
// year whose offset from 1980 divides by 4 is a leap year (1980 to 2079).
std::string_view dayMessage(const RangeDate &date);
// The first date's texts for a system date: two digits each, the last two of the year,
// and the century.
void setDateFromToday(RangeDate &date, int year, int month, int day);

} // namespace menu
