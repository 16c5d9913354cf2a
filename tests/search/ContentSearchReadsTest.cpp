// searchFile reads a file in large pieces: a string in the last block is found whatever
// the file's size is against the size of a read, when the last read is full, short by
// a little, or just one block more.
#include "search/ContentSearch.hpp"

#include "console/ProgramFlags.hpp"
#include "platform/TempTree.hpp"

#include <gtest/gtest.h>

namespace {

using search::SearchHit;

using SearchFileReads = platform::testing::TempTree;

// A text of `size` bytes in short lines, with "needle" at the start of its last
// 2,048-byte block (a string is looked for within one block).
std::string textWithNeedleInLastBlock(std::size_t size) {
    std::string text;
    while (text.size() < size)
        text.append("abc\n");
    text.resize(size);
    const std::size_t lastBlock = (size - 1) / 2048 * 2048;
    text.replace(lastBlock, 7, "needle\n");
    return text;
}

TEST_F(SearchFileReads, AStringInTheLastBlockIsFoundWhateverTheSize) {
    menu::SearchPattern needle;
    menu::setText(needle.text, "needle");
    for (const std::size_t size :
         {std::size_t{2048}, std::size_t{65535}, std::size_t{65536}, std::size_t{65536 + 100},
          std::size_t{65536 + 2048}, std::size_t{131072}, std::size_t{131072 + 7}}) {
        SCOPED_TRACE(size);
        plantFile("F.TXT", textWithNeedleInLastBlock(size));
        EXPECT_EQ(search::searchFile("F.TXT", needle), SearchHit::Hit);
    }
    EXPECT_FALSE(console::StopRequested);
}

} // namespace
