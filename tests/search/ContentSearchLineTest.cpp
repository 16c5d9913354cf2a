// The matcher in line mode over the viewer's buffer: one line is judged, a line that
// runs on into the next block is followed there, and the buffer is left on the block
// the scan started in.
#include "search/PatternMatcher.hpp"
#include "viewer/MemoryFile.hpp"
#include "viewer/ViewBuffer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// Blocks of 8192 bytes: the texts below are laid out around that edge.
struct ViewedText : viewer::testing::MemoryFile {
    explicit ViewedText(std::string text) : MemoryFile(std::move(text), 8192) {}
};

search::PreparedPattern prepared(const char *text, menu::WordOption word, bool skipSpaces,
                                 bool ignoreCase = false) {
    menu::SearchPattern p;
    menu::setText(p.text, text);
    p.word = word;
    p.skipSpaces = skipSpaces;
    p.ignoreCase = ignoreCase;
    return search::preparePattern(p);
}

using menu::WordOption;
using search::LineHit;

// The lines, each ended by a line feed, and where each of them starts.
std::pair<std::string, std::vector<std::size_t>>
joinedLines(const std::vector<std::string> &lines) {
    std::string text;
    std::vector<std::size_t> starts;
    for (const std::string &line : lines) {
        starts.push_back(text.size());
        text.append(line).append("\n");
    }
    return {text, starts};
}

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

// A line over 1,000 characters is not text, but blanks passed over by skip spaces
// count half: 600 blanks and 600 letters before the string stay under the limit only
// with skip spaces. The same for a string with an accented letter.
TEST(LineMode, BlanksPassedOverCountHalfTowardTheNotTextLimit) {
    for (const char *needle : {"zz", "z\x82"}) {
        SCOPED_TRACE(needle);
        const std::string found = needle[1] == 'z' ? "zz" : "z\u00e9";
        ViewedText t(std::string(600, ' ') + std::string(600, 'x') + found + "\n");
        EXPECT_EQ(search::scanLine(prepared(needle, WordOption::Contains, true), t.buffer, 0),
                  LineHit::Hit);
        EXPECT_EQ(search::scanLine(prepared(needle, WordOption::Contains, false), t.buffer, 0),
                  LineHit::NoHit);
    }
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

// Strings with characters from 0x80 up (CP437 \x82 é, \x90 É, \x94 ö, \x8A è) match
// the UTF-8 of their glyphs, line by line, as the file search matches them.
TEST(LineMode, WideStringsMatchUtf8Lines) {
    const std::vector<std::string> lines{"un caf\u00e9 noir", "caf\x82 as one CP437 byte",
                                         "UN CAF\u00c9", "in K\u00f6ln.", "\u00e9K\u00f6ln"};
    const auto [text, starts] = joinedLines(lines);
    ViewedText t(text);
    struct Case {
        const char *pattern;
        WordOption word;
        bool ignoreCase;
        std::size_t line;
        LineHit expected;
    };
    const std::vector<Case> cases{
        {"caf\x82", WordOption::Contains, false, 0, LineHit::Hit},
        {"caf\x82", WordOption::Contains, false, 1, LineHit::NoHit},
        {"caf\x82", WordOption::Contains, false, 2, LineHit::NoHit},
        {"caf\x82", WordOption::Contains, true, 2, LineHit::Hit},
        {"CAF\x90", WordOption::Contains, false, 2, LineHit::Hit},
        {"CAF\x90", WordOption::Contains, false, 0, LineHit::NoHit},
        {"K\x94ln", WordOption::Word, false, 3, LineHit::Hit},
        {"K\x94ln", WordOption::Word, false, 4, LineHit::NoHit},
        {"K\x94ln", WordOption::End, false, 4, LineHit::Hit},
        {"caf", WordOption::Word, false, 0, LineHit::NoHit},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "line " << c.line);
        EXPECT_EQ(search::scanLine(prepared(c.pattern, c.word, false, c.ignoreCase), t.buffer,
                                   starts[c.line]),
                  c.expected);
    }
}

// The viewer leaves a 138 that is part of a UTF-8 character (上 is E4 B8 8A) and the
// line goes on past it; a 138 on its own has become a line feed and ends the line.
TEST(LineMode, ACharacterHoldingByte138EndsNoLine) {
    const std::vector<std::string> lines{"\u4e0a target", "\u00ca\u044a\u064a caf\u00e9",
                                         "stray\x8A"
                                         "target"};
    const auto [text, starts] = joinedLines(lines);
    ViewedText t(text);
    struct Case {
        const char *pattern;
        WordOption word;
        std::size_t line;
        LineHit expected;
    };
    const std::vector<Case> cases{
        {"target", WordOption::Word, 0, LineHit::Hit},
        {"caf\x82", WordOption::Word, 1, LineHit::Hit},
        {"target", WordOption::Contains, 2, LineHit::NoHit},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "line " << c.line);
        EXPECT_EQ(search::scanLine(prepared(c.pattern, c.word, false), t.buffer, starts[c.line]),
                  c.expected);
    }
    EXPECT_EQ(search::scanLine(prepared("target", WordOption::Word, false), t.buffer,
                               text.find("target", starts[2])),
              LineHit::Hit);
}

// A line whose `head` ends at the end of the first 8,192-byte block and goes on with
// `tail` in the second; `lineStart` is where it begins.
std::string acrossTheEdge(std::string_view head, std::string_view tail, std::size_t &lineStart) {
    std::string text;
    while (text.size() < 8100)
        text += "filler line\n";
    lineStart = text.size();
    text.append(8192 - text.size() - head.size(), 'y');
    text.append(" ").append(head).append(tail).append("\nnext\n");
    text.erase(lineStart, 1); // the blank keeps the padding apart from the head
    return text;
}

// A sequence split by the block edge is one character; the word rule sees the
// sequences on both sides of a match across the edge; a character that fails part-way
// into the next block is tried again from its start, in its own block.
TEST(LineMode, WideStringsAcrossTheBlockEdge) {
    struct Case {
        const char *name;
        const char *head;
        const char *tail;
        const char *pattern;
        WordOption word;
        LineHit expected;
    };
    const std::vector<Case> cases{
        {"split sequence", " caf\xC3", "\xA9 noir", "caf\x82", WordOption::Word, LineHit::Hit},
        {"letter before", " \u00e9", "K\u00f6ln ", "K\x94ln", WordOption::Word, LineHit::NoHit},
        {"blank before", " ", "K\u00f6ln ", "K\x94ln", WordOption::Word, LineHit::Hit},
        {"letter after", " K\u00f6ln", "\u0e01", "K\x94ln", WordOption::Word, LineHit::NoHit},
        {"split letter after", " K\u00f6ln\xE0", "\xB8\x81", "K\x94ln", WordOption::Word,
         LineHit::NoHit},
        {"blank after", " K\u00f6ln", " ", "K\x94ln", WordOption::Word, LineHit::Hit},
        {"retried character", " \u00e9\xC3", "\xA9\u00e8", "\x82\x8A", WordOption::Contains,
         LineHit::Hit},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t lineStart = 0;
        ViewedText t(acrossTheEdge(c.head, c.tail, lineStart));
        EXPECT_EQ(search::scanLine(prepared(c.pattern, c.word, false), t.buffer, lineStart),
                  c.expected);
        EXPECT_EQ(t.buffer.blockNumber(), 1u);
    }
}

TEST(LineMode, EndMarkEndsTheText) {
    ViewedText t("before\x1A needle\n");
    EXPECT_EQ(search::scanLine(prepared("needle", WordOption::Contains, false), t.buffer, 0),
              LineHit::NoHit);
}

} // namespace
