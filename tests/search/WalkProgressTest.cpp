// The walk's progress display over a small real tree: each directory's path on a new
// line, a "." before each file tested once the directory has a selected file, and an "F"
// in the totals colour for each file line, unsorted as the files are taken and sorted
// when the directory's lines are written.
#include "search/Walk.hpp"

#include "catalog/CatalogPageStore.hpp"
#include "console/Colours.hpp"
#include "console/ProgramFlags.hpp"
#include "console/Screen.hpp"
#include "console/SilentBackend.hpp"
#include "menu/Criteria.hpp"
#include "platform/TempTree.hpp"
#include "search/RunState.hpp"
#include "search/SortKeys.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// A keyboard on which no key is ever waiting.
class NoKeyBackend final : public console::testing::SilentBackend {
public:
    // Both arguments are ignored, so a request that would wait for a key also returns at once and
    // the walk cannot hang on the keyboard.
    std::optional<console::KeyCode> nextKey(console::KeyWait, std::chrono::milliseconds) override {
        return std::nullopt;
    }
};

class WalkProgress : public platform::testing::TempTree {
protected:
    // The order matters: the base class sets up the tree before files are planted in it, and
    // deriveColours runs before the normal colour is read for the screen's attribute.
    void SetUp() override {
        TempTree::SetUp();
        console::installBackend(std::make_unique<NoKeyBackend>());
        console::Screen::reset();
        console::deriveColours();
        console::Screen::attribute = console::CatalogColours.normal;
        console::Screen::clear(console::ClearForm::Catalog);
        menu::resetCriteria();
        // Only *.TXT is selected, so C.DOC is the file that must leave neither a dot nor a mark on
        // the screen.
        menu::TheCriteria.filePatterns = menu::buildFilePatterns("*.TXT");
        plantFile("WORK/A.TXT", "a");
        plantFile("WORK/B.TXT", "b");
        plantFile("WORK/C.DOC", "c");
        plantFile("WORK/SUB/D.TXT", "d");
    }
    // The backend, the header flag and the run state are global and would otherwise carry over
    // into the next test.
    void TearDown() override {
        console::installBackend(nullptr);
        console::HeaderEmitted = false;
        search::TheRun = search::RunState{};
        TempTree::TearDown();
    }

    void walk(search::Sorting sorting) {
        // The run state is replaced before sorting is set; the other way round, the new state
        // would wipe out the setting.
        search::TheRun = search::RunState{};
        search::TheRun.sorting = sorting;
        catalog::ThePageStore.resetHistory(catalog::CatalogKind::Files);
        catalog::ThePageStore.clearPage();
        // A failed ASSERT leaves only this function, so the calling test goes on and its screen
        // checks fail as well.
        ASSERT_TRUE(platform::changeDirectory("C:\\WORK"));
        search::WalkRequest request;
        request.directoryPath = "C:\\WORK";
        request.subdirectories = search::Subdirectories::Included;
        search::walkItem(request);
    }

    static std::string rowText(int row, int from, int count) {
        std::string text;
        for (int c = from; c < from + count; ++c)
            text.push_back(static_cast<char>(
                console::Screen::cellAt(console::Row{row}, console::Column{c}).character));
        return text;
    }
    static std::uint8_t attributeAt(int row, int column) {
        return console::Screen::cellAt(console::Row{row}, console::Column{column}).attribute;
    }
};

TEST_F(WalkProgress, UnsortedMarksEachFileAsItIsTaken) {
    walk(search::Sorting::Off);
    // Row 0 stays blank because each path starts on a new line, the first one included.
    EXPECT_EQ(rowText(0, 0, 8), std::string(8, ' '));
    // The path fills columns 0 to 6, so the dots are at 7 and 9 and the marks at 8 and 10. The
    // blank at the end of the expected text proves that nothing follows for C.DOC.
    EXPECT_EQ(rowText(1, 0, 12), "C:\\WORK.F.F ");
    EXPECT_EQ(rowText(2, 0, 14), "C:\\WORK\\SUB.F ");
    EXPECT_EQ(attributeAt(1, 7), console::CatalogColours.normal);
    EXPECT_EQ(attributeAt(1, 8), console::CatalogColours.totals);
    EXPECT_EQ(attributeAt(1, 10), console::CatalogColours.totals);
    EXPECT_EQ(attributeAt(2, 12), console::CatalogColours.totals);
}

TEST_F(WalkProgress, SortedMarksTheFilesWhenTheirLinesAreWritten) {
    walk(search::Sorting::On);
    // Both dots come first, at columns 7 and 8, because the marks wait until the directory's files
    // have been sorted. The attribute checks below rely on these columns.
    EXPECT_EQ(rowText(1, 0, 12), "C:\\WORK..FF ");
    EXPECT_EQ(rowText(2, 0, 14), "C:\\WORK\\SUB.F ");
    EXPECT_EQ(attributeAt(1, 8), console::CatalogColours.normal);
    EXPECT_EQ(attributeAt(1, 9), console::CatalogColours.totals);
    EXPECT_EQ(attributeAt(1, 10), console::CatalogColours.totals);
}

TEST_F(WalkProgress, ReplayShowsTheDotsButNeitherPathsNorMarks) {
    console::Replaying = true;
    walk(search::Sorting::Off);
    // The flag is global and no fixture code clears it, so it is reset before the check.
    console::Replaying = false;
    // With no path there is no new line either, so the two dots of WORK and the one of SUB run
    // together on row 0.
    EXPECT_EQ(rowText(0, 0, 4), "... ");
}

} // namespace
