// The host command line: Korvex's own options first, then the DOS command tail.
//
// parseHostCommandLine is a plain function over the arguments (without the program
// name); it checks the form of every option but touches nothing. Whatever needs the
// machine (reading a key script, finding the start directory) is checked afterwards by
// the start-up, still before anything is drawn.
#pragma once

#include "platform/Clock.hpp"
#include "platform/Drives.hpp"
#include "shell/CriteriaOptions.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace shell {

// The longest command tail DOS hands a program.
inline constexpr std::size_t MaxCommandTail = 126;
// The most threads --jobs takes.
inline constexpr unsigned MaxJobs = 256;

enum class KeySource { Terminal, ScriptFile, ScriptText };

struct HostOptions {
    std::vector<platform::DriveMapping> drives; // empty: the default table
    std::string cwdFile;
    KeySource keySource = KeySource::Terminal;
    std::string keyScript; // the file name or the script text
    std::string screenOut;
    std::optional<platform::DateTime> clock;
    bool keyTest = false;
    std::optional<unsigned> jobs; // --jobs; unset: chosen from the number of cores
    bool print = false;
    bool paths = false;        // --paths: the host path of each selected file
    bool nullEndsPath = false; // --null: each path ends with NUL instead of a line break
    std::vector<CriteriaArgument> criteria; // the menu's fields, in the order given
    bool help = false;
    bool version = false;
    std::string commandTail; // the remaining arguments joined by single blanks
};

struct UsageError {
    std::string message; // one line, without the program name
};

using ParsedCommandLine = std::variant<HostOptions, UsageError>;

ParsedCommandLine parseHostCommandLine(std::span<const std::string_view> arguments);

// The text of --help.
std::string_view usageText();

} // namespace shell
