// The characters of a line as the viewer's screen reads them: UTF-8 sequences cut by
// the block edge, by the end of the line's window and by the end of the text, the 7 key's
// bytes, and how far a line without end is read. Glyph by glyph mapping is shown by the
// end-to-end cases; these look at what only the buffer shows.
#include "viewer/LineReader.hpp"
#include "viewer/LineIndex.hpp"
#include "viewer/MemoryFile.hpp"

#include "console/SilentBackend.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using viewer::HighBit;
using viewer::LineReader;
using viewer::testing::MemoryFile;

constexpr std::size_t Block = 8192;

// The line read to its end: single bytes as they are, each sequence's glyph in <>.
std::string readLine(LineReader &reader) {
    std::string shown;
    while (const auto c = reader.next()) {
        if (c->sequence)
            shown += std::string("<") + static_cast<char>(c->byte) + ">";
        else
            shown += static_cast<char>(c->byte);
    }
    return shown;
}

TEST(LineReader, SequencesAtTheBlockEdge) {
    // Each line starts 100 bytes before the end of block 1 and runs on into block 2
    // (a line feed follows soon after the edge).
    struct Case {
        const char *name;
        std::string beforeEdge; // the last bytes of block 1
        std::string afterEdge;  // the first bytes of block 2, up to the line feed
        std::string shown;      // of those bytes
    };
    const std::vector<Case> cases = {
        {"two bytes, 1 | 1", "\xC3", "\xA9z", "<\x82>z"},
        {"three bytes, 1 | 2", "\xE2", "\x94\x80z", "<\xC4>z"},
        {"three bytes, 2 | 1", "\xE2\x94", "\x80z", "<\xC4>z"},
        {"four bytes, 3 | 1", "\xF0\x9F\x98", "\x80z", "<\xFE>z"},
        {"lead, then no continuation", "\xC3", "Az",
         "\xC3"
         "Az"},
        {"overlong across the edge", "\xE0\x80", "\xAFz", "\xE0\x80\xAFz"},
        {"a bad start, then a sequence", "\xF0\xC3", "\xA9z", "\xF0<\x82>z"},
        {"sequence complete before the edge", "\xC3\xA9", "z", "<\x82>z"},
    };
    for (const auto &c : cases) {
        const std::string head(Block - c.beforeEdge.size(), 'a');
        MemoryFile f(head + c.beforeEdge + c.afterEdge + "\nnext\n", Block);
        LineReader reader(f.buffer, Block - 100, HighBit::Keep);
        EXPECT_EQ(readLine(reader), std::string(100 - c.beforeEdge.size(), 'a') + c.shown + "\n")
            << c.name;
        EXPECT_EQ(f.buffer.blockNumber(), 2u) << c.name;
        EXPECT_EQ(reader.offset(), c.afterEdge.size() + 1) << c.name;
    }
}

TEST(LineReader, CutSequencesAreReadByteByByte) {
    struct Case {
        const char *name;
        std::string text;
        std::size_t start;
        std::string shown;
    };
    // A line that runs off block 1 while block 2 offers no line feed in its first 2,047
    // bytes ends at the edge: the lead byte is alone, and the next line begins with the
    // continuation byte, alone too.
    const std::string z3000(3000, 'z');
    const std::string a2046(2046, 'a');
    const std::vector<Case> cases = {
        {"line ends at the block edge", std::string(Block - 1, 'a') + "\xC3\xA9" + z3000 + "\n",
         Block - 3, "aa\xC3"},
        // A line without a line feed in its window ends after 2,047 bytes, inside the
        // sequence.
        {"window ends inside the sequence", a2046 + "\xC3\xA9" + z3000 + "\n", 0, a2046 + "\xC3"},
        {"the next piece begins with its continuation", a2046 + "\xC3\xA9" + "b\n", 2047,
         "\xA9"
         "b\n"},
        // The text ends inside the sequence: the line feed added at its end follows.
        {"text ends inside the sequence", "caf\xC3", 0, "caf\xC3\n"},
    };
    for (const auto &c : cases) {
        MemoryFile f(c.text, Block);
        LineReader reader(f.buffer, c.start, HighBit::Keep);
        EXPECT_EQ(readLine(reader), c.shown) << c.name;
    }
    MemoryFile f(std::string(Block - 1, 'a') + "\xC3\xA9" + z3000 + "\n", Block);
    LineReader first(f.buffer, Block - 3, HighBit::Keep);
    readLine(first);
    ASSERT_EQ(f.buffer.blockNumber(), 2u);
    ASSERT_EQ(first.offset(), 0u);
    LineReader second(f.buffer, first.offset(), HighBit::Keep);
    EXPECT_EQ(readLine(second).substr(0, 3), "\xA9zz");
}

// Ê, ъ, ي and 上 end in byte 138: each is one character and the line goes on past it, to
// where nextLine ends it too. A 138 on its own still breaks the line.
TEST(LineReader, CharactersHoldingByte138EndNoLine) {
    struct Case {
        const char *name;
        std::string text;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"Ê ъ ي 上", "\xC3\x8A \xD1\x8A \xD9\x8A \xE4\xB8\x8A end\nnext\n",
         "<\xFE> <\xFE> <\xFE> <\xFE> end\n"},
        {"a stray 138",
         "a\x8A"
         "b\nnext\n",
         "a\n"},
        {"138 after a whole character",
         "\xC3\xA9\x8A"
         "b\nnext\n",
         "<\x82>\n"},
    };
    for (const auto &c : cases) {
        MemoryFile f(c.text, Block);
        LineReader reader(f.buffer, 0, HighBit::Keep);
        EXPECT_EQ(readLine(reader), c.shown) << c.name;
        viewer::LineState lines;
        EXPECT_EQ(viewer::nextLine(f.buffer, lines, 0).offset, reader.offset()) << c.name;
    }
}

TEST(LineReader, HighBitRemovedReadsEveryByte) {
    MemoryFile f(std::string(Block - 1, 'a') + "\xC3\xA9\xE2\x94\x80\n", Block);
    LineReader reader(f.buffer, Block - 2, HighBit::Strip);
    EXPECT_EQ(readLine(reader), "a\xC3\xA9\xE2\x94\x80\n");
}

TEST(LineReader, ALineWithoutEndIsReadNoFurtherThanItsWindow) {
    MemoryFile f(std::string(1 << 20, '\0'), Block);
    // Within a block: 2,047 bytes, then the next piece.
    LineReader inside(f.buffer, 0, HighBit::Keep);
    EXPECT_EQ(readLine(inside).size(), 2047u);
    EXPECT_EQ(inside.offset(), 2047u);
    EXPECT_EQ(f.buffer.blockNumber(), 1u);
    // Running off the block: the next block is read but offers no line feed, so the line
    // ends at its start.
    LineReader runningOff(f.buffer, Block - 10, HighBit::Keep);
    EXPECT_EQ(readLine(runningOff).size(), 10u);
    EXPECT_EQ(f.buffer.blockNumber(), 2u);
    EXPECT_EQ(runningOff.offset(), 0u);
    // Skipping what is left goes to the same place without reading each byte.
    f.buffer.rewindBuffer();
    LineReader skipped(f.buffer, 5, HighBit::Keep);
    ASSERT_TRUE(skipped.next());
    skipped.skipRest();
    EXPECT_EQ(skipped.offset(), 5u + 2047);
}

// A backend that has received an ending signal.
class EndingBackend final : public console::testing::SilentBackend {
public:
    std::optional<console::KeyCode> nextKey(console::KeyWait, std::chrono::milliseconds) override {
        return std::nullopt;
    }
    bool endPending() const override { return true; }
};

TEST(LineCount, AnEndingSignalStopsTheCount) {
    std::string text;
    for (int i = 0; i < 10000; ++i)
        text += "line of the count\n";
    MemoryFile f(text, Block);
    console::installBackend(std::make_unique<EndingBackend>());
    viewer::LineState lines;
    viewer::countLines(f.buffer, lines);
    console::installBackend(nullptr);
    EXPECT_EQ(f.buffer.blockNumber(), 1u);
    EXPECT_LT(lines.totalLines, 1000u);
}

} // namespace
