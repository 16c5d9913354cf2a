// Reading directory items from the Drives\Directories field and from list files.
#include "search/DirectoryItems.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace search {
namespace {

// Checks how directory items are cut out of typed field text and list-file bytes, how a wildcard
// item is split and matched, and which subdirectories a walk enters. Both item readers share one
// signature, so a single loop drains either of them into plain records that the tables compare
// with their expected lists. List bytes go through prepareListText before they are read. An
// ItemReader carries position, drive and indicator from one call to the next, so the outcome for
// an item can depend on the items before it.
struct Read {
    std::string path;
    Subdirectories subdirectories;
    ItemEnd end;
    friend bool operator==(const Read &, const Read &) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Read. A
// failed comparison then shows an item as, for example, C:\A<N> last.
void PrintTo(const Read &r, std::ostream *os) {
    *os << r.path << (r.subdirectories == Subdirectories::Included ? "<Y>" : "<N>")
        << (r.end == ItemEnd::Last ? " last" : "");
}

// Short names keep each expected item in the tables on one line.
constexpr auto Y = Subdirectories::Included;
constexpr auto N = Subdirectories::Excluded;
constexpr auto More = ItemEnd::More;
constexpr auto Last = ItemEnd::Last;

using Reader = std::optional<ItemText> (*)(std::string_view, ItemReader &);

// The reader is taken by value: each call starts from a fresh or given state, and the caller's own
// reader stays unchanged.
std::vector<Read> readAll(Reader next, std::string_view text, ItemReader reader = {}) {
    std::vector<Read> items;
    // The bound turns a reader that never reports an end into a failed comparison instead of a
    // hang. It must stay above the longest list tested, which has a few thousand items.
    for (int guard = 0; guard < 100000; ++guard) {
        auto item = next(text, reader);
        if (!item)
            break;
        // The indicator comes from the reader, not the item, so it has to be copied after the call
        // that read this item and before the next call can change it.
        items.push_back({item->path, reader.subdirectories, item->end});
        if (item->end == ItemEnd::Last)
            break;
    }
    return items;
}

struct FieldCase {
    const char *what;
    const char *field;
    std::vector<Read> expected;
};

class FieldItems : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldItems, ReadsItemsDrivesAndIndicators) {
    const FieldCase &c = GetParam();
    EXPECT_EQ(readAll(nextFieldItem, c.field), c.expected) << c.what;
}

// In the first case PROJ has neither drive nor indicator: it takes D: and <N> from the item before
// it and becomes D:\PROJ. Cases that name neither show the starting state, drive C: with
// subdirectories excluded. An item followed only by separators is already the last one, so no
// empty item comes after it.
INSTANTIATE_TEST_SUITE_P(
    Table, FieldItems,
    ::testing::Values(
        FieldCase{"drive and indicator carry to the next item",
                  "C:\\<Y> D:\\DATA<N>,PROJ",
                  {{"C:\\", Y, More}, {"D:\\DATA", N, More}, {"D:\\PROJ", N, Last}}},
        FieldCase{"comma and blank separate two items",
                  "C:\\A, D:\\B",
                  {{"C:\\A", N, More}, {"D:\\B", N, Last}}},
        FieldCase{"runs of underscores separate items",
                  "C:\\A___C:\\B",
                  {{"C:\\A", N, More}, {"C:\\B", N, Last}}},
        FieldCase{"a field ending in separators ends with the item before them",
                  "C:\\WORK<Y>  , ",
                  {{"C:\\WORK", Y, Last}}},
        FieldCase{"lower case is raised; any other character after < is passed over",
                  "c:\\src<x>",
                  {{"C:\\SRC", N, Last}}},
        FieldCase{"a drive letter alone", "D:", {{"D:", N, Last}}},
        FieldCase{"a relative path on a named drive", "D:SUB", {{"D:SUB", N, Last}}},
        FieldCase{"a path without drive starts at the carried drive's root",
                  "PROJECTS",
                  {{"C:\\PROJECTS", N, Last}}},
        FieldCase{
            "an item with a leading backslash gets a second one", "\\X", {{"C:\\\\X", N, Last}}},
        FieldCase{"leading separators are passed over", "  ,C:\\A", {{"C:\\A", N, Last}}},
        FieldCase{"only separators hold no item", " , _ ", {}}));

// The typed <N> replaces the preset Included, and the second text, which has no indicator, keeps
// that Excluded.
TEST(FieldItems, AnItemWithoutIndicatorKeepsTheLastOneAcrossRuns) {
    ItemReader reader;
    reader.subdirectories = Subdirectories::Included;
    auto first = nextFieldItem("C:\\A<N>", reader);
    ASSERT_TRUE(first);
    // After the last item the position is back at the start. Without that, the same reader would
    // begin the next text somewhere past its first character.
    EXPECT_EQ(reader.position, 0u);
    auto again = nextFieldItem("C:\\B", reader); // the next run: no indicator typed
    ASSERT_TRUE(again);
    EXPECT_EQ(reader.subdirectories, Subdirectories::Excluded);
}

TEST(FieldItems, ReadsOnlyUpToTheFirstNul) {
    // The length of 9 is needed: four characters, the NUL and four more. Without it the string
    // would stop at the NUL and the second path would never be in the field.
    std::string field("C:\\A\0C:\\B", 9);
    field.resize(124, '\0');
    EXPECT_EQ(readAll(nextFieldItem, field), (std::vector<Read>{{"C:\\A", N, Last}}));
}

TEST(FieldItems, AnOverlongItemIsCutAt128Characters) {
    // That makes 203 characters. The part beyond the limit is dropped and does not come back as a
    // second item.
    const std::string field = "C:\\" + std::string(200, 'A');
    const auto items = readAll(nextFieldItem, field);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].path.size(), MaxItemPath);
}

struct ListCase {
    const char *what;
    std::string fileBytes;
    std::vector<Read> expected;
};

class ListItems : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListItems, ReadsItemsFromTheFileText) {
    const ListCase &c = GetParam();
    EXPECT_EQ(readAll(nextListItem, prepareListText(c.fileBytes)), c.expected) << c.what;
}

// The literal after the end-of-file mark is split because a hex escape takes every hex digit that
// follows, and the C of C:\IGNORED is one.
INSTANTIATE_TEST_SUITE_P(
    Table, ListItems,
    ::testing::Values(ListCase{"one item per line, CR LF",
                               "C:\\A\r\nC:\\B\r\n",
                               {{"C:\\A", N, More}, {"C:\\B", N, Last}}},
                      ListCase{"line feeds alone end items as carriage returns do",
                               "C:\\A\nD:\\B\nPROJ\n",
                               {{"C:\\A", N, More}, {"D:\\B", N, More}, {"D:\\PROJ", N, Last}}},
                      ListCase{"items separated by blanks and commas on one line",
                               "C:\\A C:\\B,C:\\C\r\n",
                               {{"C:\\A", N, More}, {"C:\\B", N, More}, {"C:\\C", N, Last}}},
                      ListCase{"a last item without a line end is kept whole",
                               "C:\\A\r\nC:\\LAST",
                               {{"C:\\A", N, More}, {"C:\\LAST", N, Last}}},
                      ListCase{"<Y ends the item at once; <N lets it go on",
                               "C:\\A<Y>\r\nC:\\B<N>\r\n",
                               {{"C:\\A", Y, More}, {"C:\\B", N, Last}}},
                      ListCase{"the end-of-file mark ends the list",
                               "C:\\A\r\n\x1a"
                               "C:\\IGNORED\r\n",
                               {{"C:\\A", N, Last}}},
                      ListCase{"blank lines and trailing blanks hold no item",
                               "\r\n\r\n  C:\\A  \r\n\r\n",
                               {{"C:\\A", N, Last}}},
                      ListCase{"an empty file holds no item", "", {}}));

TEST(ListItems, AFileLongerThanOneBlockIsReadWhole) {
    std::string bytes;
    int count = 0;
    while (bytes.size() < 40000) {
        bytes += "C:\\DIR" + std::to_string(count++) + "\n";
    }
    // Without a line end, this item also shows that the end of a long text is neither lost nor
    // cut.
    bytes += "C:\\FINAL";
    const auto items = readAll(nextListItem, prepareListText(bytes));
    // The post-increment leaves count equal to the number of DIR items, and the final item adds
    // one.
    ASSERT_EQ(items.size(), static_cast<std::size_t>(count + 1));
    EXPECT_EQ(items.back().path, "C:\\FINAL");
    EXPECT_EQ(items.back().end, ItemEnd::Last);
}

// The result ends in the 0x1a mark in each case, even for an empty file. Text from an existing
// mark onward is cut first, so "A", mark, " junk" leaves an unended "A" that still gets its line
// feed.
TEST(ListText, AddsALineFeedOnlyWhereTheLastLineHasNoEnd) {
    EXPECT_EQ(prepareListText("A"), std::string("A\n\x1a"));
    EXPECT_EQ(prepareListText("A\r\n"), std::string("A\r\n\x1a"));
    EXPECT_EQ(prepareListText("A\x1a junk"), std::string("A\n\x1a"));
    EXPECT_EQ(prepareListText(""), std::string("\x1a"));
}

// The parent keeps its backslash or colon, so parent and component joined give the item back. An
// item without a star gives no split.
TEST(WildcardItems, SplitsParentAndComponent) {
    auto split = splitWildcardItem("C:\\SRC\\PROJ*");
    ASSERT_TRUE(split);
    EXPECT_EQ(split->parent, "C:\\SRC\\");
    EXPECT_EQ(split->component, "PROJ*");
    auto noBackslash = splitWildcardItem("C:PROJ*");
    ASSERT_TRUE(noBackslash);
    EXPECT_EQ(noBackslash->parent, "C:");
    EXPECT_EQ(noBackslash->component, "PROJ*");
    EXPECT_FALSE(splitWildcardItem("C:\\SRC"));
}

// Name and component are compared character by character. PROJ ends where the component has its
// star, which counts as a match; PRO first differs at the J, and PXOJ at the question mark, so
// both fail.
TEST(WildcardItems, MatchesWhereTheFirstDifferenceIsTheStar) {
    EXPECT_TRUE(matchesWildcardComponent("PROJ", "PROJ*"));
    EXPECT_TRUE(matchesWildcardComponent("PROJA", "PROJ*"));
    EXPECT_TRUE(matchesWildcardComponent("PROJECTS", "PROJ*"));
    EXPECT_TRUE(matchesWildcardComponent("PROJX", "PROJ*Q")); // after the * is ignored
    EXPECT_FALSE(matchesWildcardComponent("PRO", "PROJ*"));
    EXPECT_FALSE(matchesWildcardComponent("OTHER", "PROJ*"));
    EXPECT_FALSE(matchesWildcardComponent("PXOJ", "P?OJ*")); // ? is not special
}

// The values are DOS attribute bits: 0x10 directory, 0x01 read-only, 0x02 hidden, 0x04 system,
// 0x20 archive. The name counts too: .GIT is refused although its attribute is that of a plain
// directory.
TEST(Subdirectories, OnlyPlainAndReadOnlyDirectoriesAreWalked) {
    EXPECT_TRUE(isWalkedSubdirectory(0x10, "SRC"));
    EXPECT_TRUE(isWalkedSubdirectory(0x11, "SRC"));
    EXPECT_FALSE(isWalkedSubdirectory(0x12, "SRC"));  // hidden
    EXPECT_FALSE(isWalkedSubdirectory(0x14, "LINK")); // system: a link or a mount
    EXPECT_FALSE(isWalkedSubdirectory(0x20, "FILE"));
    EXPECT_FALSE(isWalkedSubdirectory(0x10, ".GIT"));
}

} // namespace
} // namespace search
