// Opening files for reading, the path a content search takes for every file it scans:
// only regular files are ever read, whatever kind the directory reports, and a
// directory that a reader trusted a moment ago is checked again before anything
// changes the tree.
#include "TempTree.hpp"

#include "platform/DirectorySearch.hpp"
#include "platform/Drives.hpp"
#include "platform/Files.hpp"

#include <array>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace platform::testing {
namespace {

using Reading = TempTree;

std::string readAll(std::string_view dosPath) {
    auto handle = openFile(dosPath, OpenMode::Read);
    if (!handle) {
        return "error " + std::to_string(static_cast<int>(handle.error()));
    }
    std::string text;
    std::array<std::uint8_t, 4> block{};
    for (;;) {
        auto got = readFile(*handle, block);
        if (!got || *got == 0) {
            break;
        }
        text.append(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(*got));
    }
    EXPECT_TRUE(closeFile(*handle));
    return text;
}

TEST_F(Reading, OnlyRegularFilesAreReadWhateverTheirEntryIs) {
    plantFile("plain.txt", "hello, world");
    makeDirectory("dir");
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0644), 0);
    std::filesystem::create_symlink("plain.txt", path("filelink"));
    std::filesystem::create_symlink("pipe", path("pipelink"));
    std::filesystem::create_directory_symlink("dir", path("dirlink"));
    std::filesystem::create_symlink("nowhere", path("dangling"));
    struct Case {
        const char *dosPath;
        std::string expected;
    };
    const Case cases[] = {
        {"C:\\PLAIN.TXT", "hello, world"}, // read in blocks smaller than the file
        {"C:\\FILELINK", "hello, world"},  {"C:\\DIR", "error 5"},
        {"C:\\PIPE", "error 5"}, // neither blocks nor reads
        {"C:\\PIPELINK", "error 5"},       {"C:\\DIRLINK", "error 5"},
        {"C:\\DANGLING", "error 2"},       {"C:\\MISSING.TXT", "error 2"},
        {"C:\\NODIR\\X.TXT", "error 3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dosPath);
        EXPECT_EQ(readAll(c.dosPath), c.expected);
    }
}

TEST_F(Reading, AFileReplacedAfterItsDirectoryWasReadIsTakenAsItIsNow) {
    plantFile("x.txt", "first");
    EXPECT_EQ(readAll("C:\\X.TXT"), "first");
    // Replaced behind Korvex's back by a FIFO of the same name: refused, never waited on.
    std::filesystem::remove(path("x.txt"));
    ASSERT_EQ(mkfifo(path("x.txt").c_str(), 0644), 0);
    EXPECT_EQ(readAll("C:\\X.TXT"), "error 5");
    std::filesystem::remove(path("x.txt"));
    plantFile("x.txt", "second");
    EXPECT_EQ(readAll("C:\\X.TXT"), "second");
}

TEST_F(Reading, AFileIsReadFromTheDirectoryItIsListedIn) {
    plantFile("a/x.txt", "in a");
    plantFile("b/x.txt", "in b");
    ASSERT_TRUE(changeDirectory("C:\\A"));
    EXPECT_EQ(readAll("X.TXT"), "in a");
    ASSERT_TRUE(changeDirectory("C:\\B"));
    EXPECT_EQ(readAll("X.TXT"), "in b");
    EXPECT_EQ(readAll("C:\\A\\X.TXT"), "in a");
    EXPECT_EQ(readAll("X.TXT"), "in b");

    // The current directory replaced behind Korvex's back by another of the same path.
    std::filesystem::rename(path("b"), path("b-old"));
    plantFile("b/x.txt", "new b");
    EXPECT_EQ(readAll("X.TXT"), "new b");
    EXPECT_EQ(readAll("C:\\B\\X.TXT"), "new b");
    // And one that is gone.
    std::filesystem::remove_all(path("b"));
    EXPECT_EQ(readAll("X.TXT").rfind("error ", 0), 0U);
}

TEST_F(Reading, ChangesLookAtTheDirectoryAsItIsNowAfterAReaderTrustedIt) {
    plantFile("old/a.txt", "a");
    // A directory left alone for a while, so that nothing about its age forces a check.
    const timeval past[2] = {{915'000'000, 0}, {915'000'000, 0}};
    ASSERT_EQ(utimes(path("old").c_str(), past), 0);
    EXPECT_EQ(readAll("C:\\OLD\\A.TXT"), "a");
    ASSERT_TRUE(changeDirectory("C:\\OLD"));

    // Files that appear behind Korvex's back right after the reads above.
    plantFile("old/b.txt", "b");
    plantFile("old/c.txt", "c");
    const auto again = createNewFile("C:\\OLD\\B.TXT");
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error(), DosError::FileExists);
    const Status renamed = renameFile("C:\\OLD\\A.TXT", "C:\\OLD\\C.TXT");
    ASSERT_FALSE(renamed);
    EXPECT_EQ(renamed.error(), DosError::FileExists);
    EXPECT_EQ(hostContent("old/c.txt"), "c");
    ASSERT_TRUE(deleteFile("C:\\OLD\\B.TXT"));
    EXPECT_FALSE(exists("old/b.txt"));

    // Korvex's own changes are seen by the next reader at once.
    auto created = createNewFile("C:\\OLD\\D.TXT");
    ASSERT_TRUE(created);
    ASSERT_TRUE(closeFile(*created));
    EXPECT_EQ(readAll("D.TXT"), "");
    EXPECT_EQ(readAll("C:\\OLD\\B.TXT"), "error 2");

    // And so is anything once the facts are forgotten (after a launched program).
    plantFile("old/e.txt", "e");
    forgetHostFacts();
    EXPECT_EQ(readAll("E.TXT"), "e");
}

} // namespace
} // namespace platform::testing
