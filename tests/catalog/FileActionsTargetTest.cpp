// The target path of a copy or a move from the two prompt fields, and the marks that
// take a line out of the catalog's view.
#include "catalog/BrowserState.hpp"
#include "catalog/CatalogPageStore.hpp"
#include "catalog/FileActions.hpp"
#include "catalog/TransferTarget.hpp"

#include <gtest/gtest.h>

#include <string>

namespace catalog {
namespace {

// The directory and name are the two prompt fields as typed, while fileName is the listed file the
// action applies to; what labels a failure.
struct TargetCase {
    const char *what;
    std::string directory;
    std::string name;
    const char *fileName;
    const char *expected;
};

TEST(TransferTargetTest, BuildsThePathFromTheFields) {
    // An asterisk stands for the matching part of the file's own name: with README.TXT, *.BAK
    // gives README.BAK and NEW.* gives NEW.TXT. An extension of blanks counts as none and leaves
    // no dot behind, so NEW.* on such a file gives plain NEW.
    const TargetCase cases[] = {
        {"empty name keeps the file's name", "C:\\OUT", "", "README.TXT", "C:\\OUT\\README.TXT"},
        {"no drive: the item's drive", "\\OUT", "", "README.TXT", "C:\\OUT\\README.TXT"},
        {"relative directory stays relative", "SUB", "", "README.TXT", "C:SUB\\README.TXT"},
        {"trailing backslash is not doubled", "D:\\", "", "README.TXT", "D:\\README.TXT"},
        {"blanks left out, letters upper-cased", " c:\\my out ", "new.txt", "README.TXT",
         "C:\\MYOUT\\NEW.TXT"},
        {"*.BAK keeps the base", "C:\\OUT", "*.BAK", "README.TXT", "C:\\OUT\\README.BAK"},
        {"*.bak is upper-cased", "C:\\OUT", "*.bak", "README.TXT", "C:\\OUT\\README.BAK"},
        {"NEW.* keeps the extension", "C:\\OUT", "NEW.*", "README.TXT", "C:\\OUT\\NEW.TXT"},
        {"* alone keeps the whole name", "C:\\OUT", "*", "README.TXT", "C:\\OUT\\README.TXT"},
        {"*.* keeps the whole name", "C:\\OUT", "*.*", "README.TXT", "C:\\OUT\\README.TXT"},
        {"a file without extension", "C:\\OUT", "", "MAKEFILE.   ", "C:\\OUT\\MAKEFILE"},
        {"*.BAK on a file without extension", "C:\\OUT", "*.BAK", "MAKEFILE.   ",
         "C:\\OUT\\MAKEFILE.BAK"},
        {"NEW.* on a file without extension", "C:\\OUT", "NEW.*", "MAKEFILE.   ", "C:\\OUT\\NEW"},
        {"any other name as typed", "C:\\OUT", "OTHER.DOC", "README.TXT", "C:\\OUT\\OTHER.DOC"},
    };
    for (const TargetCase &c : cases) {
        // The last argument is the item's drive, used only when the directory names none. SUB
        // becomes C:SUB, with no backslash added after the colon, so it stays relative to that
        // drive's current directory.
        const TransferTarget target = buildTargetPath(c.directory, c.name, c.fileName, 'C');
        EXPECT_EQ(target.problem, TargetProblem::None) << c.what;
        EXPECT_EQ(target.path, c.expected) << c.what;
    }
}

TEST(TransferTargetTest, NulsTheEditorLeavesCountAsBlanks) {
    // The explicit length of 10 is needed, since a string built from the literal alone would stop
    // at its first NUL. The NUL between O and U must vanish too, giving OUT.
    const std::string directory("C:\\O\0UT\0\0\0", 10);
    // A name of five NULs counts as empty, so the file keeps its own name.
    EXPECT_EQ(buildTargetPath(directory, std::string(5, '\0'), "A.TXT", 'C').path,
              "C:\\OUT\\A.TXT");
}

TEST(TransferTargetTest, EmptyDirectoryIsNoTarget) {
    // Once the blanks are left out nothing remains, and this is reported as a problem instead of
    // falling back to the item's drive.
    EXPECT_EQ(buildTargetPath("   ", "", "A.TXT", 'C').problem, TargetProblem::NoDirectory);
}

TEST(TransferTargetTest, PathOverSixtyFourCharactersIsRefusedNotCut) {
    // 2 + 50 + 1 + 11 = 64 fits; one more character does not.
    const std::string fits = "C:\\" + std::string(49, 'D');
    EXPECT_EQ(buildTargetPath(fits, "", "ABCDEFG.TXT", 'C').path.size(), 64u);
    // The extra letter makes 65 characters. The path comes back empty, so a caller that ignores
    // the problem cannot act on a shortened name.
    const TransferTarget over = buildTargetPath(fits + "E", "", "ABCDEFG.TXT", 'C');
    EXPECT_EQ(over.problem, TargetProblem::TooLong);
    EXPECT_TRUE(over.path.empty());
}

TEST(TransferTargetTest, RememberedNameTakesTheExtensionForDotStar) {
    // Only a trailing .* is resolved against the file; a pattern with a leading asterisk and a
    // plain name are kept as typed.
    EXPECT_EQ(rememberedName("NEW.*", "README.TXT"), "NEW.TXT");
    EXPECT_EQ(rememberedName("*.BAK", "README.TXT"), "*.BAK");
    EXPECT_EQ(rememberedName("OTHER", "README.TXT"), "OTHER");
}

class MarkLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The page store is global, so each test first replaces the handler and directory source
        // that an earlier one may have left, then starts a new history.
        ThePageStore.setPageFullHandler(nullptr);
        ThePageStore.setDirectorySource([] { return std::string("C:\\SRC"); });
        ThePageStore.resetHistory(CatalogKind::Files);
    }
    void TearDown() override { ThePageStore.setDirectorySource(nullptr); }
    static std::string storedLine(std::size_t start) {
        const auto page = ThePageStore.currentPage();
        std::string line;
        for (std::size_t i = start; i < page.size() && page[i] != 0; ++i)
            line.push_back(static_cast<char>(page[i]));
        return line;
    }
    // A file line of `length` bytes, then a short line after it.
    static void storeFileLineAndNext(std::size_t length, char filler) {
        // The mark overwrites the first filler byte, so length includes it. With its closing NUL
        // the line takes length + 1 bytes, and the next one starts at 61 after a line of 60.
        std::string file(length, filler);
        file[0] = charOf(LineMark::FileMark);
        ThePageStore.appendText(file, CompletesLine::Yes);
        ThePageStore.appendText(std::string(1, charOf(LineMark::FileMark)) + "  NEXT",
                                CompletesLine::Yes);
    }
};

TEST_F(MarkLineTest, OverwritesInPlaceAndKeepsTheLineLength) {
    storeFileLineAndNext(60, 'x');
    markLine(0, "*********** DELETED **************");
    const std::string line = storedLine(0);
    // The substr calls below would throw on a line that is too short, hence an assertion that
    // stops the test.
    ASSERT_EQ(line.size(), 60u);
    EXPECT_EQ(static_cast<std::uint8_t>(line[0]), byteOf(LineMark::TotalsMark));
    EXPECT_EQ(line[2], '*');
    // The 34 characters of the message fill bytes 16 to 49, and the last ten bytes of filler
    // survive. With the totals mark in byte 0 and an asterisk in byte 2, the line has the form the
    // painter shows in the removed colour.
    EXPECT_EQ(line.substr(16, 34), "*********** DELETED **************");
    EXPECT_EQ(line.substr(50), std::string(10, 'x'));
    EXPECT_EQ(storedLine(61).substr(1), "  NEXT");
}

TEST_F(MarkLineTest, ShortLineNeverLosesItsEnd) {
    storeFileLineAndNext(20, 'y');
    markLine(0, "*********** MOVED **************");
    // Only four bytes are left from byte 16 on. Writing the whole message would run over the NUL
    // at byte 20 and into the next line.
    EXPECT_EQ(storedLine(0).size(), 20u);
    EXPECT_EQ(storedLine(21).substr(1), "  NEXT");
}

} // namespace
} // namespace catalog
