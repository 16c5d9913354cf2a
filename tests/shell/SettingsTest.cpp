// Korvex.INI: the validation and fallbacks of every value, processor values found
// again after hand-edited lines, and the file itself in a temporary drive (created on
// first start, written whole, never re-created by a save).
#include "shell/Settings.hpp"

#include "console/Colours.hpp"
#include "console/SettingsImage.hpp"
#include "platform/Drives.hpp"
#include "shell/StartLocation.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

std::string processorText(const console::ProcessorCommand &command) {
    return std::string(command.data(), console::ProcessorWidth);
}

std::string padded(std::string_view value) {
    std::string text(value);
    text.resize(console::ProcessorWidth, ' ');
    return text;
}

// A settings file as Korvex writes it, with a few values replaced.
std::string imageText(char bs, char hi, char fc, char mc = '0', char cc = '0') {
    std::string text = std::string("BS=") + bs + "\r\nHi=" + hi + "\r\nFC=" + fc + "\r\nMC=" + mc +
                       "\r\nCC=" + cc + "\r\n";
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
    const Case cases[] = {
        {'0', 'F', '0', 32768, HighlightMode::Foreground, 0},
        {'1', 'B', '1', 8192, HighlightMode::Background, 1},
        {'2', 'b', '2', 32768, HighlightMode::Foreground, 2},
        {'3', 'F', '3', 8192, HighlightMode::Foreground, 3},
        {'4', 'x', '7', 16384, HighlightMode::Foreground, 0},
        {'x', 'B', 'a', 32768, HighlightMode::Background, 0},
    };
    for (const auto &c : cases) {
        const auto bytes = bytesOf(imageText(c.bs, c.hi, c.fc, '9', '2'));
        const auto s = shell::parseSettings(bytes);
        EXPECT_EQ(s.blockSize, c.blockSize) << c.bs;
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
    const std::string sixty(60, 'L');
    std::string text = "BS=0\r\nHi=F\r\nFC=0\r\nMC=0\r\nCC=0\r\n";
    text += "ED0=" + sixty + "\r\n";
    text += "ED1=C:\\BIN\\VI\r\n"; // 10 characters, hand-edited
    text += "ED2=" + padded("DBASE") + "\r\n";
    text += std::string("ED3=NUL\0INSIDE\r\n", 16);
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
    auto s = shell::parseSettings(bytesOf(imageText('x', 'B', '7')));
    s.processors[9] = s.processors[2];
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
        root_ = fs::temp_directory_path() /
                ("korvex-settings-" + std::to_string(::getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "SUB");
        platform::configureDrives({{'C', root_.string()}});
        ASSERT_TRUE(platform::changeDirectory("C:\\SUB").ok());
        shell::Start.driveLetter = 'C';
        shell::Start.directory = "\\SUB";
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path existingFile() const {
        for (const auto &entry : fs::directory_iterator(root_)) {
            std::string name = entry.path().filename().string();
            for (auto &c : name)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (name == "KORVEX.INI")
                return entry.path();
        }
        return {};
    }
    std::string contents() const {
        std::ifstream in(existingFile(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void write(const std::string &text) const {
        std::ofstream out(root_ / "Korvex.INI", std::ios::binary);
        out << text;
    }

    fs::path root_;
};

TEST_F(SettingsFile, FirstStartCreatesTheBuiltInImage) {
    shell::loadSettings();
    ASSERT_FALSE(existingFile().empty());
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
    fs::remove(existingFile());
    shell::saveSettings();
    EXPECT_TRUE(existingFile().empty());
}

TEST_F(SettingsFile, AFileThatCannotBeOpenedIsNeverReplaced) {
    const std::string handEdited = imageText('1', 'B', '2').substr(0, 100);
    write(handEdited);
    fs::permissions(existingFile(), fs::perms::owner_read | fs::perms::group_read);
    shell::loadSettings();
    shell::saveSettings();
    EXPECT_EQ(contents(), handEdited);
}

} // namespace
