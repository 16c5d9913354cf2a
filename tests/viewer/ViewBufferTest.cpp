// The viewer's block buffer and its line scans over files held in memory: block
// moves in both buffer sizes, the clean-up of every block and of the last one, the
// line count, and nextLine / backLines across block boundaries and their windows.
#include "viewer/ViewBuffer.hpp"
#include "viewer/LineIndex.hpp"
#include "viewer/MemoryFile.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using viewer::LineState;
using viewer::ScanWindow;
using viewer::ViewBuffer;

// A file, its buffer, and block 1 read, as FileLoader leaves them, with its line state.
struct OpenFile : viewer::testing::MemoryFile {
    using MemoryFile::MemoryFile;
    LineState lines;
};

std::string numberedLines(int count, const char *ending = "\n") {
    std::string s;
    for (int i = 1; i <= count; ++i)
        s += "line " + std::to_string(i) + ending;
    return s;
}

class BothSizes : public ::testing::TestWithParam<std::size_t> {};
INSTANTIATE_TEST_SUITE_P(BlockSize, BothSizes, ::testing::Values(8192, 32768));

TEST_P(BothSizes, CountsLinesWithAndWithoutFinalLineFeed) {
    struct Case {
        std::string text;
        std::uint32_t total;
    };
    const std::vector<Case> cases = {
        {numberedLines(100), 101},
        {numberedLines(100) + "last", 102},
        {numberedLines(5000), 5001}, // several blocks
        {numberedLines(5000, "\r\n") + "tail\x1A\x1A", 5001},
        {"x", 2},
    };
    for (const auto &c : cases) {
        OpenFile f(c.text, GetParam());
        viewer::countLines(f.buffer, f.lines);
        EXPECT_EQ(f.lines.totalLines, c.total) << c.text.size() << " bytes";
        EXPECT_EQ(f.lines.endTopLine, c.total > 22 ? c.total - 21 : 1);
        EXPECT_TRUE(f.buffer.isLastBlock());
    }
}

TEST(LineCount, ALineAsLongAsTheWindowEndsTheCountOfItsBlock) {
    // A line of 2,046 bytes and its line feed lies within the window; one of 2,047 does
    // not, so the count of the block stops before it. The line before it ends at
    // several places about the 1,024-byte stretches the count takes in bulk.
    for (const std::size_t before : {1, 2, 500, 1023, 1024, 1025, 2000, 2047}) {
        for (const std::size_t length : {2046, 2047}) {
            std::string text = std::string(before - 1, 'p') + "\n";
            text += std::string(length, 'x') + "\n";
            for (int i = 0; i < 100; ++i)
                text += "tail\n";
            OpenFile f(text, 8192);
            viewer::countLines(f.buffer, f.lines);
            EXPECT_EQ(f.lines.totalLines, length == 2046 ? 103u : 2u)
                << before << " bytes before a line of " << length;
        }
    }
    // In a later block the count goes on from the block's start.
    std::string text = numberedLines(20) + std::string(3000, 'x') + "\n" + numberedLines(30);
    const std::size_t firstBlock = text.size();
    text += std::string(8192 - firstBlock - 1, 'y') + "\n" + numberedLines(50);
    OpenFile f(text, 8192);
    viewer::countLines(f.buffer, f.lines);
    EXPECT_EQ(f.lines.totalLines, 20u + 50 + 1);
}

TEST_P(BothSizes, BlockMovesStopAtBothEnds) {
    const std::size_t size = GetParam();
    std::string text(size * 2 + 100, 'a');
    text[0] = '1';
    text[size] = '2';
    text[size * 2] = '3';
    OpenFile f(text, size);
    EXPECT_EQ(f.buffer.blockCount(), 3u);
    EXPECT_FALSE(f.buffer.readPreviousBlock());
    EXPECT_EQ(f.buffer.blockNumber(), 1u);
    EXPECT_TRUE(f.buffer.readNextBlock());
    EXPECT_EQ(f.buffer.bytes()[0], '2');
    EXPECT_TRUE(f.buffer.readNextBlock());
    EXPECT_EQ(f.buffer.bytes()[0], '3');
    EXPECT_FALSE(f.buffer.readNextBlock());
    EXPECT_TRUE(f.buffer.readPreviousBlock());
    EXPECT_EQ(f.buffer.bytes()[0], '2');
    f.buffer.rewindBuffer();
    EXPECT_EQ(f.buffer.blockNumber(), 1u);
    EXPECT_EQ(f.buffer.bytes()[0], '1');
}

TEST(ViewBuffer, LastByteWithoutEndMarkIsKept) {
    OpenFile f("one\ntwo", 8192);
    EXPECT_EQ(f.text(), "one\ntwo\n");
    EXPECT_EQ(f.buffer.bytes().back(), viewer::EndMark);
}

TEST(ViewBuffer, FinalLineFeedGetsOnlyTheMark) {
    OpenFile f("one\n", 8192);
    EXPECT_EQ(f.text(), "one\n");
    EXPECT_EQ(f.buffer.dataEnd(), 5u);
}

TEST(ViewBuffer, FullBlockWithoutMarkUsesTheSpareBytes) {
    OpenFile f(std::string(8192, 'z'), 8192);
    EXPECT_EQ(f.buffer.textEnd(), 8193u);
    EXPECT_EQ(f.buffer.bytes()[8192], viewer::LineFeed);
    EXPECT_EQ(f.buffer.bytes()[8193], viewer::EndMark);
}

TEST(ViewBuffer, TextEndsBeforeTheLastRunOfEndMarks) {
    OpenFile f("a\x1A"
               "b\nc\x1A\x1A\x1A",
               8192);
    EXPECT_EQ(f.text(), "a\x1A"
                        "b\nc");
}

TEST(ViewBuffer, HighBitLineFeedsBecomeLineFeeds) {
    OpenFile f("a\x8A"
               "b\x8A",
               8192);
    EXPECT_EQ(f.text(), "a\nb\n");
    viewer::countLines(f.buffer, f.lines);
    EXPECT_EQ(f.lines.totalLines, 3u);
}

// A 138 that is a continuation byte of a well-formed UTF-8 sequence stays: the character
// is shown whole and ends no line. Every other 138 is a line feed, as before.
TEST(ViewBuffer, HighLineFeedsInsideUtf8CharactersStay) {
    struct Case {
        const char *name;
        std::string text;
        std::string cleaned;
        std::uint32_t totalLines;
    };
    const std::vector<Case> cases = {
        {"E circumflex, hard sign, yeh, CJK", "\xC3\x8A \xD1\x8A \xD9\x8A \xE4\xB8\x8A\n",
         "\xC3\x8A \xD1\x8A \xD9\x8A \xE4\xB8\x8A\n", 2},
        {"two in one character", "\xE4\x8A\x8A\n", "\xE4\x8A\x8A\n", 2},
        {"four bytes", "\xF0\x9F\x8A\x8A\n", "\xF0\x9F\x8A\x8A\n", 2},
        {"after ASCII",
         "a\x8A"
         "b\n",
         "a\nb\n", 3},
        {"at the file's start",
         "\x8A"
         "b\n",
         "\nb\n", 3},
        {"after a whole character", "\xC3\xA9\x8A\n", "\xC3\xA9\n\n", 3},
        {"one too many after a character", "\xC3\x8A\x8A\n", "\xC3\x8A\n\n", 3},
        {"four continuations", "\xF0\x9F\x8A\x8A\x8A\n", "\xF0\x9F\x8A\x8A\n\n", 3},
        {"lead of a longer, cut sequence",
         "\xE4\x8A"
         "b\n",
         "\xE4\nb\n", 3},
        {"overlong", "\xE0\x8A\x80\n", "\xE0\n\x80\n", 3},
        {"surrogate", "\xED\xA0\x8A\n", "\xED\xA0\n\n", 3},
        {"above U+10FFFF", "\xF4\x90\x80\x8A\n", "\xF4\x90\x80\n\n", 3},
        {"lead not allowed", "\xC0\x8A\n", "\xC0\n\n", 3},
        {"last byte of the file", "x\xE4\xB8\x8A", "x\xE4\xB8\x8A\n", 2},
    };
    for (const auto &c : cases) {
        OpenFile f(c.text, 8192);
        EXPECT_EQ(f.text(), c.cleaned) << c.name;
        viewer::countLines(f.buffer, f.lines);
        EXPECT_EQ(f.lines.totalLines, c.totalLines) << c.name;
    }
}

// A sequence cut by the block edge is no character within either block: its 138 is a
// line feed, on whichever side it lies.
TEST(ViewBuffer, HighLineFeedsOfASequenceCutByTheBlockEdgeAreLineFeeds) {
    struct Case {
        const char *name;
        std::string beforeEdge;
        std::string afterEdge;
        std::string cleanedBefore;
        std::string cleanedAfter;
    };
    const std::vector<Case> cases = {
        {"lead | 138", "\xC3", "\x8Az", "\xC3", "\nz"},
        {"lead, 1 | 138", "\xE4\xB8", "\x8Az", "\xE4\xB8", "\nz"},
        {"lead | 1, 138", "\xE4", "\xB8\x8Az", "\xE4", "\xB8\nz"},
        {"lead, 138 | 1", "\xE4\x8A", "\xB8z", "\xE4\n", "\xB8z"},
        {"whole before the edge", "\xE4\xB8\x8A", "z", "\xE4\xB8\x8A", "z"},
    };
    for (const auto &c : cases) {
        // Lines of 64 bytes up to the edge, the last one ending in the cut bytes.
        std::string head(8192 - c.beforeEdge.size(), 'a');
        for (std::size_t i = 63; i < head.size(); i += 64)
            head[i] = '\n';
        OpenFile f(head + c.beforeEdge + c.afterEdge + "\n", 8192);
        const auto block1 = f.buffer.bytes();
        EXPECT_EQ(std::string(block1.begin() + static_cast<std::ptrdiff_t>(head.size()),
                              block1.begin() + 8192),
                  c.cleanedBefore)
            << c.name;
        ASSERT_TRUE(f.buffer.readNextBlock());
        EXPECT_EQ(f.text(), c.cleanedAfter + "\n") << c.name;
        viewer::countLines(f.buffer, f.lines);
        const std::string cleaned = head + c.cleanedBefore + c.cleanedAfter + "\n";
        EXPECT_EQ(f.lines.totalLines,
                  static_cast<std::uint32_t>(std::count(cleaned.begin(), cleaned.end(), '\n') + 1))
            << c.name;
    }
}

TEST(ViewBuffer, EndMarksInEarlierBlocksAreOrdinary) {
    std::string text(8192, 'q');
    text[10] = '\x1A';
    text += "end\n";
    OpenFile f(text, 8192);
    EXPECT_EQ(f.buffer.textEnd(), 8192u);
    EXPECT_EQ(f.buffer.bytes()[10], viewer::EndMark);
}

// Block 1 of 8,192 bytes holds 128 lines of 64 bytes; line 129 starts block 2.
std::string boundaryText() {
    std::string text;
    for (int i = 0; i < 128; ++i)
        text += std::string(63, static_cast<char>('a' + i % 26)) + "\n";
    return text + "second\nthird\n";
}

TEST(LineScans, NextLineFindsALineThatBeginsAtTheBlockBoundary) {
    OpenFile f(boundaryText(), 8192);
    f.lines.topLine = 128;
    const auto next = viewer::nextLine(f.buffer, f.lines, 8192 - 64);
    EXPECT_FALSE(next.endOfText);
    EXPECT_EQ(f.buffer.blockNumber(), 2u);
    EXPECT_EQ(next.offset, 0u);
    EXPECT_EQ(f.lines.topLine, 129u);
}

TEST(LineScans, BackLinesFindsALineThatBeginsAtTheBlockBoundary) {
    OpenFile f(boundaryText(), 8192);
    f.buffer.loadBlock(2);
    // From line 130 (offset 7 of block 2) one line back is line 129 at offset 0.
    const auto one = viewer::backLines(f.buffer, f.lines, 7, 1, ScanWindow::Plain);
    EXPECT_EQ(f.buffer.blockNumber(), 2u);
    EXPECT_EQ(one.offset, 0u);
    // From line 129 one line back is line 128 in block 1.
    const auto two = viewer::backLines(f.buffer, f.lines, 0, 1, ScanWindow::Plain);
    EXPECT_FALSE(two.reachedTop);
    EXPECT_EQ(f.buffer.blockNumber(), 1u);
    EXPECT_EQ(two.offset, 8192u - 64);
}

TEST(LineScans, NextLineCrossesIntoTheNextBlock) {
    std::string text = numberedLines(2000);
    OpenFile f(text, 8192);
    // The line that holds offset 8190 runs on into block 2.
    const auto next = viewer::nextLine(f.buffer, f.lines, 8190);
    EXPECT_EQ(f.buffer.blockNumber(), 2u);
    const std::size_t expected = text.find('\n', 8190) + 1 - 8192;
    EXPECT_EQ(next.offset, expected);
    EXPECT_EQ(f.lines.topLine, 2u);
}

TEST(LineScans, NextLineReportsTheEndOfTheText) {
    OpenFile f("one\ntwo\n", 8192);
    auto next = viewer::nextLine(f.buffer, f.lines, 0);
    EXPECT_FALSE(next.endOfText);
    next = viewer::nextLine(f.buffer, f.lines, next.offset);
    EXPECT_TRUE(next.endOfText);
}

TEST(LineScans, BackFromTheSecondLineOfOneBlockGivesTheTop) {
    OpenFile f("first\nsecond\n", 8192);
    f.lines.topLine = 2;
    const auto back = viewer::backLines(f.buffer, f.lines, 6, 1, ScanWindow::Plain);
    EXPECT_TRUE(back.reachedTop);
    EXPECT_EQ(back.offset, 0u);
    EXPECT_EQ(f.lines.topLine, 1u);
}

TEST(LineScans, BackLinesCountsLinesAcrossBlocks) {
    const std::string text = numberedLines(3000);
    OpenFile f(text, 8192);
    f.buffer.loadBlock(f.buffer.blockCount());
    // From the end of the text, 50 lines back is the start of line 2951.
    const auto back =
        viewer::backLines(f.buffer, f.lines, f.buffer.textEnd(), 50, ScanWindow::Plain);
    const auto b = f.buffer.bytes();
    const std::string at(reinterpret_cast<const char *>(&b[back.offset]), 10);
    EXPECT_EQ(at, "line 2951\n");
    EXPECT_FALSE(back.bell);
}

TEST(LineScans, WindowsBoundTheBackwardSearch) {
    // 300 characters without a line feed before line 3: the wrapped view's window of 80
    // stops inside the long line, the plain window reaches its start.
    const std::string text = "one\n" + std::string(300, 'x') + "\nthree\n";
    OpenFile f(text, 8192);
    const std::size_t three = 4 + 300 + 1;
    const auto plain = viewer::backLines(f.buffer, f.lines, three, 1, ScanWindow::Plain);
    EXPECT_EQ(plain.offset, 4u);
    const auto wrapped = viewer::backLines(f.buffer, f.lines, three, 1, ScanWindow::Wrapped);
    EXPECT_EQ(wrapped.offset, three - 1 - 80);
}

TEST(LineScans, PreviousBlockWithoutLineFeedRingsTheBell) {
    std::string text(8192 * 2, 'x');
    text += "tail\n";
    OpenFile f(text, 8192);
    f.buffer.loadBlock(3);
    const auto back = viewer::backLines(f.buffer, f.lines, 0, 1, ScanWindow::Plain);
    EXPECT_TRUE(back.bell);
    EXPECT_EQ(f.buffer.blockNumber(), 2u);
}

} // namespace
