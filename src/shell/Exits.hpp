// Leaving Korvex from the menu: back to the start drive and the start directory, the
// cursor made normal, and the process ended normally (which writes --cwd-file). The
// F10 exit of a catalog is the browser's own.
#pragma once

namespace shell {

// Escape on the menu. Errors of the directory changes are ignored.
[[noreturn]] void escapeExit();
// The ending without a return to the start location: the 16 blanks, the normal
// cursor, the end of the process (the last steps of the Escape exit).
[[noreturn]] void endWithBlankLine();

} // namespace shell
