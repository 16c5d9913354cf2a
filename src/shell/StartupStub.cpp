/*
 * Prints a fixed version line and returns 0, ignoring its arguments.
 */
#include "shell/Startup.hpp"

#include <cstdio>

namespace shell {

int runKorvex(int, char **) {
    std::puts("Korvex Version 5.2S");
    return 0;
}

} // namespace shell
