/*
 * Checks what the Screen calls leave in the 80 by 25 cell buffer, and where they leave the cursor.
 * A test sets the cursor, the attribute or a flag, writes, then reads rows and cells back. This is
 * static state, so order matters: a message uses the flags set before it and puts them back, and
 * the next write starts where the last one stopped. Messages wrap and scroll, while plain text
 * stops at the edge of its row. The last test checks toUpper alone.
 */
#include "ConsoleFixture.hpp"

#include "console/KeyCode.hpp"
#include "platform/Process.hpp"

namespace console {
namespace {

using ScreenWrites = ConsoleTest;

// ABCD fills columns 76 to 79 and EF goes to row 4. The line break then takes the cursor from
// there to row 5, column 0.
TEST_F(ScreenWrites, MessageWrapsFromColumn79AndBreaksTheLine) {
    Screen::setCursor(Row{3}, Column{76});
    Screen::attribute = 0x1E;
    Screen::writeMessage("ABCDEF");
    EXPECT_EQ(rowText(3).substr(76), "ABCD");
    EXPECT_EQ(rowText(4), padded("EF"));
    EXPECT_EQ(Screen::cellAt(Row{4}, Column{1}).attribute, 0x1E);
    EXPECT_EQ(Screen::cursor(), (Position{Row{5}, Column{0}}));
    EXPECT_TRUE(Screen::lineBreak);
}

// A message is written a row at a time: one longer than two rows fills each and goes on
// at column 0 of the next.
TEST_F(ScreenWrites, MessageLongerThanTwoRowsFillsEachRow) {
    Screen::setCursor(Row{5}, Column{0});
    // Without the break the cursor stays after the text: 165 characters leave 5 for row 7, so
    // column 5.
    Screen::lineBreak = false;
    const std::string text = std::string(80, 'a') + std::string(80, 'b') + "cdefg";
    Screen::writeMessage(text);
    EXPECT_EQ(rowText(5), std::string(80, 'a'));
    EXPECT_EQ(rowText(6), std::string(80, 'b'));
    EXPECT_EQ(rowText(7), padded("cdefg"));
    EXPECT_EQ(Screen::cursor(), (Position{Row{7}, Column{5}}));
}

TEST_F(ScreenWrites, MessageOnTheLastRowScrollsTheScreen) {
    struct Case {
        const char *name;
        bool lineBreak;
        int startColumn;
        const char *text;
        std::string row23, row24;
        Position cursorAfter;
    };
    // Row 24 scrolls for two separate reasons. With the break, "last" is written first and then
    // moves up to row 23. With a wrap, xy fills columns 78 and 79, the screen moves up, and z
    // lands on the fresh row 24, leaving the cursor at column 1.
    const Case cases[] = {
        {"line break scrolls", true, 0, "last", padded("last"), padded(""), {Row{24}, Column{0}}},
        {"no line break stays",
         false,
         0,
         "last",
         padded("top23"),
         padded("last"),
         {Row{24}, Column{4}}},
        {"wrap on row 24 scrolls",
         false,
         78,
         "xyz",
         std::string(78, ' ') + "xy",
         padded("z"),
         {Row{24}, Column{1}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Screen::reset();
        Screen::setCursor(Row{0}, Column{0});
        Screen::writeText("top0");
        Screen::setCursor(Row{23}, Column{0});
        Screen::writeText("top23");
        Screen::setCursor(Row{24}, Column{c.startColumn});
        Screen::lineBreak = c.lineBreak;
        Screen::writeMessage(c.text);
        EXPECT_EQ(rowText(23), c.row23);
        EXPECT_EQ(rowText(24), c.row24);
        EXPECT_EQ(Screen::cursor(), c.cursorAfter);
        // A scroll moves the whole screen, so the loss of top0 from row 0 has to agree with the
        // loss of top23 from row 23.
        const bool scrolled = rowText(0) != padded("top0");
        EXPECT_EQ(scrolled, c.row23 != padded("top23"));
    }
}

// The flag is cleared once, so "one " leaves the cursor at column 4 and "two" joins it. By then
// the flag is true again, and the second message ends the row.
TEST_F(ScreenWrites, OneShotFlagsResetAfterEachMessage) {
    Screen::lineBreak = false;
    Screen::writeMessage("one ");
    EXPECT_TRUE(Screen::lineBreak);
    Screen::writeMessage("two");
    EXPECT_EQ(rowText(0), padded("one two"));
    EXPECT_EQ(Screen::cursor(), (Position{Row{1}, Column{0}}));
}

// lineBreak is false here, yet the cursor ends on row 1: a message with an item path ends its row
// after the path even with that flag off.
TEST_F(ScreenWrites, ItemPathFollowsTheMessageOnItsRow) {
    Screen::setItemPath("C:\\SRC");
    Screen::lineBreak = false;
    Screen::appendItemPath = true;
    Screen::writeMessage("Invalid drive - ");
    EXPECT_EQ(rowText(0), padded("Invalid drive - C:\\SRC"));
    EXPECT_EQ(Screen::cursor(), (Position{Row{1}, Column{0}}));
    EXPECT_FALSE(Screen::appendItemPath);
    EXPECT_TRUE(Screen::lineBreak);
    // The flag was one-shot: the next message has no path.
    Screen::writeMessage("next");
    EXPECT_EQ(rowText(1), padded("next"));
}

TEST_F(ScreenWrites, MessageStopsAtItsNul) {
    // The length is given because a view made from the bare literal would itself end at the NUL
    // and prove nothing.
    Screen::writeMessage(std::string_view("ab\0cd", 5));
    EXPECT_EQ(rowText(0), padded("ab"));
}

TEST_F(ScreenWrites, TextWritesNothingDuringTheSilentPass) {
    SilentPass = true;
    Screen::setCursor(Row{2}, Column{5});
    Screen::writeText("menu");
    EXPECT_EQ(rowText(2), padded(""));
    EXPECT_EQ(Screen::cursor(), (Position{Row{2}, Column{5}}));
    // The same text is written again to show that only the flag held it back: four characters now
    // move the cursor from 5 to 9.
    SilentPass = false;
    Screen::writeText("menu");
    EXPECT_EQ(rowText(2), padded("     menu"));
    EXPECT_EQ(Screen::cursor(), (Position{Row{2}, Column{9}}));
}

// Only abc fits from column 77; the rest is dropped, and the cursor is held at 79 so that it stays
// a valid column.
TEST_F(ScreenWrites, TextAndCountDoNotWrapPastTheRow) {
    Screen::setCursor(Row{1}, Column{77});
    Screen::writeText("abcdef");
    EXPECT_EQ(rowText(1).substr(77), "abc");
    EXPECT_EQ(rowText(2), padded(""));
    EXPECT_EQ(Screen::cursor().column.value, 79);

    Screen::setCursor(Row{5}, Column{0});
    Screen::writeCount("xy", 4); // short text is made up with blanks
    Screen::writeCount("12345", 2);
    EXPECT_EQ(rowText(5), padded("xy  12"));
    EXPECT_EQ(Screen::cursor().column.value, 6);
}

TEST_F(ScreenWrites, PutCharsLeavesTheCursor) {
    Screen::attribute = 0x04;
    Screen::setCursor(Row{0}, Column{2});
    Screen::putChars(0xCD, 3);
    EXPECT_EQ(rowText(0), padded("  \xCD\xCD\xCD"));
    EXPECT_EQ(Screen::cellAt(Row{0}, Column{4}).attribute, 0x04);
    EXPECT_EQ(Screen::cursor(), (Position{Row{0}, Column{2}}));
    // A run past the end of the screen stops there.
    Screen::setCursor(Row{24}, Column{78});
    Screen::putChars('_', 10);
    EXPECT_EQ(rowText(24).substr(78), "__");
}

// The buffer is 2000 cells of two bytes, so 3998 is the last valid offset. The returned offset
// goes up by 2 even when the cell is dropped, as -2 to 0 shows, so a caller's position keeps
// advancing.
TEST_F(ScreenWrites, PutCellDropsOffsetsOutsideTheBuffer) {
    struct Case {
        int offset;
        bool stored;
    };
    const Case cases[] = {{0, true}, {3998, true}, {4000, false}, {4002, false}, {-2, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.offset);
        Screen::reset();
        const CellOffset next = Screen::putCell(CellOffset{c.offset}, 'Q', 0x6F);
        EXPECT_EQ(next.value, c.offset + 2);
        int found = 0;
        // Counting over the whole buffer also catches a cell stored in a wrong place.
        for (const Cell cell : Screen::cells())
            found += cell == Cell{'Q', 0x6F} ? 1 : 0;
        EXPECT_EQ(found, c.stored ? 1 : 0);
    }
    Screen::putCell(offsetOf(Row{24}, Column{79}), 'Z', 0x2F);
    EXPECT_EQ(Screen::cellAt(Row{24}, Column{79}), (Cell{'Z', 0x2F}));
}

// Both forms fill with blanks, but Catalog leaves Screen::attribute at 0x07 while Menu sets it to
// the colour it cleared with.
TEST_F(ScreenWrites, ClearFormsChooseTheirAttribute) {
    ColourScheme = 2;
    deriveColours();
    Screen::attribute = 0x07;
    Screen::setCursor(Row{9}, Column{9});
    Screen::clear(ClearForm::Catalog);
    EXPECT_EQ(Screen::cellAt(Row{24}, Column{79}), (Cell{' ', 0x30}));
    EXPECT_EQ(Screen::attribute, 0x07);
    EXPECT_EQ(Screen::cursor(), Position{});

    ColourScheme = 1;
    deriveColours();
    Screen::clear(ClearForm::Menu);
    EXPECT_EQ(Screen::cellAt(Row{0}, Column{0}), (Cell{' ', 0x1F}));
    EXPECT_EQ(Screen::attribute, 0x1F);
}

TEST_F(ScreenWrites, BlankBlockCoversRowsDownTo18) {
    for (int r = 0; r < ScreenRows; ++r) {
        Screen::setCursor(Row{r}, Column{0});
        Screen::putChars('#', ScreenColumns);
    }
    Screen::attribute = 0x0A;
    // No height is passed: the block runs from the given row to row 18. Width 13 from column 60
    // covers columns 60 to 72, so 7 marks remain at the right.
    Screen::blankBlock(Row{15}, Column{60}, 13);
    EXPECT_EQ(rowText(14), std::string(80, '#'));
    for (int r = 15; r <= 18; ++r)
        EXPECT_EQ(rowText(r), std::string(60, '#') + std::string(13, ' ') + std::string(7, '#'));
    EXPECT_EQ(rowText(19), std::string(80, '#'));
    EXPECT_EQ(Screen::cellAt(Row{18}, Column{72}).attribute, 0x0A);
}

TEST_F(ScreenWrites, NewLineGoesThroughCharacterOutput) {
    Screen::setCursor(Row{4}, Column{10});
    Screen::newLine();
    EXPECT_EQ(Screen::cursor(), (Position{Row{5}, Column{0}}));
    // The system's own character output lands on the same screen.
    platform::writeString("ab\bc");
    // The backspace moves the cursor back one column, so c takes the place of b and the cursor
    // ends at column 2.
    EXPECT_EQ(rowText(5), padded("ac"));
    EXPECT_EQ(Screen::cursor(), (Position{Row{5}, Column{2}}));
}

TEST_F(ScreenWrites, CursorToMenuFieldUsesTheRegisteredTable) {
    Screen::setMenuFieldPositions([](int field) { return Position{Row{2 + field}, Column{30}}; });
    Screen::cursorToMenuField(3);
    EXPECT_EQ(Screen::cursor(), (Position{Row{5}, Column{30}}));
    // The registration is static; taking it out keeps this test's positions from later tests.
    Screen::setMenuFieldPositions(nullptr);
}

TEST_F(ScreenWrites, ReadCellAnswersTheCellUnderTheCursor) {
    Screen::putCell(offsetOf(Row{7}, Column{0}), 0xDC, 0x00);
    Screen::setCursor(Row{7}, Column{0});
    EXPECT_EQ(Screen::readCell(), (Cell{0xDC, 0x00}));
}

TEST(KeyCodes, ToUpperChangesOnlyLowerCaseLetters) {
    // An int, since an 8-bit counter would never reach 256.
    for (int b = 0; b < 256; ++b) {
        const auto c = static_cast<std::uint8_t>(b);
        const std::uint8_t expected =
            (b >= 'a' && b <= 'z') ? static_cast<std::uint8_t>(b - 32) : c;
        EXPECT_EQ(toUpper(c), expected) << b;
    }
}

} // namespace
} // namespace console
