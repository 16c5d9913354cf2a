// The key test screen. Everything is stored cell by cell with its own attribute, so the
// screen does not depend on the colour scheme, and every byte 0x00-0xFF appears once in
// the character table exactly as a catalog or the viewer would show it.
#include "console/KeyTest.hpp"

#include "console/Keyboard.hpp"
#include "console/Screen.hpp"

#include <array>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace console {
namespace {

// An attribute is background * 16 + foreground, as the chart below builds it: 0x07 is foreground 7
// on background 0, and 0x0F is foreground 15 on the same background.
constexpr std::uint8_t TextAttribute = 0x07;
constexpr std::uint8_t TitleAttribute = 0x0F;

// Nothing clips one part of the screen against another, so these must be changed together. The
// character table fills rows 5 to 20 up to column 33; the chart (rows 5 to 12) and the history
// (rows 15 to 20) both start at column 40 with their labels or entries; KeyRow lies below them
// all.
constexpr int TableTop = 5; // first row of both tables
constexpr int GlyphColumn = 3;
constexpr int ChartColumn = 43;
constexpr int HistoryTop = 15;
constexpr int HistoryRows = 6;
constexpr int KeyRow = 22;

struct NamedKey {
    std::uint8_t code; // the character byte, or the scan byte of a key without one
    std::string_view name;
};

// Keys recognised by their character byte.
constexpr std::array<NamedKey, 6> CharacterKeys{{
    {Char::Enter, "Enter"},
    {Char::Escape, "Escape"},
    {Char::Tab, "Tab"},
    {Char::Backspace, "Backspace"},
    {Char::CtrlT, "Ctrl-T"},
    {Char::Space, "Space"},
}};

// Keys without a character, recognised by their scan byte.
constexpr std::array<NamedKey, 26> ScanKeys{{
    {Scan::Tab, "Shift-Tab"},
    {Scan::F1, "F1"},
    {Scan::F2, "F2"},
    {Scan::F3, "F3"},
    {Scan::F4, "F4"},
    {Scan::F5, "F5"},
    {Scan::F6, "F6"},
    {Scan::F7, "F7"},
    {Scan::F8, "F8"},
    {Scan::F9, "F9"},
    {Scan::F10, "F10"},
    {Scan::CtrlF7, "Ctrl-F7"},
    {Scan::AltF5, "Alt-F5"},
    {Scan::AltP, "Alt-P"},
    {Scan::Home, "Home"},
    {Scan::Up, "Up"},
    {Scan::PageUp, "PageUp"},
    {Scan::Left, "Left"},
    {Scan::Right, "Right"},
    {Scan::End, "End"},
    {Scan::Down, "Down"},
    {Scan::PageDown, "PageDown"},
    {Scan::Insert, "Insert"},
    {Scan::Delete, "Delete"},
    {Scan::CtrlLeft, "Ctrl-Left"},
    {Scan::CtrlRight, "Ctrl-Right"},
}};

std::optional<std::string_view> nameIn(std::span<const NamedKey> keys, std::uint8_t code) {
    for (const auto &k : keys) {
        if (k.code == code) {
            return k.name;
        }
    }
    return std::nullopt;
}

// How Korvex would take the key: by its character when it has one, else by its scan.
std::string keyName(KeyCode key) {
    if (key.character != 0) {
        if (const auto name = nameIn(CharacterKeys, key.character)) {
            return std::string(*name);
        }
        // Space is already named by the table above, so this range holds only visible ASCII: 0x41
        // gives "A" in quotes. Bytes from 0x7F up, and control characters not in the table, are
        // unknown whatever their scan byte.
        if (key.character > 0x20 && key.character < 0x7F) {
            return std::string("\"") + static_cast<char>(key.character) + "\"";
        }
        return "unknown";
    }
    return std::string(nameIn(ScanKeys, key.scan).value_or("unknown"));
}

// putCell checks the offset against the whole buffer but not the column against the row, so
// callers must keep the column below ScreenColumns.
void put(int row, int column, std::uint8_t character, std::uint8_t attribute) {
    Screen::putCell(offsetOf(Row{row}, Column{column}), character, attribute);
}

void write(int row, int column, std::string_view text, std::uint8_t attribute) {
    for (const char c : text) {
        if (column >= ScreenColumns) {
            return;
        }
        put(row, column++, static_cast<std::uint8_t>(c), attribute);
    }
}

// Blanks the rest of a row, so a shorter text leaves nothing of a longer one behind.
void writeLine(int row, int column, std::string_view text, std::uint8_t attribute) {
    write(row, column, text, attribute);
    // For "No key yet." at column 0 this blanks columns 11 to 79; text that reaches the right edge
    // leaves nothing to do.
    for (int c = column + static_cast<int>(text.size()); c < ScreenColumns; ++c) {
        put(row, c, ' ', attribute);
    }
}

// The mask lets hexByte pass a whole byte for its low digit: 0x4B gives '4' from the shift and 'B'
// from 0x4B & 15 = 11.
char hexDigit(int n) {
    return "0123456789ABCDEF"[n & 15];
}

std::string hexByte(std::uint8_t b) {
    // The braces make a string of these two characters; parentheses would select the constructor
    // taking a count and a character.
    return std::string{hexDigit(b >> 4), hexDigit(b)};
}

void drawFrame() {
    // Blanking comes first because the labels and tables are laid over it, and the gaps between
    // their cells keep this blank.
    for (int r = 0; r < ScreenRows; ++r) {
        writeLine(r, 0, "", TextAttribute);
    }
    write(0, 0, "Korvex key test", TitleAttribute);
    write(1, 0, "Each key shows its name, its character byte and its scan byte, in hex.",
          TextAttribute);
    write(3, 0, "Characters 00-FF", TitleAttribute);
    write(3, ChartColumn - 3, "Attributes: background 0-7 down", TitleAttribute);
    for (int n = 0; n < 16; ++n) {
        put(4, GlyphColumn + 2 * n, static_cast<std::uint8_t>(hexDigit(n)), TextAttribute);
        put(4, ChartColumn + 2 * n, static_cast<std::uint8_t>(hexDigit(n)), TextAttribute);
    }
    for (int high = 0; high < 16; ++high) {
        const int row = TableTop + high;
        put(row, 0, static_cast<std::uint8_t>(hexDigit(high)), TextAttribute);
        put(row, 1, '0', TextAttribute);
        for (int low = 0; low < 16; ++low) {
            // Byte 0x41 lands at row 5 + 4 = 9, column 3 + 2 * 1 = 5. The cell is stored directly,
            // so bytes such as 0x0A and 0x0D take a place in the table instead of moving the
            // cursor as character output would.
            put(row, GlyphColumn + 2 * low, static_cast<std::uint8_t>(high * 16 + low),
                TextAttribute);
        }
    }
    for (int background = 0; background < 8; ++background) {
        const int row = TableTop + background;
        put(row, ChartColumn - 3, static_cast<std::uint8_t>(hexDigit(background)), TextAttribute);
        put(row, ChartColumn - 2, '0', TextAttribute);
        for (int foreground = 0; foreground < 16; ++foreground) {
            const auto attribute = static_cast<std::uint8_t>(background * 16 + foreground);
            put(row, ChartColumn + 2 * foreground, static_cast<std::uint8_t>(hexDigit(foreground)),
                attribute);
            // The second cell carries the same attribute, so each sample is two columns wide and a
            // row's background runs unbroken. Background 1 with foreground 14 is attribute 0x1E,
            // at row 6, columns 71 and 72.
            put(row, ChartColumn + 2 * foreground + 1, ' ', attribute);
        }
    }
    write(HistoryTop - 1, ChartColumn - 3, "Keys so far, newest first: char scan", TitleAttribute);
    writeLine(KeyRow, 0, "No key yet.", TitleAttribute);
    write(24, 0, "Press Escape twice in a row to leave.", TextAttribute);
}

std::string describe(unsigned number, KeyCode key) {
    std::array<char, 96> line{};
    // The temporary strings live until snprintf returns, so their c_str() pointers hold for the
    // call. The longest name in the tables has 10 characters, so padding to 12 keeps the hex bytes
    // in place from key to key.
    std::snprintf(line.data(), line.size(), "Key %u: %-12s character %s  scan %s", number,
                  keyName(key).c_str(), hexByte(key.character).c_str(), hexByte(key.scan).c_str());
    return line.data();
}

std::string historyEntry(unsigned number, KeyCode key) {
    std::array<char, 64> line{};
    // Up to key 9999 an entry is 25 characters, which from column 40 ends at column 64; larger
    // numbers push the rest to the right.
    std::snprintf(line.data(), line.size(), "%4u  %-12s  %s %s", number, keyName(key).c_str(),
                  hexByte(key.character).c_str(), hexByte(key.scan).c_str());
    return line.data();
}

} // namespace

int runKeyTest() {
    Screen::setCursorShape(CursorShape::Hidden);
    drawFrame();
    std::array<std::string, HistoryRows> history{};
    unsigned count = 0;
    bool lastWasEscape = false;
    for (;;) {
        // Needed besides the present inside Keyboard::read, which is skipped when a key is already
        // queued.
        Screen::present();
        const KeyCode key = Keyboard::read();
        const bool escape = key.character == Char::Escape;
        // The second Escape returns before it is counted or drawn. Any other key in between resets
        // the flag, so Escape, a, Escape does not leave.
        if (escape && lastWasEscape) {
            return 0;
        }
        lastWasEscape = escape;
        ++count;
        writeLine(KeyRow, 0, describe(count, key), TitleAttribute);
        // Goes from the oldest entry down, so each is copied before it is overwritten; the other
        // direction would spread the newest over the whole list. The seventh key drops the first.
        for (std::size_t i = history.size() - 1; i > 0; --i) {
            history[i] = history[i - 1];
        }
        history[0] = historyEntry(count, key);
        for (std::size_t i = 0; i < history.size(); ++i) {
            // Entries not yet used are empty strings, which simply blank their rows.
            writeLine(HistoryTop + static_cast<int>(i), ChartColumn - 3, history[i], TextAttribute);
        }
    }
}

} // namespace console
