// Attribute bytes on terminals of 16, 8 and no colours, and colour pairs on first use.
#include "console/TerminalColours.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

namespace console {
namespace {

// The two orders differ by exchanging bits 0 and 2; green (2) and the intensity bit (8) stay. So 3
// becomes 6, and 9 becomes 12.
TEST(CursesColour, SwapsRedAndBlue) {
    // PC: 1 blue, 2 green, 4 red; curses: 1 red, 2 green, 4 blue.
    const std::map<int, int> expected{{0, 0},  {1, 4},   {2, 2},   {3, 6},  {4, 1},   {5, 5},
                                      {6, 3},  {7, 7},   {8, 8},   {9, 12}, {10, 10}, {11, 14},
                                      {12, 9}, {13, 13}, {14, 11}, {15, 15}};
    for (const auto &[pc, curses] : expected) {
        EXPECT_EQ(cursesColourOf(pc), curses) << pc;
    }
}

struct AttributeCase {
    std::uint8_t attribute;
    ColourDepth depth;
    TerminalColour expected;
};

// The low four bits are the foreground, the high ones the background. 0x4E is 14 on 4: with
// sixteen colours that is curses 11 on 1; with eight, 14 gives up its intensity bit for Bold and
// the remaining 6 becomes 3. Without colours only the contrast is kept: black on a lighter
// background (0x70) is Reverse, and equal halves (0x00, 0x33) are Invisible.
TEST(TerminalColourOf, ShowsEachDepthAsThePcWould) {
    using enum Emphasis;
    using enum Video;
    const AttributeCase cases[] = {
        {0x07, ColourDepth::Sixteen, {7, 0, Plain, Normal}},
        {0x0F, ColourDepth::Sixteen, {15, 0, Plain, Normal}},
        {0x1F, ColourDepth::Sixteen, {15, 4, Plain, Normal}},
        {0x4E, ColourDepth::Sixteen, {11, 1, Plain, Normal}},
        {0x70, ColourDepth::Sixteen, {0, 7, Plain, Normal}},
        {0x0F, ColourDepth::Eight, {7, 0, Bold, Normal}},
        {0x1F, ColourDepth::Eight, {7, 4, Bold, Normal}},
        {0x4E, ColourDepth::Eight, {3, 1, Bold, Normal}},
        {0x30, ColourDepth::Eight, {0, 6, Plain, Normal}},
        {0x07, ColourDepth::Monochrome, {7, 0, Plain, Normal}},
        {0x0F, ColourDepth::Monochrome, {7, 0, Bold, Normal}},
        {0x70, ColourDepth::Monochrome, {7, 0, Plain, Reverse}},
        {0x00, ColourDepth::Monochrome, {7, 0, Plain, Invisible}},
        {0x33, ColourDepth::Monochrome, {7, 0, Plain, Invisible}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(terminalColourOf(c.attribute, c.depth), c.expected)
            << std::hex << int(c.attribute) << " depth " << int(c.depth);
    }
}

TEST(ColourDepthOf, CountsColours) {
    EXPECT_EQ(colourDepthOf(256), ColourDepth::Sixteen);
    EXPECT_EQ(colourDepthOf(16), ColourDepth::Sixteen);
    EXPECT_EQ(colourDepthOf(8), ColourDepth::Eight);
    EXPECT_EQ(colourDepthOf(2), ColourDepth::Monochrome);
    // curses reports -1 for a number the terminal description does not give.
    EXPECT_EQ(colourDepthOf(-1), ColourDepth::Monochrome);
}

struct PairRecorder {
    std::map<int, std::pair<int, int>> defined;
    int calls = 0;
    // The callback holds this, so the recorder must outlive the cache and stay where it is; the
    // tests declare it first.
    ColourPairCache::DefinePair define() {
        return [this](int pair, int fg, int bg) {
            ++calls;
            defined[pair] = {fg, bg};
            return true;
        };
    }
};

// 128 attributes fold into 64 combinations, since eight colours show a bright foreground as its
// normal colour in bold. Pair 0 is preset to 7 on 0 and needs no definition, which leaves 63.
TEST(ColourPairCache, EightColourTerminalHoldsEveryCombination) {
    PairRecorder recorder;
    ColourPairCache cache(64, recorder.define());
    cache.presetPairZero(7, 0);
    std::set<int> used;
    for (int attribute = 0; attribute < 128; ++attribute) {
        const auto c = terminalColourOf(static_cast<std::uint8_t>(attribute), ColourDepth::Eight);
        const int pair = cache.pairFor(c.foreground, c.background);
        ASSERT_GE(pair, 0);
        ASSERT_LT(pair, 64);
        used.insert(pair);
        // Pair 0 is also the answer when pairs run out, so a 0 here must be shown to be the real 7
        // on 0.
        if (pair != 0) {
            EXPECT_EQ(recorder.defined[pair], std::make_pair(c.foreground, c.background));
        } else {
            EXPECT_EQ(std::make_pair(c.foreground, c.background), std::make_pair(7, 0));
        }
    }
    EXPECT_EQ(used.size(), 64U);
    EXPECT_EQ(recorder.calls, 63) << "each combination is defined once";
}

// Of three pairs, 1 and 2 can be defined. The third combination gets 0 without a call, and the
// first is still found afterwards.
TEST(ColourPairCache, RunsOutIntoPairZero) {
    PairRecorder recorder;
    ColourPairCache cache(3, recorder.define());
    EXPECT_EQ(cache.pairFor(1, 0), 1);
    EXPECT_EQ(cache.pairFor(2, 0), 2);
    EXPECT_EQ(cache.pairFor(3, 0), 0);
    EXPECT_EQ(cache.pairFor(1, 0), 1);
    EXPECT_EQ(recorder.calls, 2);
}

TEST(ColourPairCache, AFailedDefinitionIsNotRemembered) {
    int calls = 0;
    // Fails the first time only. The failed try uses up no pair number, so the second gets 1, and
    // the third comes from the cache with no call.
    ColourPairCache cache(16, [&calls](int, int, int) { return ++calls > 1; });
    EXPECT_EQ(cache.pairFor(4, 1), 0);
    EXPECT_EQ(cache.pairFor(4, 1), 1);
    EXPECT_EQ(cache.pairFor(4, 1), 1);
    EXPECT_EQ(calls, 2);
}

} // namespace
} // namespace console
