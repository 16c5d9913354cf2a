// Drives, current directories and the resolution of DOS paths over a real tree.
#include "SearchHelpers.hpp"
#include "TempTree.hpp"

#include "platform/Drives.hpp"
#include "platform/PathResolution.hpp"

#include <chrono>
#include <filesystem>
#include <optional>

namespace platform::testing {
namespace {

using Drives = TempTree;

// The host path of the current directory once the path is resolved from the root again.
std::string currentHostPathAfterResolving(const std::string &dosPath) {
    if (!changeDirectory(dosPath))
        return "<error>";
    return currentHostPath(DriveNumber::fromLetter(dosPath[0]));
}

std::string currentOf(char letter) {
    auto directory = currentDirectory(DriveNumber::fromLetter(letter));
    return directory ? *directory : "<error>";
}

TEST_F(Drives, DotDotNeverClimbsAboveTheRoot) {
    makeDirectory("SUB/DEEP");
    ASSERT_TRUE(changeDirectory(".."));
    EXPECT_EQ(currentOf('C'), "");
    ASSERT_TRUE(changeDirectory("C:\\..\\..\\SUB\\..\\..\\SUB\\DEEP"));
    EXPECT_EQ(currentOf('C'), "SUB\\DEEP");
    ASSERT_TRUE(changeDirectory("..\\..\\..\\.."));
    EXPECT_EQ(currentOf('C'), "");
    EXPECT_EQ(*hostPath("C:\\..\\X.TXT"), (root_ / "X.TXT").string());
}

TEST_F(Drives, ADirectoryDeeperThan64CharactersIsRefused) {
    // Seven levels of eight characters plus separators: 62 characters, then 71.
    std::string dos;
    std::string host;
    for (int level = 0; level < 8; ++level) {
        const std::string name = "LEVEL00" + std::to_string(level);
        dos += (dos.empty() ? "" : "\\") + name;
        host += (host.empty() ? "" : "/") + name;
    }
    makeDirectory(host);
    const std::string within = dos.substr(0, 62);
    ASSERT_TRUE(changeDirectory("C:\\" + within));
    EXPECT_EQ(currentOf('C'), within);
    const Status deeper = changeDirectory("C:\\" + dos);
    ASSERT_FALSE(deeper);
    EXPECT_EQ(deeper.error(), DosError::PathNotFound);
    EXPECT_EQ(currentOf('C'), within); // unchanged
    // Files inside it still have their host paths.
    EXPECT_TRUE(hostPath("C:\\" + dos + "\\X.TXT"));
}

TEST_F(Drives, ALongRealNameResolvesAndTheCurrentDirectoryShowsItsAlias) {
    makeDirectory("projects-archive/src");
    ASSERT_TRUE(changeDirectory("C:\\PROJECTS-ARCHIVE\\SRC"));
    const std::string current = currentOf('C');
    EXPECT_EQ(current.rfind("PROJ~", 0), 0U);
    EXPECT_EQ(current.substr(current.size() - 4), "\\SRC");
    EXPECT_EQ(currentHostDirectory(), (root_ / "projects-archive/src").string());
    // The alias leads to the same place.
    ASSERT_TRUE(changeDirectory("\\"));
    ASSERT_TRUE(changeDirectory(current));
    EXPECT_EQ(currentHostDirectory(), (root_ / "projects-archive/src").string());
}

TEST_F(Drives, AnAmbiguousLongNameIsNotFound) {
    makeDirectory("Long-Name-Here");
    makeDirectory("long-name-here");
    makeDirectory("Only-Once");
    EXPECT_EQ(changeDirectory("C:\\LONG-NAME-HERE").error(), DosError::PathNotFound);
    EXPECT_EQ(hostPath("C:\\LONG-NAME-HERE\\X").error(), DosError::PathNotFound);
    EXPECT_TRUE(changeDirectory("C:\\ONLY-ONCE"));
}

TEST_F(Drives, MissingDirectoriesAndFilesGiveTheirCodes) {
    makeDirectory("SRC");
    plantFile("SRC/FILE.TXT");
    EXPECT_EQ(changeDirectory("C:\\NOPE").error(), DosError::PathNotFound);
    EXPECT_EQ(changeDirectory("C:\\SRC\\FILE.TXT").error(), DosError::PathNotFound);
    EXPECT_EQ(hostPath("C:\\NOPE\\X.TXT").error(), DosError::PathNotFound);
    EXPECT_EQ(changeDirectory("Q:\\").error(), DosError::PathNotFound);
    // A missing last component is named as it would be created.
    EXPECT_EQ(*hostPath("C:\\src\\new.txt"), (root_ / "SRC/NEW.TXT").string());
    EXPECT_EQ(*hostPath("C:\\SRC\\file.txt"), (root_ / "SRC/FILE.TXT").string());
    EXPECT_EQ(*hostPath("C:\\SRC\\Longer-Name.Text"), (root_ / "SRC/Longer-Name.Text").string());
    // Wildcards never name a file.
    EXPECT_EQ(hostPath("C:\\SRC\\*.TXT").error(), DosError::PathNotFound);
}

TEST_F(Drives, ADirectoryRemovedAMomentAgoIsNeverMadeCurrent) {
    // Each directory was just read, as a walk or a catalog leaves them; then another
    // program removes it (or replaces it with a file) and Korvex is asked to go there.
    for (const bool replacedByFile : {false, true}) {
        makeDirectory("GONE/DEEP");
        plantFile("GONE/DEEP/A.TXT");
        // Changed long ago: their snapshots are not read again for being just changed.
        for (const char *changed : {"", "GONE", "GONE/DEEP"}) {
            std::filesystem::last_write_time(path(changed),
                                             std::filesystem::file_time_type::clock::now() -
                                                 std::chrono::hours(1));
        }
        ASSERT_TRUE(changeDirectory("C:\\GONE\\DEEP"));
        ASSERT_TRUE(changeDirectory("C:\\"));
        std::filesystem::remove_all(path("GONE"));
        if (replacedByFile) {
            plantFile("GONE");
        }
        EXPECT_EQ(changeDirectory("C:\\GONE\\DEEP").error(), DosError::PathNotFound);
        EXPECT_EQ(changeDirectory("C:\\GONE").error(), DosError::PathNotFound);
        EXPECT_EQ(currentOf('C'), "");
        std::filesystem::remove_all(path("GONE"));
    }
}

// A walk goes down into a child by its name and back by the parent's full path: the way
// back is the directory it left, the same as the path resolved anew.
TEST_F(Drives, TheWayBackFromAChildIsTheDirectoryLeftUntilTheTreeMayHaveChanged) {
    makeDirectory("TOP/CHILD");
    makeDirectory("TOP/OTHER");
    for (const char *changed : {"", "TOP", "TOP/CHILD"}) {
        std::filesystem::last_write_time(
            path(changed), std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    }
    ASSERT_TRUE(changeDirectory("C:\\TOP", DirectoryCheck::Listed));
    ASSERT_TRUE(changeDirectory("CHILD", DirectoryCheck::Listed));
    EXPECT_EQ(currentOf('C'), "TOP\\CHILD");
    ASSERT_TRUE(changeDirectory("C:\\TOP", DirectoryCheck::Listed));
    EXPECT_EQ(currentOf('C'), "TOP");
    EXPECT_EQ(currentHostPath(DriveNumber::fromLetter('C')), path("TOP").string());
    // A path that is not the way back is resolved as always.
    ASSERT_TRUE(changeDirectory("CHILD", DirectoryCheck::Listed));
    ASSERT_TRUE(changeDirectory("C:\\TOP\\OTHER", DirectoryCheck::Listed));
    EXPECT_EQ(currentOf('C'), "TOP\\OTHER");
    // Two levels down and back up, each step the way back.
    ASSERT_TRUE(changeDirectory("C:\\", DirectoryCheck::Listed));
    ASSERT_TRUE(changeDirectory("TOP", DirectoryCheck::Listed));
    ASSERT_TRUE(changeDirectory("CHILD", DirectoryCheck::Listed));
    ASSERT_TRUE(changeDirectory("C:\\TOP", DirectoryCheck::Listed));
    ASSERT_TRUE(changeDirectory("C:\\", DirectoryCheck::Listed));
    EXPECT_EQ(currentOf('C'), "");
    const std::string wayBack = currentHostPath(DriveNumber::fromLetter('C'));
    EXPECT_EQ(wayBack, currentHostPathAfterResolving("C:\\"));
}

// A walk enters each child by its name from where it stands: the location grows in place
// as a path resolved anew would give it (a long name by its alias too); a child that is
// missing, not a directory, or past the longest DOS path leaves the current directory
// as it was.
TEST_F(Drives, AChildEnteredByItsNameIsTheDirectoryResolvedAnewOrNothingChanges) {
    makeDirectory("TOP/A Long Child Name");
    plantFile("TOP/FILE.TXT");
    std::string deep = "TOP";
    for (int i = 0; i < 6; ++i)
        deep += "/DIR" + std::to_string(i) + "XXXX";
    makeDirectory(deep + "/LASTNAME");
    ASSERT_TRUE(changeDirectory("C:\\TOP", DirectoryCheck::Listed));
    std::optional<std::string> alias;
    for (const std::string &name : namesOf(listAll("C:\\TOP\\*.*", 0x10)))
        if (name.find('~') != std::string::npos)
            alias = name;
    ASSERT_TRUE(alias);
    ASSERT_TRUE(changeDirectory(*alias, DirectoryCheck::Listed));
    EXPECT_EQ(currentOf('C'), "TOP\\" + *alias);
    EXPECT_EQ(currentHostPath(DriveNumber::fromLetter('C')),
              path("TOP/A Long Child Name").string());
    EXPECT_EQ(currentHostPath(DriveNumber::fromLetter('C')),
              currentHostPathAfterResolving("C:\\TOP\\" + *alias));
    ASSERT_TRUE(changeDirectory("C:\\TOP", DirectoryCheck::Listed));
    for (const char *refused : {"MISSING", "FILE.TXT"}) {
        EXPECT_EQ(changeDirectory(refused, DirectoryCheck::Listed).error(), DosError::PathNotFound)
            << refused;
        EXPECT_EQ(currentOf('C'), "TOP") << refused;
        EXPECT_EQ(currentHostPath(DriveNumber::fromLetter('C')), path("TOP").string()) << refused;
    }
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(changeDirectory("DIR" + std::to_string(i) + "XXXX", DirectoryCheck::Listed));
    const std::string deepest = currentOf('C');
    ASSERT_EQ(deepest.size(), 3U + 6U * 9U); // LASTNAME would take it to 66, past 64
    EXPECT_EQ(changeDirectory("LASTNAME", DirectoryCheck::Listed).error(), DosError::PathNotFound);
    EXPECT_EQ(currentOf('C'), deepest);
    EXPECT_EQ(currentHostPath(DriveNumber::fromLetter('C')), path(deep).string());
}

TEST_F(Drives, NoTypedNameReachesOutsideTheDriveOrSplitsIntoHostComponents) {
    makeDirectory("SUB");
    struct Case {
        std::string typed;
        DosError error;
    };
    const Case cases[] = {
        {"C:\\..\\..\\ETC\\PASSWD", DosError::PathNotFound}, // ".." stops at the root
        {"C:\\SUB/../../X", DosError::PathNotFound},
        {"C:\\SUB\\A/B", DosError::PathNotFound},
        {std::string("C:\\SUB\\A\0B", 10), DosError::PathNotFound},
        {"C:\\SUB\\\x82T\x82.TXT", DosError::PathNotFound}, // not ASCII: not created
        {"C:\\SUB\\A:B", DosError::PathNotFound},
    };
    for (const Case &c : cases) {
        const auto host = hostPath(c.typed);
        ASSERT_FALSE(host) << c.typed << " -> " << *host;
        EXPECT_EQ(host.error(), c.error) << c.typed;
    }
    EXPECT_EQ(*hostPath("C:\\..\\..\\SUB\\X.TXT"), path("SUB/X.TXT").string());
}

TEST_F(Drives, EachDriveKeepsItsOwnCurrentDirectory) {
    mapDrives({{'D', "d"}});
    makeDirectory("d/DATA");
    makeDirectory("WORK");
    ASSERT_TRUE(changeDirectory("C:\\WORK"));
    ASSERT_TRUE(changeDirectory("D:DATA")); // relative to D:'s current directory
    EXPECT_EQ(currentOf('C'), "WORK");
    EXPECT_EQ(currentOf('D'), "DATA");
    EXPECT_EQ(currentDrive(), DriveNumber::fromLetter('C'));
    EXPECT_EQ(*hostPath("D:X.TXT"), (root_ / "d/DATA/X.TXT").string());
    EXPECT_EQ(driveOfPath("d:\\x"), DriveNumber::fromLetter('D'));
    EXPECT_EQ(driveOfPath("\\x"), DriveNumber::fromLetter('C'));

    // An unmapped letter leaves the current drive as it was.
    EXPECT_EQ(selectDrive(DriveNumber::fromLetter('Q')).error(), DosError::InvalidDrive);
    EXPECT_EQ(currentDrive(), DriveNumber::fromLetter('C'));
    ASSERT_TRUE(selectDrive(DriveNumber::fromLetter('D')));
    EXPECT_EQ(currentHostDirectory(), (root_ / "d/DATA").string());
    EXPECT_FALSE(isDriveMapped(DriveNumber::fromLetter('Q')));
    EXPECT_EQ(currentDirectory(DriveNumber::fromLetter('Q')).error(), DosError::InvalidDrive);
}

// Runs locateStartDirectory with the process in a host directory, and goes back.
Status locateFrom(const std::filesystem::path &directory) {
    const auto saved = std::filesystem::current_path();
    std::filesystem::current_path(directory);
    const Status located = locateStartDirectory();
    std::filesystem::current_path(saved);
    return located;
}

TEST_F(Drives, TheStartDirectoryIsOnTheDriveWithTheLongestRoot) {
    mapDrives({{'D', "d"}});
    makeDirectory("d/projects-archive/x");
    ASSERT_TRUE(locateFrom(path("d/projects-archive/x")));
    EXPECT_EQ(currentDrive(), DriveNumber::fromLetter('D'));
    const std::string start = currentOf('D');
    EXPECT_EQ(start.rfind("PROJ~", 0), 0U);
    EXPECT_EQ(start.substr(start.size() - 2), "\\X");
    EXPECT_EQ(currentHostDirectory(), path("d/projects-archive/x").string());

    ASSERT_TRUE(locateFrom(root_));
    EXPECT_EQ(currentDrive(), DriveNumber::fromLetter('C'));
    EXPECT_EQ(currentOf('C'), "");
}

TEST_F(Drives, NoDriveHoldingTheWorkingDirectoryFails) {
    configureDrives({{'C', (root_ / "elsewhere").string()}});
    makeDirectory("elsewhere");
    makeDirectory("elsewhere-not");
    EXPECT_FALSE(locateFrom(root_));
    EXPECT_FALSE(locateFrom(path("elsewhere-not"))); // a prefix, but not of whole names
}

TEST_F(Drives, AStartDirectoryDeeperThan64CharactersFails) {
    const std::string deep =
        "AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF/GGGGGGGG/HHHHHHHH";
    makeDirectory(deep);
    EXPECT_FALSE(locateFrom(path(deep)));
}

TEST(DriveOptions, ParseLetterAndPath) {
    const auto d = parseDriveOption("d:=/tmp/data");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->letter, 'D');
    EXPECT_EQ(d->hostRoot, "/tmp/data");
    EXPECT_FALSE(parseDriveOption("D=/tmp"));
    EXPECT_FALSE(parseDriveOption("D:/tmp"));
    EXPECT_FALSE(parseDriveOption("D:="));
    EXPECT_FALSE(parseDriveOption("1:=/tmp"));
    const auto relative = parseDriveOption("E:=sub");
    ASSERT_TRUE(relative);
    EXPECT_EQ(relative->hostRoot.front(), '/');
}

TEST(DriveOptions, TheDefaultTableIsHomeAndTheHostRoot) {
    const auto drives = defaultDriveTable();
    ASSERT_EQ(drives.size(), 2U);
    EXPECT_EQ(drives[0].letter, 'C');
    EXPECT_EQ(drives[1].letter, 'Z');
    EXPECT_EQ(drives[1].hostRoot, "/");
}

} // namespace
} // namespace platform::testing
