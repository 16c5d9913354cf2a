// Korvex's own command interpreter, the program that COMSPEC names. It takes the DOS
// command tail "/C PROGRAM  FILE": the program is a host path (beginning with "/"), a
// DOS path (a drive letter or a backslash, resolved through the drives), EDIT (the
// user's editor), the Quick View path (the user's pager), or a bare name looked up in
// the host PATH as typed and then in lower case. The file is translated to its host
// path and handed over as one argument; the program is executed directly, never
// through a shell, so no file name can change what runs.
//
// The interpreter runs as the launched child, in the host directory of the current
// directory. A program it cannot find is reported on the child's own screen (the plain
// terminal), which then waits for a key when that screen is a terminal. The caller
// hands the terminal over (the console's suspend) before the launch and takes it back
// afterwards; without a terminal (a key script) the child reads nothing.
#pragma once

#include "platform/Result.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The DOS path that COMSPEC names: Korvex's interpreter, run inside Korvex.
inline constexpr std::string_view InterpreterPath = "C:\\COMMAND.COM";
// Puts COMSPEC=InterpreterPath into Korvex's environment (a host COMSPEC is dropped).
void installInterpreter();

// Whether a byte separates the words of a command tail: a blank, a NUL or any other
// control byte (a tab, a carriage return, ...). The browser cuts a processor entry to
// its first word by the same rule, so that no byte of an entry can make a second word
// and push the listed file out of the file's place.
constexpr bool isWordBreak(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

// The two words of a command tail after "/C": the program and the file ("" for none).
struct InterpreterCommand {
    std::string program;
    std::string file;
};
// Nothing (code 1) when the tail does not begin with "/C" or names no program.
Result<InterpreterCommand> parseInterpreterTail(std::string_view commandTail);

// The host facts a program look-up depends on.
struct ProgramSearch {
    std::string path;   // $PATH
    std::string visual; // $VISUAL
    std::string editor; // $EDITOR
    std::string pager;  // $PAGER
};
ProgramSearch hostProgramSearch();

// The argument words that start the program: its host path, then any words that the
// user's $VISUAL, $EDITOR or $PAGER adds. 2 when the program cannot be found.
Result<std::vector<std::string>> resolveProgram(std::string_view program,
                                                const ProgramSearch &search);

// Whether the child gets the terminal (its input is the terminal and a missing program
// waits for a key) or no terminal at all (its input is /dev/null).
enum class ChildTerminal { HandedOver, None };

// Runs the command tail through the interpreter and waits for the program to end.
// Fails only when the interpreter itself cannot run: 2 for another program than the
// interpreter, 8 when no process can be made. A program that the interpreter cannot
// find, or that ends with an error, is the interpreter's to report.
Status launchProgram(std::string_view programPath, std::string_view commandTail,
                     ChildTerminal terminal);

} // namespace platform
