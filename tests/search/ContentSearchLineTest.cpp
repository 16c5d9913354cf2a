// The matcher in line mode over the viewer's buffer: one line is judged, a line that
// runs on into the next block is followed there, and the buffer is left on the block
// the scan started in.
#include "search/PatternMatcher.hpp"
#include "viewer/MemoryFile.hpp"
#include "viewer/ViewBuffer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Blocks of 8192 bytes: the texts below are laid out around that edge.
struct ViewedText : viewer::testing::MemoryFile {
    explicit ViewedText(std::string text) : MemoryFile(std::move(text), 8192) {}
};

search::PreparedPattern prepared(const char *text, menu::WordOption word, bool skipSpaces) {
    menu::SearchPattern p;
    menu::setText(p.text, text);
    p.word = word;
    p.skipSpaces = skipSpaces;
    return search::preparePattern(p);
}

using menu::WordOption;
using search::LineHit;

TEST(LineMode, JudgesOnlyTheLineItStartsOn) {
    ViewedText t("first line\nsecond holds the needle\nthird\n");
    const auto needle = prepared("needle", WordOption::Contains, false);
    EXPECT_EQ(search::scanLine(needle, t.buffer, 0), LineHit::NoHit);
    EXPECT_EQ(search::scanLine(needle, t.buffer, 11), LineHit::Hit);
    EXPECT_EQ(search::scanLine(needle, t.buffer, 35), LineHit::NoHit);
}

TEST(LineMode, SkipSpacesReportsTheLineWhereTheMatchBegins) {
    ViewedText t("ends with John\nDoe begins this\nJo\nJohn Doe\n");
    const auto john = prepared("John Doe", WordOption::Contains, true);
    EXPECT_EQ(search::scanLine(john, t.buffer, 0), LineHit::Hit);
    EXPECT_EQ(search::scanLine(john, t.buffer, 15), LineHit::NoHit);
    // A line ending with the string's first letters, before a line that holds it.
    EXPECT_EQ(search::scanLine(john, t.buffer, 31), LineHit::Hit);
}

TEST(LineMode, FollowsALineIntoTheNextBlockAndPutsTheBlockBack) {
    std::string text;
    while (text.size() < 8150)
        text += "filler line\n";
    const std::size_t lastLine = text.size();
    text += std::string(8192 - lastLine - 3, 'x') + " a needle\nnext\n";
    ViewedText t(text);
    const auto needle = prepared("needle", WordOption::Word, false);
    EXPECT_EQ(search::scanLine(needle, t.buffer, lastLine), LineHit::Hit);
    EXPECT_EQ(t.buffer.blockNumber(), 1u);
    EXPECT_EQ(search::scanLine(needle, t.buffer, 0), LineHit::NoHit);
}

// A line that runs on into the next block keeps its real neighbours there: "xneedle"
// split as "x" | "needle" is no whole word, "a needle" split the same way is one.
TEST(LineMode, WordCheckAtABlockEdgeLooksAtTheByteBeforeIt) {
    for (const char before : {'x', ' '}) {
        std::string text;
        while (text.size() < 8100)
            text += "filler line\n";
        const std::size_t lastLine = text.size();
        text += std::string(8192 - lastLine - 1, 'y');
        text.back() = ' ';
        text += before;
        text += "needle tail\nnext\n";
        ASSERT_EQ(text.find("needle"), 8192u);
        ViewedText t(text);
        const auto whole = prepared("needle", WordOption::Word, false);
        const auto starts = prepared("needle", WordOption::Start, false);
        const LineHit expected = before == ' ' ? LineHit::Hit : LineHit::NoHit;
        EXPECT_EQ(search::scanLine(whole, t.buffer, lastLine), expected) << before;
        EXPECT_EQ(search::scanLine(starts, t.buffer, lastLine), expected) << before;
        EXPECT_EQ(t.buffer.blockNumber(), 1u);
    }
}

TEST(LineMode, EndMarkEndsTheText) {
    ViewedText t("before\x1A needle\n");
    EXPECT_EQ(search::scanLine(prepared("needle", WordOption::Contains, false), t.buffer, 0),
              LineHit::NoHit);
}

} // namespace
