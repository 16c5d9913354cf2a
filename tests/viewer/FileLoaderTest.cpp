// FileLoader in load mode over real files: the first block cleaned as the viewer
// cleans it, the empty file, the failed open, and the handle left open for the caller.
#include "viewer/FileLoader.hpp"

#include "platform/TempTree.hpp"

#include <gtest/gtest.h>

namespace {

// Plants files on a temporary drive, loads them through loadFile and checks the cleaned text, its
// length, the empty flag or the error code. A test that loads a file with content closes the
// returned handle itself, and the success of that close shows that the loader left it open.
class LoadFile : public platform::testing::TempTree {
protected:
    static std::string textOf(const viewer::LoadedFile &loaded) {
        const auto t = loaded.text();
        return std::string(t.begin(), t.end());
    }
};

TEST_F(LoadFile, FirstBlockIsCleanedAndTheFileStaysOpen) {
    // Byte 8A becomes a line feed and the two closing 1A bytes are dropped, while CR LF stays. The
    // literal is split because the C that follows would otherwise be read as part of the hex
    // escape.
    plantFile("LIST.TXT", "C:\\ONE\x8A"
                          "C:\\TWO\r\n\x1A\x1A");
    auto loaded = viewer::loadFile("C:\\LIST.TXT", platform::OpenMode::Read);
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->empty);
    EXPECT_EQ(textOf(*loaded), "C:\\ONE\nC:\\TWO\r\n");
    EXPECT_TRUE(platform::closeFile(loaded->handle));
}

TEST_F(LoadFile, TextWithoutEndMarkKeepsItsLastByte) {
    plantFile("EXCL.TXT", "OBJ BIN");
    auto loaded = viewer::loadFile("C:\\EXCL.TXT", platform::OpenMode::ReadWrite);
    ASSERT_TRUE(loaded);
    // The seven bytes all stay, and a line feed is added after them.
    EXPECT_EQ(textOf(*loaded), "OBJ BIN\n");
    EXPECT_TRUE(platform::closeFile(loaded->handle));
}

TEST_F(LoadFile, ReadsAtMostOneBlockOf16K) {
    // 20,000 bytes exceed the 16,384 of one block, so the rest must stay unread.
    plantFile("BIG.TXT", std::string(20000, 'a'));
    auto loaded = viewer::loadFile("C:\\BIG.TXT", platform::OpenMode::Read);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->textLength, viewer::LoadBufferSize);
    EXPECT_TRUE(platform::closeFile(loaded->handle));
}

TEST_F(LoadFile, EmptyFileIsClosedAndReported) {
    plantFile("EMPTY.TXT", "");
    auto loaded = viewer::loadFile("C:\\EMPTY.TXT", platform::OpenMode::Read);
    ASSERT_TRUE(loaded);
    // An empty file still counts as a successful load; the flag tells it apart, and there is no
    // handle to close.
    EXPECT_TRUE(loaded->empty);
    EXPECT_EQ(loaded->textLength, 0u);
}

TEST_F(LoadFile, FailedOpenReportsItsCode) {
    auto loaded = viewer::loadFile("C:\\MISSING.TXT", platform::OpenMode::Read);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error(), platform::DosError::FileNotFound);
}

} // namespace
