// The DOS command tail at start-up: an optional Y and a blank (the start directory's
// subdirectories too), then file patterns. A non-empty tail fills FilesText and
// FilePatterns and sets SilentPass, so that the first menu visit draws nothing and
// starts the search at once. Called once, after the Criteria hold their start values.
#pragma once

#include <string_view>

namespace shell {

void applyCommandTail(std::string_view tail);

} // namespace shell
