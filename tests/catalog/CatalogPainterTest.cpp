// The page painter: the hidden mark in column 0, the colour of each line kind in a
// file and in a directory catalog, the totals line drawn without the byte after its
// mark, the end of the page at its CR, the no-files message and the silent replay.
#include "console/Colours.hpp"
#include "console/ProgramFlags.hpp"
#include "console/Screen.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace console {
namespace {

// The marks lie above 127 and turn negative where char is signed, so a comparison with a cell's
// unsigned character casts the mark back to std::uint8_t first.
constexpr char FileMark = static_cast<char>(220);
constexpr char HeaderMark = static_cast<char>(221);
constexpr char TotalsMark = static_cast<char>(219);
constexpr char FreeSpaceMark = static_cast<char>(222);

// Lays the page out as the painter reads it: each line closed by a NUL, one CR after the last
// line, then blanks up to 1920 bytes. The resize would also cut a longer page, CR included, so the
// lines of a test must fit.
std::vector<std::uint8_t> pageOf(const std::vector<std::string> &lines, bool endWithCr = true) {
    std::vector<std::uint8_t> bytes;
    for (const std::string &line : lines) {
        bytes.insert(bytes.end(), line.begin(), line.end());
        bytes.push_back(0);
    }
    // A caller that passes false has to place the CR itself.
    if (endWithCr)
        bytes.push_back(13);
    bytes.resize(1920, ' ');
    return bytes;
}

// Both columns are inclusive, so 0 to 79 gives 80 characters.
std::string rowText(int row, int from, int to) {
    std::string text;
    for (int column = from; column <= to; ++column)
        text.push_back(static_cast<char>(Screen::cellAt(Row{row}, Column{column}).character));
    return text;
}

std::uint8_t attrAt(int row, int column) {
    return Screen::cellAt(Row{row}, Column{column}).attribute;
}

class PainterTest : public ::testing::Test {
protected:
    // These are globals shared with every other test in the program. The scheme has to be set
    // before deriveColours(), which works from it; one test below leaves scheme 3 behind, and this
    // puts 0 back.
    void SetUp() override {
        ColourScheme = 0;
        deriveColours();
        Replaying = false;
        DocumentationNotFound = false;
        NoFilesShown = false;
    }
    void TearDown() override {
        Replaying = false;
        DocumentationNotFound = false;
        NoFilesShown = false;
    }
    // The default of 3 files keeps a page off the no-files path; a test has to pass 0 to reach it.
    bool paint(const std::vector<std::uint8_t> &page, bool directoryCatalog,
               std::uint32_t files = 3) {
        CatalogPaintRequest request;
        request.pageText = page;
        request.directoryCatalog = directoryCatalog;
        request.filesSelected = files;
        return Screen::paintCatalogPage(request);
    }
};

TEST_F(PainterTest, EachLineKindTakesItsColourBehindAHiddenMark) {
    // The totals text has seven blanks before the 1 and the expected row only six, because the
    // byte after that mark is not drawn. For the header, file and free-space marks the byte after
    // the mark does appear, in column 1.
    const auto page = pageOf({
        std::string(1, HeaderMark) + " C:\\SRC",
        std::string(1, FileMark) + "  README   TXT",
        std::string(1, TotalsMark) + "       1 file ",
        std::string(1, TotalsMark) + " * DELETED",
        std::string(1, FreeSpaceMark) + "   1,000 bytes free",
    });
    struct Case {
        int row;
        char mark;
        std::uint8_t restColour;
        const char *shownFromColumn1;
    };
    // Rows 2 and 3 carry the same mark, yet the one whose text starts with an asterisk is expected
    // in the removed colour instead of the totals colour.
    const std::vector<Case> fileCatalog = {
        {0, HeaderMark, CatalogColours.directory, " C:\\SRC"},
        {1, FileMark, CatalogColours.normal, "  README   TXT"},
        {2, TotalsMark, CatalogColours.totals, "      1 file"},
        {3, TotalsMark, CatalogColours.removed, "* DELETED"},
        {4, FreeSpaceMark, CatalogColours.freeSpace, "   1,000 bytes free"},
    };
    // The same page is painted both ways, and only the header row may change: directory colour in
    // a file catalog, normal colour in a directory catalog.
    for (bool directoryCatalog : {false, true}) {
        SCOPED_TRACE(directoryCatalog ? "directory catalog" : "file catalog");
        EXPECT_FALSE(paint(page, directoryCatalog));
        EXPECT_FALSE(NoFilesShown);
        for (const Case &c : fileCatalog) {
            SCOPED_TRACE(c.row);
            EXPECT_EQ(Screen::cellAt(Row{c.row}, Column{0}).character,
                      static_cast<std::uint8_t>(c.mark));
            EXPECT_EQ(attrAt(c.row, 0), CatalogColours.hidden);
            const std::string shown = c.shownFromColumn1;
            // The text starts in column 1, so its size is also its last column: the 12 characters
            // of the totals row fill columns 1 to 12. That line ends in one more blank, which
            // belongs in column 13, so the cleared screen is checked from size + 2, here column
            // 14.
            EXPECT_EQ(rowText(c.row, 1, static_cast<int>(shown.size())), shown);
            const std::uint8_t expected =
                (c.row == 0 && directoryCatalog) ? CatalogColours.normal : c.restColour;
            EXPECT_EQ(attrAt(c.row, 1), expected);
            EXPECT_EQ(attrAt(c.row, static_cast<int>(shown.size())), expected);
            // After the line, the cleared screen.
            EXPECT_EQ(attrAt(c.row, static_cast<int>(shown.size()) + 2), CatalogColours.normal);
        }
        EXPECT_EQ(rowText(5, 0, 79), std::string(80, ' '));
    }
}

TEST_F(PainterTest, DirectoryColourDiffersFromNormalInEveryScheme) {
    // The rule above would pass trivially if the two attributes were equal.
    for (int scheme = 0; scheme < 4; ++scheme) {
        ColourScheme = scheme;
        deriveColours();
        EXPECT_NE(CatalogColours.directory, CatalogColours.normal) << scheme;
        // The high four bits are the background and the low four the foreground. When they are
        // equal, as in 0x11, the mark stays in its cell but cannot be seen.
        EXPECT_EQ(CatalogColours.hidden >> 4, CatalogColours.hidden & 0x0F) << scheme;
    }
}

TEST_F(PainterTest, PageEndsAtItsCrAndALoneMarkIsDrawnHidden) {
    // A full page whose break fell on a header: the header's first mark stays behind.
    std::vector<std::string> lines(23, std::string(1, FileMark) + "  A        TXT");
    auto page = pageOf(lines, false);
    // Each line is 15 bytes plus its NUL, so 23 lines end at 23 * 16 = 368. The mark goes to byte
    // 368 and the CR to 369, over the blank padding, with no NUL between them.
    const std::size_t end = 23 * (lines[0].size() + 1);
    page[end] = static_cast<std::uint8_t>(HeaderMark);
    page[end + 1] = 13;
    paint(page, false);
    // The mark takes column 0 and two blanks follow, which puts the name in column 3; row 22 is
    // the last of the 23 full lines.
    EXPECT_EQ(Screen::cellAt(Row{22}, Column{3}).character, 'A');
    EXPECT_EQ(Screen::cellAt(Row{23}, Column{0}).character, static_cast<std::uint8_t>(HeaderMark));
    EXPECT_EQ(attrAt(23, 0), CatalogColours.hidden);
    EXPECT_EQ(rowText(23, 1, 79), std::string(79, ' '));
}

TEST_F(PainterTest, EmptyPageDrawsOnlyTheClearedScreen) {
    // The page is a CR followed by padding. The flag must stay down even so, because it depends on
    // the number of files selected and not on whether the page has text.
    const auto page = pageOf({});
    paint(page, false);
    for (int row = 0; row < ScreenRows; ++row)
        EXPECT_EQ(rowText(row, 0, 79), std::string(80, ' ')) << row;
    EXPECT_FALSE(NoFilesShown);
}

TEST_F(PainterTest, RunWithoutFilesShowsItsMessageAndRaisesTheFlag) {
    const auto page = pageOf({std::string(1, HeaderMark) + " C:\\SRC"});
    struct Case {
        const char *name;
        bool documentationMissing;
        std::string_view given;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"plain run", false, "", "No files found"},
        {"documentation search", true, "", "Could not find Korvex.DOC on this drive."},
        {"message given by the run", false, "No files found", "No files found"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DocumentationNotFound = c.documentationMissing;
        // Filled in by hand because paint() has no parameter for the message.
        CatalogPaintRequest request;
        request.pageText = page;
        request.filesSelected = 0;
        request.noFilesMessage = c.given;
        EXPECT_TRUE(Screen::paintCatalogPage(request));
        EXPECT_TRUE(NoFilesShown);
        // The message takes the place of the page: it starts in column 0 of the row where the
        // header would be. "No files found" has 14 characters, so columns 0 to 13 are compared.
        EXPECT_EQ(rowText(0, 0, static_cast<int>(c.expected.size()) - 1), c.expected);
        EXPECT_NE(Screen::cellAt(Row{0}, Column{0}).character,
                  static_cast<std::uint8_t>(HeaderMark));
        // The next paint with files clears the flag again.
        DocumentationNotFound = false;
        paint(page, false);
        EXPECT_FALSE(NoFilesShown);
    }
}

TEST_F(PainterTest, NothingIsDrawnWhileReplaying) {
    const auto page = pageOf({std::string(1, HeaderMark) + " C:\\SRC"});
    paint(page, false);
    Replaying = true;
    // The first paint has put the header in row 0, so a blank row here means that a silent paint
    // still clears the screen. Zero files are passed to show that neither the message nor its flag
    // appears during a replay.
    EXPECT_FALSE(paint(page, false, 0));
    EXPECT_FALSE(NoFilesShown);
    EXPECT_EQ(rowText(0, 0, 79), std::string(80, ' '));
}

} // namespace
} // namespace console
