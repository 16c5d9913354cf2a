// The screen buffer and the writes through the cursor. Every write lands in the
// 2000-cell buffer and marks it changed; the backend is asked to show it only by
// present. The operating system's character output is routed here as well, so that a
// line break written by the system and one written by writeMessage scroll alike.
#include "console/Screen.hpp"

#include "console/Backend.hpp"
#include "console/Colours.hpp"
#include "console/ProgramFlags.hpp"
#include "platform/Process.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace console {

namespace {

constexpr std::size_t CellCount = ScreenRows * ScreenColumns;
constexpr std::uint8_t Blank = ' ';

struct ScreenState {
    std::array<Cell, CellCount> cells{};
    Position cursor{};
    CursorShape shape = CursorShape::Normal;
    bool changed = true;
    std::string itemPath;
    Screen::MenuFieldPositionFn menuFieldPositions = nullptr;
};

// Initialized before anything runs, so that reaching it needs no first-use test: the
// walk writes a progress character through it for every file it looks at.
constinit ScreenState TheScreen;

ScreenState &state() {
    return TheScreen;
}

std::size_t indexOf(Position p) {
    return static_cast<std::size_t>(p.row.value * ScreenColumns + p.column.value);
}

void store(Position p, std::uint8_t character, std::uint8_t attr) {
    state().cells[indexOf(p)] = Cell{character, attr};
    state().changed = true;
}

void moveCursor(Position p) {
    state().cursor = p;
    state().changed = true;
}

// One row up; the new bottom row is blank in the current attribute.
void scrollUp() {
    auto &cells = state().cells;
    std::copy(cells.begin() + ScreenColumns, cells.end(), cells.begin());
    std::fill(cells.end() - ScreenColumns, cells.end(), Cell{Blank, Screen::attribute});
    state().changed = true;
}

void lineFeed() {
    Position p = state().cursor;
    if (p.row.value == ScreenRows - 1) {
        scrollUp();
    } else {
        ++p.row.value;
    }
    moveCursor(p);
}

void carriageReturn() {
    moveCursor(Position{state().cursor.row, Column{0}});
}

// The system's teletype output: control characters move the cursor, anything else is
// written in the current attribute and advances, wrapping at the right edge.
void characterOutput(std::uint8_t c) {
    constexpr std::uint8_t Bell = 7;
    constexpr std::uint8_t BackspaceChar = 8;
    constexpr std::uint8_t LineFeed = 10;
    constexpr std::uint8_t CarriageReturn = 13;
    switch (c) {
    case CarriageReturn:
        carriageReturn();
        return;
    case LineFeed:
        lineFeed();
        return;
    case BackspaceChar: {
        Position p = state().cursor;
        if (p.column.value > 0)
            --p.column.value;
        moveCursor(p);
        return;
    }
    case Bell:
        backend().bell();
        return;
    }
    store(state().cursor, c, Screen::attribute);
    if (state().cursor.column.value == ScreenColumns - 1) {
        carriageReturn();
        lineFeed();
        return;
    }
    moveCursor(Position{state().cursor.row, Column{state().cursor.column.value + 1}});
}

// The message write: each character stored, then the cursor advanced, or the line
// broken from the last column.
void messagePass(std::string_view text) {
    ScreenState &s = state();
    std::string_view rest = text.substr(0, text.find('\0'));
    // A row's worth at a time: the characters up to the last column, then the break.
    while (!rest.empty()) {
        Position &at = s.cursor;
        const auto room = static_cast<std::size_t>(ScreenColumns - at.column.value);
        const std::size_t count = std::min(rest.size(), room);
        const std::uint8_t attr = Screen::attribute;
        std::transform(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(count),
                       std::span<Cell>(s.cells).subspan(indexOf(at), count).begin(),
                       [attr](char c) {
                           return Cell{static_cast<std::uint8_t>(c), attr};
                       });
        s.changed = true;
        rest.remove_prefix(count);
        if (count == room) {
            at.column.value = ScreenColumns - 1;
            Screen::newLine();
            continue;
        }
        at.column.value += static_cast<int>(count);
    }
    if (Screen::lineBreak)
        Screen::newLine();
    Screen::lineBreak = true;
}

// A write through the cursor with no wrap: characters past column 79 are dropped and
// the cursor stops on the last column.
void writeRun(std::string_view text, std::size_t count) {
    Position p = state().cursor;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t c = i < text.size() ? static_cast<std::uint8_t>(text[i]) : Blank;
        if (p.column.value >= ScreenColumns)
            break;
        store(p, c, Screen::attribute);
        ++p.column.value;
    }
    p.column.value = std::min(p.column.value, ScreenColumns - 1);
    moveCursor(p);
}

} // namespace

std::uint8_t Screen::attribute = 0;
bool Screen::lineBreak = true;
bool Screen::appendItemPath = false;

void Screen::setItemPath(std::string_view path) {
    state().itemPath.assign(path);
}
std::string_view Screen::itemPath() {
    return state().itemPath;
}

void Screen::clear(ClearForm form) {
    std::uint8_t fill = CatalogColours.normal;
    switch (form) {
    case ClearForm::Catalog:
        break;
    case ClearForm::Menu:
        fill = MenuColours.normal;
        attribute = fill;
        break;
    }
    state().cells.fill(Cell{Blank, fill});
    moveCursor(Position{});
}

void Screen::setCursor(Row row, Column column) {
    moveCursor(Position{Row{std::clamp(row.value, 0, ScreenRows - 1)},
                        Column{std::clamp(column.value, 0, ScreenColumns - 1)}});
}

Position Screen::cursor() {
    return state().cursor;
}

void Screen::setCursorShape(CursorShape shape) {
    state().shape = shape;
    state().changed = true;
}

CursorShape Screen::cursorShape() {
    return state().shape;
}

void Screen::putChars(std::uint8_t character, int count) {
    // Like the adapter's repeated write, a run longer than the row goes on into the
    // next rows; it stops at the end of the screen.
    const std::size_t start = indexOf(state().cursor);
    const std::size_t n = std::min(static_cast<std::size_t>(std::max(count, 0)), CellCount - start);
    for (std::size_t i = 0; i < n; ++i)
        state().cells[start + i] = Cell{character, attribute};
    state().changed = true;
}

void Screen::writeText(std::string_view text) {
    if (SilentPass)
        return;
    const std::string_view untilNul = text.substr(0, text.find('\0'));
    writeRun(untilNul, untilNul.size());
}

void Screen::writeCount(std::string_view text, int count) {
    // Fewer characters than asked are made up with blanks rather than read past the text.
    writeRun(text, static_cast<std::size_t>(std::max(count, 0)));
}

void Screen::writeMessage(std::string_view text) {
    messagePass(text);
    if (!appendItemPath)
        return;
    appendItemPath = false;
    const std::string path = state().itemPath;
    messagePass(path);
}

void Screen::newLine() {
    connectCharacterOutput();
    platform::writeCharacter(13);
    platform::writeCharacter(10);
}

Cell Screen::readCell() {
    return state().cells[indexOf(state().cursor)];
}

CellOffset Screen::putCell(CellOffset offset, std::uint8_t character, std::uint8_t attr) {
    const CellOffset next{offset.value + 2};
    if (offset.value < 0 || offset.value >= ScreenBytes)
        return next;
    state().cells[static_cast<std::size_t>(offset.value / 2)] = Cell{character, attr};
    state().changed = true;
    return next;
}

void Screen::blankBlock(Row row, Column column, int width) {
    constexpr int LastBlockRow = 18;
    const int first = std::max(row.value, 0);
    const int left = std::clamp(column.value, 0, ScreenColumns);
    const int right = std::clamp(column.value + std::max(width, 0), 0, ScreenColumns);
    for (int r = first; r <= LastBlockRow; ++r) {
        for (int c = left; c < right; ++c)
            store(Position{Row{r}, Column{c}}, Blank, attribute);
    }
}

void Screen::setMenuFieldPositions(MenuFieldPositionFn fn) {
    state().menuFieldPositions = fn;
}

void Screen::cursorToMenuField(int field) {
    if (state().menuFieldPositions == nullptr)
        return;
    const Position p = state().menuFieldPositions(field);
    setCursor(p.row, p.column);
}

std::span<const Cell> Screen::cells() {
    return state().cells;
}

Cell Screen::cellAt(Row row, Column column) {
    if (row.value < 0 || row.value >= ScreenRows || column.value < 0 ||
        column.value >= ScreenColumns)
        return Cell{};
    return state().cells[indexOf(Position{row, column})];
}

void Screen::bell() {
    backend().bell();
}

void Screen::present() {
    state().changed = false;
    backend().present(state().cells, state().cursor, state().shape == CursorShape::Normal);
}

bool Screen::changedSincePresent() {
    return state().changed;
}

void Screen::connectCharacterOutput() {
    static bool connected = false;
    if (connected)
        return;
    connected = true;
    platform::setCharacterSink(&characterOutput);
}

void Screen::reset() {
    auto &s = state();
    s.cells.fill(Cell{Blank, 0});
    s.cursor = Position{};
    s.shape = CursorShape::Normal;
    s.changed = true;
    s.itemPath.clear();
    attribute = 0;
    lineBreak = true;
    appendItemPath = false;
}

} // namespace console
