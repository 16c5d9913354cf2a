// The browser's decisions that no key script can reach from outside: the replay rule
// after a launch, F10 on a directory that is no longer there, the final page's
// swallowed PageDown not outliving the catalog, message mode, and the directory a
// processor gets from a directory catalog. Keys come from a small queue standing in
// for the keyboard; a test that runs out of keys gets Escape and fails.
#include "catalog/Browser.hpp"
#include "catalog/BrowserState.hpp"
#include "catalog/CatalogPageStore.hpp"
#include "console/Colours.hpp"
#include "console/KeyCode.hpp"
#include "console/ProgramFlags.hpp"
#include "console/Screen.hpp"
#include "console/SilentBackend.hpp"
#include "menu/Criteria.hpp"
#include "platform/Drives.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace catalog {
namespace {

using console::KeyCode;

// A key without a character has a zero character and its scan code; charKey builds the reverse.
// Escape and Enter therefore go through charKey, and the arrow, page and function keys through
// scanKey.
KeyCode scanKey(std::uint8_t scan) {
    return KeyCode{0, scan};
}
KeyCode charKey(char c) {
    return KeyCode{static_cast<std::uint8_t>(c), 0};
}

// The console owns the backend once it is installed, so results go out through references to the
// fixture's ranOut and consumed, which a test can still read after browse returns. Those members
// must outlive the installed backend; TearDown installs a null one before the fixture is
// destroyed.
class QueuedKeys final : public console::testing::SilentBackend {
public:
    QueuedKeys(std::deque<KeyCode> keys, bool &ranOut, int &consumed)
        : keys_(std::move(keys)), ranOut_(ranOut), consumed_(consumed) {}
    // The wait mode and the timeout are ignored and a key comes back at once, so the browser never
    // gets the empty result that the return type allows.
    std::optional<KeyCode> nextKey(console::KeyWait, std::chrono::milliseconds) override {
        // Escape ends the browser's wait, so a script that is one key short fails on ranOut
        // instead of looping for ever. This Escape is not counted in consumed.
        if (keys_.empty()) {
            ranOut_ = true;
            return KeyCode{console::Char::Escape, 0};
        }
        const KeyCode key = keys_.front();
        keys_.pop_front();
        ++consumed_;
        return key;
    }

private:
    std::deque<KeyCode> keys_;
    bool &ranOut_;
    int &consumed_;
};

// Moves on to the next page without reading a key, so fileCatalog can fill several pages before
// browseWith has installed a backend.
void pageDownOnly(CatalogPageStore &store) {
    (void)store.nextPage();
}

// Every replace swaps equal lengths, so the line stays 50 bytes long and later columns do not
// move: mark in 0, name from 3, extension from 12, time in 44 to 49. A name of more than nine
// characters would be overwritten by the extension.
std::string fileLine(const std::string &name) {
    std::string line(50, ' ');
    line[0] = charOf(LineMark::FileMark);
    line.replace(3, name.size(), name);
    line.replace(12, 3, "TXT");
    line.replace(44, 6, " 9:05a");
    return line;
}

class BrowserKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        console::ColourScheme = 0;
        console::deriveColours();
        resetFlags();
        ThePageStore.setPageFullHandler(pageDownOnly);
        ThePageStore.setDirectorySource([] { return std::string("C:\\SRC"); });
        // This comes after resetFlags because a reset made while Replaying is set keeps the
        // furthest page count of the run before.
        ThePageStore.resetHistory(CatalogKind::Files);
    }
    // The store, the flags and the backend are program-wide, so whatever a test leaves in them
    // would still be in force for the next one.
    void TearDown() override {
        console::installBackend(nullptr);
        ThePageStore.setPageFullHandler(nullptr);
        ThePageStore.setDirectorySource(nullptr);
        resetFlags();
    }
    static void resetFlags() {
        console::StopRequested = false;
        console::Replaying = false;
        console::ProcessorRan = false;
        console::IgnoreNextPageDown = false;
        console::InterruptFlag = false;
        console::ViewDocumentation = false;
        console::HeaderEmitted = false;
        console::NoFilesShown = false;
    }

    // A file catalog of `pages` full pages and a last page being filled, as the walk
    // writes it; the store's page-full step only pages down.
    void fileCatalog(int pages, const std::string &directory = "C:\\SRC") {
        ThePageStore.appendMark(LineMark::HeaderMark);
        ThePageStore.addCatalogLine(directory);
        console::HeaderEmitted = true;
        int n = 0;
        // The loop runs until the wanted page is open and n has reached 5 modulo 23. Page 1 takes
        // the header and 22 files, a later page its continuation and 23. With pages = 2, file 46
        // opens page 3 and the loop ends at n = 51, six files down that page; with pages = 0 it
        // ends at n = 5 on page 1.
        while (ThePageStore.currentPageNumber() <= pages || n % 23 != 5) {
            const std::string line = fileLine("F" + std::to_string(n++));
            std::copy(line.begin(), line.end(), ThePageStore.lineBuffer().begin());
            // std::copy brings no terminator, so the zero at index 50 ends the text in the buffer;
            // the empty argument below then makes the store take the line from there.
            ThePageStore.lineBuffer()[line.size()] = 0;
            ThePageStore.addCatalogLine("");
        }
        console::HeaderEmitted = false;
    }
    // The keys are installed before anything is painted or browsed. A page entry needs the current
    // page on the screen first; for message mode the caller prepares the screen itself.
    void browseWith(std::deque<KeyCode> keys, BrowseEntry entry = BrowseEntry::Page) {
        console::installBackend(std::make_unique<QueuedKeys>(std::move(keys), ranOut, consumed));
        if (entry == BrowseEntry::Page)
            showCurrentPage(1);
        browse(entry);
    }

    bool ranOut = false;
    int consumed = 0;
};

// Page 3 is both the current and the furthest page, so no stored page can answer PageDown after a
// launch and the run has to be repeated. The browser asks the walk to stop, sets Replaying and
// puts the store back to page 1 in slot 0.
TEST_F(BrowserKeysTest, PageDownAfterALaunchOnTheFurthestPageStartsAReplay) {
    fileCatalog(2);
    ASSERT_EQ(ThePageStore.currentPageNumber(), 3);
    ASSERT_EQ(ThePageStore.maxRunPageCount(), 3);
    // Setting the flag by hand takes the place of a real launch.
    console::ProcessorRan = true;
    browseWith({scanKey(console::Scan::PageDown)});
    EXPECT_FALSE(ranOut);
    EXPECT_TRUE(console::Replaying);
    EXPECT_TRUE(console::StopRequested);
    EXPECT_FALSE(console::ProcessorRan);
    EXPECT_EQ(ThePageStore.currentSlot(), 0);
    EXPECT_EQ(ThePageStore.newestSlot(), 0);
    EXPECT_EQ(ThePageStore.currentPageNumber(), 1);
    EXPECT_EQ(ThePageStore.firstPageNumber(), 1);
    EXPECT_EQ(ThePageStore.runPageCount(), 1);
    // The furthest count survives the reset to page 1, since the replay needs it to know how far
    // to run silently.
    EXPECT_EQ(ThePageStore.maxRunPageCount(), 3);
}

// The stored page 3 can be shown without the walk, so no replay starts; ProcessorRan is
// nevertheless clear at the end and cannot trigger one later.
TEST_F(BrowserKeysTest, PageDownAfterALaunchOnAnEarlierPageShowsTheStoredPage) {
    fileCatalog(2);
    console::ProcessorRan = true;
    // PageUp to page 2, then PageDown shows the stored page 3 and the browser waits.
    browseWith({scanKey(console::Scan::PageUp), scanKey(console::Scan::PageDown),
                charKey(console::Char::Escape)});
    EXPECT_FALSE(ranOut);
    EXPECT_EQ(ThePageStore.currentPageNumber(), 3);
    EXPECT_FALSE(console::Replaying);
    EXPECT_TRUE(console::StopRequested); // by the Escape
    EXPECT_FALSE(console::ProcessorRan);
}

// The single page is marked as final by hand. Leaving by Escape must clear the flag, or the first
// PageDown in the next catalog would be swallowed.
TEST_F(BrowserKeysTest, EscapeOnTheFinalPageDoesNotCarryItsSwallowedPageDownOn) {
    fileCatalog(0);
    console::IgnoreNextPageDown = true;
    browseWith({charKey(console::Char::Escape)});
    EXPECT_TRUE(console::StopRequested);
    EXPECT_FALSE(console::IgnoreNextPageDown);
}

// Page 2 is the final page here. The page number of 3 shows that the second PageDown reached the
// store and opened a new page, while StopRequested stays off because the user did not leave.
TEST_F(BrowserKeysTest, FinalPageNeedsTwoPageDownsOnlyOnItself) {
    fileCatalog(1);
    console::IgnoreNextPageDown = true;
    // On page 2 (the final one) the first PageDown is swallowed, the second returns.
    browseWith({scanKey(console::Scan::PageDown), scanKey(console::Scan::PageDown)});
    EXPECT_FALSE(ranOut);
    EXPECT_FALSE(console::StopRequested);
    EXPECT_EQ(ThePageStore.currentPageNumber(), 3);
}

// Home goes to page 1, from where PageDown would normally show the stored page 2. With
// InterruptFlag set it jumps to slot 2, where page 3 is being filled, and returns to the walk. The
// highest number staying at 3 shows that no new page was opened.
TEST_F(BrowserKeysTest, InterruptedPageDownContinuesOnThePageBeingFilled) {
    fileCatalog(2);
    console::InterruptFlag = true;
    browseWith({scanKey(console::Scan::Home), scanKey(console::Scan::PageDown)});
    EXPECT_FALSE(ranOut);
    EXPECT_FALSE(console::StopRequested);
    EXPECT_EQ(ThePageStore.currentSlot(), 2);
    EXPECT_EQ(ThePageStore.currentPageNumber(), 3);
    EXPECT_EQ(ThePageStore.highestPageNumber(), 3);
}

TEST_F(BrowserKeysTest, MessageModeReturnsOnPageDownOrEscapeAndIgnoresTheRest) {
    struct Case {
        const char *name;
        std::deque<KeyCode> keys;
        bool stopRequested;
    };
    // Both cases put two keys that must be ignored before the one that ends the message. Escape
    // and PageDown both return, and StopRequested alone tells them apart.
    const std::vector<Case> cases = {
        {"PageDown",
         {scanKey(console::Scan::Down), charKey('x'), scanKey(console::Scan::PageDown)},
         false},
        {"Escape",
         {charKey(console::Char::Enter), scanKey(console::Scan::F10),
          charKey(console::Char::Escape)},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases run in one test, so SetUp does not come between them and the results of the
        // first have to be cleared here.
        console::StopRequested = false;
        ranOut = false;
        console::Screen::clear(console::ClearForm::Catalog);
        browseWith(c.keys, BrowseEntry::EscapeMessage);
        EXPECT_FALSE(ranOut);
        EXPECT_EQ(console::StopRequested, c.stopRequested);
    }
}

TEST_F(BrowserKeysTest, EscapeMessageKeyLine) {
    console::Screen::clear(console::ClearForm::Catalog);
    browseWith({scanKey(console::Scan::PageDown)}, BrowseEntry::EscapeMessage);
    std::string row;
    for (int column = 0; column < 80; ++column)
        row.push_back(static_cast<char>(
            console::Screen::cellAt(console::Row{24}, console::Column{column}).character));
    // 16 blanks, 34 characters of text and 30 blanks make up the 80 columns.
    EXPECT_EQ(row,
              std::string(16, ' ') + "Press ESCAPE to return to the menu" + std::string(30, ' '));
    // The text ends in column 49, so column 78 is a blank; its attribute shows that the status
    // colour covers the padding too.
    EXPECT_EQ(console::Screen::cellAt(console::Row{24}, console::Column{78}).attribute,
              console::CatalogColours.status);
}

// In a directory catalog the lines stand on rows 0 and 1, so one Down reaches C:\SRC\LIB. The
// processor gets that directory with a closing backslash, as no file name follows, and the path is
// still set after the replay has started.
TEST_F(BrowserKeysTest, DirectoryCatalogHandsAProcessorTheDirectoryWithItsBackslash) {
    ThePageStore.resetHistory(CatalogKind::Directories);
    for (const std::string directory : {"C:\\SRC", "C:\\SRC\\LIB"}) {
        std::string line(60, ' ');
        line[0] = charOf(LineMark::HeaderMark);
        line.replace(1, directory.size(), directory);
        line.replace(44, 7, "2 files");
        ThePageStore.appendText(line, CompletesLine::Yes);
    }
    // E launches processor 0; the PageDown after it starts the replay, which shows
    // that the launch counted.
    browseWith({scanKey(console::Scan::Down), charKey('e'), scanKey(console::Scan::PageDown)});
    EXPECT_FALSE(ranOut);
    EXPECT_EQ(currentFilePath(), "C:\\SRC\\LIB\\");
    EXPECT_TRUE(console::Replaying);
}

// The line keeps its place and most of its text, but its first byte is no longer a header mark,
// and that byte decides whether the pointer may take it.
TEST_F(BrowserKeysTest, RemovedDirectoryLineUnderThePointerIsNotTakenAsADirectory) {
    ThePageStore.resetHistory(CatalogKind::Directories);
    std::string line(60, ' ');
    line[0] = charOf(LineMark::HeaderMark);
    line.replace(1, 10, "C:\\SRC\\LIB");
    ThePageStore.appendText(line, CompletesLine::Yes);
    // The line as the directory delete marks it.
    auto bytes = ThePageStore.currentPageBytes();
    bytes[0] = byteOf(LineMark::TotalsMark);
    // Byte 0 is the mark and byte 1 the drive letter, so the star replaces the colon.
    bytes[2] = '*';
    // A recognisable value that would be lost if Enter or F10 took the dead line for a directory;
    // the last expectation finds it unchanged.
    menu::setText(menu::TheSavedCriteria.directoryItems, "C:\\KEEP<N>");
    // With no directory line the pointer stands on row 0; Enter and F10 do nothing
    // there, and PageDown goes on as usual.
    browseWith({charKey(console::Char::Enter), scanKey(console::Scan::F10),
                scanKey(console::Scan::PageDown)});
    EXPECT_FALSE(ranOut);
    EXPECT_FALSE(console::StopRequested);
    EXPECT_EQ(menu::textOf(menu::TheSavedCriteria.directoryItems), "C:\\KEEP<N>");
}

// F10 changes the real current directory, so these tests map drive C to a temporary tree that
// holds WORK.
class BrowserF10Test : public BrowserKeysTest {
protected:
    void SetUp() override {
        BrowserKeysTest::SetUp();
        // The process id keeps test programs that run at the same time out of each other's tree.
        root = std::filesystem::temp_directory_path() /
               ("korvex-catalog-f10-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "WORK");
        platform::configureDrives({platform::DriveMapping{'C', root.string()}});
        ASSERT_TRUE(platform::selectDrive(platform::DriveNumber::fromLetter('C')).ok());
        ASSERT_TRUE(platform::changeDirectory("C:\\WORK").ok());
        // This is the directory F10 has to return to when the catalog's own one is gone.
        console::Screen::setItemPath("C:\\WORK");
    }
    void TearDown() override {
        BrowserKeysTest::TearDown();
        std::error_code ignored;
        // The error_code form does not throw, so a tree that cannot be removed does not fail the
        // test.
        std::filesystem::remove_all(root, ignored);
    }
    std::filesystem::path root;
};

// GONE is in the catalog header but was never created. The test first leaves WORK for the root, so
// finding WORK current at the end proves that the browser changed there. currentDirectory gives
// the path without drive and leading backslash.
TEST_F(BrowserF10Test, F10OnADirectoryThatIsGoneReturnsToTheMenuInTheItemDirectory) {
    fileCatalog(0, "C:\\WORK\\GONE");
    (void)platform::changeDirectory("C:\\");
    browseWith({scanKey(console::Scan::F10)});
    EXPECT_FALSE(ranOut);
    EXPECT_TRUE(console::StopRequested);
    const auto current = platform::currentDirectory(platform::DriveNumber::fromLetter('C'));
    ASSERT_TRUE(current.ok());
    EXPECT_EQ(*current, "WORK");
}

TEST_F(BrowserF10Test, DocumentationIsViewedAtOnceAndTheCatalogLeft) {
    {
        // The inner block closes the stream, so the text is on disk before the browser opens the
        // file.
        std::ofstream doc(root / "WORK" / "KORVEX.DOC");
        doc << "Korvex manual\n";
    }
    setCurrentFileName("KORVEX.DOC");
    setCurrentFilePath("C:\\WORK\\KORVEX.DOC");
    console::ViewDocumentation = true;
    browseWith({charKey('q')});
    EXPECT_FALSE(ranOut);
    // One key in all was taken, so the browser asked for none of its own before or after the
    // document.
    EXPECT_EQ(consumed, 1); // the viewer's q
    EXPECT_TRUE(console::StopRequested);
    EXPECT_FALSE(console::ViewDocumentation);
}

} // namespace
} // namespace catalog
