// The start location recorded at start-up.
#include "shell/StartLocation.hpp"

namespace shell {

StartLocation Start;

std::string joinedStartLocation() {
    std::string joined(1, Start.driveLetter);
    joined += ':';
    joined += Start.directory;
    return joined;
}

} // namespace shell
