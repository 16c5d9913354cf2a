// The selection menu's screen: the frame, the banner, the labels and key hints, the two
// option lists, and the values of the Criteria at their fixed places. Also the pieces
// that the range fields redraw while the user answers (the option lists, the date
// heading and parts, the date lines). Everything is drawn in the MenuColours of the
// current scheme; nothing here reads a key.
#pragma once

#include "console/Geometry.hpp"
#include "menu/Criteria.hpp"
#include "menu/MenuField.hpp"

#include <cstdint>
#include <string_view>

namespace menu {

// Clears the screen in the menu form and draws the frame, labels, hints and the two
// option lists; the values are drawMenuValues'.
void drawMenu();
// Every value of TheCriteria (the date letter after a restore from TheSavedCriteria),
// then the underline cursor on CurrentField.
void drawMenuValues();
// The cell where a field's value starts (the first of the two rows for Directories).
console::Position menuFieldPosition(int field);
console::Position positionOf(MenuField field);

// Row 23's key hint, drawn again whenever the Directories field is entered because the
// sort and processor prompts write over it.
void drawRow23Hint();

// Pieces of the date and size areas.
inline constexpr int OptionListTop = 15; // the row of Between
void blankDateArea();
void blankSizeArea();
void drawDateOptions();
void drawSizeOptions();
// One option of a list on its row (15 + its position), in the given attribute.
void drawDateOption(int position, std::uint8_t attr);
void drawSizeOption(int position, std::uint8_t attr);
// "Year Month Day" on row 14.
void drawDateHeading();
// The three two-character parts of a date on its row (15 for the first, 17 for the
// second date).
void drawDateParts(const RangeDate &date, console::Row row);
// The date line under its parts: the month name right-aligned in 9 columns, the day and
// the four-digit year, from column 23 of the row.
void drawDateLine(const RangeDate &date, console::Row row);

// Plain writes in an attribute at a place.
void drawText(console::Row row, console::Column column, std::string_view text, std::uint8_t attr);
void drawRun(console::Row row, console::Column column, std::uint8_t character, int count,
             std::uint8_t attr);

} // namespace menu
