// The terminal backend: shows the 80 x 25 screen on a real terminal through ncursesw
// and turns the terminal's key sequences into the keyboard's (character, scan) pairs.
//
// installTerminalBackend is called once at start-up, before anything is drawn, when no
// key script is in use. It fails (with a code of its own) when standard input or
// output is not a terminal or the terminal type is unknown; nothing is changed then.
// On success the terminal is in program mode until the process ends: an exit handler
// (platform::addExitHandler) restores it, SIGINT, SIGTERM and SIGHUP end Korvex through
// the normal exit path at the next key wait or screen update, and a crash signal
// restores the terminal's saved modes before the signal takes its course.
//
// A launch calls backend().suspend() before the program starts and resume() after it
// has ended: in between the program has the normal screen and the shell's terminal
// modes, Ctrl-C and Ctrl-\ are the program's alone, Ctrl-Z stops Korvex with it, and
// resume() takes up any resize and draws the whole screen again.
#pragma once

#include "platform/Result.hpp"

namespace console {

platform::Status installTerminalBackend();

} // namespace console
