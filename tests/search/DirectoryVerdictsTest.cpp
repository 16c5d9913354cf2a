// A directory's judged files are found by their 8.3 names whatever order the walk asks
// in: its search's own order (one pattern), a later pattern's pass over the same files,
// a name asked twice, a name that is not a candidate; and by the names the installed
// snapshot gave, where those are not the listing's first choices.
#include "search/DirectoryVerdicts.hpp"

#include "platform/CollidingNames.hpp"
#include "platform/DirectorySearch.hpp"
#include "platform/DirectorySnapshot.hpp"
#include "platform/ReadAhead.hpp"
#include "platform/TempTree.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using platform::ShortName;

TEST(DirectoryVerdicts, FindEachFileByItsNameInAnyOrder) {
    // In host-name order, as a listing holds them; the 8.3 names need not sort alike.
    const std::vector<std::string> names = {"ZETA.C", "ALPHA~1.C", "MAIN.H", "BETA.C", "ALPHA.H"};
    search::DirectoryVerdicts verdicts(search::JudgedDirectory{}, names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        verdicts.files()[i].name = ShortName::fromText(names[i]);
    const auto found = [&](const std::string &name) {
        const auto index = verdicts.find(ShortName::fromText(name));
        return index ? static_cast<int>(*index) : -1;
    };
    // The walk's order; then "*.H" after "*.C"; backwards; twice; not there.
    const std::vector<std::vector<std::string>> askings = {
        {"ZETA.C", "ALPHA~1.C", "MAIN.H", "BETA.C", "ALPHA.H"},
        {"ZETA.C", "ALPHA~1.C", "BETA.C", "MAIN.H", "ALPHA.H"},
        {"ALPHA.H", "BETA.C", "MAIN.H", "ALPHA~1.C", "ZETA.C"},
        {"BETA.C", "BETA.C", "ZETA.C", "ZETA.C"},
    };
    for (const auto &asking : askings) {
        for (const std::string &name : asking) {
            const int index = found(name);
            ASSERT_GE(index, 0) << name;
            EXPECT_EQ(names[static_cast<std::size_t>(index)], name);
        }
    }
    EXPECT_EQ(found("OTHER.C"), -1);
    EXPECT_EQ(found("ALPHA.C"), -1);
}

class InstalledNames : public platform::testing::TempTree {
protected:
    static std::vector<platform::WildcardPattern> patterns() {
        return {platform::compileWildcard("*.TXT")};
    }
    // The directory's listing, read as a worker reads it.
    platform::PreparedListing listingOf(std::string_view relative) const {
        auto listing = platform::readListing(platform::makeListingRequest(
            path(relative).string(), patterns(), platform::FactsWanted::None));
        EXPECT_TRUE(listing);
        return listing ? std::move(*listing) : platform::PreparedListing{};
    }
    // Changed a while ago, and not at the same moment as before: the snapshot of it is
    // stale, and not read again on each look as one changed just now would be. Korvex is
    // told, as after a program it launched.
    void ageDirectory(std::string_view relative, std::chrono::minutes ago) const {
        std::filesystem::last_write_time(path(relative),
                                         std::filesystem::file_time_type::clock::now() - ago);
        platform::forgetHostFacts();
    }
    // The candidates of a listing of the directory, which is then installed.
    std::shared_ptr<search::DirectoryVerdicts> installed(std::string_view relative) const {
        platform::PreparedListing listing = listingOf(relative);
        auto verdicts = search::DirectoryVerdicts::fromListing(listing, patterns(), {});
        EXPECT_EQ(platform::installListing(std::move(listing)),
                  platform::InstallOutcome::Installed);
        return verdicts;
    }
    platform::ShortName nameGiven(std::string_view relative, const std::string &hostName) const {
        const auto snapshot = platform::recentSnapshot(path(relative).string());
        EXPECT_NE(snapshot, nullptr);
        const auto index = snapshot ? snapshot->findHostName(hostName) : std::nullopt;
        EXPECT_TRUE(index);
        return index ? snapshot->entry(*index).name : platform::ShortName{};
    }
};

TEST_F(InstalledNames, AFileIsFoundByTheNameItWasGivenBeforeNotItsFirstChoice) {
    const auto [earlier, later] = platform::testing::collidingNames();
    ASSERT_FALSE(earlier.empty());
    plantFile("SRC/" + earlier, "needle\n");
    plantFile("SRC/" + later, "nothing\n");
    ageDirectory("SRC", std::chrono::minutes(60));
    (void)installed("SRC");
    const platform::ShortName given = nameGiven("SRC", later);
    // The earlier one goes: the later one's first choice is now free, but it keeps the
    // name it was given.
    std::filesystem::remove(path("SRC/" + earlier));
    ageDirectory("SRC", std::chrono::minutes(30));
    const auto verdicts = installed("SRC");
    ASSERT_EQ(verdicts->files().size(), 1U);
    const platform::ShortName firstChoice = verdicts->files()[0].name;
    ASSERT_FALSE(firstChoice == given) << "the listing's first choice is the name given";
    const auto snapshot = platform::recentSnapshot(path("SRC").string());
    ASSERT_NE(snapshot, nullptr);
    ASSERT_TRUE(verdicts->keyByInstalledNames(*snapshot));
    EXPECT_EQ(verdicts->find(given), std::optional<std::size_t>(0));
    EXPECT_EQ(verdicts->find(firstChoice), std::nullopt);
    // A listing whose file the installed snapshot no longer holds: not used.
    const auto outdated = search::DirectoryVerdicts::fromListing(listingOf("SRC"), patterns(), {});
    std::filesystem::remove(path("SRC/" + later));
    ageDirectory("SRC", std::chrono::minutes(20));
    (void)installed("SRC");
    const auto emptied = platform::recentSnapshot(path("SRC").string());
    ASSERT_NE(emptied, nullptr);
    EXPECT_FALSE(outdated->keyByInstalledNames(*emptied));
}

} // namespace
