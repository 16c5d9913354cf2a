// The file viewer as the catalogs and the documentation display open it.
#pragma once

#include <string_view>

namespace viewer {

// FileLoader in view mode: opens the file, reads its first block, runs the viewer if
// the file holds data (WrapLines as the caller set it), then closes the file and
// releases the buffer. Returns when the user leaves the viewer.
void viewFile(std::string_view fileName, std::string_view dosPath);
// The same for one of Korvex's own installed files (the manual) in a directory that no
// drive maps, by its host path. A file that cannot be opened shows nothing and answers
// false.
bool viewInstalledFile(std::string_view fileName, std::string_view hostPath);

} // namespace viewer
