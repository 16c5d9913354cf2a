// Drawing of the selection menu. Texts are drawn over their whole width, with the fill
// character "_" in every column that holds no character, so the user sees how much
// each field takes.
#include "menu/MenuScreen.hpp"

#include "console/Colours.hpp"
#include "console/FieldEditor.hpp"
#include "console/Screen.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace menu {

using console::Column;
using console::MenuColours;
using console::Position;
using console::Row;
namespace Screen = console::Screen;

namespace {

// Paints the selection menu by writing text and character runs at fixed cells. drawMenu clears the
// screen and draws the fixed parts, then drawMenuValues fills in the values from TheCriteria, so
// it has to come second. Nearly all output goes through drawText and drawRun, which set the shared
// Screen attribute and move the cursor; that is why the cursor is put on CurrentField only at the
// very end. The smaller date and size pieces are separate so that the range handlers can redraw
// them while the user answers.
constexpr std::uint8_t Fill = '_';

// The order must match the values of DateMode, because a mode is cast to an index into this list;
// SizeOptions and SizeMode are tied in the same way.
constexpr std::array<std::string_view, 4> DateOptions{"Between", "After", "Before", "On"};
constexpr std::array<std::string_view, 4> SizeOptions{"Between", "Greater", "Less", "Equal"};
// RangeFields.cpp repeats columns 6 and 45 when it reads keys in the option lists, so the numbers
// must be changed together.
constexpr Column DateOptionColumn{6};
constexpr Column SizeOptionColumn{45};

constexpr std::array<std::string_view, 12> MonthNames{
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// Indexed directly by field number, with entry 0 as a filler. Field 13, for example, is Date? at
// row 14, column 10. The order must follow the MenuField numbers.
constexpr std::array<Position, 24> FieldPositions{{
    {Row{0}, Column{0}}, // no field 0
    {Row{4}, Column{23}},  {Row{6}, Column{10}},  {Row{7}, Column{12}},  {Row{8}, Column{22}},
    {Row{9}, Column{28}},  {Row{9}, Column{43}},  {Row{9}, Column{58}},  {Row{10}, Column{22}},
    {Row{11}, Column{28}}, {Row{11}, Column{43}}, {Row{11}, Column{58}}, {Row{12}, Column{53}},
    {Row{14}, Column{10}}, {Row{15}, Column{28}}, {Row{15}, Column{32}}, {Row{15}, Column{36}},
    {Row{17}, Column{28}}, {Row{17}, Column{32}}, {Row{17}, Column{36}}, {Row{14}, Column{49}},
    {Row{15}, Column{60}}, {Row{17}, Column{60}}, {Row{20}, Column{49}},
}};

// A text up to its first NUL (or over its whole capacity, a NUL shown as the fill),
// padded with the fill to the field's width.
template <std::size_t N> std::string shownText(const Text<N> &text, int width, bool wholeCapacity) {
    std::string shown;
    for (std::size_t i = 0; i < N && static_cast<int>(shown.size()) < width; ++i) {
        // For a text of a, NUL, b and a width of 5, the whole-capacity form gives "a_b__" and the
        // other form "a____".
        if (text[i] == '\0') {
            if (!wholeCapacity)
                break;
            shown.push_back(static_cast<char>(Fill));
            continue;
        }
        shown.push_back(text[i]);
    }
    // The loop stops at the width, so this can only pad, never cut. The result is exactly width
    // characters long, which the substr calls for the directories count on.
    shown.resize(static_cast<std::size_t>(width), static_cast<char>(Fill));
    return shown;
}

void drawLetter(MenuField field, char letter) {
    const Position at = positionOf(field);
    drawText(at.row, at.column, std::string_view(&letter, 1), MenuColours.field);
}

char yesNo(bool value) {
    return value ? 'Y' : 'N';
}

// Covers 80 columns by 25 rows: each horizontal line is one end cell, 78 middle cells and one more
// end cell.
void drawFrame() {
    const std::uint8_t attr = MenuColours.frame;
    drawRun(Row{0}, Column{0}, 0xC9, 1, attr);
    drawRun(Row{0}, Column{1}, 0xCD, 78, attr);
    drawRun(Row{0}, Column{79}, 0xBB, 1, attr);
    for (int r = 1; r <= 23; ++r) {
        drawRun(Row{r}, Column{0}, 0xBA, 1, attr);
        drawRun(Row{r}, Column{79}, 0xBA, 1, attr);
    }
    // The dividers come after the sides because their end cells replace the side characters in
    // columns 0 and 79.
    for (const Row r : {Row{3}, Row{19}}) {
        drawRun(r, Column{0}, 0xC7, 1, attr);
        drawRun(r, Column{1}, 0xC4, 78, attr);
        drawRun(r, Column{79}, 0xB6, 1, attr);
    }
    drawRun(Row{24}, Column{0}, 0xC8, 1, attr);
    drawRun(Row{24}, Column{1}, 0xCD, 78, attr);
    drawRun(Row{24}, Column{79}, 0xBC, 1, attr);
}

// A hint drawn as a line of a fixed width, so that it covers what a prompt wrote there.
void drawHintLine(Row row, Column from, Column textColumn, std::string_view text, int width) {
    // The text must not start left of the line, or the difference turns negative and becomes a
    // huge length. On row 21, columns 7 and 13 give six leading blanks, and the 54 cells end at
    // column 60.
    std::string line(static_cast<std::size_t>(textColumn.value - from.value), ' ');
    line += text;
    line.resize(static_cast<std::size_t>(width), ' ');
    drawText(row, from, line, MenuColours.normal);
}

void drawLabels() {
    const std::uint8_t n = MenuColours.normal;
    drawText(Row{1}, Column{4}, "Korvex Version 5.2S", n);
    drawText(Row{2}, Column{4}, "Press F1 for Help, Press F2 for Full Documentation", n);
    drawText(Row{4}, Column{4}, "Drives\\Directories ", n);
    drawText(Row{6}, Column{4}, "Files ", n);
    drawText(Row{7}, Column{4}, "Exclude ", n);
    drawText(Row{8}, Column{4}, "Search string #1 ", n);
    drawText(Row{10}, Column{4}, "Search string #2 ", n);
    for (const Row r : {Row{9}, Row{11}}) {
        drawText(r, Column{5}, "Word Options (W/C/S/E)", n);
        drawText(r, Column{31}, "Ignore Case ", n);
        drawText(r, Column{46}, "Skip Spaces ", n);
    }
    drawText(Row{12}, Column{10}, "Select only files containing both strings?", n);
    drawText(Row{14}, Column{4}, "Date?", n);
    drawText(Row{14}, Column{43}, "Size?", n);
    drawText(Row{20}, Column{15}, "Help with Function and CTRL Keys? ", n);
    drawHintLine(Row{21}, Column{7}, Column{13}, "Press ALT-P to set up external file processors",
                 54);
    drawHintLine(Row{22}, Column{8}, Column{12},
                 "Press F5 to process files, F6 for directories only", 55);
    drawRow23Hint();
}

} // namespace

// The attribute and cursor stay changed after the call; nothing is restored for the caller.
void drawText(Row row, Column column, std::string_view text, std::uint8_t attr) {
    Screen::attribute = attr;
    Screen::setCursor(row, column);
    Screen::writeText(text);
}

void drawRun(Row row, Column column, std::uint8_t character, int count, std::uint8_t attr) {
    Screen::attribute = attr;
    Screen::setCursor(row, column);
    Screen::putChars(character, count);
}

void drawRow23Hint() {
    drawRun(Row{23}, Column{4}, ' ', 74, MenuColours.normal);
    // 78 cells from column 1 fill the row exactly between the frame's sides, with ten blanks
    // before the text.
    drawHintLine(Row{23}, Column{1}, Column{11},
                 "Press F8 to change screen colors, Alt-F5 for sort options", 78);
}

Position menuFieldPosition(int field) {
    // A number outside 1 to 23 falls back to the Directories cell instead of reading past the
    // table.
    if (field < 1 || field > 23)
        return FieldPositions[1];
    return FieldPositions[static_cast<std::size_t>(field)];
}

Position positionOf(MenuField field) {
    return menuFieldPosition(numberOf(field));
}

void blankDateArea() {
    // blankBlock is given no attribute, so the normal one has to be set first.
    Screen::attribute = MenuColours.normal;
    Screen::blankBlock(Row{14}, Column{19}, 23);
}

void blankSizeArea() {
    Screen::attribute = MenuColours.normal;
    Screen::blankBlock(Row{15}, Column{60}, 13);
}

// The position is used as an index without a check, so it must be 0 to 3.
void drawDateOption(int position, std::uint8_t attr) {
    drawText(Row{OptionListTop + position}, DateOptionColumn,
             DateOptions[static_cast<std::size_t>(position)], attr);
}

void drawSizeOption(int position, std::uint8_t attr) {
    drawText(Row{OptionListTop + position}, SizeOptionColumn,
             SizeOptions[static_cast<std::size_t>(position)], attr);
}

void drawDateOptions() {
    for (int i = 0; i < 4; ++i)
        drawDateOption(i, MenuColours.normal);
}

void drawSizeOptions() {
    for (int i = 0; i < 4; ++i)
        drawSizeOption(i, MenuColours.normal);
}

void drawDateHeading() {
    drawText(Row{14}, Column{26}, "Year Month Day", MenuColours.normal);
}

void drawDateParts(const RangeDate &date, Row row) {
    // Columns 28, 32 and 36 are also the edit positions in FieldPositions; if they differed, the
    // editor would open beside the drawn value.
    drawText(row, Column{28}, shownWithCuts(date.yearText), MenuColours.field);
    drawText(row, Column{32}, shownWithCuts(date.monthText), MenuColours.field);
    drawText(row, Column{36}, shownWithCuts(date.dayText), MenuColours.field);
}

void drawDateLine(const RangeDate &date, Row row) {
    std::string line;
    const std::string_view month = (date.month >= 1 && date.month <= 12)
                                       ? MonthNames[static_cast<std::size_t>(date.month - 1)]
                                       : std::string_view{};
    // Cannot go below zero, as the longest name, September, has nine letters. May gets six blanks,
    // and a month outside 1 to 12 gets nine, so the day and year keep their columns.
    line.append(9 - month.size(), ' ');
    line += month;
    line += ' ';
    line += shownWithCuts(date.dayText);
    line += ' ';
    line += textOf(date.centuryText);
    line += shownWithCuts(date.yearText);
    drawText(row, Column{23}, line, MenuColours.normal);
}

void drawMenu() {
    Screen::clear(console::ClearForm::Menu);
    drawFrame();
    drawLabels();
    drawDateOptions();
    drawSizeOptions();
}

void drawMenuValues() {
    const Criteria &c = TheCriteria;
    const std::uint8_t field = MenuColours.field;

    // The areas are emptied and the options returned to the normal colour first, because a range
    // that is now off draws nothing below and its old values would otherwise stay on the screen.
    blankDateArea();
    blankSizeArea();
    drawDateOptions();
    drawSizeOptions();

    const std::string directories = shownText(c.directoryItems, 123, false);
    // One padded text of 123 characters is split over two rows at this index. Each row gets one
    // more fill character after its part.
    const int firstRow = console::DirectoriesSecondRowStart;
    drawText(Row{4}, Column{23}, directories.substr(0, static_cast<std::size_t>(firstRow)) + "_",
             field);
    drawText(Row{5}, Column{4}, directories.substr(static_cast<std::size_t>(firstRow)) + "_",
             field);
    // An empty Files text is shown as "*.*" plus 63 fill characters, 66 cells like the other case.
    // Only the display changes; the criteria stay empty.
    const bool noFiles =
        std::all_of(c.filesText.begin(), c.filesText.end(), [](char ch) { return ch == '\0'; });
    if (noFiles)
        drawText(Row{6}, Column{10}, "*.*" + std::string(63, '_'), field);
    else
        drawText(Row{6}, Column{10}, shownText(c.filesText, 66, true), field);
    // Files and Exclude are shown over their whole capacity, so characters after a NUL remain
    // visible. The directories and search strings stop at the first NUL.
    drawText(Row{7}, Column{12}, shownText(c.excludeText, 64, true), field);
    drawText(Row{8}, Column{22}, shownText(c.pattern1.text, 30, false), field);
    drawText(Row{10}, Column{22}, shownText(c.pattern2.text, 30, false), field);

    // The word option's stored value is itself the letter shown.
    drawLetter(MenuField::WordOption1, static_cast<char>(c.pattern1.word));
    drawLetter(MenuField::IgnoreCase1, yesNo(c.pattern1.ignoreCase));
    drawLetter(MenuField::SkipSpaces1, yesNo(c.pattern1.skipSpaces));
    drawLetter(MenuField::WordOption2, static_cast<char>(c.pattern2.word));
    drawLetter(MenuField::IgnoreCase2, yesNo(c.pattern2.ignoreCase));
    drawLetter(MenuField::SkipSpaces2, yesNo(c.pattern2.skipSpaces));
    drawLetter(MenuField::BothStrings, yesNo(c.bothStrings));
    // An inactive range shows N whatever letter was saved; T appears only when the range is active
    // and the saved letter is T.
    char dateLetter = 'N';
    if (c.dateRange.active)
        dateLetter = TheSavedCriteria.dateLetter == 'T' ? 'T' : 'Y';
    drawLetter(MenuField::DateQuestion, dateLetter);
    drawLetter(MenuField::SizeQuestion, yesNo(c.sizeRange.active));
    // The answer to this question is not taken from the criteria, so the field is drawn with N
    // each time.
    drawLetter(MenuField::HelpKeys, 'N');

    if (c.dateRange.active) {
        const int mode = static_cast<int>(c.dateRange.mode);
        drawDateOption(mode, field);
        drawDateHeading();
        drawDateParts(c.dateRange.from, Row{15});
        drawDateLine(c.dateRange.from, Row{16});
        // The second date may still hold values in the other modes, but it is drawn only when it
        // takes part in the range.
        if (c.dateRange.mode == DateMode::Between) {
            drawDateParts(c.dateRange.to, Row{17});
            drawDateLine(c.dateRange.to, Row{18});
        }
    }
    if (c.sizeRange.active) {
        drawSizeOption(static_cast<int>(c.sizeRange.mode), field);
        drawText(Row{15}, Column{60}, shownWithCuts(c.sizeRange.fromText), field);
        if (c.sizeRange.mode == SizeMode::Between)
            drawText(Row{17}, Column{60}, shownWithCuts(c.sizeRange.toText), field);
    }

    // Must stay last, since every write above moves the cursor.
    const Position at = positionOf(CurrentField);
    Screen::setCursor(at.row, at.column);
    Screen::setCursorShape(console::CursorShape::Normal);
}

} // namespace menu
