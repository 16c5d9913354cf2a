// The target path of a copy or a move, built from the two prompt fields: the
// directory (empty means the file's own; without a drive letter it is on the drive of
// the current directory item; without a leading backslash it is relative to that
// drive's current directory) and the new name (empty keeps the file's name, "*.BAK"
// keeps its base, "NEW.*" keeps its extension). The result is upper case, without
// blanks, and at most 64 characters: a longer one is refused, never cut, since a cut
// path could name another file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace catalog {

inline constexpr std::size_t TargetPathLimit = 64;

enum class TargetProblem { None, NoDirectory, TooLong };

struct TransferTarget {
    TargetProblem problem = TargetProblem::None;
    std::string path; // "C:\SRC\README.BAK" when problem is None
};

// A field's text as the user sees it: NULs that the field editor leaves inside the
// text count as blanks, and the text ends at its last character.
std::string fieldText(std::string_view field);

// The new name for a file named fileName ("README.TXT", or "README.   " without an
// extension) from the name field.
std::string targetName(std::string_view nameField, std::string_view fileName);

// The remembered name field after a prompt: a field with ".*" takes the file's
// extension in its place, as the target name does.
std::string rememberedName(std::string_view nameField, std::string_view fileName);

TransferTarget buildTargetPath(std::string_view directoryField, std::string_view nameField,
                               std::string_view fileName, char itemDrive);

} // namespace catalog
