// The names a directory gives its entries: twins, aliases, collisions, and the promise
// that a name once shown keeps naming the same host file.
#include "CollidingNames.hpp"
#include "SearchHelpers.hpp"
#include "TempTree.hpp"

#include "platform/Drives.hpp"
#include "platform/Files.hpp"
#include "platform/Names.hpp"
#include "platform/ReadAhead.hpp"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

namespace platform::testing {
namespace {

using DirectoryNames = TempTree;

std::string hostNameOf(std::string_view dosPath) {
    const auto host = hostPath(dosPath);
    if (!host) {
        return "<" + std::to_string(codeOf(host.error())) + ">";
    }
    return host->substr(host->rfind('/') + 1);
}

TEST_F(DirectoryNames, EveryEntryHasADistinctNameThatResolvesToIt) {
    const std::vector<std::string> hostNames = {
        "README.TXT",      "readme.txt",       "Readme.Txt", "notes.md", "Project Plan.docx",
        "archive.tar.gz",  ".profile",         "foo",        "foo.",     "\xff\xfe.doc",
        "caf\xc3\xa9.txt", "a very long name", "UPPER.C",    "~x",       "x~1"};
    for (const auto &name : hostNames) {
        plantFile(name, name);
    }
    const auto listed = listAll("C:\\*.*", 0x16);
    ASSERT_EQ(listed.size(), hostNames.size());
    std::map<std::string, std::string> hostOf;
    for (const Listed &entry : listed) {
        EXPECT_TRUE(hostOf.emplace(entry.name, hostNameOf("C:\\" + entry.name)).second)
            << "duplicate " << entry.name;
    }
    for (const auto &[shown, host] : hostOf) {
        EXPECT_EQ(hostContent(host), host) << shown; // the name reaches that very file
    }
    // The upper-case twin keeps the name; a valid name appears as itself.
    EXPECT_EQ(hostOf["README.TXT"], "README.TXT");
    EXPECT_EQ(hostOf["NOTES.MD"], "notes.md");
    EXPECT_EQ(hostOf["FOO"], "foo");
    EXPECT_EQ(hostOf["UPPER.C"], "UPPER.C");
}

TEST_F(DirectoryNames, WithoutAnUpperCaseTwinTheFirstInByteOrderKeepsTheName) {
    plantFile("readme.TXT", "second");
    plantFile("Readme.txt", "first"); // 'R' sorts before 'r'
    EXPECT_EQ(hostNameOf("C:\\README.TXT"), "Readme.txt");
    const auto names = namesOf(listAll("C:\\*.*", 7));
    ASSERT_EQ(names.size(), 2U);
    EXPECT_EQ(names[0], "README.TXT");
    EXPECT_EQ(hostNameOf("C:\\" + names[1]), "readme.TXT");
}

TEST_F(DirectoryNames, AShownNameKeepsItsFileWhenAStrongerTwinAppears) {
    plantFile("readme.txt", "old");
    ASSERT_EQ(namesOf(listAll("C:\\*.*", 7)), std::vector<std::string>{"README.TXT"});
    plantFile("README.TXT", "new");
    EXPECT_EQ(hostNameOf("C:\\README.TXT"), "readme.txt");
    const auto names = namesOf(listAll("C:\\*.*", 7));
    ASSERT_EQ(names.size(), 2U);
    const std::string other = names[0] == "README.TXT" ? names[1] : names[0];
    EXPECT_NE(other.find('~'), std::string::npos);
    EXPECT_EQ(hostNameOf("C:\\" + other), "README.TXT");
}

TEST_F(DirectoryNames, CollidingAliasesAreRehashedInByteOrder) {
    const auto [first, second] = collidingNames();
    ASSERT_FALSE(first.empty());
    plantFile(first, "1");
    plantFile(second, "2");
    const std::string firstAlias(aliasFor(first, 0).view());
    EXPECT_EQ(hostNameOf("C:\\" + firstAlias), first);
    EXPECT_EQ(hostNameOf("C:\\" + std::string(aliasFor(second, 1).view())), second);
}

TEST_F(DirectoryNames, AnAliasKeepsItsFileWhenACollidingSiblingSortsBeforeIt) {
    const auto [first, second] = collidingNames();
    ASSERT_FALSE(first.empty());
    plantFile(second, "shown first");
    const auto before = namesOf(listAll("C:\\*.*", 7));
    ASSERT_EQ(before.size(), 1U);
    plantFile(first, "appeared later");
    EXPECT_EQ(hostNameOf("C:\\" + before[0]), second);
    EXPECT_EQ(namesOf(listAll("C:\\*.*", 7)).size(), 2U);
    // The same holds for a file that is deleted and a name that comes back.
    std::filesystem::remove(path(second));
    EXPECT_EQ(fileAttribute("C:\\" + before[0]).error(), DosError::FileNotFound);
    plantFile(second, "back");
    EXPECT_EQ(hostNameOf("C:\\" + before[0]), second);
}

TEST_F(DirectoryNames, MoreLongNamesOfOnePrefixThanThreeHashCharactersCanTellApart) {
    constexpr int count = 33000; // three hash characters give 32,768 aliases
    makeDirectory("many");
    for (int i = 0; i < count; ++i) {
        std::ofstream(path("many/long file name " + std::to_string(i) + ".text"));
    }
    const auto names = namesOf(listAll("C:\\MANY\\*.*", 7));
    ASSERT_EQ(names.size(), static_cast<std::size_t>(count));
    std::set<std::string> distinct(names.begin(), names.end());
    EXPECT_EQ(distinct.size(), names.size());
}

TEST_F(DirectoryNames, NamesOutliveTheSnapshotsOfDirectoriesLeftLongAgo) {
    const auto colliding = collidingNames();
    const std::string &first = colliding.first;
    const std::string &second = colliding.second;
    ASSERT_FALSE(first.empty());
    plantFile("KEEP/readme.txt", "lower");
    plantFile("KEEP/" + second, "shown first");
    plantFile("KEEP/Project Plan.docx", "plan");
    const auto before = namesOf(listAll("C:\\KEEP\\*.*", 7));
    ASSERT_EQ(before.size(), 3U);
    // Many other directories are read meanwhile: KEEP's snapshot is let go.
    for (int i = 0; i < 200; ++i) {
        plantFile("OTHER" + std::to_string(i) + "/X.TXT");
        ASSERT_EQ(listAll("C:\\OTHER" + std::to_string(i) + "\\*.*", 7).size(), 1U);
    }
    // Then stronger claimants appear, and one file goes.
    plantFile("KEEP/README.TXT", "upper");
    plantFile("KEEP/" + first, "appeared later");
    std::filesystem::remove(path("KEEP/Project Plan.docx"));
    plantFile("KEEP/Project Plan 2.docx", "other");
    std::map<std::string, std::string> hostOf;
    for (const std::string &name : before) {
        const auto host = hostPath("C:\\KEEP\\" + name);
        hostOf[name] = host ? host->substr(host->rfind('/') + 1) : "";
    }
    EXPECT_EQ(hostOf["README.TXT"], "readme.txt");
    for (const std::string &name : before) {
        if (name != "README.TXT" && hostOf[name] != second) {
            EXPECT_EQ(fileAttribute("C:\\KEEP\\" + name).error(), DosError::FileNotFound);
        }
    }
    EXPECT_EQ(std::count_if(hostOf.begin(), hostOf.end(),
                            [&](const auto &entry) { return entry.second == second; }),
              1);
    EXPECT_EQ(listAll("C:\\KEEP\\*.*", 7).size(), 5U);
}

// The cache bounds the names it keeps in whole snapshots, but never lets go of the few
// directories used last, whatever their size: a directory of more names than the bound,
// changed behind the cache's back (an entry added, its date set back), is still answered
// from its snapshot after three other directories were used, and read again only once
// many were.
TEST_F(DirectoryNames, ADirectoryOfManyNamesIsKeptWhileAmongThoseUsedLast) {
    plantFile("BIG/ONE.TXT");
    constexpr int Links = 40000;
    for (int i = 0; i < Links; ++i)
        std::filesystem::create_hard_link(path("BIG/ONE.TXT"),
                                          path("BIG/L" + std::to_string(10000 + i) + ".TXT"));
    const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    const auto setBack = [&] { std::filesystem::last_write_time(path("BIG"), longAgo); };
    setBack();
    const auto big = [] { return listAll("C:\\BIG\\*.*", 7).size(); };
    ASSERT_EQ(big(), static_cast<std::size_t>(Links) + 1);
    plantFile("BIG/NEW.TXT");
    setBack();
    forgetHostFacts();
    int other = 0;
    const auto useOthers = [&](int count) {
        for (int i = 0; i < count; ++i, ++other) {
            const std::string name = "OTHER" + std::to_string(other);
            plantFile(name + "/X.TXT");
            forgetHostFacts(); // planted behind the cache's back: looked at afresh
            ASSERT_EQ(listAll("C:\\" + name + "\\*.*", 7).size(), 1U);
        }
    };
    useOthers(3);
    EXPECT_EQ(big(), static_cast<std::size_t>(Links) + 1);
    useOthers(20);
    EXPECT_EQ(big(), static_cast<std::size_t>(Links) + 2);
}

// While threads read ahead, the snapshots the cache lets go are kept for one of them to
// settle: a bounded number, the names they gave still kept whether that thread made the
// ledger before the directory is read again or the cache makes it then; none once that
// stops.
TEST_F(DirectoryNames, LetGoSnapshotsKeptForAnotherThreadStillKeepTheirNames) {
    const auto colliding = collidingNames();
    ASSERT_FALSE(colliding.first.empty());
    for (const bool settledFirst : {false, true}) {
        SCOPED_TRACE(settledFirst ? "settled by another thread first" : "ledger taken unsettled");
        const std::string dir = settledFirst ? "KEPT" : "KEEP";
        plantFile(dir + "/" + colliding.second, "shown first");
        plantFile(dir + "/notes.txt");
        const auto before = namesOf(listAll("C:\\" + dir + "\\*.*", 7));
        keepLetGoSnapshots(LetGo::Kept);
        for (int i = 0; i < 200; ++i) {
            plantFile("OTHER" + std::to_string(i) + "/X.TXT");
            ASSERT_EQ(listAll("C:\\OTHER" + std::to_string(i) + "\\*.*", 7).size(), 1U);
        }
        const auto kept = takeLetGoSnapshots();
        EXPECT_FALSE(kept.empty());
        EXPECT_LE(kept.size(), 2048U); // at most 2,048 entries' worth, one entry or more each
        if (settledFirst) {
            std::thread([&kept] {
                for (const auto &snapshot : kept)
                    settleLetGo(*snapshot);
            }).join();
        }
        // A file that would have taken the shown alias first appears: the name stays its own.
        plantFile(dir + "/" + colliding.first, "appeared later");
        for (const std::string &name : before) {
            const auto host = hostPath("C:\\" + dir + "\\" + name);
            ASSERT_TRUE(host) << name;
            EXPECT_NE(host->find(name == "NOTES.TXT" ? "notes.txt" : colliding.second),
                      std::string::npos)
                << name;
        }
        keepLetGoSnapshots(LetGo::Freed);
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(listAll("C:\\OTHER" + std::to_string(i) + "\\*.*", 7).size(), 1U);
        EXPECT_TRUE(takeLetGoSnapshots().empty());
    }
}

TEST_F(DirectoryNames, AVanishedFilesNameNeverReachesAnother) {
    plantFile("Project Plan.docx", "plan");
    const auto shown = namesOf(listAll("C:\\*.*", 7));
    ASSERT_EQ(shown.size(), 1U);
    std::filesystem::remove(path("Project Plan.docx"));
    plantFile("Project Plan 2.docx", "other");
    EXPECT_EQ(deleteFile("C:\\" + shown[0]).error(), DosError::FileNotFound);
    EXPECT_TRUE(exists("Project Plan 2.docx"));
}

TEST_F(DirectoryNames, AFileCreatedUnderAVanishedFilesNameTakesIt) {
    plantFile("Project Plan.docx", "plan");
    const auto shown = namesOf(listAll("C:\\*.*", 7));
    ASSERT_EQ(shown.size(), 1U);
    std::filesystem::remove(path("Project Plan.docx"));
    ASSERT_EQ(listAll("C:\\*.*", 7).size(), 0U);
    auto handle = createNewFile("C:\\" + shown[0]);
    ASSERT_TRUE(handle);
    ASSERT_TRUE(closeFile(*handle));
    EXPECT_EQ(hostNameOf("C:\\" + shown[0]), shown[0]);
    EXPECT_EQ(namesOf(listAll("C:\\*.*", 7)), shown);
}

TEST_F(DirectoryNames, ACreatedFileResolvesAtOnce) {
    plantFile("old.txt");
    ASSERT_EQ(listAll("C:\\*.*", 7).size(), 1U);
    auto handle = createNewFile("C:\\NEW.TXT");
    ASSERT_TRUE(handle);
    ASSERT_TRUE(closeFile(*handle));
    EXPECT_TRUE(exists("NEW.TXT"));
    EXPECT_TRUE(fileAttribute("C:\\new.txt"));
    EXPECT_EQ(namesOf(listAll("C:\\*.*", 7)), (std::vector<std::string>{"NEW.TXT", "OLD.TXT"}));
}

} // namespace
} // namespace platform::testing
