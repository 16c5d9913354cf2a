// The content matcher over whole texts: word options, case, skip spaces, the resume
// rule, the not-text and Ctrl-Z rules, and matches across the 2,048-byte blocks. Each
// case is run three ways: over the text in memory, and streamed through buffers of two
// sizes with short reads, so that a match that crosses a read is judged the same.
#include "search/PatternMatcher.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

using menu::WordOption;

struct MatchCase {
    const char *name;
    std::string text;
    const char *pattern;
    WordOption word;
    bool ignoreCase;
    bool skipSpaces;
    bool hit;
};

// Failure and listing output name the case, not its raw bytes.
void PrintTo(const MatchCase &c, std::ostream *out) {
    *out << c.name;
}

menu::SearchPattern patternOf(const MatchCase &c) {
    menu::SearchPattern p;
    menu::setText(p.text, c.pattern);
    p.word = c.word;
    p.ignoreCase = c.ignoreCase;
    p.skipSpaces = c.skipSpaces;
    return p;
}

bool streamHolds(const search::PreparedPattern &prepared, const std::string &text,
                 std::size_t bufferSize, std::size_t readSize) {
    std::vector<std::uint8_t> buffer(bufferSize);
    std::size_t at = 0;
    const auto outcome = search::searchStream(prepared, buffer, [&](std::span<std::uint8_t> into) {
        const std::size_t n = std::min({readSize, into.size(), text.size() - at});
        std::copy_n(text.begin() + static_cast<std::ptrdiff_t>(at), n, into.begin());
        at += n;
        return search::ReadAnswer{n, false};
    });
    return outcome == search::StreamOutcome::Hit;
}

std::string repeat(char c, std::size_t n) {
    return std::string(n, c);
}

// Joins parts by appending (string + string trips a false -Wrestrict at -O3).
std::string cat(std::initializer_list<std::string_view> parts) {
    std::string s;
    for (const auto part : parts)
        s.append(part);
    return s;
}

// Lines of 40 characters up to `length` bytes, so no rule but the one tested applies.
std::string lines(std::size_t length) {
    std::string s;
    while (s.size() < length)
        s += (s.size() % 41 == 40) ? '\n' : 'x';
    return s;
}

// `count` lines of 30 characters that end with `tail`: under skip spaces each line's
// end is passed over inside a failed match attempt.
std::string lineEndsWith(const std::string &tail, int count) {
    std::string s;
    for (int i = 0; i < count; ++i)
        s.append(30 - tail.size(), 'x').append(tail).append("\n");
    return s;
}

const std::vector<MatchCase> &cases() {
    static const std::vector<MatchCase> table = {
        {"WordFindsAnd", "we and they", "and", WordOption::Word, true, false, true},
        {"WordNotInAndrew", "andrew", "and", WordOption::Word, true, false, false},
        {"WordNotInBrand", "brand", "and", WordOption::Word, true, false, false},
        {"WordNotInSand", "sand", "and", WordOption::Word, true, false, false},
        {"WordNotInAndy", "andy", "and", WordOption::Word, true, false, false},
        {"WordBeforeComma", "this and, that", "and", WordOption::Word, true, false, true},
        {"WordInParentheses", "x (and) y", "and", WordOption::Word, true, false, true},
        {"WordAtFirstByte", "and then", "and", WordOption::Word, true, false, true},
        {"WordAtLastByte", "this and", "and", WordOption::Word, true, false, true},
        {"UnderscoreIsABoundary", "x_and_y", "and", WordOption::Word, true, false, true},
        {"WordAfterFailedWordMatch", "sand and", "and", WordOption::Word, true, false, true},
        {"ContainsInAndrew", "andrew", "and", WordOption::Contains, true, false, true},
        {"ContainsInBrand", "Brand", "and", WordOption::Contains, true, false, true},
        {"StartInAndrew", "andrew", "and", WordOption::Start, true, false, true},
        {"StartNotInBrand", "brand", "and", WordOption::Start, true, false, false},
        {"StartAtFirstByte", "andy", "and", WordOption::Start, true, false, true},
        {"EndInBrand", "brand", "and", WordOption::End, true, false, true},
        {"EndNotInAndrew", "andrew", "and", WordOption::End, true, false, false},
        {"EndInSandComma", "sand,", "and", WordOption::End, true, false, true},
        {"IgnoreCaseUpper", "ANDREW", "Andrew", WordOption::Contains, true, false, true},
        {"IgnoreCaseLower", "andrew", "Andrew", WordOption::Contains, true, false, true},
        {"ExactCaseUpper", "ANDREW", "Andrew", WordOption::Contains, false, false, false},
        {"ExactCaseLower", "andrew", "Andrew", WordOption::Contains, false, false, false},
        {"ExactCaseSame", "Andrew", "Andrew", WordOption::Contains, false, false, true},
        {"HighBitTextMatches", "\xC1nd", "and", WordOption::Contains, false, false, false},
        {"HighBitTextMatchesCaseBlind", "\xE1nd", "and", WordOption::Contains, false, false, true},
        {"HighBitPatternNeverMatches", "\xE9t\xE9", "\xE9t\xE9", WordOption::Contains, true, false,
         false},
        {"ResumeAtMismatch", "AAAB", "AAB", WordOption::Contains, false, false, false},
        {"ResumeFindsLaterStart", "AAAAB AAB", "AAB", WordOption::Contains, false, false, true},
        {"BlankPatternNeverMatches", "a    b", "   ", WordOption::Contains, true, false, false},
        {"TrailingBlanksCut", "and.", "and  ", WordOption::Contains, true, false, true},
        {"SkipSpacesAcrossLineFeed", "John\nDoe", "John Doe", WordOption::Contains, true, true,
         true},
        {"SkipSpacesAcrossTab", "John\tDoe", "John Doe", WordOption::Contains, true, true, true},
        {"SkipSpacesAcrossCrLfAndBlanks", "John  \r\n   Doe", "John Doe", WordOption::Contains,
         true, true, true},
        {"NoSkipNoLineFeed", "John\nDoe", "John Doe", WordOption::Contains, true, false, false},
        {"SkipSpacesWithoutBlankInText", "JohnDoe", "John Doe", WordOption::Contains, true, true,
         true},
        {"SkipSpacesLineEndsWithStringStart", "a Jo\nJohn Doe", "John Doe", WordOption::Contains,
         true, true, true},
        {"NotTextAfter999Characters", cat({repeat('x', 999), "and"}), "and", WordOption::Contains,
         true, false, false},
        {"TextUpTo998Characters", cat({repeat('x', 998), "and"}), "and", WordOption::Contains, true,
         false, true},
        {"LineFeedResetsCounter", cat({repeat('x', 990), "\n", repeat('x', 990), "and"}), "and",
         WordOption::Contains, true, false, true},
        {"HighBitLineFeedResetsCounter", cat({repeat('x', 990), "\x8A", repeat('x', 990), "and"}),
         "and", WordOption::Contains, true, false, true},
        {"LineFeedInsideFailedAttemptResetsCounter", cat({lineEndsWith("Jo", 60), "John Doe"}),
         "John Doe", WordOption::Contains, false, true, true},
        {"SkippedBlanksCountHalf", cat({repeat(' ', 1500), repeat('x', 240), "and"}), "and",
         WordOption::Contains, true, true, true},
        {"NotTextEndsTheFile", cat({repeat('x', 1500), "\n", lines(4000), "and"}), "and",
         WordOption::Contains, true, false, false},
        {"CtrlZEndsItsBlockOnly", cat({"\x1A", lines(2047), "and"}), "and", WordOption::Contains,
         true, false, true},
        {"CtrlZHidesTheRestOfItsBlock", "x\x1A and", "and", WordOption::Contains, true, false,
         false},
        {"CtrlZInOtherBlockAfterHit", "and\x1A", "and", WordOption::Contains, true, false, true},
        {"HitAcrossBlockBoundary", cat({lines(2046), "and"}), "and", WordOption::Contains, true,
         false, true},
        {"WordAcrossBlockBoundary", cat({lines(2045), " mutex "}), "mutex", WordOption::Word, false,
         false, true},
        {"StartSeesByteBeforeBlock", cat({lines(2047), "xand"}), "and", WordOption::Start, true,
         false, false},
        {"EndSeesByteAfterBlock", cat({lines(2045), "andx"}), "and", WordOption::End, true, false,
         false},
        {"SkipSpacesAcrossBlockBoundary", cat({lines(2044), "John", repeat(' ', 1500), "Doe"}),
         "John Doe", WordOption::Contains, true, true, true},
        {"HitInThirdBlock", cat({lines(5000), " mutex"}), "mutex", WordOption::Word, false, false,
         true},
    };
    return table;
}

class MatcherCases : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatcherCases, AnswersAsTheRulesSay) {
    const MatchCase &c = GetParam();
    const auto prepared = search::preparePattern(patternOf(c));
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t *>(c.text.data()),
                                              c.text.size());
    EXPECT_EQ(search::textHoldsPattern(prepared, bytes), c.hit) << "in memory";
    EXPECT_EQ(streamHolds(prepared, c.text, 4096, 700), c.hit) << "small buffer, short reads";
    EXPECT_EQ(streamHolds(prepared, c.text, 65536, 65536), c.hit) << "large buffer";
}

INSTANTIATE_TEST_SUITE_P(Table, MatcherCases, ::testing::ValuesIn(cases()),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

TEST(PreparedPattern, PreparingTwiceGivesTheSameResult) {
    menu::SearchPattern p;
    menu::setText(p.text, "a`{ b\tc  ");
    p.ignoreCase = true;
    p.skipSpaces = true;
    const auto once = search::preparePattern(p);
    EXPECT_EQ(std::string(once.bytes.begin(), once.bytes.begin() + once.length), "A@[BC");
    menu::SearchPattern again = p;
    menu::setText(again.text,
                  std::string_view(reinterpret_cast<const char *>(once.bytes.data()), once.length));
    const auto twice = search::preparePattern(again);
    EXPECT_EQ(twice.length, once.length);
    EXPECT_EQ(twice.bytes, once.bytes);
}

TEST(Stream, StopAbandonsTheSearch) {
    menu::SearchPattern p;
    menu::setText(p.text, "and");
    std::vector<std::uint8_t> buffer(4096);
    const auto outcome =
        search::searchStream(search::preparePattern(p), buffer, [](std::span<std::uint8_t>) {
            return search::ReadAnswer{0, true};
        });
    EXPECT_EQ(outcome, search::StreamOutcome::Stopped);
}

} // namespace
