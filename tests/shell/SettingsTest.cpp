// Korvex.INI: the validation and fallbacks of every value, processor values found
// again after hand-edited lines, and the file itself under a temporary configuration
// directory (created on first start, written whole, never re-created by a save), the
// old file in the drive's root read once, and nothing written by --print.
#include "shell/Settings.hpp"

#include "console/Colours.hpp"
#include "console/ProgramFlags.hpp"
#include "console/SettingsImage.hpp"
#include "platform/Drives.hpp"
#include "shell/StartLocation.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Checks the settings text in two layers. The value tests hand bytes straight to parseSettings,
// one of them passing the result on to putSettingsIntoImage. The SettingsFile tests run
// loadSettings and saveSettings against a temporary drive and configuration directory, then look
// at the files left there and at the console globals that loading sets. Those globals, the start
// location and the environment belong to the whole process, so the fixture prepares what its tests
// rely on. Within a test, the order of loads, saves and file changes is what is being tested.
std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// The width is given explicitly, so trailing blanks stay part of every comparison.
std::string processorText(const console::ProcessorCommand &command) {
    return std::string(command.data(), console::ProcessorWidth);
}

// The resize works both ways: a short value is filled up with blanks, a long one would be cut to
// the width.
std::string padded(std::string_view value) {
    std::string text(value);
    text.resize(console::ProcessorWidth, ' ');
    return text;
}

// A settings file as Korvex writes it, with a few values replaced.
std::string imageText(char bs, char hi, char fc, char mc = '0', char cc = '0') {
    // Each of these five lines takes 6 bytes, so together they fill offsets 0 to 29, with the
    // values at 3, 9, 15, 21 and 27.
    std::string text = std::string("BS=") + bs + "\r\nHi=" + hi + "\r\nFC=" + fc + "\r\nMC=" + mc +
                       "\r\nCC=" + cc + "\r\n";
    // With a 53-character value each line takes 4 + 53 + 2 = 59 bytes. Ten of them make 590, and
    // with the 30 bytes before and the 20 blanks after, the text comes to 640.
    for (int n = 0; n < 10; ++n)
        text += "ED" + std::to_string(n) + "=" + padded(n == 2 ? "DBASE" : "") + "\r\n";
    text += std::string(20, ' ');
    return text;
}

TEST(SettingsValues, SingleCharacterValuesFallBackWhenInvalid) {
    struct Case {
        char bs, hi, fc;
        std::size_t blockSize;
        console::HighlightMode highlight;
        int scheme;
    };
    using console::HighlightMode;
    // Digits 0 and 2 both give 32768, 1 and 3 both give 8192, and x falls back to 32768. A
    // lower-case b does not count as B and gives Foreground; schemes 7 and a fall back to 0.
    const Case cases[] = {
        {'0', 'F', '0', 32768, HighlightMode::Foreground, 0},
        {'1', 'B', '1', 8192, HighlightMode::Background, 1},
        {'2', 'b', '2', 32768, HighlightMode::Foreground, 2},
        {'3', 'F', '3', 8192, HighlightMode::Foreground, 3},
        {'4', 'x', '7', 16384, HighlightMode::Foreground, 0},
        {'x', 'B', 'a', 32768, HighlightMode::Background, 0},
    };
    for (const auto &c : cases) {
        // Menu digit 9 is invalid and catalogue digit 2 is valid, so the same text shows a
        // fallback to 0 and an accepted value.
        const auto bytes = bytesOf(imageText(c.bs, c.hi, c.fc, '9', '2'));
        const auto s = shell::parseSettings(bytes);
        EXPECT_EQ(s.blockSize, c.blockSize) << c.bs;
        // The digit is kept as read, even an x whose block size fell back.
        EXPECT_EQ(s.bufferDigit, c.bs);
        EXPECT_EQ(s.highlight, c.highlight) << c.hi;
        EXPECT_EQ(s.scheme, c.scheme) << c.fc;
        EXPECT_EQ(s.menuScheme, 0);
        EXPECT_EQ(s.catalogScheme, 2);
        EXPECT_EQ(processorText(s.processors[2]), padded("DBASE"));
        EXPECT_EQ(s.processors[2][console::ProcessorWidth], '\0');
    }
}

TEST(SettingsValues, PositionsBeyondTheBytesReadKeepTheirDefaults) {
    // The text stops after 8 bytes. The BS value at offset 3 is present, but the Hi value would
    // stand at offset 9, so it and everything later must come from the defaults.
    const auto s = shell::parseSettings(bytesOf("BS=1\r\nHi"));
    EXPECT_EQ(s.blockSize, 8192u);
    EXPECT_EQ(s.highlight, console::HighlightMode::Foreground);
    EXPECT_EQ(s.scheme, 0);
    for (const auto &p : s.processors)
        EXPECT_EQ(processorText(p), padded(""));
    const auto empty = shell::parseSettings({});
    EXPECT_EQ(empty.blockSize, 32768u);
    EXPECT_EQ(empty.bufferDigit, '0');
}

TEST(SettingsValues, ProcessorValuesAreCutAndFoundAgainAfterShortOnes) {
    // Seven characters more than a value holds: the excess must be dropped without shifting ED1
    // and the values after it.
    const std::string sixty(60, 'L');
    std::string text = "BS=0\r\nHi=F\r\nFC=0\r\nMC=0\r\nCC=0\r\n";
    text += "ED0=" + sixty + "\r\n";
    text += "ED1=C:\\BIN\\VI\r\n"; // 10 characters, hand-edited
    text += "ED2=" + padded("DBASE") + "\r\n";
    // The explicit length of 16 carries the zero byte into the string; without it the text would
    // end at NUL. The parser is expected to turn that byte into a blank.
    text += std::string("ED3=NUL\0INSIDE\r\n", 16);
    // The last value has no line ending, so the end of the text must close it; ED5 is absent
    // altogether and stays blank.
    text += "ED4=LAST";
    const auto s = shell::parseSettings(bytesOf(text));
    EXPECT_EQ(processorText(s.processors[0]), sixty.substr(0, 53));
    EXPECT_EQ(processorText(s.processors[1]), padded("C:\\BIN\\VI"));
    EXPECT_EQ(processorText(s.processors[2]), padded("DBASE"));
    EXPECT_EQ(processorText(s.processors[3]), padded("NUL INSIDE"));
    EXPECT_EQ(processorText(s.processors[4]), padded("LAST"));
    EXPECT_EQ(processorText(s.processors[5]), padded(""));
}

TEST(SettingsValues, ImageReceivesTheValuesInEffect) {
    // The two invalid values come out differently: the buffer digit x is written back as read,
    // while scheme 7 is written as the 0 that took its place.
    auto s = shell::parseSettings(bytesOf(imageText('x', 'B', '7')));
    s.processors[9] = s.processors[2];
    // Zero-filled so that a byte written past the end of a value would show in the last check.
    console::SettingsImageBytes image{};
    shell::putSettingsIntoImage(s, image);
    EXPECT_EQ(image[console::SettingsOffset::BufferSize], 'x');
    EXPECT_EQ(image[console::SettingsOffset::Highlight], 'B');
    EXPECT_EQ(image[console::SettingsOffset::FirstScheme], '0');
    const std::size_t p9 = console::SettingsOffset::processor(9);
    EXPECT_EQ(std::string(image.begin() + static_cast<std::ptrdiff_t>(p9),
                          image.begin() + static_cast<std::ptrdiff_t>(p9 + 53)),
              padded("DBASE"));
    EXPECT_EQ(image[p9 + 53], 0) << "the byte after the value is not the image's to touch";
}

class SettingsFile : public testing::Test {
protected:
    void SetUp() override {
        // Process number and test name keep runs side by side apart; leftovers under the same name
        // are removed next.
        root_ = fs::temp_directory_path() /
                ("korvex-settings-" + std::to_string(::getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(drive() / "SUB");
        platform::configureDrives({{'C', drive().string()}});
        // Several tests check afterwards that SUB is still the current directory, so loading and
        // saving must not leave the drive elsewhere.
        ASSERT_TRUE(platform::changeDirectory("C:\\SUB").ok());
        shell::Start.driveLetter = 'C';
        shell::Start.directory = "\\SUB";
        // Both variables must be recorded before the first setenv, or TearDown would restore the
        // test's own value.
        keepVariable("XDG_CONFIG_HOME");
        keepVariable("HOME");
        ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        console::PrintCatalog = false;
    }
    void TearDown() override {
        for (const auto &[name, value] : kept_) {
            // A variable that was unset is removed again, since set but empty is a different
            // state.
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        console::PrintCatalog = false;
        fs::remove_all(root_);
    }

    void keepVariable(const std::string &name) {
        // The text is copied because a later setenv may invalidate the pointer getenv returned.
        const char *value = std::getenv(name.c_str());
        kept_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    fs::path drive() const { return root_ / "drive"; }
    fs::path settingsFile() const { return root_ / "config" / "korvex" / "korvex.ini"; }
    fs::path existingFile() const {
        // An empty path stands for no file; contents() then fails to open it and yields an empty
        // string.
        return fs::exists(settingsFile()) ? settingsFile() : fs::path();
    }
    // The KORVEX.INI an earlier version kept in the root of the start drive.
    fs::path oldFile() const { return drive() / "KORVEX.INI"; }

    static std::string contentsOf(const fs::path &path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::string contents() const { return contentsOf(existingFile()); }
    static void writeFile(const fs::path &path, const std::string &text) {
        // An output stream creates no directories, so the parent has to exist first. Binary mode
        // keeps each CR LF as given.
        fs::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    void write(const std::string &text) const { writeFile(settingsFile(), text); }

    fs::path root_;
    std::vector<std::pair<std::string, std::optional<std::string>>> kept_;
};

TEST_F(SettingsFile, FirstStartCreatesTheBuiltInImage) {
    shell::loadSettings();
    ASSERT_FALSE(existingFile().empty()) << "the file and its directory are made";
    EXPECT_FALSE(fs::exists(oldFile())) << "nothing is written into the drive";
    const std::string text = contents();
    EXPECT_EQ(text.size(), 640u);
    EXPECT_EQ(text.substr(0, 30), "BS=0\r\nHi=F\r\nFC=0\r\nMC=0\r\nCC=0\r\n");
    EXPECT_EQ(text.substr(console::SettingsOffset::processor(2), 53), padded("DBASE"));
    EXPECT_EQ(console::ViewerBlockSize, 32768u);
    EXPECT_EQ(processorText(console::ProcessorTable[2]), padded("DBASE"));
    EXPECT_EQ(platform::currentDirectory(platform::currentDrive()).value(), "SUB");
}

TEST_F(SettingsFile, LoadedValuesComeIntoEffectAndSurviveASave) {
    write(imageText('1', 'B', '2'));
    shell::loadSettings();
    EXPECT_EQ(console::ViewerBlockSize, 8192u);
    EXPECT_EQ(console::Highlight, console::HighlightMode::Background);
    EXPECT_EQ(console::ColourScheme, 2);
    shell::saveSettings();
    const std::string text = contents();
    EXPECT_EQ(text.size(), 640u);
    EXPECT_EQ(text.substr(0, 12), "BS=1\r\nHi=B\r\n");
    EXPECT_EQ(text.substr(12, 6), "FC=2\r\n");
    EXPECT_EQ(platform::currentDirectory(platform::currentDrive()).value(), "SUB");
}

TEST_F(SettingsFile, SaveWritesNothingWhenTheFileIsGone) {
    shell::loadSettings();
    // The load above created the file, so a save that made it anew would be noticed.
    fs::remove(existingFile());
    shell::saveSettings();
    EXPECT_TRUE(existingFile().empty());
}

TEST_F(SettingsFile, AFileThatCannotBeOpenedIsNeverReplaced) {
    // Cut to 100 bytes, so that even a save of the same values would show as a longer file.
    const std::string handEdited = imageText('1', 'B', '2').substr(0, 100);
    write(handEdited);
    // Read permission alone refuses an ordinary user's attempt to open the file for writing.
    fs::permissions(existingFile(), fs::perms::owner_read | fs::perms::group_read);
    shell::loadSettings();
    shell::saveSettings();
    EXPECT_EQ(contents(), handEdited);
}

} // namespace

TEST_F(SettingsFile, AnOldFileInTheDriveRootIsReadOnceAndTheNextSaveWritesTheNewOne) {
    const std::string old = imageText('1', 'B', '2');
    // Planted before the first load, which would otherwise create the new file with the built-in
    // values.
    writeFile(oldFile(), old);
    shell::loadSettings();
    EXPECT_EQ(console::ViewerBlockSize, 8192u);
    EXPECT_EQ(console::ColourScheme, 2);
    EXPECT_TRUE(existingFile().empty()) << "reading makes no file";

    // Unlike a save after the new file was deleted, this one has to create it.
    shell::saveSettings();
    ASSERT_FALSE(existingFile().empty());
    EXPECT_EQ(contents().substr(0, 18), "BS=1\r\nHi=B\r\nFC=2\r\n");
    EXPECT_EQ(contentsOf(oldFile()), old) << "the old file is left as it was";

    // From now on the new file is the one read, whatever the old one says.
    writeFile(oldFile(), imageText('2', 'F', '3'));
    shell::loadSettings();
    // The old file now asks for 32768 and scheme 3, so 8192 and 2 can only come from the new file.
    EXPECT_EQ(console::ViewerBlockSize, 8192u);
    EXPECT_EQ(console::ColourScheme, 2);
    EXPECT_EQ(platform::currentDirectory(platform::currentDrive()).value(), "SUB");
}

TEST_F(SettingsFile, AnEmptyOrRelativeConfigurationVariableMeansTheHomeConfiguration) {
    // A relative directory would depend on where Korvex happens to be started.
    const std::string relative = "korvex-relative-config-" + std::to_string(::getpid());
    for (const std::string &value : {std::string(), relative}) {
        SCOPED_TRACE("XDG_CONFIG_HOME='" + value + "'");
        // Without this the second pass would find the file made by the first and prove nothing.
        fs::remove_all(root_ / "home");
        ::setenv("XDG_CONFIG_HOME", value.c_str(), 1);
        ::setenv("HOME", (root_ / "home").c_str(), 1);
        shell::loadSettings();
        EXPECT_EQ(shell::settingsFilePath(),
                  (root_ / "home" / ".config" / "korvex" / "korvex.ini").string());
        EXPECT_EQ(contentsOf(root_ / "home" / ".config" / "korvex" / "korvex.ini").size(), 640u);
        EXPECT_FALSE(fs::exists(relative));
        // Clears up after a failed expectation, as this path lies in the working directory,
        // outside root_.
        fs::remove_all(relative);
    }
}

TEST_F(SettingsFile, PrintingWritesNoSettingsAnywhere) {
    console::PrintCatalog = true;
    shell::loadSettings();
    shell::saveSettings();
    EXPECT_FALSE(fs::exists(root_ / "config")) << "not even the directory";
    EXPECT_FALSE(fs::exists(oldFile()));

    const std::string old = imageText('1', 'B', '2');
    writeFile(oldFile(), old);
    shell::loadSettings();
    // The built-in size is 32768, so 8192 shows that the old file was used.
    EXPECT_EQ(console::ViewerBlockSize, 8192u) << "the old file is still read";
    shell::saveSettings();
    EXPECT_FALSE(fs::exists(root_ / "config"));
    EXPECT_EQ(contentsOf(oldFile()), old);
}
