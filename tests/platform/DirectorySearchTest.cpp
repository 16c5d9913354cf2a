// Directory search over real trees: order, masks, the attribute table, dates, sizes,
// and independent search contexts.
#include "SearchHelpers.hpp"
#include "TempTree.hpp"

#include "platform/DirectorySearch.hpp"
#include "platform/Files.hpp"

#include <ctime>
#include <fcntl.h>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace platform::testing {
namespace {

using Search = TempTree;

// Sets access and modification time alike, in whole seconds. The assertion returns from this
// helper alone: after a failure the calling test is marked failed but runs on.
void setModificationTime(const std::filesystem::path &file, std::time_t when) {
    const timeval times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimes(file.c_str(), times), 0);
}

// Builds a host time from calendar fields in the local zone. struct tm counts years from 1900 and
// months from 0, so 2024, 2, 29 is stored as 124, 1, 29.
std::time_t localTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // A negative flag makes mktime work out daylight saving for that date; a fixed 0 would move
    // summer dates by an hour in zones that have it.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

TEST_F(Search, EntriesComeInHostByteOrderWithTheMaskAsDosAppliesIt) {
    plantFile("b.txt");
    plantFile("A.TXT");
    plantFile("c.doc");
    plantFile(".hidden");
    makeDirectory("SUB");
    makeDirectory(".git");
    const std::vector<Listed> files = {{"A.TXT", 0x20}, {"B.TXT", 0x20}, {"C.DOC", 0x20}};
    EXPECT_EQ(listAll("*.*", SearchMask::Files & ~Attribute::Hidden), files);
    const auto withHidden = listAll("*.*", SearchMask::Files);
    // Stops the test here if the count is wrong, since the next lines index into the list.
    ASSERT_EQ(withHidden.size(), 4U);
    EXPECT_EQ(withHidden[0].name.rfind("HIDD~", 0), 0U); // ".hidden" sorts first
    EXPECT_EQ(withHidden[0].attribute, 0x22);
    // 0x10 adds directories but keeps hidden and system entries out.
    const std::vector<Listed> withDirectories = {
        {"A.TXT", 0x20}, {"SUB", 0x10}, {"B.TXT", 0x20}, {"C.DOC", 0x20}};
    // SUB stands between A.TXT and B.TXT because sorting uses the host names: 'A' (0x41), 'S'
    // (0x53), then the 'b' (0x62) of b.txt. Sorting the shown names would put SUB last.
    EXPECT_EQ(listAll("*.*", SearchMask::Directories), withDirectories);
    EXPECT_EQ(listAll("C:\\*.TXT", SearchMask::Files), (std::vector<Listed>{files[0], files[1]}));
}

TEST_F(Search, TheAttributeTableOfTheHost) {
    plantEveryKind();

    struct Case {
        std::string name;
        std::uint8_t attribute;
    };
    // An attribute of 0 marks a name that must not be found at all. The others are sums of DOS
    // bits: LOCKDIR is 0x10 + 0x01, DIRLINK 0x10 + 0x04.
    const Case cases[] = {
        {"PLAIN.TXT", 0x20}, {"LOCKED.TXT", 0x21}, {"DIR", 0x10},      {"LOCKDIR", 0x11},
        {"PIPE", 0x04},      {"DIRLINK", 0x14},    {"FILELINK", 0x20}, {"DANGLING", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DirectorySearch search;
        // 0x17 admits read-only, hidden, system and directory entries together, so a miss can't be
        // blamed on the mask.
        const Status found = search.findFirst(c.name, 0x17);
        if (c.attribute == 0) {
            EXPECT_FALSE(found); // a dangling link is not listed
            continue;
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(search.entry().attribute, c.attribute);
    }
    DirectorySearch hidden;
    // Without 0x10 and 0x04 in the mask, neither directories nor the pipe can come first.
    ASSERT_TRUE(hidden.findFirst("*.*", 0x02));
    EXPECT_EQ(hidden.entry().attribute, 0x22);

    // A link to a file is that file, with its size.
    DirectorySearch link;
    ASSERT_TRUE(link.findFirst("FILELINK", 7));
    EXPECT_EQ(link.entry().size, 5U);
}

// Opening a FIFO for reading normally blocks until a writer appears, so a listing that opened its
// entries would hang this test instead of failing it.
TEST_F(Search, AFifoNeitherHangsNorIsRead) {
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0644), 0);
    plantFile("after.txt", "x");
    const auto listed = listAll("*.*", SearchMask::Files);
    ASSERT_EQ(listed.size(), 2U);
    // "after.txt" sorts before "pipe", which puts the FIFO at index 1.
    EXPECT_EQ(listed[1], (Listed{"PIPE", 0x04}));
    // Opening it for its content fails at once instead of waiting for a writer.
    const auto opened = openFile("C:\\PIPE", OpenMode::Read);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error(), DosError::AccessDenied);
    EXPECT_EQ(openFile("C:\\PIPE", OpenMode::ReadWrite).error(), DosError::AccessDenied);
    EXPECT_EQ(createFile("C:\\PIPE").error(), DosError::AccessDenied);
}

TEST_F(Search, ALinkLoopIsNotWalkedBecauseDirectoryLinksAreSystem) {
    makeDirectory("a");
    std::filesystem::create_directory_symlink("..", path("a/up"));
    std::filesystem::create_directory_symlink(".", path("a/self"));
    // The walk's rule: descend only into entries of exactly 0x10 or 0x11.
    std::size_t visited = 0;
    // Held in a std::function so that the lambda can call itself by name. Each directory prefix
    // ends in a backslash, so the mask or the next name can be appended directly.
    std::function<void(const std::string &, int)> walk = [&](const std::string &dir, int depth) {
        // If links were followed, the path would grow as A\UP\A\UP and so on; the limit ends such
        // a descent with a failure.
        ASSERT_LT(depth, 10);
        ++visited;
        for (const Listed &entry : listAll(dir + "*.*", SearchMask::Directories)) {
            // Plain files come through this mask too, as 0x20, and are passed over here.
            if (entry.attribute == 0x10 || entry.attribute == 0x11) {
                walk(dir + entry.name + "\\", depth + 1);
            }
        }
    };
    walk("C:\\", 0);
    // The two are the root and A; neither link inside A counts as a visit.
    EXPECT_EQ(visited, 2U);
    // With the system bit added to the mask the links do appear, which shows that they exist and
    // that the walk left them out by attribute.
    EXPECT_EQ(listAll("C:\\A\\*.*", 0x16), (std::vector<Listed>{{"SELF", 0x14}, {"UP", 0x14}}));
}

// Runs against the real host root rather than a planted tree, so it is skipped where these mounts
// don't exist.
TEST(HostMounts, KernelPseudoFilesystemsAreSystemDirectories) {
    if (!std::filesystem::exists("/proc/self") || !std::filesystem::exists("/sys/kernel")) {
        GTEST_SKIP() << "no /proc or /sys on this host";
    }
    configureDrives({{'Z', "/"}});
    // A mount point is a directory to the directory that holds it, whatever the detail.
    for (const EntryDetail detail : {EntryDetail::Full, EntryDetail::NameAndKind}) {
        for (const char *name : {"Z:\\PROC", "Z:\\SYS"}) {
            DirectorySearch search;
            ASSERT_TRUE(search.findFirst(name, 0x16, detail)) << name;
            // Only the directory and system bits are compared; other bits, such as read-only, may
            // differ between hosts.
            EXPECT_EQ(search.entry().attribute & 0x14, 0x14) << name;
            // The walk's mask leaves them out altogether.
            EXPECT_FALSE(search.findFirst(name, SearchMask::Directories, detail)) << name;
        }
    }
}

TEST_F(Search, TwoInterleavedContextsGiveWhatTheyGiveOneAfterTheOther) {
    for (const char *name : {"P1.TXT", "P2.TXT", "P3.TXT", "P4.TXT"}) {
        plantFile(name);
    }
    for (const char *name : {"CHILD/C1.TXT", "CHILD/C2.TXT", "CHILD/C3.TXT"}) {
        plantFile(name);
    }
    // Both listings are taken undisturbed first, as the reference for the interleaved run.
    const auto parentAlone = listAll("C:\\*.*", 0x17);
    const auto childAlone = listAll("C:\\CHILD\\*.*", 0x17);

    std::vector<Listed> parent;
    std::vector<Listed> child;
    DirectorySearch outer;
    for (Status s = outer.findFirst("C:\\*.*", 0x17); s; s = outer.findNext()) {
        parent.push_back({outer.entry().name.data(), outer.entry().attribute});
        // CHILD sorts before P1.TXT, so the outer search stands on P1.TXT, with three entries
        // still to come, when the inner one starts.
        if (parent.size() == 2) {
            // A deeper level runs to its end in between, and a file appears meanwhile.
            DirectorySearch inner;
            for (Status t = inner.findFirst("C:\\CHILD\\*.*", 0x17); t; t = inner.findNext()) {
                child.push_back({inner.entry().name.data(), inner.entry().attribute});
                if (child.size() == 1) {
                    // P0.TXT matches the outer pattern, yet must not turn up in the search already
                    // under way. The change of current directory must not disturb either search.
                    plantFile("P0.TXT");
                    ASSERT_TRUE(changeDirectory("C:\\CHILD"));
                }
            }
        }
    }
    EXPECT_EQ(parent, parentAlone);
    EXPECT_EQ(child, childAlone);
    // Mask 7 has no directory bit, so CHILD is left out and P0 to P4 make five. The pattern names
    // the root in full because the current directory is now CHILD.
    EXPECT_EQ(listAll("C:\\*.*", 7).size(), 5U); // a new search sees the new file
}

TEST_F(Search, DatesAreLocalAndClampedToTheDosRange) {
    struct Case {
        std::string name;
        std::time_t when;
        DosDate date;
        DosTime time;
    };
    // DOS times count seconds in steps of two, so 31 becomes 30 and the 59 of EDGE becomes 58.
    // Years run from 1980 to 2107; a time outside them takes the nearest end of the range, date
    // and time of day together, which is why EARLY loses its noon.
    const Case cases[] = {
        {"NORMAL", localTime(2024, 2, 29, 13, 45, 31), {2024, 2, 29}, {13, 45, 30}},
        {"EARLY", localTime(1975, 6, 1, 12, 0, 0), {1980, 1, 1}, {0, 0, 0}},
        {"EPOCH", 0, {1980, 1, 1}, {0, 0, 0}},
        {"LATE", localTime(2200, 1, 1, 0, 0, 0), {2107, 12, 31}, {23, 59, 58}},
        {"EDGE", localTime(2107, 12, 31, 23, 59, 59), {2107, 12, 31}, {23, 59, 58}},
    };
    for (const Case &c : cases) {
        plantFile(c.name);
        setModificationTime(path(c.name), c.when);
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DirectorySearch search;
        ASSERT_TRUE(search.findFirst(c.name, 7));
        EXPECT_EQ(search.entry().date, packDate(c.date));
        EXPECT_EQ(search.entry().time, packTime(c.time));
    }
}

TEST_F(Search, SizesAre64Bit) {
    plantFile("big.dat");
    // 5 << 30 is 5,368,709,120, above the 32-bit limit; cut to 32 bits it would read as
    // 1,073,741,824.
    std::filesystem::resize_file(path("big.dat"), 5ULL << 30); // sparse
    DirectorySearch search;
    ASSERT_TRUE(search.findFirst("BIG.DAT", 7));
    EXPECT_EQ(search.entry().size, 5ULL << 30);
}

// A failed search gives the largest 64-bit value, so that a missing file can't pass for an empty
// one of size 0.
std::uint64_t listedSize(std::string_view pattern) {
    DirectorySearch search;
    return search.findFirst(pattern, 7) ? search.entry().size : ~0ULL;
}

TEST_F(Search, WhatASearchLearnedIsForgottenWhenAFileChanges) {
    plantFile("grow.txt");
    // This first search also matters for the later ones: it gives the program a size of 0 that it
    // could wrongly repeat.
    ASSERT_EQ(listedSize("GROW.TXT"), 0U);
    // Through Korvex's own services: seen at once.
    auto handle = openFile("C:\\GROW.TXT", OpenMode::ReadWrite);
    ASSERT_TRUE(handle);
    const std::uint8_t bytes[] = {1, 2, 3, 4, 5};
    ASSERT_TRUE(writeFile(*handle, bytes));
    ASSERT_TRUE(closeFile(*handle));
    EXPECT_EQ(listedSize("GROW.TXT"), 5U);
    // Behind Korvex's back (a launched program): seen once the facts are forgotten.
    std::ofstream(path("grow.txt"), std::ios::app) << "12345";
    // The temporary stream above is destroyed at the end of its statement, so its five bytes are
    // already in the file when the next search looks.
    forgetHostFacts();
    EXPECT_EQ(listedSize("GROW.TXT"), 10U);
}

TEST_F(Search, ADirectoryOfManyReadsIsListedWholeInByteOrder) {
    // About 100 KB of directory records: the directory is read in several pieces.
    std::vector<std::string> expected;
    for (int i = 0; i < 1500; ++i) {
        // Starting at 10000 keeps every number at five digits, so counting order is also byte
        // order and the expected list needs no sorting.
        const std::string number = std::to_string(10000 + i);
        plantFile("a-rather-long-host-name-of-entry-" + number + ".txt");
        plantFile("F" + number + ".TXT");
        expected.push_back("F" + number + ".TXT");
    }
    const auto listed = listAll("F*.TXT", SearchMask::Files);
    EXPECT_EQ(namesOf(listed), expected);
    // Each round plants two files, so 1500 rounds must give 3000 entries.
    EXPECT_EQ(listAll("*.*", SearchMask::Files).size(), 3000U);
}

TEST_F(Search, ANameWithoutWildcardsFindsWhatTheFullListingHoldsUnderIt) {
    plantFile("one.txt");
    plantFile("ONE");
    plantFile("a long name.text");
    plantFile(".profile");
    makeDirectory("SUB");
    const auto all = listAll("*.*", SearchMask::Directories | Attribute::Hidden);
    const std::string alias = [&] {
        for (const Listed &l : all) {
            if (l.name.rfind("ALON", 0) == 0) {
                return l.name;
            }
        }
        return std::string("<none>");
    }();
    const std::string hiddenAlias = all.front().name; // ".profile" sorts first
    struct Case {
        std::string pattern;
        std::uint8_t mask;
        std::vector<std::string> expected;
    };
    // "ONE." has an empty extension and so means the same as "ONE". The hidden file and SUB are
    // each tried with and without their mask bit: an exact name doesn't override the mask.
    const std::vector<Case> cases = {
        {"one.txt", SearchMask::Files, {"ONE.TXT"}},
        {"ONE", SearchMask::Files, {"ONE"}},
        {"ONE.", SearchMask::Files, {"ONE"}},
        {"C:\\ONE.TXT", SearchMask::Files, {"ONE.TXT"}},
        {alias, SearchMask::Files, {alias}},
        {hiddenAlias, SearchMask::Files & ~Attribute::Hidden, {}},
        {hiddenAlias, SearchMask::Files, {hiddenAlias}},
        {"SUB", SearchMask::Files & ~Attribute::Directory, {}},
        {"SUB", SearchMask::Directories, {"SUB"}},
        {"TWO.TXT", SearchMask::Files, {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(namesOf(listAll(c.pattern, c.mask)), c.expected) << c.pattern;
    }
}

TEST_F(Search, MissingDirectoriesAndEmptyMatches) {
    plantFile("one.txt");
    DirectorySearch search;
    // A missing directory has its own error, distinct from a directory that exists but holds no
    // match.
    EXPECT_EQ(search.findFirst("C:\\NOPE\\*.*", 7).error(), DosError::PathNotFound);
    const Status none = search.findFirst("*.DOC", 7);
    ASSERT_FALSE(none);
    EXPECT_TRUE(none.error() == DosError::FileNotFound || none.error() == DosError::NoMoreFiles);
    EXPECT_FALSE(search.findFirst("ONE", 7)); // a plain name is exact
    ASSERT_TRUE(search.findFirst("ONE.*", 7));
    EXPECT_EQ(search.findNext().error(), DosError::NoMoreFiles);
    // Asking again after the end repeats the same error; the search doesn't start over.
    EXPECT_EQ(search.findNext().error(), DosError::NoMoreFiles);
}

// An alias comes with the exact host name it stands for, in every detail mode; a name
// shown as itself, whatever its case, with none.
TEST_F(Search, AnAliasCarriesItsHostName) {
    plantFile("readme.txt");
    plantFile("README.TXT");
    plantFile("Notes.Md");
    // The last byte, 0xFF, is not valid UTF-8, so this host name must come back byte for byte,
    // without conversion.
    plantFile("long name \xC3\xA9\xFF.text");
    plantFile("foo.");
    for (const EntryDetail detail : {EntryDetail::Full, EntryDetail::NameAndKind}) {
        std::map<std::string, std::string> seen;
        DirectorySearch search;
        for (Status s = search.findFirst("*.*", SearchMask::Files, detail); s;
             s = search.findNext())
            seen[search.entry().hostName] = search.entry().name.data();
        // Five files give four keys, because the map is keyed by host name and the two empty ones
        // fall together.
        EXPECT_EQ(seen.size(), 4U);              // README.TXT and Notes.Md both carry none
        EXPECT_EQ(seen.count("readme.txt"), 1U); // the twin that lost the name
        EXPECT_EQ(seen.count("long name \xC3\xA9\xFF.text"), 1U);
        EXPECT_EQ(seen.count("foo."), 1U);
        EXPECT_EQ(seen.count(""), 1U);
    }
    DirectorySearch one;
    ASSERT_TRUE(one.findFirst("NOTES.MD", SearchMask::Files));
    EXPECT_EQ(one.entry().hostName, "");
}

} // namespace
} // namespace platform::testing
