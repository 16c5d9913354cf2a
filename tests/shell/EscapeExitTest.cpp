// The Escape exit after a run on another drive, in a temporary pair of drives: the
// process ends on the start drive in the start directory, and the other drive is left
// in the start directory's path when it has one, else where the run left it.
#include "shell/Exits.hpp"

#include "console/KeyScriptBackend.hpp"
#include "platform/Drives.hpp"
#include "platform/Process.hpp"
#include "shell/StartLocation.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Where the exit handler in the ending process records what the other drive kept.
std::string OtherDriveRecord;

void recordOtherDrive() {
    std::ofstream out(OtherDriveRecord);
    out << platform::currentDrive().letter() << ' '
        << platform::currentDirectory(platform::DriveNumber::fromLetter('D')).value();
}

std::string contentsOf(const fs::path &path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

// C:\WORK is the start directory; the run left D: current in D:\DATA.
[[noreturn]] void escapeAfterRunOnDriveD(const fs::path &root, const fs::path &cwdFile) {
    platform::configureDrives({{'C', (root / "c").string()}, {'D', (root / "d").string()}});
    (void)platform::changeDirectory("C:\\WORK");
    (void)platform::selectDrive(platform::DriveNumber::fromLetter('D'));
    (void)platform::changeDirectory("D:\\DATA");
    shell::Start = shell::StartLocation{'C', "\\WORK"};
    (void)console::installNoKeyBackend("");
    platform::setCwdFile(cwdFile.string());
    platform::addExitHandler(recordOtherDrive);
    shell::escapeExit();
}

struct ExitCase {
    bool otherDriveHasStartPath;
    const char *otherDriveKeeps;
};

class EscapeExit : public testing::TestWithParam<ExitCase> {};

TEST_P(EscapeExit, EndsInTheStartDirectory) {
    const fs::path root =
        fs::temp_directory_path() / ("korvex-exit-" + std::to_string(::getpid()) + "-" +
                                     (GetParam().otherDriveHasStartPath ? "with" : "without"));
    fs::remove_all(root);
    fs::create_directories(root / "c" / "WORK");
    fs::create_directories(root / "d" / "DATA");
    if (GetParam().otherDriveHasStartPath)
        fs::create_directories(root / "d" / "WORK");
    const fs::path cwdFile = root / "cwd";
    OtherDriveRecord = (root / "other").string();

    EXPECT_EXIT(escapeAfterRunOnDriveD(root, cwdFile), testing::ExitedWithCode(0), "");

    EXPECT_EQ(contentsOf(cwdFile), (root / "c" / "WORK").string() + "\n");
    EXPECT_EQ(contentsOf(root / "other"), std::string("C ") + GetParam().otherDriveKeeps);
    fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(OtherDrive, EscapeExit,
                         testing::Values(ExitCase{true, "WORK"}, ExitCase{false, "DATA"}),
                         [](const auto &param) {
                             return std::string(param.param.otherDriveHasStartPath
                                                    ? "HasTheStartPath"
                                                    : "LacksTheStartPath");
                         });

} // namespace
