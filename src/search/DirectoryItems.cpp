// Item readers for the Drives\Directories field and directory list files.
#include "search/DirectoryItems.hpp"

#include "platform/DosTypes.hpp"

#include <algorithm>

namespace search {

namespace {

// Cuts typed or listed text into directory paths, one item per call, and holds the tests that go
// with wildcard items. Both readers gather upper-cased characters, let completePath add the drive
// and enforce the length, and write their progress back to the caller's ItemReader, so one reader
// has to stay with one text from its first item to its last. The wildcard and attribute tests keep
// no state and work on names alone, without touching the disk.
char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

void addCharacter(std::string &raw, char c) {
    // Characters past the limit are dropped but still consumed by the readers, so the tail of an
    // overlong item does not turn up as the next item.
    if (raw.size() < MaxItemPath)
        raw.push_back(upper(c));
}

// The item's characters as typed become a full item path by the drive rule.
std::string completePath(const std::string &raw, ItemReader &reader) {
    std::string path;
    if (raw.size() >= 2 && raw[1] == ':') {
        path = raw;
    } else {
        path = std::string{reader.drive} + ":\\" + raw;
    }
    // The added prefix can bring a raw text of 128 characters to 131, so the limit is applied
    // again.
    if (path.size() > MaxItemPath)
        path.resize(MaxItemPath);
    // After "D:\DATA" a plain "PROJ" becomes "D:\PROJ"; an item such as "1:X" keeps its own prefix
    // and leaves the carried drive as it was.
    if (path[0] >= 'A' && path[0] <= 'Z')
        reader.drive = path[0];
    return path;
}

bool isFieldSeparator(char c) {
    return c == ' ' || c == ',' || c == '_';
}
bool isListSeparator(char c) {
    return c == ' ' || c == ',' || c == '\r' || c == '\n';
}

} // namespace

std::optional<ItemText> nextFieldItem(std::string_view field, ItemReader &reader) {
    // Reading past the end yields NUL, so the scans below stop there without bounds checks of
    // their own.
    const auto at = [&](std::size_t i) { return i < field.size() ? field[i] : '\0'; };
    std::size_t i = reader.position;
    while (at(i) != '\0') {
        while (isFieldSeparator(at(i)))
            ++i;
        std::string raw;
        while (at(i) != '\0' && !isFieldSeparator(at(i))) {
            const char c = at(i++);
            if (c == '<') {
                const char decide = upper(at(i));
                if (decide == '\0')
                    break;
                // The character after "<" is consumed whatever it is, so it never reaches the
                // path, and a separator there does not end the item.
                ++i;
                if (decide == 'Y')
                    reader.subdirectories = Subdirectories::Included;
                else if (decide == 'N')
                    reader.subdirectories = Subdirectories::Excluded;
                continue;
            }
            if (c == '>')
                continue;
            addCharacter(raw, c);
        }
        while (isFieldSeparator(at(i)))
            ++i;
        // An indicator standing alone gives no item, but its setting stays in the reader for the
        // next one.
        if (raw.empty())
            continue;
        ItemText item;
        item.path = completePath(raw, reader);
        // Trailing separators are already skipped, so "A, " yields A as Last.
        item.end = at(i) == '\0' ? ItemEnd::Last : ItemEnd::More;
        // After Last the position is back at 0, so a further call reads the first item again.
        reader.position = item.end == ItemEnd::Last ? 0 : i;
        return item;
    }
    reader.position = 0;
    return std::nullopt;
}

std::optional<ItemText> nextListItem(std::string_view text, ItemReader &reader) {
    const auto at = [&](std::size_t i) { return i < text.size() ? text[i] : EndOfFileMark; };
    std::size_t i = reader.position;
    while (at(i) != EndOfFileMark) {
        while (isListSeparator(at(i)))
            ++i;
        std::string raw;
        while (at(i) != EndOfFileMark && !isListSeparator(at(i))) {
            const char c = at(i++);
            if (c == '<') {
                const char decide = upper(at(i));
                if (decide == EndOfFileMark)
                    break;
                ++i;
                // The ">" stays unread and is skipped on the next pass: "A<Y>B" gives A and then B
                // here, but the single item AB in nextFieldItem.
                if (decide == 'Y') {
                    reader.subdirectories = Subdirectories::Included;
                    break; // "<Y" ends the item at once
                }
                if (decide == 'N')
                    reader.subdirectories = Subdirectories::Excluded;
                continue;
            }
            if (c == '>')
                continue;
            addCharacter(raw, c);
        }
        while (isListSeparator(at(i)))
            ++i;
        if (raw.empty())
            continue;
        ItemText item;
        item.path = completePath(raw, reader);
        item.end = at(i) == EndOfFileMark ? ItemEnd::Last : ItemEnd::More;
        reader.position = item.end == ItemEnd::Last ? 0 : i;
        return item;
    }
    reader.position = 0;
    return std::nullopt;
}

std::optional<WildcardSplit> splitWildcardItem(std::string_view path) {
    if (path.find('*') == std::string_view::npos)
        return std::nullopt;
    std::size_t cut = path.find_last_of('\\');
    // Without a backslash the colon is the cut: "D:PROJ*" gives "D:" and "PROJ*".
    if (cut == std::string_view::npos)
        cut = path.find(':');
    if (cut == std::string_view::npos)
        return WildcardSplit{"", std::string(path)};
    return WildcardSplit{std::string(path.substr(0, cut + 1)), std::string(path.substr(cut + 1))};
}

bool matchesWildcardComponent(std::string_view name, std::string_view component) {
    for (std::size_t i = 0;; ++i) {
        const char n = i < name.size() ? name[i] : '\0';
        const char c = i < component.size() ? component[i] : '\0';
        if (n == c) {
            if (n == '\0')
                return true;
            continue;
        }
        // With "PROJ*", PROJECTS first differs at E against "*" and matches, while PRO ends
        // against J and does not. Nothing after the "*" is compared.
        return c == '*';
    }
}

bool isWalkedSubdirectory(std::uint8_t attribute, std::string_view name) {
    // The whole attribute byte is compared, so any further bit, such as hidden, rules the
    // directory out.
    const bool plainDirectory =
        attribute == platform::Attribute::Directory ||
        attribute == (platform::Attribute::Directory | platform::Attribute::ReadOnly);
    return plainDirectory && !name.empty() && name[0] != '.';
}

std::string prepareListText(std::string_view fileBytes) {
    const auto end = std::find(fileBytes.begin(), fileBytes.end(), EndOfFileMark);
    std::string text(fileBytes.begin(), end);
    // Empty text gets no line feed, only the mark, and nextListItem then finds no item.
    if (!text.empty() && text.back() != '\n' && text.back() != '\r')
        text.push_back('\n');
    text.push_back(EndOfFileMark);
    return text;
}

} // namespace search
