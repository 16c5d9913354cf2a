// The page store as the walk and the run totals drive it: line text and trailing
// blanks, the continuation header, page breaks, the 20-page history and its shift,
// lineStart and headerText, and the replay counters. The page-full step is replaced by
// a recorder that keeps each full page and answers PageDown on the newest page.
#include "catalog/CatalogPageStore.hpp"
#include "console/ProgramFlags.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace catalog {
namespace {

// The marks are written out as numbers, so the expected texts do not follow a change in the
// store's own constants. The cast to char matches how pageText converts the page's bytes, also
// where char is signed.
constexpr char FileMarkChar = static_cast<char>(220);
constexpr char HeaderMarkChar = static_cast<char>(221);
constexpr char TotalsMarkChar = static_cast<char>(219);

struct Recorder {
    std::vector<std::string> fullPages; // page text up to its CR, as it was browsed
    bool stopAtNextPage = false;
};
// The page-full handler is a free function that receives just the store, so what it records has to
// live outside the fixture. SetUp replaces it before each test.
Recorder recorder;
// Read when the store asks for the directory, not when the source is set, so a test changes
// directory by assigning it.
std::string currentDirectoryText = "C:\\SRC";

// NULs stay in the text because linesOf needs them to split it. A page without an end byte is
// returned whole.
std::string pageText(std::span<const std::uint8_t> page) {
    std::string text;
    for (std::uint8_t c : page) {
        if (c == EndOfPageByte)
            break;
        text.push_back(static_cast<char>(c));
    }
    return text;
}

void recordAndPageDown(CatalogPageStore &store) {
    // The page is copied before nextPage, which makes another page the current one.
    recorder.fullPages.push_back(pageText(store.currentPage()));
    // Returning without nextPage leaves the full page current, as when the user presses Escape on
    // it.
    if (recorder.stopAtNextPage) {
        console::StopRequested = true;
        return;
    }
    // A page that has just filled up is the newest one, so PageDown can find no stored page after
    // it.
    EXPECT_EQ(store.nextPage(), PageMove::ContinueWalk);
}

std::string directorySource() {
    return currentDirectoryText;
}

// Splits a page text into its NUL-ended lines (an unterminated tail is the last).
std::vector<std::string> linesOf(const std::string &text) {
    // An empty line between two NULs is kept as a line, whereas an empty tail after the last NUL
    // is not. The size of the result is therefore the number of completed lines plus one for an
    // open piece, such as a lone mark.
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\0') {
            lines.push_back(line);
            line.clear();
            continue;
        }
        line.push_back(c);
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

class PageStoreTest : public ::testing::Test {
protected:
    // The flags are global while the store is new for each test. They are cleared before
    // resetHistory, whose counters depend on Replaying.
    void SetUp() override {
        recorder = Recorder{};
        currentDirectoryText = "C:\\SRC";
        console::StopRequested = false;
        console::Replaying = false;
        console::HeaderEmitted = false;
        store.setPageFullHandler(recordAndPageDown);
        store.setDirectorySource(directorySource);
        store.resetHistory(CatalogKind::Files);
    }
    void TearDown() override {
        console::StopRequested = false;
        console::Replaying = false;
        console::HeaderEmitted = false;
    }

    // The walk's header: the mark (open), then the header text.
    void header(const std::string &directory) {
        // The directory source must already name the new directory when the header is written,
        // since a page break further on builds its continuation from the current directory.
        currentDirectoryText = directory;
        console::HeaderEmitted = false;
        store.appendMark(LineMark::HeaderMark);
        store.addCatalogLine(directory);
        console::HeaderEmitted = true;
    }
    // A file line built in the line buffer as the line formats do (name from column 3,
    // extension from column 12, more text after it).
    void file(const std::string &name, const std::string &extension) {
        // The loops below write characters but no blanks, so without the clearing a shorter name
        // would keep the end of the one before it.
        store.clearLineBuffer(79);
        auto &line = store.lineBuffer();
        line[0] = byteOf(LineMark::FileMark);
        for (std::size_t i = 0; i < name.size(); ++i)
            line[3 + i] = static_cast<std::uint8_t>(name[i]);
        for (std::size_t i = 0; i < extension.size(); ++i)
            line[12 + i] = static_cast<std::uint8_t>(extension[i]);
        // From column 24 this text puts the size in 24, the date in 31 and the time in 44 to 49.
        const std::string rest = "1,234  Jan  5 1997   9:05a";
        for (std::size_t i = 0; i < rest.size(); ++i)
            line[24 + i] = static_cast<std::uint8_t>(rest[i]);
        store.addCatalogLine("");
    }
    void totals() {
        // The line is counted first because counting may fill the page and have it browsed. If the
        // user stops there, no totals line may be added, and if a new page opens, the line must go
        // onto that one.
        store.countTotalsLine();
        if (console::StopRequested)
            return;
        store.clearLineBuffer(77);
        store.lineBuffer()[0] = byteOf(LineMark::TotalsMark);
        const std::string text = "2 files           2,468 bytes";
        for (std::size_t i = 0; i < text.size(); ++i)
            store.lineBuffer()[20 + i] = static_cast<std::uint8_t>(text[i]);
        store.appendLineBuffer(CompletesLine::Yes);
        // The totals line closes its directory, so the next file line needs a header of its own.
        console::HeaderEmitted = false;
    }
    std::vector<std::string> currentLines() { return linesOf(pageText(store.currentPage())); }

    CatalogPageStore store;
};

struct AppendCase {
    const char *name;
    std::vector<std::pair<std::string, CompletesLine>> pieces;
    std::string expectedText; // up to the CR
    std::size_t expectedFill;
};

// Each append trims the trailing blanks of the page, but not below position 2, and then writes the
// end byte at the fill position, where the next piece overwrites it. The mark with ABC and its NUL
// gives a fill of 5; the mark followed by five blanks stops at 2.
TEST_F(PageStoreTest, AppendTextDropsTrailingBlanksAndEndsInCr) {
    const std::string mark(1, HeaderMarkChar);
    const std::vector<AppendCase> cases = {
        {"one byte on an empty page keeps one blank", {{mark, CompletesLine::No}}, mark + " ", 2},
        {"trailing blanks are not stored",
         {{mark + "ABC   ", CompletesLine::Yes}},
         mark + "ABC" + '\0',
         5},
        {"a piece of blanks after offset 0 leaves position 2",
         {{mark + "     ", CompletesLine::No}},
         mark + " ",
         2},
        {"an open piece is continued by the next",
         {{mark + "AB", CompletesLine::No}, {"CD  ", CompletesLine::Yes}},
         mark + "ABCD" + '\0',
         6},
        {"blanks before a NUL are trimmed back to the NUL only",
         {{mark + "A", CompletesLine::Yes}, {"   ", CompletesLine::No}},
         mark + "A" + '\0',
         3},
    };
    for (const AppendCase &c : cases) {
        SCOPED_TRACE(c.name);
        // One store serves all the cases, so each begins with an empty page.
        store.resetHistory(CatalogKind::Files);
        for (const auto &[text, completes] : c.pieces)
            store.appendText(text, completes);
        EXPECT_EQ(store.fillPosition(), c.expectedFill);
        EXPECT_EQ(pageText(store.currentPage()), c.expectedText);
        EXPECT_EQ(store.currentPage()[store.fillPosition()], EndOfPageByte);
    }
}

// The lines are header, README, totals, header and A, which puts the second header at index 3. The
// blank in front of the first one comes from storing its mark alone on an empty page.
TEST_F(PageStoreTest, HeaderOpeningAPageStartsInColumnTwoAndALaterOneInColumnOne) {
    header("C:\\SRC");
    file("README", "TXT");
    totals();
    header("C:\\SRC\\LIB");
    file("A", "C");
    const auto lines = currentLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], std::string(1, HeaderMarkChar) + " C:\\SRC");
    EXPECT_EQ(lines[3], std::string(1, HeaderMarkChar) + "C:\\SRC\\LIB");
    // The mark, two blanks, README and three blanks take columns 0 to 11, so the first 14
    // characters end with two letters of the extension.
    EXPECT_EQ(lines[1].substr(0, 14), std::string(1, FileMarkChar) + "  README   TX");
}

// The header and F0 to F21 make 23 lines, and F22 is the one that breaks the page. It is not lost:
// it follows the continuation on page 2.
TEST_F(PageStoreTest, TwentyFourthLineOfTheSameDirectoryOpensTheNextPageBehindAContinuation) {
    header("C:\\SRC");
    for (int i = 0; i < 23; ++i)
        file("F" + std::to_string(i), "TXT");
    ASSERT_EQ(recorder.fullPages.size(), 1u);
    const auto first = linesOf(recorder.fullPages[0]);
    EXPECT_EQ(first.size(), 23u); // the header and 22 files
    EXPECT_EQ(first.back().substr(3, 3), "F21");

    const auto second = currentLines();
    ASSERT_EQ(second.size(), 2u);
    const std::string continuation = std::string(1, HeaderMarkChar) + " C:\\SRC " +
                                     static_cast<char>(ContinuationByte) + " Continued";
    EXPECT_EQ(second[0], continuation);
    EXPECT_EQ(second[1].substr(3, 3), "F22");
    // The continuation is not counted, which is why a page that has one holds a line more than the
    // first page.
    EXPECT_EQ(store.fileLineCount(), 1);
    EXPECT_EQ(store.currentPageNumber(), 2);
    // The text of the governing header ends before the continuation byte, so paths built from it
    // stay valid.
    EXPECT_EQ(store.headerText(console::Row{1}), "C:\\SRC");
}

// The full continuation would be 2 bytes, the 67 of the directory, 2 more and the 10 of its
// closing text: 81. It is kept to 79, and the comparison of the first 71 bytes shows that the cut
// falls behind the directory, which headerText must still return whole.
TEST_F(PageStoreTest, ContinuationOfTheDeepestDirectoryKeepsToOneLineAndTheWholeDirectory) {
    // Drive, colon, backslash and the longest path a directory may have: 64 characters.
    const std::string deepest = "C:\\" + std::string(31, 'A') + "\\" + std::string(32, 'B');
    ASSERT_EQ(deepest.size(), 67u);
    header(deepest);
    for (int i = 0; i < 23; ++i)
        file("F" + std::to_string(i), "TXT");
    const auto lines = currentLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 79u);
    EXPECT_EQ(lines[0].substr(0, 2 + deepest.size() + 2), std::string(1, HeaderMarkChar) + " " +
                                                              deepest + " " +
                                                              static_cast<char>(ContinuationByte));
    EXPECT_EQ(store.headerText(console::Row{1}), deepest);
    EXPECT_EQ(store.headerText(console::Row{0}), deepest);
}

// Page 1 takes 22 files beside its header and page 2 takes 23 behind its continuation; the one
// file more forces page 2 out to the recorder.
TEST_F(PageStoreTest, PageWithAContinuationHoldsTwentyFourLines) {
    header("C:\\SRC");
    for (int i = 0; i < 22 + 23 + 1; ++i)
        file("F" + std::to_string(i), "TXT");
    ASSERT_EQ(recorder.fullPages.size(), 2u);
    EXPECT_EQ(linesOf(recorder.fullPages[1]).size(), 24u);
}

TEST_F(PageStoreTest, PageBreakOnAHeaderLeavesItsFirstMarkBehindAndStartsTheHeaderInColumnTwo) {
    header("C:\\A");
    for (int i = 0; i < 21; ++i)
        file("F" + std::to_string(i), "TXT");
    totals(); // line 23
    header("C:\\B");
    ASSERT_EQ(recorder.fullPages.size(), 1u);
    const std::string &full = recorder.fullPages[0];
    EXPECT_EQ(linesOf(full).size(), 24u); // 23 lines and the lone mark
    EXPECT_EQ(full.back(), HeaderMarkChar);
    const auto lines = currentLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], std::string(1, HeaderMarkChar) + " C:\\B");
}

// The header and 22 files fill the page, so the totals line is the 24th. It stands alone on the
// new page and counts as a line there.
TEST_F(PageStoreTest, TotalsLineOnAFullPageOpensTheNextPageWithoutAContinuation) {
    header("C:\\SRC");
    for (int i = 0; i < 22; ++i)
        file("F" + std::to_string(i), "TXT");
    totals();
    ASSERT_EQ(recorder.fullPages.size(), 1u);
    const auto lines = currentLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0][0], TotalsMarkChar);
    EXPECT_EQ(store.fileLineCount(), 1);
}

// The handler returns with StopRequested set and without paging down. LAST is then given up: the
// fill position goes to 0, but the bytes of the browsed page stay, so its 23 lines can still be
// read.
TEST_F(PageStoreTest, StopAfterAFullPageDropsThePendingLine) {
    header("C:\\SRC");
    for (int i = 0; i < 22; ++i)
        file("F" + std::to_string(i), "TXT");
    recorder.stopAtNextPage = true;
    file("LAST", "TXT");
    EXPECT_TRUE(console::StopRequested);
    EXPECT_EQ(recorder.fullPages.size(), 1u);
    EXPECT_EQ(store.fillPosition(), 0u);
    // The page that was browsed is still the one in the store.
    EXPECT_EQ(linesOf(pageText(store.currentPage())).size(), 23u);
}

// The lines are numbered from 0, so 23 and 24 of them fill two pages and D47, the 48th, opens the
// third.
TEST_F(PageStoreTest, DirectoryCatalogHoldsTwentyThreeLinesOnItsFirstPageAndTwentyFourLater) {
    store.resetHistory(CatalogKind::Directories);
    auto directoryLine = [&](int n) {
        currentDirectoryText = "C:\\D" + std::to_string(n);
        // In a directory catalog this call prepares the line in the buffer from the directory
        // source but does not store it. The count of files can then be put in before
        // appendLineBuffer writes it.
        store.addCatalogLine("");
        const std::string_view prepared = store.lineBufferText();
        EXPECT_EQ(prepared.substr(0, 1), std::string(1, HeaderMarkChar));
        // Counting may open a new page, and the prepared line has to survive that; D47 arriving on
        // the third page shows that it does.
        store.countTotalsLine();
        store.lineBuffer()[50] = '7';
        store.appendLineBuffer(CompletesLine::Yes);
    };
    for (int n = 0; n < 23 + 24 + 1; ++n)
        directoryLine(n);
    ASSERT_EQ(recorder.fullPages.size(), 2u);
    EXPECT_EQ(linesOf(recorder.fullPages[0]).size(), 23u);
    EXPECT_EQ(linesOf(recorder.fullPages[1]).size(), 24u);
    EXPECT_EQ(store.headerText(console::Row{0}), "C:\\D47");
}

// The rows are header 0, files 1 and 2, totals 3, header 4 and file 5. A row that is itself a
// header gives its own directory, so the search starts at the row and goes up.
TEST_F(PageStoreTest, HeaderTextFindsTheHeaderAboveTheRow) {
    header("C:\\SRC");
    file("A", "TXT");
    file("B", "TXT");
    totals();
    header("C:\\SRC\\LIB");
    file("C", "TXT");
    struct Case {
        int row;
        const char *directory;
    };
    for (const Case c : {Case{1, "C:\\SRC"}, Case{2, "C:\\SRC"}, Case{0, "C:\\SRC"},
                         Case{5, "C:\\SRC\\LIB"}, Case{4, "C:\\SRC\\LIB"}}) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(store.headerText(console::Row{c.row}), c.directory);
    }
    // Past the page's lines: the first line is taken as the header line.
    EXPECT_EQ(store.headerText(console::Row{23}), "C:\\SRC");
}

// Row n starts just behind the n-th NUL. The first line is the mark and seven characters, offsets
// 0 to 7, with its NUL at 8, so row 1 starts at 9.
TEST_F(PageStoreTest, LineStartPassesOneNulPerRow) {
    header("C:\\SRC");
    file("A", "TXT");
    file("B", "TXT");
    EXPECT_EQ(store.lineStart(console::Row{0}), 0u);
    const auto second = store.lineStart(console::Row{1});
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(store.currentPage()[*second], byteOf(LineMark::FileMark));
    EXPECT_EQ(*second, std::string(" C:\\SRC").size() + 2);
    const auto third = store.lineStart(console::Row{2});
    ASSERT_TRUE(third.has_value());
    EXPECT_EQ(store.currentPage()[*third + 3], 'B');
    // After the last NUL the page has its CR; no further line is there.
    EXPECT_EQ(store.currentPage()[*store.lineStart(console::Row{3})], EndOfPageByte);
}

// The 40 pieces of 60 bytes come to 2400, more than a page can hold. The excess is dropped and the
// fill position stays below PageBytes, which leaves a byte for the end mark.
TEST_F(PageStoreTest, LineStartOfARowThatIsNotOnAFullPageIsNothing) {
    // A page without any NUL: 1920 bytes of one unterminated run.
    for (int i = 0; i < 40; ++i)
        store.appendText(std::string(60, 'X'), CompletesLine::No);
    // Without a NUL, row 1 has no start, so callers must test the result before using it as an
    // offset.
    EXPECT_FALSE(store.lineStart(console::Row{1}).has_value());
    EXPECT_LT(store.fillPosition(), PageBytes);
    EXPECT_EQ(store.currentPage()[store.fillPosition()], EndOfPageByte);
}

// Fills n full pages of one directory's files through the recorder.
void fillPages(PageStoreTest &, CatalogPageStore &store, int pages) {
    currentDirectoryText = "C:\\SRC";
    console::HeaderEmitted = false;
    store.appendMark(LineMark::HeaderMark);
    store.addCatalogLine("C:\\SRC");
    console::HeaderEmitted = true;
    int counter = 0;
    // The recorder grows inside addCatalogLine, so the loop ends with the line that broke the last
    // wanted page. That page is full, and the next one holds a continuation and one file line.
    while (static_cast<int>(recorder.fullPages.size()) < pages) {
        store.clearLineBuffer(79);
        store.lineBuffer()[0] = byteOf(LineMark::FileMark);
        // The page number is taken before the line is added, so a line that breaks a page carries
        // the number of the page before: the 23rd file is P1N22 and stands on page 2.
        const std::string name = "P" + std::to_string(recorder.fullPages.size() + 1) + "N" +
                                 std::to_string(counter++ % 100);
        for (std::size_t i = 0; i < name.size(); ++i)
            store.lineBuffer()[3 + i] = static_cast<std::uint8_t>(name[i]);
        store.lineBuffer()[40] = '1';
        store.addCatalogLine("");
    }
}

// After 21 full pages the walk is filling page 22. The 20 slots hold pages 3 to 22, so the history
// has shifted twice and Home shows page 3.
TEST_F(PageStoreTest, TwentyOneFullPagesShiftTheHistoryAndHomeShowsPageTwo) {
    fillPages(*this, store, 21);
    EXPECT_EQ(store.currentSlot(), 19);
    EXPECT_EQ(store.newestSlot(), 19);
    EXPECT_EQ(store.currentPageNumber(), 22);
    EXPECT_EQ(store.highestPageNumber(), 22);
    EXPECT_EQ(store.firstPageNumber(), 3);
    // Slot 18 holds page 21, slot 0 page 3: pages 1 and 2 have gone.
    EXPECT_EQ(pageText(store.slot(18)), recorder.fullPages[20]);
    EXPECT_EQ(pageText(store.slot(0)), recorder.fullPages[2]);

    EXPECT_EQ(store.firstPage(), HistoryMove::Moved);
    EXPECT_EQ(store.currentPageNumber(), 3);
    // On the oldest page kept, PageUp changes nothing and the caller is told so.
    EXPECT_EQ(store.previousPage(), HistoryMove::Unchanged);
    EXPECT_EQ(store.currentPageNumber(), 3);
    EXPECT_EQ(store.lastPage(), HistoryMove::Moved);
    EXPECT_EQ(store.currentPageNumber(), 22);
    // The 19 steps from page 22 down to page 3 pass through every slot, which shows that the
    // shifts kept the pages in order.
    for (int expected = 21; expected >= 3; --expected) {
        EXPECT_EQ(store.previousPage(), HistoryMove::Moved);
        EXPECT_EQ(store.currentPageNumber(), expected);
    }
}

// Page 21 is the first without a free slot, so one shift drops page 1 and slot 0 holds page 2.
TEST_F(PageStoreTest, TwentyFullPagesThenPageDownOnTheNewestShiftsOnce) {
    fillPages(*this, store, 20);
    EXPECT_EQ(store.currentSlot(), 19);
    EXPECT_EQ(store.firstPageNumber(), 2);
    EXPECT_EQ(store.firstPage(), HistoryMove::Moved);
    EXPECT_EQ(store.currentPageNumber(), 2);
    EXPECT_EQ(pageText(store.currentPage()), recorder.fullPages[1]);
}

// The test starts on page 4 in slot 3 and goes back to page 2. Two PageDowns are answered from the
// history; the third stands on the newest page, so a new page 5 is opened in slot 4 and the walk
// has to fill it.
TEST_F(PageStoreTest, NextPageShowsStoredPagesBeforeAskingTheWalk) {
    fillPages(*this, store, 3);
    ASSERT_EQ(store.currentSlot(), 3);
    EXPECT_EQ(store.previousPage(), HistoryMove::Moved);
    EXPECT_EQ(store.previousPage(), HistoryMove::Moved);
    EXPECT_EQ(store.currentPageNumber(), 2);
    EXPECT_EQ(store.nextPage(), PageMove::ShowStoredPage);
    EXPECT_EQ(store.currentPageNumber(), 3);
    EXPECT_EQ(store.nextPage(), PageMove::ShowStoredPage);
    EXPECT_EQ(store.nextPage(), PageMove::ContinueWalk);
    EXPECT_EQ(store.currentPageNumber(), 5);
    EXPECT_EQ(store.highestPageNumber(), 5);
    EXPECT_EQ(store.newestSlot(), 4);
}

TEST_F(PageStoreTest, ReplayKeepsTheRunCountersAndEndsPastTheFurthestPage) {
    fillPages(*this, store, 3); // the user is on page 4, the furthest
    EXPECT_EQ(store.runPageCount(), 4);
    EXPECT_EQ(store.maxRunPageCount(), 4);
    // Going back lowers the count of the current page but not the furthest one, and a replay runs
    // up to the furthest.
    store.previousPage();
    EXPECT_EQ(store.runPageCount(), 3);
    EXPECT_EQ(store.maxRunPageCount(), 4);

    // PageDown after a launch on page 4: the run is repeated silently.
    store.lastPage();
    store.startReplay();
    // Replaying has to be on before resetHistory: the reset then puts the run count to 1 and keeps
    // the furthest count of 4. The same call without it, at the end of this test, sets both to 1.
    console::Replaying = true;
    store.resetHistory(CatalogKind::Files);
    EXPECT_EQ(store.runPageCount(), 1);
    EXPECT_EQ(store.maxRunPageCount(), 4);
    // Reaching page 4 does not end the replay, because the user had already seen that page. The
    // PageDown after it opens page 5, the first new one, and clears Replaying.
    for (int page = 2; page <= 4; ++page) {
        EXPECT_EQ(store.nextPage(), PageMove::ContinueWalk);
        EXPECT_TRUE(console::Replaying) << page;
    }
    EXPECT_EQ(store.nextPage(), PageMove::ContinueWalk);
    EXPECT_FALSE(console::Replaying);
    EXPECT_EQ(store.runPageCount(), 5);
    EXPECT_EQ(store.currentPageNumber(), 5);

    // Outside a replay a new run starts its counts afresh.
    store.resetHistory(CatalogKind::Files);
    EXPECT_EQ(store.runPageCount(), 1);
    EXPECT_EQ(store.maxRunPageCount(), 1);
}

// Slot 0 and the line buffer must not show remains of the last catalog. The kind changes with the
// same call, so no page can mix lines of both kinds.
TEST_F(PageStoreTest, ResetHistoryBlanksSlotZeroAndTheLineBuffer) {
    header("C:\\SRC");
    file("A", "TXT");
    store.resetHistory(CatalogKind::Directories);
    EXPECT_EQ(store.kind(), CatalogKind::Directories);
    EXPECT_EQ(store.fillPosition(), 0u);
    // ASSERT leaves the test at the first wrong byte, where EXPECT would report each one on the
    // page.
    for (std::uint8_t c : store.slot(0))
        ASSERT_EQ(c, ' ');
    EXPECT_EQ(store.lineBufferText(), std::string(77, ' '));
}

} // namespace
} // namespace catalog
