// The content matcher over whole texts: word options, case, skip spaces, the resume
// rule, the not-text and Ctrl-Z rules, and matches across the 2,048-byte blocks. Each
// case is run three ways: over the text in memory, and streamed through buffers of two
// sizes with short reads, so that a match that crosses a read is judged the same.
#include "search/PatternMatcher.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <vector>

namespace {

using menu::WordOption;

// One row of the table: a text, a pattern with its options, and the answer wanted. The text is raw
// bytes, mostly ASCII or UTF-8, while pattern characters from 0x80 up are CP437 bytes, so
// "caf\x82" is looked for as the UTF-8 of "café".
struct MatchCase {
    // Becomes part of the GoogleTest test name, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char *name;
    // A row that gives a plain literal is cut at its first zero byte, as the string is built from
    // a C string.
    std::string text;
    const char *pattern;
    // Start looks at the character before the match, End at the one after, Word at both. In the
    // rows a comma, a parenthesis or an underscore is a boundary, and so is a stray or cut-off
    // UTF-8 byte, but a complete sequence beside the match counts as a letter.
    WordOption word;
    // Without it "Andrew" is not found in "ANDREW" or "andrew". Bit 7 of the text is cleared for
    // ASCII pattern characters even in exact case: 0xE1 becomes 0x61, 'a', and matches "and",
    // while 0xC1 becomes 0x41, 'A', and does not.
    bool ignoreCase;
    // Blanks, tabs and line ends then make no difference between characters, so "John Doe" is
    // found in "John\nDoe" and also in "JohnDoe". They may not split a UTF-8 sequence: C3, blank,
    // A9 is no é.
    bool skipSpaces;
    // One answer for all three ways of searching, since buffer and read sizes must not change the
    // result.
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

// Runs the stream search with a reader that hands out `text` in pieces of at most `readSize`
// bytes. NoHit and Stopped both come back as false, which is enough here because this reader does
// not ask for a stop.
bool streamHolds(const search::PreparedPattern &prepared, const std::string &text,
                 std::size_t bufferSize, std::size_t readSize) {
    std::vector<std::uint8_t> buffer(bufferSize);
    // Captured by reference, so the position lasts from one read to the next.
    std::size_t at = 0;
    const auto outcome = search::searchStream(prepared, buffer, [&](std::span<std::uint8_t> into) {
        // Where the buffer has room, 1,500 bytes read by 700 arrive as 700, 700 and 100, and then
        // as 0. `at` grows only by what was copied, so it cannot pass the size of the text and the
        // subtraction cannot wrap.
        const std::size_t n = std::min({readSize, into.size(), text.size() - at});
        std::copy_n(text.begin() + static_cast<std::ptrdiff_t>(at), n, into.begin());
        at += n;
        // Zero bytes with false means the text is used up; true in the second place would mean a
        // stop instead.
        return search::ReadAnswer{n, false};
    });
    return outcome == search::StreamOutcome::Hit;
}

std::string repeat(char c, std::size_t n) {
    return std::string(n, c);
}

// Joins parts by appending (string + string trips a false -Wrestrict at -O3).
std::string cat(std::initializer_list<std::string_view> parts) {
    // The views may point into temporaries, such as a string made by repeat, which live only until
    // the end of the calling expression. The bytes are therefore copied here and no view is kept.
    std::string s;
    for (const auto part : parts)
        s.append(part);
    return s;
}

// Lines of 40 characters up to `length` bytes, so no rule but the one tested applies.
std::string lines(std::size_t length) {
    // The result is exactly `length` bytes, which the block edge rows depend on. Line feeds fall
    // at offsets 40, 81 and so on, and the last line is usually unfinished: lines(2045) ends in 36
    // x, so text appended to it continues that line, and a row that needs a word boundary there
    // brings its own blank.
    std::string s;
    while (s.size() < length)
        s += (s.size() % 41 == 40) ? '\n' : 'x';
    return s;
}

// `count` lines of 30 characters that end with `tail`: under skip spaces each line's
// end is passed over inside a failed match attempt.
std::string lineEndsWith(const std::string &tail, int count) {
    // `tail` may be at most 30 bytes, since the subtraction is unsigned and would wrap. Sixty
    // lines ending in "Jo" make 1,860 bytes, well over the not-text limit if the line feeds passed
    // over did not reset the count.
    std::string s;
    for (int i = 0; i < count; ++i)
        s.append(30 - tail.size(), 'x').append(tail).append("\n");
    return s;
}

// The resume rule goes on from the character that failed and does not step back. For "AAB" in
// "AAAB" the third A fails and becomes a new first letter, then B fails, so there is no hit. In
// "AAAAB" the third A starts again, the fourth and the B follow, and it is found.
const std::vector<MatchCase> &cases() {
    // Offsets count from 0 and a block is 2,048 bytes, so lines(2046) plus "and" puts the 'd' in
    // the second block. After 998 x the 'a' is character 999 of its line and the match counts;
    // after 999 it is the 1,000th and the text is given up. With skip spaces, 1,500 blanks count
    // as 750, and 240 x make 990, still under the limit. A Ctrl-Z hides only the rest of its
    // block: with lines(2047) behind it the block is full, and "and" starts the next one.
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
        // Strings with characters from 0x80 up (CP437 bytes: \x82 é, \x90 É, \x94 ö,
        // \x8A è, \xAB ½, \xCD ═) in UTF-8 texts.
        {"CafeFindsUtf8", "un caf\u00e9 noir", "caf\x82", WordOption::Contains, true, false, true},
        {"CafeNotInCp437Byte", "un caf\x82 noir", "caf\x82", WordOption::Contains, true, false,
         false},
        {"CafeNotInHighBitCleared", "un caf\x02 noir", "caf\x82", WordOption::Contains, true, false,
         false},
        {"CafeFindsCapitalIgnoringCase", "UN CAF\u00c9", "caf\x82", WordOption::Contains, true,
         false, true},
        {"CafeNotCapitalInExactCase", "CAF\u00c9", "CAF\x82", WordOption::Contains, false, false,
         false},
        {"CapitalCafeExactCase", "CAF\u00c9", "CAF\x90", WordOption::Contains, false, false, true},
        {"CapitalCafeNotSmallInExactCase", "caf\u00e9", "caf\x90", WordOption::Contains, false,
         false, false},
        {"CapitalCafeFindsSmallIgnoringCase", "caf\u00e9", "CAF\x90", WordOption::Contains, true,
         false, true},
        {"AsciiOfAWideStringBitSevenCleared",
         "\xE3"
         "af\u00e9",
         "caf\x82", WordOption::Contains, false, false, true},
        {"KolnWholeWord", "in K\u00f6ln.", "K\x94ln", WordOption::Word, false, false, true},
        {"KolnNotWholeInKolner", "K\u00f6lner", "K\x94ln", WordOption::Word, false, false, false},
        // Sequences whose bytes with bit 7 cleared are no letters or digits (é ends in
        // 0xA9, Thai ก is E0 B8 81, ۀ is DB 80), so that only the UTF-8 rule makes them
        // letters.
        {"KolnAfterUtf8LetterNotWhole", "\u00e9K\u00f6ln", "K\x94ln", WordOption::Word, false,
         false, false},
        {"KolnAfterThreeByteLetterNotWhole", "\u0e01K\u00f6ln", "K\x94ln", WordOption::Word, false,
         false, false},
        {"KolnBeforeTwoByteLetterNotWhole", "K\u00f6ln\u06c0", "K\x94ln", WordOption::Word, false,
         false, false},
        {"KolnBeforeThreeByteLetterNotWhole", "K\u00f6ln\u0e01", "K\x94ln", WordOption::Word, false,
         false, false},
        {"KolnAfterFourByteSequenceNotWhole", "\U0001F600K\u00f6ln", "K\x94ln", WordOption::Word,
         false, false, false},
        {"KolnStartsAfterLoneContinuation", "\xA9K\u00f6ln", "K\x94ln", WordOption::Start, false,
         false, true},
        {"KolnEndsBeforeLoneContinuation", "K\u00f6ln\xA9", "K\x94ln", WordOption::End, false,
         false, true},
        {"KolnEndsBeforeTruncatedSequence", "K\u00f6ln\xE0\xB8", "K\x94ln", WordOption::End, false,
         false, true},
        {"CafNotWholeWordInCafe", "caf\u00e9", "caf", WordOption::Word, true, false, false},
        {"CafWholeWordAlone", "caf, caf\u00e9", "caf", WordOption::Word, true, false, true},
        {"WideResumesAtTheFailingCharacter", "\u00e9\u00e9\u00e8", "\x82\x8A", WordOption::Contains,
         false, false, true},
        {"NoCaseForHalf", "\u00bd", "\xAB", WordOption::Contains, true, false, true},
        {"ThreeByteBoxCharacter", "\u2550\u2550", "\xCD\xCD", WordOption::Contains, true, false,
         true},
        {"WideSkipSpacesAcrossLineFeed", "un caf\n  \u00e9", "caf\x82", WordOption::Contains, true,
         true, true},
        {"WideSkipSpacesNotInsideASequence", "caf\xC3 \xA9", "caf\x82", WordOption::Contains, true,
         true, false},
        {"WideNotTextAfter999Characters", cat({repeat('x', 999), "caf\u00e9"}), "caf\x82",
         WordOption::Contains, true, false, false},
        {"WideTextUpTo998Characters", cat({repeat('x', 998), "caf\u00e9"}), "caf\x82",
         WordOption::Contains, true, false, true},
        {"WideCtrlZHidesTheRestOfItsBlock", "x\x1A caf\u00e9", "caf\x82", WordOption::Contains,
         true, false, false},
        {"WideCtrlZEndsItsBlockOnly", cat({"\x1A", lines(2047), "caf\u00e9"}), "caf\x82",
         WordOption::Contains, true, false, true},
        // A sequence split by a block edge or by the end of a read is one character, and
        // the word rule sees the sequence before a match at the start of a read.
        {"SequenceAcrossBlockEdge", cat({lines(2047), "\u00e9"}), "\x82", WordOption::Contains,
         false, false, true},
        {"SequenceAcrossReadEdge", cat({lines(4095), "\u00e9"}), "\x82", WordOption::Contains,
         false, false, true},
        {"MatchEndingInSequenceAcrossReadEdge", cat({lines(4091), " caf\u00e9"}), "caf\x82",
         WordOption::Word, true, false, true},
        {"LetterAfterMatchAtReadEdge", cat({lines(4090), " K\u00f6ln\u0e01"}), "K\x94ln",
         WordOption::Word, false, false, false},
        {"LetterAfterMatchAcrossReadEdge", cat({lines(4089), " K\u00f6ln\u0e01"}), "K\x94ln",
         WordOption::Word, false, false, false},
        {"TwoByteLetterBeforeReadEdge", cat({lines(4094), "\u00e9K\u00f6ln"}), "K\x94ln",
         WordOption::Word, false, false, false},
        {"FourByteSequenceBeforeReadEdge", cat({lines(4092), "\U0001F600K\u00f6ln"}), "K\x94ln",
         WordOption::Word, false, false, false},
        {"BlankBeforeReadEdge", cat({lines(4095), " K\u00f6ln"}), "K\x94ln", WordOption::Word,
         false, false, true},
    };
    return table;
}

// Needs no state of its own; each row of the table becomes a separate test, so one failing row
// does not hide the others.
class MatcherCases : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatcherCases, AnswersAsTheRulesSay) {
    const MatchCase &c = GetParam();
    // Prepared once and const, so the three searches below work from the same pattern.
    const auto prepared = search::preparePattern(patternOf(c));
    // Views the characters as unsigned bytes without copying them; the row owns the text and
    // outlives the test body.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t *>(c.text.data()),
                                              c.text.size());
    EXPECT_EQ(search::textHoldsPattern(prepared, bytes), c.hit) << "in memory";
    // The buffer holds two blocks. As 700 does not divide 2,048, blocks are put together from
    // several reads, and a read shorter than the space offered must not be taken for the end of
    // the text.
    EXPECT_EQ(streamHolds(prepared, c.text, 4096, 700), c.hit) << "small buffer, short reads";
    // The buffer is larger than any text in the table, so a whole text can come in one read, with
    // the block edges inside it.
    EXPECT_EQ(streamHolds(prepared, c.text, 65536, 65536), c.hit) << "large buffer";
}

// The generator uses the row's name in place of an index, so a failing test can be picked out by
// its name.
INSTANTIATE_TEST_SUITE_P(Table, MatcherCases, ::testing::ValuesIn(cases()),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

// The letters CP437 holds in both cases match either case when case is ignored, and
// only their own otherwise.
TEST(WideCase, EveryLetterInBothCasesMatchesEitherCaseWhenCaseIsIgnored) {
    // The same letter in both forms: the CP437 byte that is typed into the pattern and the UTF-8
    // that stands in the text.
    struct Pair {
        char small;
        char capital;
        const char *smallUtf8;
        const char *capitalUtf8;
    };
    const std::vector<Pair> pairs{
        {'\x84', '\x8E', "\u00e4", "\u00c4"}, {'\x86', '\x8F', "\u00e5", "\u00c5"},
        {'\x91', '\x92', "\u00e6", "\u00c6"}, {'\x87', '\x80', "\u00e7", "\u00c7"},
        {'\x82', '\x90', "\u00e9", "\u00c9"}, {'\xA4', '\xA5', "\u00f1", "\u00d1"},
        {'\x94', '\x99', "\u00f6", "\u00d6"}, {'\x81', '\x9A', "\u00fc", "\u00dc"},
    };
    auto holds = [](char character, bool ignoreCase, std::string_view text) {
        menu::SearchPattern p;
        // The zero is needed because setText is given a bare pointer here, and the length has to
        // come from the terminator.
        const std::array<char, 2> typed{character, '\0'};
        menu::setText(p.text, typed.data());
        p.ignoreCase = ignoreCase;
        return search::textHoldsPattern(
            search::preparePattern(p),
            std::span(reinterpret_cast<const std::uint8_t *>(text.data()), text.size()));
    };
    for (const Pair &pair : pairs) {
        SCOPED_TRACE(pair.smallUtf8);
        for (const char typed : {pair.small, pair.capital}) {
            // In exact case just one of the two texts may match. For a typed 0x82, é, the text C3
            // A9 is found and C3 89, É, is not; for a typed 0x90 it is the other way round.
            const bool small = typed == pair.small;
            EXPECT_TRUE(holds(typed, true, pair.smallUtf8));
            EXPECT_TRUE(holds(typed, true, pair.capitalUtf8));
            EXPECT_EQ(holds(typed, false, pair.smallUtf8), small);
            EXPECT_EQ(holds(typed, false, pair.capitalUtf8), !small);
        }
    }
}

TEST(PreparedPattern, PreparingTwiceGivesTheSameResult) {
    menu::SearchPattern p;
    // ñ (0xA4) keeps its byte: bit 5 is cleared from ASCII letters only.
    menu::setText(p.text, "a`{ b\tc\xA4  ");
    p.ignoreCase = true;
    p.skipSpaces = true;
    // Blanks and the tab are dropped and bit 5 is cleared: 'a' 0x61 becomes 'A' 0x41, '`' 0x60
    // becomes '@' 0x40 and '{' 0x7B becomes '[' 0x5B, while 0xA4 stays as it is.
    const auto once = search::preparePattern(p);
    // Only the first `length` bytes are the pattern, so the comparison stops there.
    EXPECT_EQ(std::string(once.bytes.begin(), once.bytes.begin() + once.length), "A@[BC\xA4");
    // Copied from p to keep both options set; the second pass has to go through the same steps as
    // the first.
    menu::SearchPattern again = p;
    menu::setText(again.text,
                  std::string_view(reinterpret_cast<const char *>(once.bytes.data()), once.length));
    // The text now holds no blanks and no small letters, so neither step has anything left to
    // change.
    const auto twice = search::preparePattern(again);
    EXPECT_EQ(twice.length, once.length);
    // Compares the bytes as a whole and not just the first `length` of them, so anything kept
    // behind the pattern must agree too.
    EXPECT_EQ(twice.bytes, once.bytes);
}

// streamHolds cannot tell Stopped from NoHit, so the outcome itself is checked here.
TEST(Stream, StopAbandonsTheSearch) {
    menu::SearchPattern p;
    menu::setText(p.text, "and");
    std::vector<std::uint8_t> buffer(4096);
    // The reader asks for a stop on its first call and delivers no bytes. The same zero with false
    // would be the ordinary end of a text, so the flag has to be looked at before the count is
    // taken for the end.
    const auto outcome =
        search::searchStream(search::preparePattern(p), buffer, [](std::span<std::uint8_t>) {
            return search::ReadAnswer{0, true};
        });
    EXPECT_EQ(outcome, search::StreamOutcome::Stopped);
}

} // namespace
