// The backend of --print without a key script: no terminal is touched, nothing is
// shown, a poll of the keyboard finds no key, and every blocking key read is answered
// with Escape, so that whatever waits for the user (the menu after the first catalog)
// leaves at once and Korvex ends normally.
#pragma once

namespace shell {

void installHeadlessBackend();

} // namespace shell
