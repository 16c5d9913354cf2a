// The browser's pointer on a painted page and what it reads back from the stored
// text: where the pointer lands and stays, the 8.3 name and directory of the file line
// under it (also behind a continuation header and without an extension), the
// directory of a directory-catalog line, and the page as --print writes it.
#include "catalog/Browser.hpp"
#include "catalog/BrowserState.hpp"
#include "catalog/CatalogPageStore.hpp"
#include "catalog/CatalogPrint.hpp"
#include "console/Colours.hpp"
#include "console/ProgramFlags.hpp"
#include "console/Screen.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace catalog {
namespace {

using console::Column;
using console::Row;

// The character expected in column 0 of the pointer's row, where it covers the line's mark.
constexpr std::uint8_t PointerGlyph = 26;

// The replacements keep the length at 50: name from column 3, extension from 12, size from 24,
// date from 31, time from 44. An empty extension leaves columns 12 to 14 blank, which the MAKEFILE
// case relies on.
std::string fileLine(const std::string &name, const std::string &extension) {
    std::string line(50, ' ');
    line[0] = charOf(LineMark::FileMark);
    line.replace(3, name.size(), name);
    line.replace(12, extension.size(), extension);
    line.replace(24, 5, "1,234");
    line.replace(31, 11, "Jan  5 1997");
    line.replace(44, 6, " 9:05a");
    return line;
}

// The byte count fills columns 46 to 56 and so ends with the line. No trailing blank is there for
// the store to trim, and the stored length stays 57, which the print test depends on.
std::string totalsLine() {
    std::string line(57, ' ');
    line[0] = charOf(LineMark::TotalsMark);
    line.replace(23, 11, "2 files    ");
    line.replace(46, 11, "2,468 bytes");
    return line;
}

class BrowserPointerTest : public ::testing::Test {
protected:
    // The store, pointerRow and pointerShown are shared between tests, so each test starts from an
    // empty file catalog with the pointer hidden on row 0. Replaying goes off before resetHistory,
    // which treats its counters differently during a replay.
    void SetUp() override {
        console::ColourScheme = 0;
        console::deriveColours();
        console::Replaying = false;
        console::NoFilesShown = false;
        ThePageStore.resetHistory(CatalogKind::Files);
        pointerRow = Row{0};
        pointerShown = false;
    }

    // Writes lines as the walk does: a header's mark goes first as its own piece.
    void header(const std::string &directory) {
        // The mark must be a piece of its own: a single byte on an empty page is stored with a
        // blank after it, so the first header's text starts in column 2 and a later one's in
        // column 1.
        ThePageStore.appendMark(LineMark::HeaderMark);
        ThePageStore.appendText(directory, CompletesLine::Yes);
    }
    void line(const std::string &text) { ThePageStore.appendText(text, CompletesLine::Yes); }
    void paint() { showCurrentPage(1); }
    std::uint8_t column0(int row) { return console::Screen::cellAt(Row{row}, Column{0}).character; }
    // Counting over all 25 rows also finds a glyph left behind on a row the pointer has moved away
    // from.
    int pointerCount() {
        int count = 0;
        for (int row = 0; row < 25; ++row)
            count += column0(row) == PointerGlyph ? 1 : 0;
        return count;
    }
};

// pointerRow is still 0, the header's row, when placePointer runs, so the pointer has to search
// downwards to row 1.
TEST_F(BrowserPointerTest, PointerStartsOnTheFirstFileLineNeverOnTheHeaderRow) {
    header("C:\\SRC");
    line(fileLine("A", "TXT"));
    line(fileLine("B", "TXT"));
    paint();
    placePointer();
    EXPECT_TRUE(pointerShown);
    EXPECT_EQ(pointerRow.value, 1);
    EXPECT_EQ(column0(1), PointerGlyph);
    EXPECT_EQ(console::Screen::cellAt(Row{1}, Column{0}).attribute,
              console::CatalogColours.pointer);
    EXPECT_EQ(pointerCount(), 1);
}

// The rows are header 0, A 1, totals 2, header 3, B 4 and totals 5, so the pointer may stand on 1
// and 4 alone. At either end a step that finds no further file line leaves it where it is.
TEST_F(BrowserPointerTest, UpAndDownSkipOtherLinesAndStopAtTheEnds) {
    header("C:\\SRC");
    line(fileLine("A", "TXT"));
    line(totalsLine());
    header("C:\\SRC\\LIB");
    line(fileLine("B", "TXT"));
    line(totalsLine());
    paint();
    placePointer();
    ASSERT_EQ(pointerRow.value, 1);

    struct Step {
        PointerStep step;
        int expectedRow;
    };
    const std::vector<Step> steps = {
        {PointerStep::Up, 1},   // the first file line: Up stays
        {PointerStep::Down, 4}, // over the totals and the next header
        {PointerStep::Down, 4}, // the last file line: Down stays
        {PointerStep::Up, 1},
    };
    for (const Step &s : steps) {
        movePointer(s.step);
        EXPECT_EQ(pointerRow.value, s.expectedRow);
        EXPECT_TRUE(pointerShown);
        EXPECT_EQ(pointerCount(), 1);
        EXPECT_EQ(column0(s.expectedRow), PointerGlyph);
    }
    // The row left behind has its mark back, hidden.
    EXPECT_EQ(column0(4), byteOf(LineMark::FileMark));
    EXPECT_EQ(console::Screen::cellAt(Row{4}, Column{0}).attribute, console::CatalogColours.hidden);
}

// The header and 23 files fill rows 0 to 23. Text is appended directly, without the line counting
// that would open a new page at the 24th line.
TEST_F(BrowserPointerTest, DownReachesTheBottomRowOfAFullPage) {
    header("C:\\SRC");
    for (int i = 0; i < 23; ++i)
        line(fileLine("F" + std::to_string(i), "TXT"));
    paint();
    // Row 22 already holds a file line, so placePointer keeps it; Down then has one row left to
    // go.
    pointerRow = Row{22};
    placePointer();
    movePointer(PointerStep::Down);
    EXPECT_EQ(pointerRow.value, 23);
    movePointer(PointerStep::Down);
    EXPECT_EQ(pointerRow.value, 23);
    EXPECT_EQ(pointerCount(), 1);
}

// placePointer does not search upwards: A still stands on row 1, yet no pointer is shown once B is
// marked. Down finds nothing either, and Up is the key that brings the pointer back.
TEST_F(BrowserPointerTest, AfterTheLastFileLineIsMarkedNoPointerIsShownUntilUpFindsOne) {
    header("C:\\SRC");
    line(fileLine("A", "TXT"));
    line(fileLine("B", "TXT"));
    paint();
    pointerRow = Row{2};
    placePointer();
    ASSERT_EQ(pointerRow.value, 2);
    // The line of B as the delete marks it.
    const auto start = ThePageStore.lineStart(Row{2});
    ASSERT_TRUE(start.has_value());
    auto bytes = ThePageStore.currentPageBytes();
    // These writes go straight into the stored page, so the screen shows them only after the next
    // paint.
    bytes[*start] = byteOf(LineMark::TotalsMark);
    bytes[*start + 2] = '*';
    paint();
    placePointer();
    EXPECT_FALSE(pointerShown);
    EXPECT_EQ(pointerCount(), 0);
    movePointer(PointerStep::Down);
    EXPECT_FALSE(pointerShown);
    EXPECT_EQ(pointerCount(), 0);
    movePointer(PointerStep::Up);
    EXPECT_TRUE(pointerShown);
    EXPECT_EQ(pointerRow.value, 1);
}

// The name is read from fixed columns: blanks before the dot are dropped, but the extension keeps
// its three columns, giving "X.H  ". The path loses that padding, and the dot too when there is no
// extension, as with C:\SRC\MAKEFILE. The directory comes from the nearest header above, so row 5
// belongs to the one on row 4.
TEST_F(BrowserPointerTest, FileUnderPointerReadsTheNameAndTheGoverningHeader) {
    header("C:\\SRC");
    line(fileLine("README", "TXT"));
    line(fileLine("MAKEFILE", ""));
    line(totalsLine());
    header("C:\\SRC\\LIB");
    line(fileLine("X", "H"));
    paint();
    struct Case {
        int row;
        const char *name;
        const char *directory;
        const char *path;
    };
    const std::vector<Case> cases = {
        {1, "README.TXT", "C:\\SRC", "C:\\SRC\\README.TXT"},
        {2, "MAKEFILE.   ", "C:\\SRC", "C:\\SRC\\MAKEFILE"},
        {5, "X.H  ", "C:\\SRC\\LIB", "C:\\SRC\\LIB\\X.H"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        pointerRow = Row{c.row};
        ASSERT_TRUE(fileUnderPointer());
        EXPECT_EQ(currentFileName(), c.name);
        EXPECT_EQ(pointerDirectory(), c.directory);
        EXPECT_EQ(currentFilePath(), c.path);
    }
}

TEST_F(BrowserPointerTest, FileUnderPointerBehindAContinuationHeaderAndAtTheRoot) {
    ThePageStore.appendMark(LineMark::HeaderMark);
    ThePageStore.appendText("C:\\", CompletesLine::No);
    // The blank before the continuation byte has to lead this piece, because trailing blanks of
    // the piece before it would be trimmed.
    const std::string tail{
        ' ', static_cast<char>(ContinuationByte), ' ', 'C', 'o', 'n', 't', 'i', 'n', 'u', 'e', 'd'};
    ThePageStore.appendText(tail, CompletesLine::Yes);
    line(fileLine("CONFIG", "SYS"));
    paint();
    pointerRow = Row{1};
    ASSERT_TRUE(fileUnderPointer());
    EXPECT_EQ(pointerDirectory(), "C:\\");
    // The root already ends in a backslash, so no second one is put between directory and name.
    EXPECT_EQ(currentFilePath(), "C:\\CONFIG.SYS");
}

// The page has two lines and the pointer is set to row 23. The old path must be emptied as well as
// false returned, or a later step could work on C:\OLD.
TEST_F(BrowserPointerTest, FileUnderPointerOnARowBeyondThePageIsDropped) {
    header("C:\\SRC");
    line(fileLine("A", "TXT"));
    // No NUL-ended lines past the page's own: a row below them has no line to read.
    setCurrentFilePath("C:\\OLD");
    pointerRow = Row{23};
    EXPECT_FALSE(fileUnderPointer());
    EXPECT_EQ(currentFilePath(), "");
}

// Here header marks are what the pointer stops at, so it starts on row 0. Row 2 is a totals line,
// which is why the second Down stays on row 1.
TEST_F(BrowserPointerTest, DirectoryCatalogPointerAndItsDirectory) {
    ThePageStore.resetHistory(CatalogKind::Directories);
    auto directoryLine = [&](const std::string &directory) {
        std::string text(60, ' ');
        text[0] = charOf(LineMark::HeaderMark);
        text.replace(1, directory.size(), directory);
        text.replace(44, 7, "2 files");
        line(text);
    };
    directoryLine("C:\\SRC");
    directoryLine("C:\\SRC\\LIB");
    line(totalsLine());
    paint();
    EXPECT_EQ(console::Screen::cellAt(Row{0}, Column{1}).attribute, console::CatalogColours.normal);
    placePointer();
    EXPECT_EQ(pointerRow.value, 0);
    EXPECT_EQ(directoryUnderPointer(), "C:\\SRC");
    movePointer(PointerStep::Down);
    EXPECT_EQ(pointerRow.value, 1);
    EXPECT_EQ(directoryUnderPointer(), "C:\\SRC\\LIB");
    movePointer(PointerStep::Down);
    EXPECT_EQ(pointerRow.value, 1);
    movePointer(PointerStep::Up);
    EXPECT_EQ(pointerRow.value, 0);
}

// A header opening the page prints with two blanks, one for its mark and one stored. A file line
// just has its mark blanked.
TEST_F(BrowserPointerTest, PrintedPageShowsLinesAsPaintedWithTheMarkColumnBlank) {
    header("C:\\SRC");
    line(fileLine("A", "TXT"));
    line(totalsLine());
    std::string freeSpace(40, ' ');
    freeSpace[0] = charOf(LineMark::FreeSpaceMark);
    freeSpace.replace(20, 10, "bytes free");
    line(freeSpace);
    // A mark left behind at the end of the page is not printed as a line.
    ThePageStore.appendMark(LineMark::HeaderMark);
    const auto lines = linesAsShown(ThePageStore.currentPage());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "  C:\\SRC");
    EXPECT_EQ(lines[1], " " + fileLine("A", "TXT").substr(1));
    // A totals line loses its second byte: from 57 stored bytes, the mark becomes a blank, byte 1
    // is skipped and bytes 2 to 56 follow, making 56.
    EXPECT_EQ(lines[2], totalsLine().substr(2).insert(0, " ").substr(0, 56));
    EXPECT_EQ(lines[2].size(), 56u); // one shorter than stored: the skipped byte
    // The free-space line skips no byte, so its text stays in column 20; the ten blanks after it
    // were already trimmed when it was stored.
    EXPECT_EQ(lines[3], std::string(20, ' ') + "bytes free");
}

} // namespace
} // namespace catalog
