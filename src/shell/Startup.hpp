// The process: host command line, start-up, the main loop, the exits.
#pragma once

namespace shell {

// Parses the host command line (options, then the DOS command tail), starts Korvex
// and runs its main loop; returns only for usage errors and --help / --version.
int runKorvex(int argc, char **argv);

} // namespace shell
