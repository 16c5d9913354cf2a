// The one 80 x 25 screen: a buffer of (CP437 character, attribute) cells, a cursor
// with two shapes and the current attribute. Every write goes into the buffer; the
// backend in use (terminal or key script) shows it. Logic above the console never
// knows which backend runs.
#pragma once

#include "console/Geometry.hpp"

#include <cstdint>
#include <span>
#include <string_view>

namespace console {

enum class ClearForm { Catalog, Menu };
enum class CursorShape { Hidden, Normal };

// What a catalog page is painted from; see paintCatalogPage.
struct CatalogPaintRequest {
    std::span<const std::uint8_t> pageText; // lines, each ended by NUL; the text ends with CR
    bool directoryCatalog = false;          // directory lines drawn in normal, not directory
    std::uint32_t filesSelected = 0;        // the run's file count so far
    std::string_view noFilesMessage;        // "No files found" or the documentation message
};

namespace Screen {

// State that callers set before writing.
extern std::uint8_t attribute;
extern bool lineBreak;      // one-shot: writeMessage ends with a line break while set
extern bool appendItemPath; // one-shot: writeMessage appends the current item path

// The current directory item's path ("C:\SRC"), kept up to date by the search run;
// writeMessage appends it when appendItemPath is set.
void setItemPath(std::string_view path);
std::string_view itemPath();

void clear(ClearForm form);
void setCursor(Row row, Column column);
Position cursor();
void setCursorShape(CursorShape shape);
CursorShape cursorShape();
void putChars(std::uint8_t character, int count);
// Nothing while SilentPass is set.
void writeText(std::string_view text);
void writeCount(std::string_view text, int count);
void writeMessage(std::string_view text);
void newLine();
Cell readCell();
// Stores a cell at a byte offset; offsets of 4000 or more are dropped. Returns offset + 2.
CellOffset putCell(CellOffset offset, std::uint8_t character, std::uint8_t attr);
// Rows from `row` down to 18, width blanks from column, in the current attribute.
void blankBlock(Row row, Column column, int width);
// The menu's field position table is the menu's; it registers it here.
using MenuFieldPositionFn = Position (*)(int field);
void setMenuFieldPositions(MenuFieldPositionFn fn);
void cursorToMenuField(int field);
// Clears, clears noFilesShown, and (unless Replaying) draws the page or the no-files
// message. Answers whether the no-files message was shown.
bool paintCatalogPage(const CatalogPaintRequest &request);

// Whole-screen access for backends and tests.
std::span<const Cell> cells(); // 2000 cells, row by row
Cell cellAt(Row row, Column column);
// Rings the terminal's bell.
void bell();
// Asks the backend to show the buffer now (it may defer for a few milliseconds).
void present();
// Whether anything changed since the last present: the keyboard's cheap test before
// it asks a working program's backend to show the screen.
bool changedSincePresent();

// Routes the operating system's character output (line breaks, backspace, bell,
// printable characters) onto this screen. installBackend calls it; calling it again
// does no harm.
void connectCharacterOutput();
// Back to the start-up state: blank cells in attribute 0, cursor at (0, 0) and
// normal, attribute 0, lineBreak set, appendItemPath clear, no item path.
void reset();

} // namespace Screen
} // namespace console
