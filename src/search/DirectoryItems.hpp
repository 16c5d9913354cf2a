// Reading directory items from the Drives\Directories field or from a directory list
// file. Both readers are plain functions over the text and a read position that the
// caller keeps; they also carry the drive letter and the subdirectory indicator from
// one item to the next, as an item without them keeps the last ones read.
//
// An item either names its own drive ("D:\DATA", "D:" for the root, "D:SUB" relative
// to that drive's current directory) or is a path from the root of the carried drive
// ("PROJ" is C:\PROJ after a C: item). "<Y>" and "<N>" after an item set the indicator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace search {

enum class ItemEnd { More, Last };
enum class Subdirectories { Excluded, Included };

struct ItemReader {
    std::size_t position = 0;                                 // where the next item starts
    char drive = 'C';                                         // carried drive letter, upper case
    Subdirectories subdirectories = Subdirectories::Excluded; // carried indicator
};

struct ItemText {
    std::string path; // drive letter, colon, path; at most 128 characters
    ItemEnd end = ItemEnd::Last;
};

inline constexpr std::size_t MaxItemPath = 128;
inline constexpr char EndOfFileMark = 26;

// The next item of the field (NUL or the end of the text ends it). nullopt when no
// item is left; the position then returns to 0.
std::optional<ItemText> nextFieldItem(std::string_view field, ItemReader &reader);
// The next item of a list file's text. Items are separated by blanks, commas and line
// ends (a carriage return, a line feed, or both); the end-of-file mark or the end of
// the text ends the list.
std::optional<ItemText> nextListItem(std::string_view text, ItemReader &reader);

// A wildcard item ("C:\SRC\PROJ*"): the parent's path up to and including its last
// backslash (or the colon when there is none) and the last component.
struct WildcardSplit {
    std::string parent;
    std::string component;
};
std::optional<WildcardSplit> splitWildcardItem(std::string_view path);

// Whether a subdirectory name matches a wildcard component: at the first position
// where the two differ, the component holds "*" ("PROJ*" takes PROJ, PROJA, PROJECTS).
bool matchesWildcardComponent(std::string_view name, std::string_view component);
// A subdirectory the walk visits: a plain directory (attribute 0x10, or 0x11 when
// read-only) whose name does not begin with ".".
bool isWalkedSubdirectory(std::uint8_t attribute, std::string_view name);

// A list file's text as the item readers take it: the bytes up to the first
// end-of-file mark, a line feed added after a last line without a line end (so that
// its last character is kept), then the end-of-file mark.
std::string prepareListText(std::string_view fileBytes);

} // namespace search
