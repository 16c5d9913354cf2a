// The standard output of --print and --paths.
//
// Everything goes through one large buffer, written out when it fills and when the
// process ends (an exit handler, registered on the first write), so that a catalog of
// many pages costs few writes. A write that fails ends Korvex at once: a reader that
// closed its end of the pipe (head, grep -q) quietly with status 0, any other failure
// (a full disk) with its reason on standard error and status 1.
#pragma once

#include <string_view>

namespace catalog {

void writeOut(std::string_view text);
void writeOut(char c);

} // namespace catalog
