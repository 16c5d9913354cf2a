// searchFile over real files of a temporary tree: the answer, files that cannot be
// searched, the "." on the progress display, and Escape waiting between reads.
#include "search/ContentSearch.hpp"

#include "console/Keyboard.hpp"
#include "console/ProgramFlags.hpp"
#include "console/Screen.hpp"
#include "console/SilentBackend.hpp"
#include "platform/TempTree.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using search::SearchHit;

// A keyboard with one key waiting.
class OneKeyBackend final : public console::testing::SilentBackend {
public:
    explicit OneKeyBackend(console::KeyCode key) : key_(key) {}
    std::optional<console::KeyCode> nextKey(console::KeyWait, std::chrono::milliseconds) override {
        // The key is copied out before the reset, so the first call hands it over and a later call
        // gets an empty optional, whatever wait or timeout is asked for.
        auto key = key_;
        key_.reset();
        return key;
    }

private:
    std::optional<console::KeyCode> key_;
};

class SearchFile : public platform::testing::TempTree {
protected:
    void TearDown() override {
        // The backend and the stop flag live outside the fixture object, so a key or a raised flag
        // left by one test would still be there for the next.
        console::installBackend(nullptr);
        console::StopRequested = false;
        TempTree::TearDown();
    }
    static menu::SearchPattern pattern(std::string_view text) {
        menu::SearchPattern p;
        menu::setText(p.text, text);
        return p;
    }
};

TEST_F(SearchFile, AnswersWhetherTheFileHoldsTheString) {
    // The string well past the first read.
    std::string text;
    // Each line is 26 bytes, so the loop stops after 7,693 lines at 200,018 bytes, and the needle
    // starts at offset 200,022.
    while (text.size() < 200000)
        text.append("a line of text without it\n");
    plantFile("A.TXT", text.append("the needle\n"));
    plantFile("B.TXT", "no such thing\n");
    EXPECT_EQ(search::searchFile("A.TXT", pattern("needle")), SearchHit::Hit);
    EXPECT_EQ(search::searchFile("B.TXT", pattern("needle")), SearchHit::NoHit);
}

TEST_F(SearchFile, FilesThatCannotBeSearchedHoldNothing) {
    EXPECT_EQ(search::searchFile("MISSING.TXT", pattern("x")), SearchHit::NoHit);
    // ASSERT, because without the pipe the next check would pass merely as a second missing file.
    // Opening a FIFO that has no writer for plain reading waits until one comes.
    ASSERT_EQ(mkfifo(path("PIPE.TXT").c_str(), 0600), 0);
    // Must not block on the pipe.
    EXPECT_EQ(search::searchFile("PIPE.TXT", pattern("x")), SearchHit::NoHit);
    // Neither file may raise the flag, which Escape uses to end the whole run.
    EXPECT_FALSE(console::StopRequested);
}

TEST_F(SearchFile, ShowsItsMarkOnTheProgressLine) {
    plantFile("A.TXT", "text\n");
    console::Screen::clear(console::ClearForm::Catalog);
    // The mark is expected exactly where the cursor stood, so the cell checked below is the one
    // set here.
    console::Screen::setCursor(console::Row{3}, console::Column{10});
    (void)search::searchFile("A.TXT", pattern("x"));
    EXPECT_EQ(console::Screen::cellAt(console::Row{3}, console::Column{10}).character, '.');
    EXPECT_EQ(console::Screen::cursor().row, console::Row{3}); // no line break
}

TEST_F(SearchFile, EscapeWaitingStopsTheRun) {
    plantFile("A.TXT", "the needle\n");
    console::installBackend(std::make_unique<OneKeyBackend>(console::KeyCode{27, 0x01}));
    // The file does hold the string, so NoHit shows that the waiting key won over the text.
    EXPECT_EQ(search::searchFile("A.TXT", pattern("needle")), SearchHit::NoHit);
    EXPECT_TRUE(console::StopRequested);
    EXPECT_FALSE(console::Keyboard::peek().has_value()); // the key was taken
}

TEST_F(SearchFile, OtherKeysAreLeftForTheWalk) {
    plantFile("A.TXT", "the needle\n");
    console::installBackend(std::make_unique<OneKeyBackend>(console::KeyCode{'I', 0x17}));
    EXPECT_EQ(search::searchFile("A.TXT", pattern("needle")), SearchHit::Hit);
    EXPECT_FALSE(console::StopRequested);
    // OneKeyBackend gives its key once, so a search that used up the 'I' would leave nothing to
    // peek at. The read at the end then takes the key out.
    const auto waiting = console::Keyboard::peek();
    ASSERT_TRUE(waiting.has_value());
    EXPECT_EQ(waiting->character, 'I');
    (void)console::Keyboard::read();
}

TEST_F(SearchFile, TwoStringRule) {
    plantFile("AB.TXT", "alpha\nbeta\n");
    plantFile("A.TXT", "alpha\n");
    plantFile("B.TXT", "beta\n");
    plantFile("N.TXT", "neither\n");
    struct Case {
        bool hasSecondString;
        bool bothStrings;
        const char *file;
        SearchHit hit;
    };
    const Case cases[] = {
        {false, false, "B.TXT", SearchHit::NoHit}, // string #2 not given: only #1 counts
        {false, true, "A.TXT", SearchHit::Hit},    // both asked, but no string #2
        {true, false, "A.TXT", SearchHit::Hit},    {true, false, "B.TXT", SearchHit::Hit},
        {true, false, "N.TXT", SearchHit::NoHit},  {true, true, "AB.TXT", SearchHit::Hit},
        {true, true, "A.TXT", SearchHit::NoHit},   {true, true, "B.TXT", SearchHit::NoHit},
    };
    // The criteria are global. The loop uses EXPECT, since a failing ASSERT would return before
    // they are put back.
    const menu::Criteria saved = menu::TheCriteria;
    for (const auto &c : cases) {
        menu::TheCriteria.pattern1 = pattern("alpha");
        // String #2 is filled in for every row, so in the first row only the cleared
        // hasSecondString keeps "beta" from matching B.TXT.
        menu::TheCriteria.pattern2 = pattern("beta");
        menu::TheCriteria.contentSearch = true;
        menu::TheCriteria.hasSecondString = c.hasSecondString;
        menu::TheCriteria.bothStrings = c.bothStrings;
        EXPECT_EQ(search::holdsSearchStrings(c.file), c.hit)
            << c.file << " second " << c.hasSecondString << " both " << c.bothStrings;
    }
    menu::TheCriteria = saved;
}

} // namespace
