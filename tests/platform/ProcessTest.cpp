// The process services: clock, environment, character output, memory blocks, and the
// end of the process with its cwd file and exit handlers.
#include "TempTree.hpp"

#include "platform/Clock.hpp"
#include "platform/Memory.hpp"
#include "platform/Process.hpp"

#include <cstdlib>
#include <fstream>

namespace platform::testing {
namespace {

// Calls the process services directly and checks what they return or leave behind. Much of their
// state belongs to the process and not to a test: the clock stays fixed and COMSPEC stays set once
// a test has done so. The callbacks take no context argument, so they reach their test's data
// through the file-level pointers captured and handlerLog, which must be set before a callback can
// run. The tests that end the process do so in a child and read the evidence from files.
TEST(Clock, ParsesTheFixedTimeOption) {
    struct Case {
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {"2026-12-22T10:30:00", true},  {"2024-02-29T23:59:59", true},
        {"2023-02-29T10:00:00", false}, // not a leap year
        {"2026-13-01T10:00:00", false}, {"2026-12-22T24:00:00", false},
        {"1979-12-31T23:59:59", false}, // before the first DOS date
        {"2108-01-01T00:00:00", false}, {"2026-12-22 10:30:00", false},
        {"2026-12-22T10:30", false},    {"2026-1a-22T10:30:00", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(parseClockOption(c.text).has_value(), c.valid) << c.text;
    }
    // An odd second shows that the time is not rounded to the two-second steps of DOS file times.
    const auto fixed = parseClockOption("2026-12-22T10:30:07");
    ASSERT_TRUE(fixed);
    fixClock(*fixed);
    EXPECT_EQ(getDate().year, 2026);
    EXPECT_EQ(getDate().month, 12);
    EXPECT_EQ(getDate().day, 22);
    EXPECT_EQ(getTime().hours, 10);
    EXPECT_EQ(getTime().minutes, 30);
    EXPECT_EQ(getTime().seconds, 7);
}

TEST(Environment, ComspecNamesKorvexsOwnInterpreter) {
    ASSERT_EQ(setenv("COMSPEC", "/host/shell", 1), 0);
    ASSERT_EQ(setenv("KORVEX_TEST_VALUE", "kept", 1), 0);
    setComspec("C:\\KORVEX\\COMMAND.COM");
    EXPECT_EQ(environmentValue("COMSPEC"), "C:\\KORVEX\\COMMAND.COM");
    EXPECT_EQ(environmentValue("KORVEX_TEST_VALUE"), "kept");
    EXPECT_EQ(environmentValue("KORVEX_TEST"), ""); // a prefix is not a name
    int comspecs = 0;
    // rfind with position 0 matches only at the start of an entry. The count catches a list that
    // holds the host's COMSPEC beside Korvex's own.
    for (const std::string &entry : environment()) {
        comspecs += entry.rfind("COMSPEC=", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(comspecs, 1);
}

std::string *captured = nullptr;
void captureCharacter(std::uint8_t c) {
    captured->push_back(static_cast<char>(c));
}

TEST(CharacterOutput, GoesToTheInstalledSinkWhole) {
    std::string text;
    captured = &text;
    writeString("dropped"); // no sink yet in this process: nothing happens
    setCharacterSink(captureCharacter);
    // The DOS print-string call stops at "$"; this text must pass through it.
    writeString("PRICE$$.TXT costs $5\r\n");
    writeCharacter(7);
    // Removed while text is still alive, since the sink writes through a pointer to it.
    setCharacterSink(nullptr);
    EXPECT_EQ(text, "PRICE$$.TXT costs $5\r\n\a");
    captured = nullptr;
}

TEST(MemoryBlocks, AreZeroFilledParagraphs) {
    auto block = allocateParagraphs(2048 / 16);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->size(), 2048U);
    for (std::uint8_t byte : block->bytes()) {
        ASSERT_EQ(byte, 0);
    }
    // With a 64-bit size_t this is 2^61 - 1 paragraphs, or 2^65 - 16 bytes, more than size_t can
    // hold; it must come back as an error.
    EXPECT_EQ(allocateParagraphs(std::size_t(-1) / 8).error(), DosError::NotEnoughMemory);
    EXPECT_TRUE(shrinkProgramBlock(0x3000));
}

using EndOfProcess = TempTree;

std::string *handlerLog = nullptr;
// Runs in the child, whose memory the test cannot see, hence a file. The temporary stream closes
// at the end of the statement, so the text is written out before the next handler starts.
void firstHandler() {
    std::ofstream(*handlerLog, std::ios::app) << "first;";
}
void secondHandler() {
    std::ofstream(*handlerLog, std::ios::app) << "second;";
}

TEST_F(EndOfProcess, WritesTheCwdFileThenRunsTheHandlersNewestFirst) {
    makeDirectory("work dir/sub");
    const std::string cwdFile = path("cwd").string();
    const std::string out = path("out").string();
    std::string log = path("log").string();
    handlerLog = &log;
    EXPECT_EXIT(
        {
            ASSERT_NE(std::freopen(out.c_str(), "w", stdout), nullptr);
            ASSERT_TRUE(changeDirectory("C:\\WORK DIR\\SUB"));
            setCwdFile(cwdFile);
            addExitHandler(firstHandler);
            addExitHandler(secondHandler);
            std::printf("buffered");
            endProcess(ExitStatus::Normal);
        },
        ::testing::ExitedWithCode(0), "");
    // The directory was entered by its uppercase DOS path, but the file holds the host path in its
    // own case, ended by a newline.
    EXPECT_EQ(hostContent("cwd"), path("work dir/sub").string() + "\n");
    EXPECT_EQ(hostContent("log"), "second;first;");
    EXPECT_EQ(hostContent("out"), "buffered"); // standard output was flushed
}

// The cwd file is set just as for a normal ending; only the status differs, and it becomes exit
// code 3.
TEST_F(EndOfProcess, OnlyTheNormalEndingWritesTheCwdFile) {
    const std::string cwdFile = path("cwd").string();
    EXPECT_EXIT(
        {
            setCwdFile(cwdFile);
            endProcess(ExitStatus::KeysExhausted);
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_FALSE(exists("cwd"));
}

} // namespace
} // namespace platform::testing
