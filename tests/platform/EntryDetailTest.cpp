// Searches that leave the stat of a regular file or a plain directory for later
// (EntryDetail::NameAndKind): what they return before and after completeEntry, against a full
// search of the same tree, and entries that change between the two.
#include "TempTree.hpp"

#include "platform/DirectorySearch.hpp"
#include "platform/HostFacts.hpp"

#include <sys/stat.h>
#include <sys/time.h>

namespace platform::testing {
namespace {

using EntryDetails = TempTree;

struct Seen {
    std::string name;
    bool pending = false;
    std::uint8_t attributeBeforeCompletion = 0;
    FoundEntry entry;
};

std::vector<Seen> listLazily(std::string_view pattern, std::uint8_t mask) {
    std::vector<Seen> seen;
    DirectorySearch search;
    for (Status s = search.findFirst(pattern, mask, EntryDetail::NameAndKind); s;
         s = search.findNext()) {
        Seen one;
        one.name = search.entry().name.data();
        one.pending = search.detailsPending();
        one.attributeBeforeCompletion = search.entry().attribute;
        EXPECT_TRUE(search.completeEntry()) << one.name;
        EXPECT_FALSE(search.detailsPending()) << one.name;
        one.entry = search.entry();
        seen.push_back(one);
    }
    return seen;
}

TEST_F(EntryDetails, ACompletedEntryIsWhatAFullSearchGives) {
    plantEveryKind();
    const timeval past[2] = {{915'000'000, 0}, {915'000'000, 0}}; // early 1999
    ASSERT_EQ(utimes(path("plain.txt").c_str(), past), 0);

    // Nothing learned yet: the lazy search is the first to look.
    forgetHostFacts();
    const std::vector<Seen> lazy = listLazily("*.*", 0x17);
    std::vector<FoundEntry> full;
    DirectorySearch search;
    for (Status s = search.findFirst("*.*", 0x17); s; s = search.findNext()) {
        EXPECT_FALSE(search.detailsPending());
        full.push_back(search.entry());
    }
    ASSERT_EQ(lazy.size(), full.size());
    for (std::size_t i = 0; i < full.size(); ++i) {
        SCOPED_TRACE(lazy[i].name);
        EXPECT_EQ(lazy[i].name, full[i].name.data());
        EXPECT_EQ(lazy[i].entry.attribute, full[i].attribute);
        EXPECT_EQ(lazy[i].entry.size, full[i].size);
        EXPECT_EQ(lazy[i].entry.date, full[i].date);
        EXPECT_EQ(lazy[i].entry.time, full[i].time);
    }

    // Regular files and plain directories wait for their stat; what the directory
    // reports of them is their archive or directory bit and their hidden bit (the
    // read-only bit comes with the stat). Everything else is exact at once.
    struct Expected {
        std::string name;
        bool pending;
        std::uint8_t before;
    };
    const Expected expected[] = {
        {"DIR", true, 0x10},       {"DIRLINK", false, 0x14},   {"FILELINK", false, 0x20},
        {"LOCKDIR", true, 0x10},   {"LOCKED.TXT", true, 0x20}, {"PIPE", false, 0x04},
        {"PLAIN.TXT", true, 0x20},
    };
    for (const Expected &e : expected) {
        SCOPED_TRACE(e.name);
        const auto it =
            std::find_if(lazy.begin(), lazy.end(), [&](const Seen &s) { return s.name == e.name; });
        ASSERT_NE(it, lazy.end());
        EXPECT_EQ(it->pending, e.pending);
        EXPECT_EQ(it->attributeBeforeCompletion, e.before);
    }
    forgetHostFacts();
    const auto withHidden = listLazily("*.*", 0x02);
    const auto dotfile = std::find_if(withHidden.begin(), withHidden.end(),
                                      [](const Seen &s) { return s.name.rfind("DOTF~", 0) == 0; });
    ASSERT_NE(dotfile, withHidden.end());
    EXPECT_TRUE(dotfile->pending);
    EXPECT_EQ(dotfile->attributeBeforeCompletion, 0x22);
    EXPECT_EQ(dotfile->entry.attribute, 0x22);
    EXPECT_EQ(dotfile->entry.size, 3U);
}

// A search for subdirectories passes over what the directory reports as regular files;
// everything else comes back as a NameAndKind search gives it, links stat'ed.
TEST_F(EntryDetails, ASearchForSubdirectoriesLeavesOutOnlyRegularFiles) {
    plantEveryKind();
    const auto listed = [](EntryDetail detail, std::uint8_t mask) {
        std::vector<std::pair<std::string, std::uint8_t>> names;
        DirectorySearch search;
        for (Status s = search.findFirst("*.*", mask, detail); s; s = search.findNext()) {
            names.emplace_back(search.entry().name.data(), search.entry().attribute);
        }
        return names;
    };
    using Listed = std::vector<std::pair<std::string, std::uint8_t>>;
    EXPECT_EQ(listed(EntryDetail::Subdirectories, 0x16), (Listed{{"DIR", 0x10},
                                                                 {"DIRLINK", 0x14},
                                                                 {"FILELINK", 0x20},
                                                                 {"LOCKDIR", 0x10},
                                                                 {"PIPE", 0x04}}));
    // Without hidden and system in the mask they stay out as before.
    EXPECT_EQ(listed(EntryDetail::Subdirectories, 0x10),
              (Listed{{"DIR", 0x10}, {"FILELINK", 0x20}, {"LOCKDIR", 0x10}}));
    // A directory of files alone has nothing to give.
    DirectorySearch search;
    EXPECT_FALSE(search.findFirst("*.TXT", 0x16, EntryDetail::Subdirectories));
}

TEST_F(EntryDetails, AnEntryThatChangesBeforeItIsCompletedIsNotListed) {
    plantFile("a.txt");
    plantFile("b.txt");
    plantFile("c.txt");
    forgetHostFacts();
    DirectorySearch search;
    ASSERT_TRUE(search.findFirst("*.TXT", SearchMask::Files, EntryDetail::NameAndKind));
    ASSERT_EQ(std::string(search.entry().name.data()), "A.TXT");
    ASSERT_TRUE(search.detailsPending());
    std::filesystem::remove(path("a.txt"));
    EXPECT_EQ(search.completeEntry().error(), DosError::FileNotFound);

    // A directory in its place no longer passes the files mask.
    ASSERT_TRUE(search.findNext());
    ASSERT_EQ(std::string(search.entry().name.data()), "B.TXT");
    std::filesystem::remove(path("b.txt"));
    makeDirectory("b.txt");
    EXPECT_EQ(search.completeEntry().error(), DosError::FileNotFound);

    // The search goes on past them.
    ASSERT_TRUE(search.findNext());
    EXPECT_EQ(std::string(search.entry().name.data()), "C.TXT");
    EXPECT_TRUE(search.completeEntry());
    EXPECT_EQ(search.findNext().error(), DosError::NoMoreFiles);
    EXPECT_TRUE(search.completeEntry()); // nothing is pending after the end
}

TEST_F(EntryDetails, FactsAnotherReaderTookServeTheEntryOnlyWhileHostFactsServe) {
    plantFile("a.txt", "12345");
    forgetHostFacts();
    HostFacts offered;
    offered.attribute = Attribute::Archive;
    offered.size = 777; // not the file's: tells the offer from a stat

    DirectorySearch search;
    ASSERT_TRUE(search.findFirst("*.TXT", SearchMask::Files, EntryDetail::NameAndKind));
    ASSERT_TRUE(search.detailsPending());
    search.offerFacts(offered, factsGeneration(), coarseMilliseconds());
    ASSERT_TRUE(search.completeEntry());
    EXPECT_EQ(search.entry().size, 777U);

    // Taken before the host facts were forgotten: the entry is stat'ed after all.
    const std::uint64_t before = factsGeneration();
    forgetHostFacts();
    DirectorySearch again;
    ASSERT_TRUE(again.findFirst("*.TXT", SearchMask::Files, EntryDetail::NameAndKind));
    ASSERT_TRUE(again.detailsPending());
    again.offerFacts(offered, before, coarseMilliseconds());
    ASSERT_TRUE(again.completeEntry());
    EXPECT_EQ(again.entry().size, 5U);
}

} // namespace
} // namespace platform::testing
