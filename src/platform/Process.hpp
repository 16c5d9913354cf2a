// The process: its command tail and environment, launching a program through the
// command interpreter, character output, and ending the process.
//
// Character output (line breaks, backspace, bell, strings) goes to whatever sink the
// console installs; without one it is dropped. Ending the process writes the
// --cwd-file (when asked) and then runs the exit handlers (the console restores the
// terminal and writes its last screen dump there).
#pragma once

#include "platform/Result.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

void setCommandTail(std::string tail);
const std::string &commandTail();

// NAME=value strings: the host environment with COMSPEC naming Korvex's own command
// interpreter (a host COMSPEC is dropped; until setComspec there is none).
const std::vector<std::string> &environment();
// The DOS path of Korvex's own command interpreter, which COMSPEC then names.
void setComspec(std::string dosPath);
// The value of NAME, or empty.
std::string environmentValue(std::string_view name);

// The host directory that holds Korvex's own program file (and the manual installed
// beside it), from /proc/self/exe; "" when the system does not say.
std::string installationDirectory();

// Where ending the process writes the host path of the current directory of the
// current drive ("" for none).
void setCwdFile(std::string path);
// Why the --cwd-file could not be written (strerror's text), found out at start by
// making it (and taking it away again when it was not there); nothing when it can be.
std::optional<std::string> cwdFileProblem();

// Loads and runs a program with a command tail ("/C EDIT  C:\X.TXT") through the
// interpreter, with the terminal handed over, and waits for it. Codes as DOS gives
// them (2 program not found, 8 not enough memory, ...).
Status launchProgram(std::string_view programPath, std::string_view commandTail);

// Character output. The console installs the sink that puts characters on its screen.
using CharacterSink = void (*)(std::uint8_t);
void setCharacterSink(CharacterSink sink);
void writeCharacter(std::uint8_t c); // CR, LF, 8 (backspace), 7 (bell), printable
void writeString(std::string_view text);

// Runs when the process ends, newest first (the console's terminal restore).
using ExitHandler = void (*)();
void addExitHandler(ExitHandler handler);

enum class ExitStatus : int { Normal = 0, Fatal = 1, Usage = 2, KeysExhausted = 3 };
// Writes the --cwd-file for the Normal ending, runs the exit handlers, ends.
[[noreturn]] void endProcess(ExitStatus status);

} // namespace platform
