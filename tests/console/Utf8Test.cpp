/*
 * Checks the UTF-8 decoder and encoder and the mapping from code points to CP437 glyphs. The
 * sequence cases pass through decode into decodeUtf8Sequence, and the accepted ones are encoded
 * again to show that both directions agree. The last test compares cp437GlyphOf with
 * unicodeToCp437 over the whole code point range, with 0xFE as the answer where the reverse map
 * has none.
 */
#include "console/Utf8.hpp"

#include "console/Cp437.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace console {
namespace {

// The copy turns char, which may be signed, into the unsigned bytes the decoder takes.
std::optional<Utf8Sequence> decode(std::string_view text) {
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    return decodeUtf8Sequence(bytes);
}

TEST(Utf8, SequenceLengthOfALeadByte) {
    struct Case {
        std::uint8_t lead;
        std::size_t length;
    };
    // ASCII and continuation bytes give 0, not 1. C0 and C1 could only begin overlong forms, and
    // F5 upwards would pass U+10FFFF.
    const Case cases[] = {
        {0x41, 0}, {0x80, 0}, {0xBF, 0}, {0xC0, 0}, {0xC1, 0}, {0xC2, 2}, {0xDF, 2},
        {0xE0, 3}, {0xEF, 3}, {0xF0, 4}, {0xF4, 4}, {0xF5, 0}, {0xFF, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(utf8SequenceLength(c.lead), c.length) << int{c.lead};
}

TEST(Utf8, WellFormedSequencesAndEverythingElse) {
    struct Case {
        const char *name;
        std::string_view bytes;
        char32_t codePoint; // 0: not a sequence
        int length;
    };
    const Case cases[] = {
        {"two bytes", "\xC3\xA9x", U'\u00E9', 2},
        {"three bytes", "\xE2\x94\x80", U'\u2500', 3},
        {"four bytes", "\xF0\x9F\x98\x80", U'\U0001F600', 4},
        {"highest code point", "\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4},
        {"ascii", "A", 0, 0},
        {"lone continuation", "\x80", 0, 0},
        {"overlong two", "\xC1\x81", 0, 0},
        {"overlong three", "\xE0\x80\xAF", 0, 0},
        {"overlong four", "\xF0\x8F\xBF\xBF", 0, 0},
        {"surrogate", "\xED\xA0\x80", 0, 0},
        {"above the range", "\xF4\x90\x80\x80", 0, 0},
        {"truncated", "\xE2\x94", 0, 0},
        {"broken by ascii", "\xC3(", 0, 0},
        {"lead F5", "\xF5\x80\x80\x80", 0, 0},
    };
    for (const Case &c : cases) {
        const auto got = decode(c.bytes);
        if (c.length == 0) {
            EXPECT_FALSE(got.has_value()) << c.name;
            // An empty result has no fields to compare.
            continue;
        }
        ASSERT_TRUE(got.has_value()) << c.name;
        EXPECT_EQ(got->codePoint, c.codePoint) << c.name;
        EXPECT_EQ(got->length, c.length) << c.name;
        // Only the decoded part is compared: "two bytes" carries a trailing x, so 2 of its 3 bytes
        // count.
        EXPECT_EQ(encodeUtf8(c.codePoint), c.bytes.substr(0, got->length)) << c.name;
    }
}

TEST(Utf8, GlyphsOfCharactersTakenFromText) {
    EXPECT_EQ(cp437GlyphOf(U'\u00E9'), 0x82); // é
    EXPECT_EQ(cp437GlyphOf(U'\u00DF'), 0xE1); // ß
    EXPECT_EQ(cp437GlyphOf(U'\u00BD'), 0xAB); // ½
    EXPECT_EQ(cp437GlyphOf(U'\u2554'), 0xC9); // ╔
    EXPECT_EQ(cp437GlyphOf(U'\u65E5'), 0xFE); // not in CP437
    EXPECT_EQ(cp437GlyphOf(U'\U0001F600'), 0xFE);
}

// The glyph table answers as the reverse map does, for every code point there is.
TEST(Utf8, GlyphOfEveryCodePointIsTheReverseMapsAnswer) {
    std::size_t differing = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const std::uint8_t expected = unicodeToCp437(c).value_or(0xFE);
        // The counter moves only on a mismatch; five are printed, yet all are counted.
        if (cp437GlyphOf(c) != expected && ++differing <= 5)
            ADD_FAILURE() << "U+" << std::hex << static_cast<std::uint32_t>(c);
    }
    EXPECT_EQ(differing, 0u);
}

} // namespace
} // namespace console
