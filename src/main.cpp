// Korvex's entry: everything else is the shell's.
#include "shell/Startup.hpp"

int main(int argc, char **argv) {
    return shell::runKorvex(argc, argv);
}
