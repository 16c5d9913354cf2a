#include "console/Cp437.hpp"

#include <gtest/gtest.h>

namespace console {
namespace {

TEST(Cp437, GlyphsOfChosenBytes) {
    struct Case {
        std::uint8_t byte;
        std::string_view utf8;
    };
    const Case cases[] = {
        {0x00, " "}, {0x01, "☺"}, {0x0F, "☼"}, {0x10, "►"}, {0x1F, "▼"},      {0x20, " "},
        {0x41, "A"}, {0x7E, "~"}, {0x7F, "⌂"}, {0x80, "Ç"}, {0xB3, "│"},      {0xC4, "─"},
        {0xCD, "═"}, {0xDB, "█"}, {0xE1, "ß"}, {0xFE, "■"}, {0xFF, "\u00A0"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(cp437ToUtf8(c.byte), c.utf8) << "byte " << int(c.byte);
    }
}

TEST(Cp437, EveryByteExceptNulRoundTrips) {
    for (int b = 1; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        EXPECT_EQ(unicodeToCp437(cp437ToUnicode(byte)), byte) << "byte " << b;
    }
    EXPECT_EQ(unicodeToCp437(U' '), 0x20);
}

TEST(Cp437, Utf8TextConvertsBothWays) {
    EXPECT_EQ(utf8ToCp437("a─b"), std::string("a\xC4"
                                              "b"));
    EXPECT_EQ(utf8ToCp437("\xE4\xB8\xAD"), "?"); // no CP437 glyph
    EXPECT_EQ(utf8ToCp437("\xC4"), "?");         // truncated sequence
    EXPECT_EQ(cp437StringToUtf8("\x01Z\xFE"), "☺Z■");
}

// Text converts eight plain bytes at a time: every byte, at every place of a stretch
// longer than two such blocks, must still come out as its own glyph.
TEST(Cp437, TextGivesEachBytesGlyphWhereverItStands) {
    for (int b = 0; b < 256; ++b) {
        for (std::size_t at = 0; at < 19; ++at) {
            std::string text(19, 'a');
            text[at] = static_cast<char>(b);
            std::string expected;
            for (const char c : text)
                expected += cp437ToUtf8(static_cast<std::uint8_t>(c));
            std::string appended = "x";
            appendCp437AsUtf8(appended, text);
            ASSERT_EQ(appended, "x" + expected) << "byte " << b << " at " << at;
        }
    }
}

} // namespace
} // namespace console
