// Where Korvex was started: the start drive and the start directory, recorded once at
// start-up and never changed. The Escape exit returns there, the settings file lives
// in the start drive's root, and list files are looked up in the start directory.
#pragma once

#include <string>

namespace shell {

struct StartLocation {
    char driveLetter = 'C';
    std::string directory = "\\"; // from the root, beginning with a backslash
};

extern StartLocation Start;

// Drive letter, colon and directory: "C:\WORK", "C:\" at a root.
std::string joinedStartLocation();

} // namespace shell
