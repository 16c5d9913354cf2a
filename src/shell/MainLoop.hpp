// Korvex's start-up and main loop, once the host command line has been handled and a
// backend installed.
//
// startKorvex records the start location (the current drive and directory that the
// platform found at start-up), gives every Criteria and run-state value its start
// value, loads the settings, derives the colours and applies the command tail.
// runMainLoop then repeats one pass (menu, prepareRun, settings, dispatch) and never
// returns: the process ends through the Escape exit or the browser's F10 exit.
#pragma once

#include <string_view>

namespace shell {

void startKorvex(std::string_view commandTail);
[[noreturn]] void runMainLoop();

} // namespace shell
