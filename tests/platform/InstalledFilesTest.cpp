// Korvex's own installed files: the DOS path under which a host file appears on the
// drive that maps it most closely, and the open by host path for an unmapped one.
#include "TempTree.hpp"

#include "platform/Files.hpp"
#include "platform/Process.hpp"

#include <filesystem>

namespace platform::testing {
namespace {

using InstalledFiles = TempTree;

TEST_F(InstalledFiles, AHostFileGetsTheDosPathOfTheClosestDrive) {
    plantFile("sub/Korvex.DOC", "% manual");
    plantFile("d/bin/Korvex.DOC", "% manual");
    plantFile("a long directory/Korvex.DOC", "% manual");
    mapDrives({{'D', "d"}});
    EXPECT_EQ(dosPathOfHostFile(path("sub/Korvex.DOC").string()), "C:\\SUB\\KORVEX.DOC");
    // D: maps a deeper directory than C:, so it names the file.
    EXPECT_EQ(dosPathOfHostFile(path("d/bin/Korvex.DOC").string()), "D:\\BIN\\KORVEX.DOC");
    // A long directory name appears under its alias, and the path opens the same file.
    const auto aliased = dosPathOfHostFile(path("a long directory/Korvex.DOC").string());
    ASSERT_TRUE(aliased);
    EXPECT_NE(aliased->find('~'), std::string::npos);
    EXPECT_EQ(*hostPath(*aliased), path("a long directory/Korvex.DOC").string());
}

TEST_F(InstalledFiles, NoDosPathForAMissingFileOrAnUnmappedDirectory) {
    plantFile("Korvex.DOC", "% manual");
    EXPECT_EQ(dosPathOfHostFile(path("KORVEX.DOC").string() + ".MISSING"), std::nullopt);
    EXPECT_EQ(dosPathOfHostFile(path("nowhere/Korvex.DOC").string()), std::nullopt);
    mapDrives({{'D', "d"}});
    configureDrives({{'D', path("d").string()}});
    EXPECT_EQ(dosPathOfHostFile(path("Korvex.DOC").string()), std::nullopt);
}

TEST_F(InstalledFiles, AnInstalledFileOpensByItsHostPathOnlyWhenRegular) {
    plantFile("Korvex.DOC", "% manual");
    makeDirectory("dir");
    const auto opened = openInstalledFile(path("Korvex.DOC").string());
    ASSERT_TRUE(opened);
    std::array<std::uint8_t, 16> buffer{};
    EXPECT_EQ(*readFile(*opened, buffer), 8u);
    EXPECT_TRUE(closeFile(*opened));
    const auto missing = openInstalledFile(path("NONE.DOC").string());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), DosError::FileNotFound);
    const auto directory = openInstalledFile(path("dir").string());
    ASSERT_FALSE(directory);
    EXPECT_EQ(directory.error(), DosError::AccessDenied);
}

TEST(InstallationDirectory, IsTheDirectoryOfTheRunningProgram) {
    const std::string directory = installationDirectory();
    ASSERT_FALSE(directory.empty());
    EXPECT_TRUE(
        std::filesystem::exists(std::filesystem::path(directory) / "korvex_platform_tests"));
}

} // namespace
} // namespace platform::testing
