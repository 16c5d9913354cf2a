// The per-directory sort: orderings, their tie-breaks, and names listed once.
#include "search/SortKeys.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace search {
namespace {

// Fills SortArray objects with made-up files and checks the order in which sortedKeys returns
// them. The table runs through order, which inserts the files, sorts them and collects the names;
// the later tests use the array directly to check that insert refuses a name already held, also
// after growth and after sorting. One test compares the sorted result with sortsBefore, so the two
// must be changed together.
FoundFile file(std::string_view name, std::uint16_t date = 0, std::uint64_t size = 0) {
    FoundFile f;
    std::copy(name.begin(), name.end(), f.name.begin());
    f.date = date;
    f.size = size;
    return f;
}

// The result of insert is ignored, so a refused file shows up only as a name missing from the
// list. The names are copied into strings because the array and its keys end with this function.
std::vector<std::string> order(SortOption option, SortDirection direction,
                               const std::vector<FoundFile> &files) {
    SortArray array(option, direction);
    for (const auto &f : files)
        (void)array.insert(f);
    std::vector<std::string> names;
    for (const auto &key : array.sortedKeys())
        names.emplace_back(key.fileName());
    return names;
}

// Two neighbouring days are enough for the date rows: files of Jan5 tie with each other and differ
// from those of Jan6. Rows that do not sort by date leave it at 0.
constexpr std::uint16_t Jan5 = platform::packDate({1997, 1, 5});
constexpr std::uint16_t Jan6 = platform::packDate({1997, 1, 6});

struct OrderCase {
    const char *what;
    SortOption option;
    SortDirection direction;
    std::vector<FoundFile> files;
    std::vector<std::string> expected;
};

class SortOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(SortOrder, ListsInExpectedOrder) {
    const OrderCase &c = GetParam();
    EXPECT_EQ(order(c.option, c.direction, c.files), c.expected) << c.what;
}

// Reverse turns round only the chosen key, and ties are still broken by ascending name: with
// extensions reversed, TXT comes before DOC but A.TXT stays before Z.TXT. In the size row,
// 5000000000 less 2^32 is 705032704, the size of SMALL.ISO. Sizes cut to 32 bits would therefore
// tie, and the name would put BIG.ISO before SMALL.ISO, against the expected order.
INSTANTIATE_TEST_SUITE_P(
    Table, SortOrder,
    ::testing::Values(OrderCase{"by name",
                                SortOption::Name,
                                SortDirection::Ascending,
                                {file("C.TXT"), file("A.DOC"), file("B")},
                                {"A.DOC", "B", "C.TXT"}},
                      OrderCase{"by name reversed is Z to A",
                                SortOption::Name,
                                SortDirection::Reverse,
                                {file("A.TXT"), file("Z.TXT"), file("M.TXT")},
                                {"Z.TXT", "M.TXT", "A.TXT"}},
                      OrderCase{"a shorter name sorts before its longer twin",
                                SortOption::Name,
                                SortDirection::Ascending,
                                {file("AB.TXT"), file("A.TXT")},
                                {"A.TXT", "AB.TXT"}},
                      OrderCase{"by extension reversed: TXT before DOC, names still A to Z",
                                SortOption::Extension,
                                SortDirection::Reverse,
                                {file("B.DOC"), file("Z.TXT"), file("A.DOC"), file("A.TXT")},
                                {"A.TXT", "Z.TXT", "A.DOC", "B.DOC"}},
                      OrderCase{"by extension: no extension first",
                                SortOption::Extension,
                                SortDirection::Ascending,
                                {file("X.C"), file("MAKEFILE"), file("A.C")},
                                {"MAKEFILE", "A.C", "X.C"}},
                      OrderCase{"by date: same day in name order whatever the time",
                                SortOption::Date,
                                SortDirection::Ascending,
                                {file("Z.TXT", Jan6), file("B.TXT", Jan5), file("A.TXT", Jan5)},
                                {"A.TXT", "B.TXT", "Z.TXT"}},
                      OrderCase{"by date reversed keeps names ascending on a tie",
                                SortOption::Date,
                                SortDirection::Reverse,
                                {file("B.TXT", Jan5), file("A.TXT", Jan5), file("C.TXT", Jan6)},
                                {"C.TXT", "A.TXT", "B.TXT"}},
                      OrderCase{"by size compares beyond 32 bits",
                                SortOption::Size,
                                SortDirection::Ascending,
                                {file("BIG.ISO", 0, 5000000000ULL),
                                 file("SMALL.ISO", 0, 705032704ULL), file("TINY.ISO", 0, 1)},
                                {"TINY.ISO", "SMALL.ISO", "BIG.ISO"}},
                      OrderCase{"by size reversed, ties by name",
                                SortOption::Size,
                                SortDirection::Reverse,
                                {file("B.X", 0, 10), file("A.X", 0, 10), file("C.X", 0, 99)},
                                {"C.X", "A.X", "B.X"}}));

TEST(SortArray, ANameIsHeldOnce) {
    SortArray array(SortOption::Name, SortDirection::Ascending);
    EXPECT_TRUE(array.insert(file("README.TXT")));
    // README and README.TXT are different names, so the extension has to take part in the
    // comparison.
    EXPECT_TRUE(array.insert(file("README")));
    EXPECT_FALSE(array.insert(file("README.TXT"))); // matched by a second pattern
    // A refused insert must leave the array as it was, with two keys and not three.
    EXPECT_EQ(array.sortedKeys().size(), 2u);
}

TEST(SortArray, HoldsMoreFilesThanOne64KBlock) {
    SortArray array(SortOption::Name, SortDirection::Reverse);
    // At that number of keys to a block, 10,000 files need more than two blocks, so both the
    // inserting and the sorting have to work across block limits.
    constexpr int Count = 10000; // 4,092 keys fit one 64 KB block
    for (int i = 0; i < Count; ++i)
        ASSERT_TRUE(array.insert(file("F" + std::to_string(i) + ".DAT")));
    const auto &keys = array.sortedKeys();
    ASSERT_EQ(keys.size(), static_cast<std::size_t>(Count));
    // Names are ordered as text and not by the number in them. Reversed, F9999.DAT leads because
    // it has the most nines before the dot, and a dot sorts below a digit; F0.DAT comes last
    // because no other name has a 0 right after the F.
    EXPECT_EQ(keys.front().fileName(), "F9999.DAT");
    EXPECT_EQ(keys.back().fileName(), "F0.DAT");
}

TEST(SortArray, NamesStayHeldOnceAsTheArrayGrowsAndAfterSorting) {
    SortArray array(SortOption::Name, SortDirection::Ascending);
    constexpr int Count = 300;
    for (int i = 0; i < Count; ++i)
        ASSERT_TRUE(array.insert(file("N" + std::to_string(i) + ".C")));
    // Every name is offered again once all 300 are in. A name lost from the lookup while the array
    // grew would be accepted here, and the index printed on failure tells which one.
    for (int i = 0; i < Count; ++i)
        EXPECT_FALSE(array.insert(file("N" + std::to_string(i) + ".C"))) << i;
    // This call sorts the array, so the two inserts after it test the lookup once the keys may
    // have changed places.
    EXPECT_EQ(array.sortedKeys().size(), static_cast<std::size_t>(Count));
    EXPECT_FALSE(array.insert(file("N7.C")));
    // N7.H shares its base name with N7.C, which is held, and must still count as new.
    EXPECT_TRUE(array.insert(file("N7.H")));
}

// Each directory's array is new, though the room of the last one's serves it: it holds
// none of the names sorted before, in a directory sorted or not.
TEST(SortArray, AnArrayHoldsNoneOfTheNamesOfTheOneBefore) {
    {
        // The inner block ends this array before the next one is made, so that its room can be
        // taken over. This one is sorted before it goes.
        SortArray sorted(SortOption::Name, SortDirection::Ascending);
        for (const char *name : {"B.C", "A.C", "C.C"})
            ASSERT_TRUE(sorted.insert(file(name)));
        ASSERT_EQ(sorted.sortedKeys().size(), 3u);
    }
    {
        // This array is dropped without a call to sortedKeys, the case of a directory whose files
        // were never sorted.
        SortArray unsorted(SortOption::Name, SortDirection::Ascending);
        ASSERT_TRUE(unsorted.insert(file("D.C")));
    }
    // A.C was held by the first array and D.C by the second, so a name left over from either would
    // make one of these inserts fail. The option and direction differ from the earlier arrays too:
    // by size reversed, D.C with 2 comes before A.C with 1.
    SortArray next(SortOption::Size, SortDirection::Reverse);
    EXPECT_TRUE(next.insert(file("A.C", 0, 1)));
    EXPECT_TRUE(next.insert(file("D.C", 0, 2)));
    const auto &keys = next.sortedKeys();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].fileName(), "D.C");
    EXPECT_EQ(keys[1].fileName(), "A.C");
}

// The array sorts numbers made from the keys; every neighbour pair must still be in
// the order that sortsBefore gives, under each option and direction. The names differ
// in their first eight bytes, only after them, or only in a byte of 128 and above.
TEST(SortArray, OrderAgreesWithSortsBefore) {
    // Dates and sizes repeat on purpose so that ties reach the name comparison: ABCDEFGH.TXT and
    // ABCDEFGH.TXU agree in date, size and first eight bytes. The names are all different, which
    // lets each insert succeed and leaves no two keys equal. One size lies beyond 32 bits, and two
    // are 0.
    const std::vector<FoundFile> files = {
        file("ABCDEFGH.TXT", Jan5, 10),
        file("ABCDEFGH.TXU", Jan5, 10),
        file("ABCDEFGH.T", Jan6, 10),
        file("ABCDEFGH", Jan5, 7),
        file("\x80"
             "QC.TXT",
             Jan6, 7),
        file("\x81"
             "QC.TXT",
             Jan5, 5000000000ULL),
        file("Z.C", Jan5, 10),
        file("A.C", Jan6, 0),
        file("MAKEFILE", Jan5, 0),
        file("A.\xE9", Jan5, 10),
    };
    for (const SortOption option : {SortOption::None, SortOption::Name, SortOption::Extension,
                                    SortOption::Date, SortOption::Size}) {
        for (const SortDirection direction : {SortDirection::Ascending, SortDirection::Reverse}) {
            // A new array is needed for each pairing, since the option and direction are set when
            // it is made and the same names are inserted again.
            SortArray array(option, direction);
            for (const auto &f : files)
                ASSERT_TRUE(array.insert(f));
            const auto &keys = array.sortedKeys();
            ASSERT_EQ(keys.size(), files.size());
            // Starting at 1 gives every key a predecessor, so ten files make nine pairs. The size
            // check above matters because a lost file would leave the remaining pairs in order.
            for (std::size_t i = 1; i < keys.size(); ++i)
                EXPECT_TRUE(sortsBefore(keys[i - 1], keys[i], option, direction))
                    << "option " << int(option) << " reverse "
                    << (direction == SortDirection::Reverse) << ": " << keys[i - 1].fileName()
                    << " before " << keys[i].fileName();
        }
    }
}

// Where char is signed, 0x80 is -128 and would sort before Z, which is 90. Bytes have to be
// compared as unsigned values to give this order.
TEST(SortArray, HighBytesSortAfterAscii) {
    EXPECT_EQ(order(SortOption::Name, SortDirection::Ascending, {file("\x80X.TXT"), file("Z.TXT")}),
              (std::vector<std::string>{"Z.TXT", "\x80X.TXT"}));
}

} // namespace
} // namespace search
