/*
 * Checks that keys written down as a text script can take the place of a person at the keyboard. A
 * script is parsed into steps, a backend hands the key steps to Keyboard, and the snap steps in
 * between write numbered screens to a dump file. The parser tests stop at the step list or the
 * error text, while the play tests install a backend first and then read keys, watching the dump
 * count and the action run when the keys are used up. The last tests pin the dump format byte by
 * byte and let a script run out in a child process.
 */
#include "ConsoleFixture.hpp"

#include "console/KeyScript.hpp"
#include "console/KeyScriptBackend.hpp"
#include "console/ScreenDump.hpp"
#include "platform/Clock.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace console {
namespace {

// The character comes first, then the scan code; a character of 0 stands for a key that types
// nothing.
ScriptStep key(std::uint8_t character, std::uint8_t scan) {
    return ScriptStep{ScriptStepKind::Key, KeyCode{character, scan}};
}
// The key code stays empty, so a parsed directive equals this step only if the parser leaves its
// key empty too.
ScriptStep directive(ScriptStepKind kind) {
    return ScriptStep{kind, {}};
}

TEST(KeyScriptParser, EveryTokenKind) {
    struct Case {
        const char *script;
        std::vector<ScriptStep> steps;
    };
    // A repeat is unrolled into single steps, and on a text it repeats the whole text: "ab"*2
    // gives a b a b. Tab and S-Tab share scan code 0x0F and differ only in the character, as do
    // small and capital letters. A # starts a comment even right behind a token, but inside quotes
    // it is an ordinary character.
    const Case cases[] = {
        {"Enter Esc Tab S-Tab BS Space C-T Quote",
         {key(13, 0x1C), key(27, 0x01), key(9, 0x0F), key(0, 0x0F), key(8, 0x0E), key(32, 0x39),
          key(20, 0x14), key('"', 0x28)}},
        {"F1 F5 F10 C-F7 A-F5 A-P",
         {key(0, 0x3B), key(0, 0x3F), key(0, 0x44), key(0, 0x64), key(0, 0x6C), key(0, 0x19)}},
        {"Up Down Left Right Home End PgUp PgDn Ins Del C-Left C-Right",
         {key(0, 0x48), key(0, 0x50), key(0, 0x4B), key(0, 0x4D), key(0, 0x47), key(0, 0x4F),
          key(0, 0x49), key(0, 0x51), key(0, 0x52), key(0, 0x53), key(0, 0x73), key(0, 0x74)}},
        {"key:00:3a key:E1:0", {key(0, 0x3A), key(0xE1, 0x00)}},
        {"\"aZ1\"", {key('a', 0x1E), key('Z', 0x2C), key('1', 0x02)}},
        {"\"C:\\X<Y>\"",
         {key('C', 0x2E), key(':', 0x27), key('\\', 0x2B), key('X', 0x2D), key('<', 0x33),
          key('Y', 0x15), key('>', 0x34)}},
        {"\"a b#\"", {key('a', 0x1E), key(' ', 0x39), key('b', 0x30), key('#', 0x04)}},
        {"\"\xC3\x87\"", {key(0x80, 0)}}, // typed through the code page
        {"snap wait idle",
         {directive(ScriptStepKind::Snap), directive(ScriptStepKind::Wait),
          directive(ScriptStepKind::Idle)}},
        {"Down*3 \"ab\"*2 snap*2",
         {key(0, 0x50), key(0, 0x50), key(0, 0x50), key('a', 0x1E), key('b', 0x30), key('a', 0x1E),
          key('b', 0x30), directive(ScriptStepKind::Snap), directive(ScriptStepKind::Snap)}},
        {"# a comment\nF5 # after a key\n  Esc#no blank before\n", {key(0, 0x3F), key(27, 1)}},
        {"", {}},
        {"\"\"", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script);
        const ParsedKeyScript parsed = parseKeyScript(c.script);
        EXPECT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.steps, c.steps);
    }
}

TEST(KeyScriptParser, MalformedScriptsNameTheirLine) {
    struct Case {
        const char *script;
        const char *error;
    };
    const Case cases[] = {
        {"Enter\nEnterr", "key script line 2: unknown token 'Enterr'"},
        {"enter", "key script line 1: unknown token 'enter'"},
        {"\"abc", "key script line 1: a text has no closing quote on its line"},
        {"\"abc\ndef\"", "key script line 1: a text has no closing quote on its line"},
        {"Down*0", "key script line 1: bad repeat count '0' after Down"},
        {"Down*x", "key script line 1: bad repeat count 'x' after Down"},
        {"Down*", "key script line 1: bad repeat count '' after Down"},
        {"\n\n\"a\"b", "key script line 3: unexpected 'b' after \"a\""},
        {"key:100:00", "key script line 1: unknown token 'key:100:00'"},
        {"key:0g:00", "key script line 1: unknown token 'key:0g:00'"},
        {"key:41", "key script line 1: unknown token 'key:41'"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(parseKeyScript(c.script).error, c.error);
    }
}

// Plays a parsed script through the real keyboard; dumps go to a temporary file.
class KeyScriptPlay : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        // The process id keeps test processes that run at the same time from sharing a file. An
        // old file of that name is removed before the dump file is created, so dumpText sees only
        // this test's screens.
        path_ = (std::filesystem::temp_directory_path() /
                 ("korvex-dumps-" + std::to_string(::getpid()) + ".txt"))
                    .string();
        std::filesystem::remove(path_);
        dumps_ = std::make_unique<ScreenDumpFile>(path_);
    }
    void TearDown() override {
        // Must come first: it replaces the script backend, which holds a bare pointer to dumps_
        // and a callback into this fixture, before the members are destroyed.
        ConsoleTest::TearDown();
        std::filesystem::remove(path_);
    }
    // May be called more than once in a test. Each call replaces the backend with a fresh script,
    // while the dump file and its numbering carry on. The callback only counts, so running out of
    // keys does not end the test.
    void play(const char *script) {
        const ParsedKeyScript parsed = parseKeyScript(script);
        ASSERT_EQ(parsed.error, "");
        installBackend(std::make_unique<KeyScriptBackend>(parsed.steps, dumps_.get(),
                                                          [this] { ++exhaustedCount_; }));
    }
    // Reads the file while dumps_ still exists, so a dump has to be in the file by the time the
    // key call that caused it returns. Binary mode keeps the bytes as written.
    std::string dumpText() const {
        std::ifstream in(path_, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string path_;
    std::unique_ptr<ScreenDumpFile> dumps_;
    int exhaustedCount_ = 0;
};

constexpr KeyCode KeyA{'a', 0x1E};
constexpr KeyCode KeyB{'b', 0x30};

TEST_F(KeyScriptPlay, WaitHoldsKeysBackFromPeeksUntilABlockingRead) {
    play("\"a\" wait snap \"b\"");
    EXPECT_EQ(Keyboard::peek(), KeyA);
    EXPECT_EQ(Keyboard::read(), KeyA);
    EXPECT_EQ(Keyboard::peek(), std::nullopt); // reached wait
    EXPECT_EQ(Keyboard::peek(), std::nullopt);
    EXPECT_EQ(dumps_->dumpsWritten(), 0); // the snap after it waits for the read too
    EXPECT_EQ(Keyboard::read(), KeyB);
    EXPECT_EQ(dumps_->dumpsWritten(), 1);
    EXPECT_EQ(exhaustedCount_, 0);
}

TEST_F(KeyScriptPlay, IdleLetsTheClockBeDrawnOnceAndOnlyInAClockWait) {
    // The clock is fixed, which makes the drawn date and time predictable.
    platform::fixClock(platform::DateTime{{2026, 12, 22}, {10, 30, 0}});
    play("idle \"a\" \"b\"");
    EXPECT_EQ(Keyboard::peek(), KeyA); // a peek passes over idle but keeps it pending
    EXPECT_EQ(Keyboard::read(), KeyA); // a plain read does not take it either
    EXPECT_EQ(Keyboard::readWithClock(Row{1}, Column{64}, ClockStyle::Menu), KeyB);
    EXPECT_EQ(rowText(1).substr(64, 11), "Dec 22 2026");

    // Blanks the date drawn above; otherwise the empty row expected below could not show that
    // nothing was drawn.
    Screen::reset();
    play("\"a\"");
    EXPECT_EQ(Keyboard::readWithClock(Row{1}, Column{64}, ClockStyle::Menu), KeyA);
    EXPECT_EQ(rowText(1), padded("")); // no idle, no clock
}

TEST_F(KeyScriptPlay, DirectivesAfterAnIdleWaitForTheClock) {
    platform::fixClock(platform::DateTime{{2026, 12, 22}, {10, 30, 0}});
    // The first idle lets the clock be drawn, and only then is the snap reached, so the dump shows
    // it. Had the snap run early, the dump would have an empty row 0.
    play("idle snap idle \"a\"");
    EXPECT_EQ(Keyboard::readWithClock(Row{0}, Column{57}, ClockStyle::Viewer), KeyA);
    EXPECT_EQ(dumps_->dumpsWritten(), 1);
    const std::string text = dumpText();
    // The Viewer style fills the row to its end: date, blank, time and a closing blank are 23
    // characters, and 57 + 23 = 80.
    EXPECT_NE(text.find("|" + std::string(57, ' ') + "Dec 22 2026 10:30:00am "), std::string::npos)
        << text.substr(0, 300);
}

TEST_F(KeyScriptPlay, SnapDumpsWhenTheKeyboardReachesIt) {
    play("\"a\" snap \"b\" snap");
    EXPECT_EQ(Keyboard::read(), KeyA);
    EXPECT_EQ(dumps_->dumpsWritten(), 0);
    // Written after a was handed out and before the snap is reached. The X in the first dump, with
    // the cursor on column 1, proves that the dump is taken at the next look at the keyboard and
    // not together with a.
    Screen::writeText("X");
    EXPECT_EQ(Keyboard::peek(), KeyB); // the peek reaches the snap
    EXPECT_EQ(dumps_->dumpsWritten(), 1);
    EXPECT_EQ(Keyboard::read(), KeyB);
    EXPECT_EQ(Keyboard::peek(), std::nullopt); // the second snap; then nothing is left
    EXPECT_EQ(dumps_->dumpsWritten(), 2);
    EXPECT_EQ(exhaustedCount_, 0); // a peek of a used-up script only sees no key
    const std::string text = dumpText();
    EXPECT_EQ(text.find("@@ screen 1: snap\ncursor 0 1 normal\n|X "), 0u);
    EXPECT_NE(text.find("@@ screen 2: snap\n"), std::string::npos);
}

TEST_F(KeyScriptPlay, ABlockingReadOfAUsedUpScriptRunsTheExhaustedAction) {
    play("\"a\"");
    installBackend(std::make_unique<KeyScriptBackend>(parseKeyScript("").steps, dumps_.get(),
                                                      [this] { ++exhaustedCount_; }));
    // Asks the backend directly, without Keyboard in between. Both calls return no key; the only
    // difference is that the blocking one runs the action.
    auto &script = backend();
    EXPECT_EQ(script.nextKey(KeyWait::Poll, std::chrono::milliseconds(0)), std::nullopt);
    EXPECT_EQ(exhaustedCount_, 0);
    EXPECT_EQ(script.nextKey(KeyWait::Block, std::chrono::milliseconds(0)), std::nullopt);
    EXPECT_EQ(exhaustedCount_, 1);
}

TEST(ScreenDumpFormat, SmallScreenExactly) {
    // 25 rows of 80 cells. The special cells sit on the edges: index 79 ends row 0, 80 starts row
    // 1 and 1999 ends row 24, so a slip in the row arithmetic shows.
    std::vector<Cell> cells(2000, Cell{' ', 0x07});
    cells[0] = Cell{'A', 0x1F};
    cells[1] = Cell{0x01, 0x4F};
    cells[79] = Cell{0xCD, 0x04};
    cells[80] = Cell{0x00, 0x00};
    cells[1999] = Cell{0xFF, 0xE0};
    const std::string dump = formatScreenDump(7, "end of keys", cells, Position{Row{24}, Column{3}},
                                              CursorShape::Hidden);

    std::string expected = "@@ screen 7: end of keys\ncursor 24 3 hidden\n";
    // Between the bars stand 80 characters: 1 + 1 + 77 + 1. Bytes come out as their glyphs, and
    // the zero byte that starts the next row as a plain blank.
    expected += "|A☺" + std::string(77, ' ') + "═|\n";
    expected += "|" + std::string(80, ' ') + "|\n";
    for (int r = 2; r < 24; ++r)
        expected += "|" + std::string(80, ' ') + "|\n";
    expected += "|" + std::string(79, ' ') + "\u00A0|\n";
    // After the text rows come the attributes, two hexadecimal digits per cell. Here 1F and 4F are
    // followed by 77 times 07 for cells 2 to 78 and by 04 for cell 79.
    expected += "1F4F" + std::string("07") + [] {
        std::string s;
        for (int i = 3; i < 79; ++i)
            s += "07";
        return s;
    }() + "04\n";
    expected += "00";
    for (int i = 1; i < 80; ++i)
        expected += "07";
    expected += "\n";
    for (int r = 2; r < 24; ++r) {
        for (int i = 0; i < 80; ++i)
            expected += "07";
        expected += "\n";
    }
    for (int i = 0; i < 79; ++i)
        expected += "07";
    expected += "E0\n";
    EXPECT_EQ(dump, expected);
}

TEST(KeyScriptInstall, MalformedScriptIsAUsageError) {
    // A bad script is reported through the result and does not end the process, so the caller
    // decides what to do with the message.
    const ScriptInstall result = installKeyScriptText("F5 Bogus", "");
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error, "key script line 1: unknown token 'Bogus'");
    const ScriptInstall missing = installKeyScriptFile("/nonexistent/korvex/keys", "");
    EXPECT_FALSE(missing.ok());
}

using KeyScriptExhaustion = ConsoleTest;

TEST_F(KeyScriptExhaustion, BlockingReadDumpsEndOfKeysAndExitsWith3) {
    const std::string out = (std::filesystem::temp_directory_path() /
                             ("korvex-exhausted-" + std::to_string(::getpid()) + ".txt"))
                                .string();
    std::filesystem::remove(out);
    // The block runs in a child process, so its exit does not end the tests and its backend never
    // reaches this process. The first read takes q. The second passes the snap, finds no more
    // keys, dumps the screen and exits with 3; status 9 keeps a failed install apart from that.
    EXPECT_EXIT(
        {
            if (!installKeyScriptText("\"q\" snap", out).ok())
                std::_Exit(9);
            Keyboard::read();
            Keyboard::read();
        },
        ::testing::ExitedWithCode(3), "");
    std::ifstream in(out, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    const std::string text = s.str();
    std::filesystem::remove(out);
    const auto first = text.find("@@ screen 1: snap\n");
    const auto second = text.find("@@ screen 2: end of keys\n");
    // Exiting writes one more screen, after the one for the used-up keys. Three dumps in this
    // order, and no fourth, is the whole file.
    const auto third = text.find("@@ screen 3: exit\n");
    EXPECT_EQ(first, 0u);
    EXPECT_NE(second, std::string::npos);
    EXPECT_NE(third, std::string::npos);
    EXPECT_LT(second, third);
    EXPECT_EQ(text.find("@@ screen 4"), std::string::npos);
}

} // namespace
} // namespace console
