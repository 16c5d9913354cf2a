// The messages of a launch that does not happen: no COMSPEC, a COMSPEC too long, an
// interpreter that cannot be run, a command and path that do not fit. Each is written
// on the screen and waits for a key, so that the repaint after it cannot wipe it
// unread; a blank entry launches nothing and asks for nothing.
#include "catalog/BrowserState.hpp"
#include "catalog/Processors.hpp"
#include "console/Screen.hpp"
#include "console/SettingsImage.hpp"
#include "console/SilentBackend.hpp"
#include "platform/Process.hpp"

#include <gtest/gtest.h>

#include <string>

namespace catalog {
namespace {

// Hands out one key per read, and counts them.
class CountingKeys final : public console::testing::SilentBackend {
public:
    explicit CountingKeys(int &reads) : reads_(reads) {}
    std::optional<console::KeyCode> nextKey(console::KeyWait, std::chrono::milliseconds) override {
        ++reads_;
        return console::KeyCode{'x', 0};
    }

private:
    int &reads_;
};

std::string screenText() {
    std::string text;
    for (const console::Cell &cell : console::Screen::cells())
        text.push_back(static_cast<char>(cell.character));
    return text;
}

std::string rowText(int row) {
    return screenText().substr(static_cast<std::size_t>(row) * 80, 80);
}

class ProcessorLaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        console::installBackend(std::make_unique<CountingKeys>(reads));
        console::Screen::reset();
        setEntry(0, "PROG /OPTION");
        setCurrentFilePath("C:\\SRC\\A.TXT");
    }
    void TearDown() override {
        setEntry(0, "");
        console::installBackend(nullptr);
    }
    static void setEntry(std::size_t n, const std::string &text) {
        console::ProcessorCommand &entry = console::ProcessorTable[n];
        entry.fill(' ');
        std::copy(text.begin(), text.end(), entry.begin());
        entry[console::ProcessorWidth] = '\0';
    }
    int reads = 0;
};

// One test, in order: COMSPEC can be set but not taken away again.
TEST_F(ProcessorLaunchTest, MessagesWaitForAKey) {
    launchProcessor(0);
    EXPECT_NE(screenText().find("A COMSPEC environment variable could not be located"),
              std::string::npos);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(console::Screen::cursorShape(), console::CursorShape::Hidden);

    console::Screen::reset();
    platform::setComspec(std::string(80, 'X'));
    launchProcessor(0);
    EXPECT_NE(screenText().find("The COMSPEC environment variable was too long"),
              std::string::npos);
    EXPECT_EQ(reads, 2);

    console::Screen::reset();
    platform::setComspec("C:\\OTHER.COM");
    launchProcessor(0);
    EXPECT_NE(screenText().find("Error during EDIT function: 2 (file not found)"),
              std::string::npos);
    EXPECT_EQ(reads, 3);
}

TEST_F(ProcessorLaunchTest, BlankEntryLaunchesNothingAndAsksNothing) {
    setEntry(4, "");
    const std::string before = screenText();
    launchProcessor(4);
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(screenText(), before);
}

TEST_F(ProcessorLaunchTest, CommandAndPathThatDoNotFitShowAnAlert) {
    setEntry(0, std::string(40, 'P'));
    setCurrentFilePath("C:\\" + std::string(40, 'D') + "\\A.TXT");
    launchProcessor(0);
    EXPECT_EQ(rowText(24).rfind(" Path too long for this processor", 0), 0u);
    EXPECT_EQ(console::Screen::cellAt(console::Row{24}, console::Column{0}).attribute, 0x4F);
    EXPECT_EQ(reads, 1);
}

} // namespace
} // namespace catalog
