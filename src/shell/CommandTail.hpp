// The DOS command tail at start-up: an optional Y and a blank (the start directory's
// subdirectories too), then file patterns. A non-empty tail fills FilesText and
// FilePatterns and sets SilentPass, so that the first menu visit draws nothing and
// starts the search at once. Called once, after the Criteria hold their start values.
//
// applyCriteriaOptions then fills the menu's fields given as options (already checked
// by the command line) and saves them as leaving the menu for a search would, so that
// the menu, silent or shown, brings them back instead of its start state.
#pragma once

#include "shell/CriteriaOptions.hpp"

#include <span>
#include <string_view>

namespace shell {

void applyCommandTail(std::string_view tail);
void applyCriteriaOptions(std::span<const CriteriaArgument> arguments);

} // namespace shell
