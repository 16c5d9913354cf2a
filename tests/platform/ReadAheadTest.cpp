// Directories read ahead on another thread and installed into the snapshot cache: the
// names they give are those the directory would have given when read in place, with the
// names shown before honoured, and a reading older than a drop or than a later reading
// is refused.
#include "CollidingNames.hpp"
#include "SearchHelpers.hpp"
#include "TempTree.hpp"

#include "platform/Drives.hpp"
#include "platform/Names.hpp"
#include "platform/ReadAhead.hpp"

#include <chrono>
#include <map>
#include <thread>
#include <unistd.h>

namespace platform::testing {
namespace {

class ReadAhead : public TempTree {
protected:
    // Directories D0, D1, ... each holding X.TXT of 5 bytes, changed long ago: a listing
    // of a directory changed just before is checked again.
    void plantDirectoriesChangedLongAgo(int count) {
        for (int i = 0; i < count; ++i) {
            plantFile("D" + std::to_string(i) + "/X.TXT", "12345");
            std::filesystem::last_write_time(path("D" + std::to_string(i)),
                                             std::filesystem::file_time_type::clock::now() -
                                                 std::chrono::hours(1));
        }
    }
};

Result<PreparedListing> readOnAnotherThread(const ListingRequest &request) {
    std::optional<Result<PreparedListing>> result;
    std::thread worker([&] { result.emplace(readListing(request)); });
    worker.join();
    return std::move(*result);
}

std::vector<std::string> starPatterns() {
    return {"*.*"};
}

std::vector<WildcardPattern> compiled(const std::vector<std::string> &patterns) {
    std::vector<WildcardPattern> out;
    for (const auto &p : patterns) {
        out.push_back(compileWildcard(p));
    }
    return out;
}

TEST_F(ReadAhead, AnInstalledListingNamesEveryEntryAsAReadingInPlaceWould) {
    const auto [first, second] = collidingNames();
    ASSERT_FALSE(first.empty());
    const std::vector<std::string> names = {
        "readme.txt", "README.TXT", "Readme.Txt", "a very long name.text", "foo", "foo.", first};
    for (const char *dir : {"INPLACE", "AHEAD"}) {
        // The later of the colliding pair is shown first, so it keeps the first alias.
        plantFile(std::string(dir) + "/" + second, "s");
        ASSERT_EQ(listAll(std::string("C:\\") + dir + "\\*.*", 7).size(), 1U);
        for (const auto &name : names) {
            plantFile(std::string(dir) + "/" + name, name);
        }
    }
    dropReadAhead(); // the tree changed behind Korvex's back
    const auto inPlace = listAll("C:\\INPLACE\\*.*", 7);

    auto listing = readOnAnotherThread(makeListingRequest(
        path("AHEAD").string(), compiled(starPatterns()), FactsWanted::MatchingFiles));
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->entries.size(), names.size() + 1);
    EXPECT_EQ(installListing(std::move(*listing)), InstallOutcome::Installed);
    const auto ahead = listAll("C:\\AHEAD\\*.*", 7);
    EXPECT_EQ(ahead, inPlace);
    EXPECT_EQ(hostPath("C:\\AHEAD\\" + std::string(aliasFor(second, 0).view())).value(),
              path("AHEAD/" + second).string());
}

// A directory the cache knows nothing of is named by the worker that reads it (collisions
// and twins included), and installing takes those names: the same as a reading in place.
TEST_F(ReadAhead, ADirectoryNewToTheCacheIsNamedByItsReaderAsInPlace) {
    const auto [first, second] = collidingNames();
    ASSERT_FALSE(first.empty());
    const std::vector<std::string> names = {"readme.txt",
                                            "README.TXT",
                                            "Readme.Txt",
                                            "a very long name.text",
                                            "a very long name.txt",
                                            "foo",
                                            "foo.",
                                            first,
                                            second};
    for (const char *dir : {"INPLACE", "AHEAD"}) {
        for (const auto &name : names)
            plantFile(std::string(dir) + "/" + name, name);
    }
    const auto inPlace = listAll("C:\\INPLACE\\*.*", 7);
    auto listing = readOnAnotherThread(makeListingRequest(
        path("AHEAD").string(), compiled(starPatterns()), FactsWanted::MatchingFiles));
    ASSERT_TRUE(listing);
    EXPECT_TRUE(listing->namesPrepared);
    EXPECT_EQ(installListing(std::move(*listing)), InstallOutcome::Installed);
    EXPECT_EQ(listAll("C:\\AHEAD\\*.*", 7), inPlace);
}

TEST_F(ReadAhead, OnlyTheEntriesThatMayMatchAreStatedAhead) {
    plantFile("plain.txt", "12345");
    plantFile("long file name.txt", "ab");
    plantFile("other.c", "x");
    makeDirectory("sub.txt");
    std::filesystem::create_symlink("nowhere", path("gone.txt"));
    const auto listing = readListing(
        makeListingRequest(path("").string(), compiled({"*.TXT"}), FactsWanted::MatchingFiles));
    ASSERT_TRUE(listing);
    std::map<std::string, std::optional<std::uint64_t>> sizes;
    ASSERT_EQ(listing->facts.size(), listing->entries.size());
    for (std::size_t i = 0; i < listing->facts.size(); ++i) {
        const CachedFacts &f = listing->facts[i];
        if (f.known == CachedFacts::Known::Nothing)
            continue;
        const SnapshotEntry &e = listing->entries[i];
        sizes[listing->names.substr(e.nameOffset, e.nameLength)] =
            f.known == CachedFacts::Known::Present ? std::optional<std::uint64_t>(f.facts.size)
                                                   : std::nullopt;
    }
    const std::map<std::string, std::optional<std::uint64_t>> expected = {
        {"gone.txt", std::nullopt}, {"long file name.txt", 2}, {"plain.txt", 5}};
    EXPECT_EQ(sizes, expected);

    // A walk that goes on below stats nothing for it: a subdirectory's kind is the
    // listing's own.
    auto request = makeListingRequest(path("").string(), {}, FactsWanted::None);
    request.allDirectories = true;
    const auto directories = readListing(request);
    ASSERT_TRUE(directories);
    EXPECT_TRUE(directories->facts.empty());
    std::vector<std::string> subdirectories;
    for (const SnapshotEntry &e : directories->entries) {
        if (e.kind == EntryKind::Directory)
            subdirectories.push_back(directories->names.substr(e.nameOffset, e.nameLength));
    }
    EXPECT_EQ(subdirectories, std::vector<std::string>{"sub.txt"});
}

TEST_F(ReadAhead, ListingsReadFarAheadKeepTheirFactsUntilTheWalkComesToThem) {
    // More directories installed ahead than the cache keeps snapshots of the directories
    // used last: the first of them must still serve its facts read ahead (a file's size
    // changed since shows its size as read), not be read again.
    constexpr int count = 200;
    plantDirectoriesChangedLongAgo(count);
    dropReadAhead();
    for (int i = 0; i < count; ++i) {
        auto listing = readListing(makeListingRequest(
            path("D" + std::to_string(i)).string(), compiled({"*.*"}), FactsWanted::MatchingFiles));
        ASSERT_TRUE(listing);
        ASSERT_EQ(installListing(std::move(*listing)), InstallOutcome::Installed);
    }
    std::filesystem::resize_file(path("D0/X.TXT"), 2);
    DirectorySearch search;
    ASSERT_TRUE(search.findFirst("C:\\D0\\X.TXT", SearchMask::Files));
    EXPECT_EQ(search.entry().size, 5U);
}

TEST_F(ReadAhead, ADirectoryReadAheadOfTheWalkIsKeptUntilTheWalkComesToIt) {
    // As the walk's planner does: each directory installed, then searched in place for
    // its subdirectories ahead of the walk, then kept again as read ahead. The first
    // must still give what was read ahead when the walk comes to it.
    constexpr int count = 200;
    plantDirectoriesChangedLongAgo(count);
    dropReadAhead();
    for (int i = 0; i < count; ++i) {
        const std::string host = path("D" + std::to_string(i)).string();
        auto listing =
            readListing(makeListingRequest(host, compiled({"*.*"}), FactsWanted::MatchingFiles));
        ASSERT_TRUE(listing);
        ASSERT_EQ(installListing(std::move(*listing)), InstallOutcome::Installed);
        DirectorySearch planner;
        (void)planner.findFirst("C:\\D" + std::to_string(i) + "\\*.*", SearchMask::Directories,
                                EntryDetail::NameAndKind);
        keepAheadOfWalk(host);
    }
    std::filesystem::resize_file(path("D0/X.TXT"), 2);
    DirectorySearch search;
    ASSERT_TRUE(search.findFirst("C:\\D0\\X.TXT", SearchMask::Files));
    EXPECT_EQ(search.entry().size, 5U);
}

// A listing read ahead of the walk arrives after the walk read the same directory in
// place: its facts fill what the snapshot does not know yet, and leave what the walk
// stat'ed after the listing was read.
TEST_F(ReadAhead, AListingOfTheSameReadingFillsOnlyWhatTheSnapshotDoesNotKnow) {
    plantFile("D/A.TXT", "12345");
    plantFile("D/B.TXT", "12345");
    std::filesystem::last_write_time(path("D"), std::filesystem::file_time_type::clock::now() -
                                                    std::chrono::hours(1));
    dropReadAhead();
    auto listing = readListing(
        makeListingRequest(path("D").string(), compiled({"*.*"}), FactsWanted::MatchingFiles));
    ASSERT_TRUE(listing);
    std::filesystem::resize_file(path("D/B.TXT"), 9);
    {
        DirectorySearch walk;
        ASSERT_TRUE(walk.findFirst("C:\\D\\B.TXT", SearchMask::Files));
        ASSERT_EQ(walk.entry().size, 9U);
    }
    std::filesystem::resize_file(path("D/A.TXT"), 7);
    ASSERT_EQ(installListing(std::move(*listing)), InstallOutcome::Installed);
    const std::map<std::string, std::uint64_t> expected = {{"A.TXT", 5}, {"B.TXT", 9}};
    for (const auto &[name, size] : expected) {
        DirectorySearch search;
        ASSERT_TRUE(search.findFirst("C:\\D\\" + name, SearchMask::Files)) << name;
        EXPECT_EQ(search.entry().size, size) << name;
    }
}

TEST_F(ReadAhead, AReadingOlderThanADropOrALaterReadingIsRefused) {
    plantFile("D/one.txt");
    const auto request =
        makeListingRequest(path("D").string(), compiled(starPatterns()), FactsWanted::None);

    auto beforeDrop = readListing(request);
    ASSERT_TRUE(beforeDrop);
    dropReadAhead();
    EXPECT_EQ(installListing(std::move(*beforeDrop)), InstallOutcome::Outdated);

    auto older = readListing(makeListingRequest(path("D").string(), {}, FactsWanted::None));
    ASSERT_TRUE(older);
    plantFile("D/two.txt");
    // The directory changed after the reading ahead; the walk has read it since.
    ASSERT_EQ(listAll("C:\\D\\*.*", 7).size(), 2U);
    EXPECT_EQ(installListing(std::move(*older)), InstallOutcome::NotCurrent);
    EXPECT_EQ(listAll("C:\\D\\*.*", 7).size(), 2U);
}

} // namespace
} // namespace platform::testing
