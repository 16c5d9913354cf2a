// Pending files, as a copy writes its target: an existing file keeps its old bytes until
// the new ones are complete and kept; whatever is dropped, closed unkept, cut short by a
// full disk or left open when Korvex ends leaves nothing behind; and a signal that would
// end Korvex waits until the file is settled.
#include "FileSizeLimit.hpp"
#include "TempTree.hpp"

#include "platform/Files.hpp"
#include "platform/Process.hpp"

#include <algorithm>
#include <csignal>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>

namespace platform::testing {
namespace {

// Takes a pending file through creation and writing to one of its endings (kept, dropped, closed,
// or the end of the process) by DOS path, then judges the result from the host side. The fixture's
// helpers look straight at the host tree: whole directory listings, so that a leftover under
// whatever name shows up, and permission bits. Two tests reach beyond files: one raises a signal
// between creation and settling, the other ends a child process while two files are still pending.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t *>(text.data()), text.size()};
}

class PendingFile : public TempTree {
protected:
    // The iterator skips "." and ".." but does return other dot names, so a hidden leftover is
    // counted. The set makes the comparison independent of the order the host lists them in.
    std::set<std::string> entries(std::string_view relative) const {
        std::set<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(path(relative)))
            names.insert(entry.path().filename().string());
        return names;
    }
    // Follows links and strips the file type, leaving the permission, set-id and sticky bits. If
    // stat fails the test is marked failed and the result is 0, since info starts zeroed.
    mode_t modeOf(std::string_view relative) const {
        struct stat info {};
        EXPECT_EQ(stat(path(relative).c_str(), &info), 0);
        return info.st_mode & 07777;
    }
    // Mode 0640 differs from the 0644 a new file gets under the common umask 022, so a mode
    // carried over from the old file can be told from a default one.
    void plantTarget() {
        plantFile("OUT/TARGET.TXT", "old content");
        ASSERT_EQ(chmod(path("OUT/TARGET.TXT").c_str(), 0640), 0);
    }
};

TEST_F(PendingFile, AReplacementTakesThePlaceOfTheOldFileOnlyWhenKept) {
    plantTarget();
    auto handle = createPendingFile("C:\\OUT\\TARGET.TXT", PendingTarget::Replace);
    ASSERT_TRUE(handle);
    ASSERT_TRUE(writeFile(*handle, bytesOf("new")));
    EXPECT_EQ(hostContent("OUT/TARGET.TXT"), "old content");
    // The new bytes are beside it, under a hidden name of their own.
    const auto during = entries("OUT");
    // One entry is the target, which has no leading dot, so a count of 1 below means the other
    // entry is the hidden one.
    ASSERT_EQ(during.size(), 2U);
    EXPECT_EQ(std::count_if(during.begin(), during.end(),
                            [](const std::string &name) { return name.front() == '.'; }),
              1);

    ASSERT_TRUE(keepPendingFile(*handle));
    EXPECT_EQ(hostContent("OUT/TARGET.TXT"), "new");
    // The replacement is a new file on the host, so it has the old permissions only if they were
    // carried over to it.
    EXPECT_EQ(modeOf("OUT/TARGET.TXT"), 0640U);
    EXPECT_EQ(entries("OUT"), std::set<std::string>{"TARGET.TXT"});
}

TEST_F(PendingFile, WhatIsNotKeptLeavesNothingBehind) {
    struct Case {
        const char *what;
        PendingTarget target;
        bool planted;
    };
    const Case cases[] = {
        {"replacement", PendingTarget::Replace, true},
        {"new file", PendingTarget::New, false},
        {"replacement of a file not there", PendingTarget::Replace, false},
    };
    for (const Case &c : cases) {
        for (const char *how : {"dropped", "closed", "cut short by a full disk"}) {
            // Each of the nine combinations starts from an empty directory, so a leftover cannot
            // be blamed on the wrong one.
            std::filesystem::remove_all(path("OUT"));
            makeDirectory("OUT");
            if (c.planted)
                plantTarget();
            auto handle = createPendingFile("C:\\OUT\\TARGET.TXT", c.target);
            ASSERT_TRUE(handle) << c.what;
            ASSERT_TRUE(writeFile(*handle, bytesOf("partial")));
            // Compared as string_view because == on two char pointers would compare addresses.
            if (std::string_view(how) == "dropped") {
                dropPendingFile(*handle);
            } else if (std::string_view(how) == "closed") {
                (void)closeFile(*handle);
            } else {
                // The 7 bytes of "partial" are already in the file; 4000 more under a limit of
                // 1000 cannot fit. The temporary string lives until the call returns, so the span
                // stays valid.
                const Status written =
                    writeUnderFileSizeLimit(*handle, bytesOf(std::string(4000, 'x')), 1000);
                EXPECT_EQ(written.error(), DosError::DiskFull);
                dropPendingFile(*handle);
            }
            const std::set<std::string> left =
                c.planted ? std::set<std::string>{"TARGET.TXT"} : std::set<std::string>{};
            // A replacement whose target was not there must not create it either: the directory is
            // expected empty.
            EXPECT_EQ(entries("OUT"), left) << c.what << ", " << how;
            if (c.planted) {
                EXPECT_EQ(hostContent("OUT/TARGET.TXT"), "old content") << c.what << ", " << how;
            }
        }
    }
}

TEST_F(PendingFile, TargetsItMayNotTake) {
    plantTarget();
    EXPECT_EQ(createPendingFile("C:\\OUT\\TARGET.TXT", PendingTarget::New).error(),
              DosError::FileExists);
    // A rename needs write permission on the directory only, so this refusal has to come from
    // looking at the read-only target itself.
    ASSERT_EQ(chmod(path("OUT/TARGET.TXT").c_str(), 0444), 0);
    EXPECT_EQ(createPendingFile("C:\\OUT\\TARGET.TXT", PendingTarget::Replace).error(),
              DosError::AccessDenied);
    makeDirectory("OUT/SUB");
    EXPECT_EQ(createPendingFile("C:\\OUT\\SUB", PendingTarget::Replace).error(),
              DosError::AccessDenied);
    EXPECT_EQ(createPendingFile("C:\\NONE\\A.TXT", PendingTarget::New).error(),
              DosError::PathNotFound);
    // A refused creation must leave the target and its directory as they were, with no hidden file
    // beside them.
    EXPECT_EQ(hostContent("OUT/TARGET.TXT"), "old content");
    EXPECT_EQ(entries("OUT"), (std::set<std::string>{"SUB", "TARGET.TXT"}));
}

TEST_F(PendingFile, AReplacementThroughALinkReplacesTheFileItNames) {
    plantFile("REAL/FILE.TXT", "old content");
    makeDirectory("OUT");
    std::filesystem::create_symlink(path("REAL/FILE.TXT"), path("OUT/LINK.TXT"));
    auto handle = createPendingFile("C:\\OUT\\LINK.TXT", PendingTarget::Replace);
    ASSERT_TRUE(handle);
    ASSERT_TRUE(writeFile(*handle, bytesOf("new")));
    ASSERT_TRUE(keepPendingFile(*handle));
    // Renaming the new file onto the link's own path would turn the link into a regular file and
    // leave REAL/FILE.TXT old.
    EXPECT_TRUE(std::filesystem::is_symlink(path("OUT/LINK.TXT")));
    EXPECT_EQ(hostContent("REAL/FILE.TXT"), "new");
    EXPECT_EQ(entries("REAL"), std::set<std::string>{"FILE.TXT"});
}

// The handler may interrupt the test anywhere; volatile sig_atomic_t is the type the language lets
// it write and the test read afterwards.
volatile std::sig_atomic_t TermSeen = 0;
extern "C" void onTerm(int) {
    TermSeen = 1;
}

TEST_F(PendingFile, EndSignalsWaitUntilThePendingFileIsSettled) {
    plantTarget();
    struct sigaction catching {};
    catching.sa_handler = onTerm;
    sigemptyset(&catching.sa_mask);
    struct sigaction saved {};
    ASSERT_EQ(sigaction(SIGTERM, &catching, &saved), 0);
    TermSeen = 0;

    auto handle = createPendingFile("C:\\OUT\\TARGET.TXT", PendingTarget::Replace);
    ASSERT_TRUE(handle);
    // An unblocked signal raised here would run its handler before raise returns, so a flag still
    // 0 proves that it is being held.
    ASSERT_EQ(raise(SIGTERM), 0);
    EXPECT_EQ(TermSeen, 0) << "a signal came through while the file was pending";
    dropPendingFile(*handle);
    EXPECT_EQ(TermSeen, 1) << "the signal was lost";
    EXPECT_EQ(entries("OUT"), std::set<std::string>{"TARGET.TXT"});

    // Cleared again to tell a second, immediate delivery from the held one above.
    TermSeen = 0;
    ASSERT_EQ(raise(SIGTERM), 0);
    EXPECT_EQ(TermSeen, 1) << "signals still wait after the file was settled";
    // Signal dispositions belong to the whole process; later tests get the earlier one back.
    sigaction(SIGTERM, &saved, nullptr);
}

TEST_F(PendingFile, KorvexEndingDropsWhatIsPending) {
    plantTarget();
    // The block runs in a child process, so the test survives it and can inspect the files left on
    // disk. Exit code 9 marks a failed setup, which cannot pass for the expected 3.
    EXPECT_EXIT(
        {
            auto replacing = createPendingFile("C:\\OUT\\TARGET.TXT", PendingTarget::Replace);
            auto making = createPendingFile("C:\\OUT\\NEW.TXT", PendingTarget::New);
            if (!replacing || !making || !writeFile(*replacing, bytesOf("partial")))
                std::_Exit(9);
            endProcess(ExitStatus::KeysExhausted);
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_EQ(entries("OUT"), std::set<std::string>{"TARGET.TXT"});
    EXPECT_EQ(hostContent("OUT/TARGET.TXT"), "old content");
}

} // namespace
} // namespace platform::testing
