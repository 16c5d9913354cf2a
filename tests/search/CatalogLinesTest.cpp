// Catalog line layouts: the columns the browser and the file actions read back.
#include "search/CatalogLines.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace search {
namespace {

// Checks the catalog line writers by formatting known values into a zeroed LineBuffer and
// comparing fixed ranges of columns, counted from 0. File lines start from a FoundFile made here,
// with its date and time packed, and go through formatFileLine. The totals and summary tests blank
// the line first, because writeDirectoryCount and writeTotalsLine fill in their own columns and
// keep what stands elsewhere. Summary tests call both on one line, the directory count first, to
// show that the two parts fit together.
FoundFile makeFile(std::string_view name, std::uint64_t size, platform::DosDate date,
                   platform::DosTime time, std::uint8_t attribute = platform::Attribute::Archive) {
    FoundFile file;
    // std::copy checks no bound and adds no terminator, so callers must pass a name that fits the
    // array.
    std::copy(name.begin(), name.end(), file.name.begin());
    file.size = size;
    file.date = platform::packDate(date);
    file.time = platform::packTime(time);
    file.attribute = attribute;
    return file;
}

// Both columns are included, hence the + 1: 31 to 33 gives three characters. It reads the buffer
// itself and does not stop where the text ends.
std::string columns(const LineBuffer &line, int first, int last) {
    return std::string(line.data() + first, static_cast<std::size_t>(last - first + 1));
}

TEST(FileLine, ExampleLineHasEveryFieldInItsColumns) {
    LineBuffer line{};
    formatFileLine(makeFile("README.TXT", 1234, {1997, 1, 5}, {9, 5, 0}), line);
    EXPECT_EQ(line[0], LineMarkByte::File);
    // The mark is column 0, the name starts in column 3 and the extension in column 12, so README
    // is padded with two blanks to eight columns and followed by one separating blank.
    std::string expected = std::string(1, LineMarkByte::File) + "  README   TXT";
    expected += std::string(9, ' ') + "1,234"; // columns 15-23 blank, size ends in 28
    // The date takes columns 31 to 41 and the time 44 to 49, which makes 50 characters up to here,
    // the length compared below.
    expected += "  Jan  5 1997   9:05a";
    EXPECT_EQ(std::string(lineText(line)).substr(0, 50), expected);
    EXPECT_EQ(lineText(line).size(), 79u); // blanked over 79 columns; the store trims
}

struct FileLineCase {
    const char *what;
    std::uint64_t size;
    platform::DosDate date;
    platform::DosTime time;
    std::uint8_t attribute;
    // Both ends are included, so expected must hold lastColumn - firstColumn + 1 characters.
    // Several ranges take in a neighbouring blank column to show that the field does not spill
    // over.
    int firstColumn;
    int lastColumn;
    const char *expected;
};

class FileLineColumns : public ::testing::TestWithParam<FileLineCase> {};

TEST_P(FileLineColumns, ShowsFieldAtItsColumns) {
    const FileLineCase &c = GetParam();
    // The buffer holds zero bytes, not blanks, so a blank in the expected text has to be written
    // by formatFileLine.
    LineBuffer line{};
    formatFileLine(makeFile("A.B", c.size, c.date, c.time, c.attribute), line);
    EXPECT_EQ(columns(line, c.firstColumn, c.lastColumn), c.expected) << c.what;
}

constexpr platform::DosDate Day{2001, 7, 14};
constexpr platform::DosTime Noon{12, 0, 0};
// Archive adds no word to the line, so cases about other fields keep the attribute columns blank.
constexpr std::uint8_t Plain = platform::Attribute::Archive;
constexpr std::uint8_t AllThree =
    platform::Attribute::ReadOnly | platform::Attribute::Hidden | platform::Attribute::System;

// Sizes have the 13 columns 16 to 28: 5,000,000,000 just fits, while 99,999,999,999,999 needs 18
// and becomes 13 asterisks. Times use a 12-hour clock without seconds, so hour 0 gives 12:00a,
// hour 13 gives 1:07p and 23:59:58 gives 11:59p.
INSTANTIATE_TEST_SUITE_P(
    Table, FileLineColumns,
    ::testing::Values(
        FileLineCase{"size 0 is a single digit in column 28", 0, Day, Noon, Plain, 16, 29,
                     "            0 "},
        FileLineCase{"a large size fills columns 16 to 28", 1234567890, Day, Noon, Plain, 15, 29,
                     " 1,234,567,890 "},
        FileLineCase{"a file over 4 GiB shows its real size", 5000000000ULL, Day, Noon, Plain, 16,
                     28, "5,000,000,000"},
        FileLineCase{"a size too wide for the columns gives asterisks", 99999999999999ULL, Day,
                     Noon, Plain, 15, 29, " ************* "},
        FileLineCase{"midnight", 1, Day, {0, 0, 0}, Plain, 44, 49, "12:00a"},
        FileLineCase{"noon", 1, Day, Noon, Plain, 44, 49, "12:00p"},
        FileLineCase{"one minute to midnight", 1, Day, {23, 59, 58}, Plain, 44, 49, "11:59p"},
        FileLineCase{"a morning hour is right-aligned", 1, Day, {9, 5, 0}, Plain, 44, 49, " 9:05a"},
        FileLineCase{"an afternoon hour", 1, Day, {13, 7, 0}, Plain, 44, 49, " 1:07p"},
        FileLineCase{"a single-digit day", 1, {1997, 1, 5}, Noon, Plain, 31, 41, "Jan  5 1997"},
        FileLineCase{"a two-digit day", 1, {2026, 12, 22}, Noon, Plain, 31, 41, "Dec 22 2026"},
        FileLineCase{"a month outside 1-12", 1, {1990, 13, 1}, Noon, Plain, 31, 33, "???"},
        FileLineCase{"all three attribute words in order", 1, Day, Noon, AllThree, 52, 74,
                     "ReadOnly Hidden System "},
        FileLineCase{"the archive bit is not shown", 1, Day, Noon, Plain, 50, 60, "           "},
        FileLineCase{"hidden alone starts in column 52", 1, Day, Noon, platform::Attribute::Hidden,
                     52, 58, "Hidden "}));

// Files of a directory mostly share a date: each line still shows its own date and
// time when only one of them differs from the line before.
TEST(FileLine, LinesInARowEachShowTheirOwnDateAndTime) {
    struct Step {
        platform::DosDate date;
        platform::DosTime time;
        const char *expected; // columns 31 to 49
    };
    // The second step changes only the time and the third only the date. The last goes back to the
    // first pair, so text kept from the line before would show up in one of them.
    const Step steps[] = {
        {{1997, 1, 5}, {9, 5, 0}, "Jan  5 1997   9:05a"},
        {{1997, 1, 5}, {9, 6, 0}, "Jan  5 1997   9:06a"},
        {{1997, 1, 6}, {9, 6, 0}, "Jan  6 1997   9:06a"},
        {{1997, 1, 5}, {9, 5, 0}, "Jan  5 1997   9:05a"},
    };
    for (const Step &step : steps) {
        // A new buffer for each step, so old text could come only from the formatter and not from
        // the line.
        LineBuffer line{};
        formatFileLine(makeFile("A.B", 1, step.date, step.time), line);
        EXPECT_EQ(columns(line, 31, 49), step.expected);
    }
}

TEST(FileLine, NameWithoutExtensionLeavesExtensionColumnsBlank) {
    LineBuffer line{};
    formatFileLine(makeFile("MAKEFILE", 10, Day, Noon), line);
    // The name fills columns 3 to 10. The five blanks are the separator, the three extension
    // columns and the column after them.
    EXPECT_EQ(columns(line, 3, 15), "MAKEFILE     ");
}

// The host name of an aliased file, from the column after the attribute words to
// column 78, as CP437 bytes (compared from the column where it starts).
struct HostNameCase {
    const char *what;
    // Only a view, so its text must outlive the cases, as string literals and the namespace-scope
    // Long60 do.
    std::string_view hostName;
    std::uint8_t attribute;
    // Depends on the attribute words before it: 52 with none, 59 after "Hidden " and 75 after all
    // three words, each counted with its trailing blank.
    int firstColumn;
    std::string expected; // CP437 bytes from firstColumn to the end of the text
};

// Failure and listing output name the case, not its raw bytes.
void PrintTo(const HostNameCase &c, std::ostream *out) {
    *out << c.what;
}

class FileLineHostName : public ::testing::TestWithParam<HostNameCase> {};

TEST_P(FileLineHostName, FollowsTheAttributesInGlyphs) {
    const HostNameCase &c = GetParam();
    FoundFile file = makeFile("PROJ~K3F.TXT", 7, Day, Noon, c.attribute);
    // Setting the host name is what makes the line show it; makeFile leaves it unset.
    file.hostName = std::string(c.hostName);
    LineBuffer line{};
    formatFileLine(file, line);
    const std::string text(lineText(line));
    // Must stop the test on failure, because substr throws when firstColumn lies past the end of
    // the text.
    ASSERT_EQ(text.size(), 79u) << c.what; // never past column 78
    std::string shown = text.substr(static_cast<std::size_t>(c.firstColumn));
    // The formatter pads the line with blanks to column 78, and the expected names are written
    // without that padding.
    while (!shown.empty() && shown.back() == ' ')
        shown.pop_back();
    EXPECT_EQ(shown, c.expected) << c.what;
    // One blank must separate the name from the last attribute word, or stand in column 51 when
    // there is none.
    EXPECT_EQ(text[static_cast<std::size_t>(c.firstColumn) - 1], ' ') << c.what;
    // The columns read back stay as they are.
    EXPECT_EQ(columns(line, 0, 14), std::string(1, LineMarkByte::File) + "  PROJ~K3F TXT");
}

// Longer than the 27 columns from 52 to 78, so 33 of its characters have to be cut.
const std::string Long60(60, 'n');

// Width is counted in characters shown, not in UTF-8 bytes: the four-byte character takes one
// column and leaves 26 of the 27 for digits. Malformed input gives one ? for each bad byte, so E2
// 82 before a full stop becomes two. After all three attribute words only columns 75 to 78 remain,
// which cuts "abcdefgh" to "abcd".
INSTANTIATE_TEST_SUITE_P(
    Table, FileLineHostName,
    ::testing::Values(HostNameCase{"no attribute words: from column 52", "project notes.txt", Plain,
                                   52, "project notes.txt"},
                      HostNameCase{"one blank after the last word", ".profile.d",
                                   platform::Attribute::Hidden, 59, ".profile.d"},
                      HostNameCase{"after all three words", "abcdefgh", AllThree, 75, "abcd"},
                      HostNameCase{"cut at column 78", Long60, Plain, 52, std::string(27, 'n')},
                      HostNameCase{"accented letters as their CP437 glyphs",
                                   "caf\xC3\xA9 \xC3\xBC\xC3\x9F.txt", Plain, 52,
                                   "caf\x82 \x81\xE1.txt"},
                      HostNameCase{"a character CP437 lacks is a ?",
                                   "\xE2\x82\xAC-\xE6\x97\xA5.txt", Plain, 52, "?-?.txt"},
                      HostNameCase{"each byte outside a well-formed sequence is a ?",
                                   "a\xFF\xC3x\xE2\x82.\xC0\xAF", Plain, 52, "a??x??.??"},
                      HostNameCase{"control bytes and control glyphs are ?",
                                   "t\tx\x7F\xE2\x99\xAA\xE2\x98\xBA", Plain, 52, "t?x???"},
                      HostNameCase{"line marks inside the name are ?",
                                   "\xE2\x96\x8C\xE2\x96\x84\xE2\x96\x88x", Plain, 52, "???x"},
                      HostNameCase{"a four-byte character takes one column",
                                   std::string_view("\xF0\x9F\x98\x80"
                                                    "0123456789012345678901234567"),
                                   Plain, 52, "?01234567890123456789012345"}));

TEST(FileLine, AFileShownByItsOwnNameGetsNothingMore) {
    LineBuffer line{};
    formatFileLine(makeFile("README.TXT", 5, Day, Noon), line);
    EXPECT_EQ(columns(line, 50, 78), std::string(29, ' '));
}

TEST(Grouped, WritesRightAlignedAndLeavesTheLeftAlone) {
    LineBuffer line{};
    blankLine(line, 20);
    line[0] = 'X';
    // The number ends in column 12 and may reach left as far as column 1. 1,234,567 has nine
    // characters and so starts in column 4.
    ASSERT_TRUE(formatGrouped(line, 1234567, 12, 1));
    EXPECT_EQ(columns(line, 0, 13), "X   1,234,567 ");
    EXPECT_FALSE(formatGrouped(line, 1234567, 12, 7)); // needs column 4
    // The refused call has neither blanked the number already there nor put asterisks over it.
    EXPECT_EQ(columns(line, 0, 13), "X   1,234,567 ");
    // The largest 64-bit value takes 20 digits and 6 commas, so it runs from column 5 to 30.
    ASSERT_TRUE(formatGrouped(line, 18446744073709551615ULL, 30, 0));
    EXPECT_EQ(columns(line, 5, 30), "18,446,744,073,709,551,615");
}

TEST(TotalsLine, FilesRunColumns) {
    LineBuffer line{};
    blankLine(line, 77);
    ByteTotal total;
    total.add(1234567);
    ASSERT_TRUE(writeTotalsLine(line, RunKind::Files, 12, total, ListEvery::Off));
    EXPECT_EQ(line[0], LineMarkByte::Totals);
    // The count is right-aligned to end in column 27 and the word starts in column 29, so more
    // digits grow to the left. The byte total likewise ends in column 50, before "bytes" in 52.
    EXPECT_EQ(columns(line, 26, 33), "12 files");
    EXPECT_EQ(columns(line, 42, 56), "1,234,567 bytes");
}

TEST(TotalsLine, OneFileAndZeroBytes) {
    LineBuffer line{};
    blankLine(line, 77);
    ASSERT_TRUE(writeTotalsLine(line, RunKind::Files, 1, ByteTotal{}, ListEvery::Off));
    // The singular keeps its start in column 29 and leaves column 33 blank, where the plural would
    // have its s.
    EXPECT_EQ(columns(line, 27, 33), "1 file ");
    EXPECT_EQ(columns(line, 50, 56), "0 bytes");
}

TEST(TotalsLine, NoFilesWritesNothingUnlessEveryDirectoryIsListed) {
    LineBuffer line{};
    blankLine(line, 77);
    EXPECT_FALSE(writeTotalsLine(line, RunKind::Files, 0, ByteTotal{}, ListEvery::Off));
    EXPECT_EQ(line[0], ' ');
}

TEST(TotalsLine, BytesPast32BitsAreShownInFull) {
    LineBuffer line{};
    blankLine(line, 77);
    ByteTotal total;
    // This is the largest 32-bit value, so adding 1 would wrap to 0 in a 32-bit sum. The overflow
    // flag must stay clear, as the total still fits.
    total.add(4294967295ULL);
    total.add(1);
    ASSERT_TRUE(writeTotalsLine(line, RunKind::Files, 2, total, ListEvery::Off));
    EXPECT_EQ(columns(line, 38, 56), "4,294,967,296 bytes");
    EXPECT_FALSE(total.overflowed);
}

TEST(TotalsLine, ATotalTooWideForItsColumnsShowsAsterisks) {
    LineBuffer line{};
    blankLine(line, 77);
    ByteTotal total;
    total.add(123456789012345ULL); // 19 characters grouped: more than columns 35-50 hold
    ASSERT_TRUE(writeTotalsLine(line, RunKind::Files, 3, total, ListEvery::Off));
    // The 21 asterisks fill columns 37 to 57, covering the word "bytes" as well as the number.
    EXPECT_EQ(columns(line, 36, 58), " ********************* ");
}

TEST(TotalsLine, CountsPast65535DoNotWrap) {
    LineBuffer line{};
    blankLine(line, 77);
    // A 16-bit count would show 4,464 here, which is 70,000 less 65,536.
    ASSERT_TRUE(writeTotalsLine(line, RunKind::Files, 70000, ByteTotal{}, ListEvery::Off));
    EXPECT_EQ(columns(line, 22, 33), "70,000 files");
}

TEST(DirectoryLine, CompletedAtFixedColumnsOverThePath) {
    LineBuffer line{};
    blankLine(line, 77);
    line[0] = LineMarkByte::Header;
    const std::string path = "C:\\A_VERY\\LONG\\DIRECTORY\\PATH\\THAT\\REACHES\\FAR\\OUT";
    // The path starts after the mark and ends in column 50, so it reaches into the columns of the
    // file count.
    std::copy(path.begin(), path.end(), line.begin() + 1);
    ByteTotal total;
    total.add(2048);
    ASSERT_TRUE(writeTotalsLine(line, RunKind::Directories, 2, total, ListEvery::Off));
    // A directories run keeps the mark it finds, where a files run writes the Totals mark.
    EXPECT_EQ(line[0], LineMarkByte::Header);
    EXPECT_EQ(columns(line, 1, 12), "C:\\A_VERY\\LO");
    EXPECT_EQ(columns(line, 46, 54), "R\\2 files"); // the count overwrites the path
    EXPECT_EQ(columns(line, 67, 77), "2,048 bytes");
}

TEST(DirectoryLine, OverflowAsterisksStartInColumn57) {
    LineBuffer line{};
    blankLine(line, 77);
    line[0] = LineMarkByte::Header;
    ByteTotal total;
    // Set by hand while the sum is still zero, so the asterisks come from the flag and not from a
    // number that is too wide.
    total.overflowed = true;
    ASSERT_TRUE(writeTotalsLine(line, RunKind::Directories, 5, total, ListEvery::Off));
    EXPECT_EQ(columns(line, 56, 77), " *********************");
}

TEST(SummaryLine, FilesRunWithDirectoryCount) {
    LineBuffer line{};
    blankLine(line, 77);
    writeDirectoryCount(line, 3, ListEvery::Off);
    ByteTotal total;
    total.add(999);
    ASSERT_TRUE(writeTotalsLine(line, RunKind::Files, 1000, total, ListEvery::Off));
    // The directory count ends in column 7 and its word starts in column 9. The mark and this part
    // must still be there after writeTotalsLine has filled in the files and bytes.
    EXPECT_EQ(columns(line, 0, 19), std::string(1, LineMarkByte::Totals) + "      3 directories");
    EXPECT_EQ(columns(line, 23, 33), "1,000 files");
    EXPECT_EQ(columns(line, 48, 56), "999 bytes");
}

TEST(SummaryLine, OneDirectory) {
    LineBuffer line{};
    blankLine(line, 77);
    writeDirectoryCount(line, 1, ListEvery::Off);
    EXPECT_EQ(columns(line, 7, 17), "1 directory");
}

TEST(SummaryLine, DirectoriesRunHasNoMarkOfItsOwnButTheCount) {
    LineBuffer line{};
    blankLine(line, 77);
    writeDirectoryCount(line, 2, ListEvery::Off);
    ASSERT_TRUE(writeTotalsLine(line, RunKind::Directories, 4, ByteTotal{}, ListEvery::Off));
    // The mark comes from writeDirectoryCount, since writeTotalsLine sets none in a directories
    // run.
    EXPECT_EQ(line[0], LineMarkByte::Totals);
    EXPECT_EQ(columns(line, 48, 54), "4 files");
    EXPECT_EQ(columns(line, 71, 77), "0 bytes");
}

TEST(SummaryLine, NothingSelectedLeavesNoMark) {
    LineBuffer line{};
    blankLine(line, 77);
    writeDirectoryCount(line, 0, ListEvery::Off);
    // With no files and ListEvery::Off, a directories run returns false just as a files run does.
    EXPECT_FALSE(writeTotalsLine(line, RunKind::Directories, 0, ByteTotal{}, ListEvery::Off));
}

TEST(SummaryLine, EveryDirectoryListedWritesZeroCounts) {
    LineBuffer line{};
    blankLine(line, 77);
    writeDirectoryCount(line, 0, ListEvery::On);
    // The same zero counts as in the test before, but ListEvery::On makes the call return true.
    // Zero also takes the plural word.
    EXPECT_TRUE(writeTotalsLine(line, RunKind::Directories, 0, ByteTotal{}, ListEvery::On));
    EXPECT_EQ(columns(line, 7, 19), "0 directories");
}

TEST(FreeSpaceLine, EndsInColumn49AndShowsSpaceBeyond4GiB) {
    LineBuffer line{};
    // The line is not blanked beforehand, so the length of 78 checked below shows that this call
    // fills columns 0 to 77 itself.
    writeFreeSpaceLine(line, 123456789012ULL);
    EXPECT_EQ(line[0], LineMarkByte::FreeSpace);
    EXPECT_EQ(columns(line, 35, 60), "123,456,789,012 bytes free");
    EXPECT_EQ(lineText(line).size(), 78u);
}

TEST(FreeSpaceLine, ZeroIsWritten) {
    LineBuffer line{};
    writeFreeSpaceLine(line, 0);
    // Zero still gets its digit, in column 49 where longer numbers end too.
    EXPECT_EQ(columns(line, 49, 60), "0 bytes free");
}

} // namespace
} // namespace search
