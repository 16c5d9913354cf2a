// The plain pieces of a processor launch: choosing the command for a number, the
// 77-character area of the command tail (the command's first word, two blanks, the
// file's path; the directory alone, with its trailing backslash, for a program whose
// name begins with DBASE), the COMSPEC look-up, and the text of a launch error code.
// Words are split as the command interpreter splits them (platform::isWordBreak: a
// blank, a NUL, a tab or any other control byte), so that whatever an entry holds the
// interpreter reads its first word as the program and the listed path as the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace catalog {

inline constexpr std::size_t CommandAreaWidth = 77;
inline constexpr std::size_t ComspecLimit = 79;
inline constexpr int EditCommandNumber = 10;
inline constexpr int QuickViewCommandNumber = 11;

// The command of processor n: entries 1-9, EDIT for 10, Quick View for 11, entry 0 for
// any other number.
std::string_view processorCommand(int number);

// Whether the first 53 characters of a command are all blanks (NULs, tabs and the
// other control bytes count as blanks).
bool isBlankCommand(std::string_view command);

// The area, blank-padded to 77 characters; nothing when the first word, two blanks and
// the path do not fit (a cut path could name another file).
std::optional<std::string> commandArea(std::string_view command, std::string_view filePath);

enum class ComspecState { Found, Missing, TooLong };
struct ComspecLookup {
    ComspecState state = ComspecState::Missing;
    std::string value;
};
// "COMSPEC=" looked up with its name compared exactly.
ComspecLookup findComspec(const std::vector<std::string> &environment);

// " (file not found)" and the other texts after "Error during EDIT function: " and
// the code.
std::string_view launchErrorText(std::uint16_t code);

} // namespace catalog
