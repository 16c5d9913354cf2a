// Terminal input to (character, scan) pairs: sequences, Escape as Alt, swallowed
// unknown sequences, and the sequence tables the backend defines in curses.
#include "console/TerminalKeys.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace console {
namespace {

// Curses key codes as the backend might have learnt them.
constexpr int CursesF5 = 0x100 + 5;
constexpr int CursesUp = 0x103;
constexpr int CursesBackTab = 0x161;
constexpr int CursesResize = 0x19A;
// Absent from testMap, for the case of a key the map does not know.
constexpr int CursesUnmapped = 0x1234;

CursesKeyMap testMap() {
    CursesKeyMap map;
    map.keys[CursesF5] = {CursesKeyRole::Key, KeyCode{0, Scan::F5}};
    map.keys[CursesUp] = {CursesKeyRole::Key, KeyCode{0, Scan::Up}};
    // Character 0 with Tab's scan code is Shift-Tab; plain Tab carries character 9 with the same
    // scan.
    map.keys[CursesBackTab] = {CursesKeyRole::Key, KeyCode{0, Scan::Tab}};
    map.keys[CursesResize] = {CursesKeyRole::Resize, {}};
    return map;
}

// A unit, or a pause longer than the escape delay.
using Step = std::optional<InputUnit>;
constexpr Step Pause = std::nullopt;
Step ch(int c) {
    return InputUnit{InputKind::Character, c};
}
Step key(int code) {
    return InputUnit{InputKind::CursesKey, code};
}

// Plays the units that follow the first one. A Pause and the end of the script both answer
// nullopt, but a Pause is used up, so the units behind it are still there for the next read.
class ScriptedInput final : public FollowingInput {
public:
    explicit ScriptedInput(std::vector<Step> steps) : steps_(steps.begin(), steps.end()) {}
    std::optional<InputUnit> following() override {
        if (steps_.empty()) {
            return std::nullopt;
        }
        const auto step = steps_.front();
        steps_.pop_front();
        return step;
    }
    // Goes to the front, so a unit the decoder gives back is the next one read and shows up in
    // rest().
    void putBack(InputUnit unit) override { steps_.push_front(unit); }
    std::deque<Step> rest() const { return steps_; }

private:
    std::deque<Step> steps_;
};

DecodedInput keyResult(std::uint8_t character, std::uint8_t scan) {
    return DecodedInput{DecodedKind::Key, KeyCode{character, scan}};
}
const DecodedInput NothingResult{DecodedKind::Nothing, {}};

struct DecodeCase {
    std::string what;
    std::vector<Step> input; // the first unit, then what follows it
    DecodedInput expected;
    std::vector<Step> left; // what the next read sees
};

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, GivesThePairAndLeavesTheRest) {
    const auto &c = GetParam();
    ScriptedInput more({c.input.begin() + 1, c.input.end()});
    // The first unit is dereferenced here, so a case must start with a real unit, never a Pause.
    const auto decoded = decodeKeyInput(*c.input.front(), more, testMap());
    EXPECT_EQ(decoded, c.expected) << c.what;
    const auto rest = more.rest();
    EXPECT_EQ(std::vector<Step>(rest.begin(), rest.end()), c.left) << c.what;
}

// Escape alone, or before a pause, is the Escape key; before a letter or function key it gives the
// Alt form. [ or O after it starts a sequence only if more follows, otherwise it is Alt-[ or
// Alt-O. An unknown sequence is read to its final character and dropped whole, so its tail is not
// taken for typing: in Escape [ 9 9 ~ z the ~ ends it and z is left. A curses key in the middle
// breaks the sequence off and is kept for the next read.
INSTANTIATE_TEST_SUITE_P(
    TerminalInput, DecodeTest,
    ::testing::Values(
        DecodeCase{"a letter", {ch('a')}, keyResult('a', 0), {}},
        DecodeCase{"line feed is Enter", {ch('\n')}, keyResult(13, 0), {}},
        DecodeCase{"carriage return is Enter", {ch('\r')}, keyResult(13, 0), {}},
        DecodeCase{"DEL is Backspace", {ch(127)}, keyResult(8, 0), {}},
        DecodeCase{"Ctrl-H is Backspace", {ch(8)}, keyResult(8, 0), {}},
        DecodeCase{"Tab has its scan", {ch('\t')}, keyResult(9, 0x0F), {}},
        DecodeCase{"Ctrl-T", {ch(20)}, keyResult(20, 0), {}},
        DecodeCase{"a curses key", {key(CursesF5)}, keyResult(0, 0x3F), {}},
        DecodeCase{"curses back-tab is Shift-Tab", {key(CursesBackTab)}, keyResult(0, 0x0F), {}},
        DecodeCase{"resize", {key(CursesResize)}, DecodedInput{DecodedKind::Resize, {}}, {}},
        DecodeCase{"an unmapped curses key is swallowed", {key(CursesUnmapped)}, NothingResult, {}},
        DecodeCase{"lone Escape", {ch(27)}, keyResult(27, 0), {}},
        DecodeCase{"Escape then a pause", {ch(27), Pause, ch('p')}, keyResult(27, 0), {ch('p')}},
        DecodeCase{"Escape p is Alt-P", {ch(27), ch('p')}, keyResult(0, 0x19), {}},
        DecodeCase{"Escape P is Alt-P", {ch(27), ch('P')}, keyResult(0, 0x19), {}},
        DecodeCase{"Escape F5 is Alt-F5", {ch(27), key(CursesF5)}, keyResult(0, 0x6C), {}},
        DecodeCase{"Escape Up is Alt-Up", {ch(27), key(CursesUp)}, keyResult(0, 0x98), {}},
        DecodeCase{"Escape Escape is Escape", {ch(27), ch(27)}, keyResult(27, 0), {}},
        DecodeCase{"Escape Escape leaves a later key",
                   {ch(27), ch(27), ch('x')},
                   keyResult(27, 0),
                   {ch('x')}},
        DecodeCase{"unknown CSI swallowed whole",
                   {ch(27), ch('['), ch('9'), ch('9'), ch('~'), ch('z')},
                   NothingResult,
                   {ch('z')}},
        DecodeCase{"unknown modified CSI swallowed",
                   {ch(27), ch('['), ch('1'), ch(';'), ch('9'), ch('Z')},
                   NothingResult,
                   {}},
        DecodeCase{"focus report swallowed", {ch(27), ch('['), ch('I')}, NothingResult, {}},
        DecodeCase{"Linux console function key swallowed",
                   {ch(27), ch('['), ch('['), ch('A'), ch('z')},
                   NothingResult,
                   {ch('z')}},
        DecodeCase{
            "unknown SS3 swallowed", {ch(27), ch('O'), ch('X'), ch('z')}, NothingResult, {ch('z')}},
        DecodeCase{"old xterm modified SS3 swallowed",
                   {ch(27), ch('O'), ch('5'), ch('P')},
                   NothingResult,
                   {}},
        DecodeCase{"Escape O alone is Alt-O", {ch(27), ch('O')}, keyResult(0, 0x18), {}},
        DecodeCase{"Escape [ alone is Alt-[", {ch(27), ch('[')}, keyResult(0, 0x1A), {}},
        DecodeCase{"Alt with an unknown sequence swallowed",
                   {ch(27), ch(27), ch('['), ch('9'), ch('9'), ch('~')},
                   NothingResult,
                   {}},
        DecodeCase{"a curses key inside a broken sequence is kept",
                   {ch(27), ch('['), ch('1'), key(CursesF5)},
                   NothingResult,
                   {key(CursesF5)}},
        DecodeCase{
            "Escape Tab is Shift-Tab (Linux console)", {ch(27), ch('\t')}, keyResult(0, 0x0F), {}},
        DecodeCase{"typed e acute is its code-page byte", {ch(0xE9)}, keyResult(0x82, 0), {}},
        DecodeCase{"a character the code page lacks is dropped", {ch(0x4E00)}, NothingResult, {}},
        DecodeCase{"a typed control glyph is not a control key", {ch(0x263A)}, NothingResult, {}}));

struct AltCase {
    KeyCode plain;
    // Empty when the key has no Alt form.
    std::optional<KeyCode> alt;
};

// Digits run from 0x78 for 1 to 0x81 for 0, function keys gain 0x2D (0x3B to 0x68, 0x44 to 0x71)
// and Left gains 0x50 (0x4B to 0x9B). 0x73 is already Ctrl-Left, so it has no Alt form.
TEST(AltForm, FollowsThePcKeyboard) {
    const std::vector<AltCase> cases{
        {{'p', 0}, KeyCode{0, 0x19}},  {{'A', 0}, KeyCode{0, 0x1E}},  {{'z', 0}, KeyCode{0, 0x2C}},
        {{'1', 0}, KeyCode{0, 0x78}},  {{'0', 0}, KeyCode{0, 0x81}},  {{0, 0x3B}, KeyCode{0, 0x68}},
        {{0, 0x44}, KeyCode{0, 0x71}}, {{0, 0x4B}, KeyCode{0, 0x9B}}, {{'!', 0}, std::nullopt},
        {{0, 0x73}, std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(altFormOf(c.plain), c.alt) << int(c.plain.character) << "/" << int(c.plain.scan);
    }
}

std::map<std::string, KeyCode> sequencesByText() {
    std::map<std::string, KeyCode> all;
    for (const auto &s : xtermKeySequences()) {
        // emplace keeps the first of two equal sequences; AreUnambiguous checks that a repeat has
        // the same meaning.
        all.emplace(s.sequence, s.key);
    }
    return all;
}

// The number after a semicolon is the modifier: 2 Shift, 3 Alt, 5 Ctrl. So F5 is 0x3F from [15~
// and Alt-F5 is 0x6C from [15;3~. Several sequences may give one key, as the three for Home (0x47)
// do, because terminals and their modes differ in what they send. Shift-Left gives the same pair
// as plain Left, 0x4B.
TEST(XtermSequences, CoverEveryKeyWithoutACharacter) {
    const auto all = sequencesByText();
    const std::vector<std::pair<std::string, KeyCode>> expected{
        {"\x1bOP", {0, 0x3B}},     {"\x1b[15~", {0, 0x3F}},   {"\x1b[17~", {0, 0x40}},
        {"\x1b[19~", {0, 0x42}},   {"\x1b[20~", {0, 0x43}},   {"\x1b[21~", {0, 0x44}},
        {"\x1b[18;5~", {0, 0x64}}, {"\x1b[15;3~", {0, 0x6C}}, {"\x1b[Z", {0, 0x0F}},
        {"\x1b[H", {0, 0x47}},     {"\x1bOH", {0, 0x47}},     {"\x1b[1~", {0, 0x47}},
        {"\x1b[F", {0, 0x4F}},     {"\x1b[4~", {0, 0x4F}},    {"\x1b[A", {0, 0x48}},
        {"\x1bOB", {0, 0x50}},     {"\x1b[5~", {0, 0x49}},    {"\x1b[6~", {0, 0x51}},
        {"\x1b[D", {0, 0x4B}},     {"\x1b[C", {0, 0x4D}},     {"\x1b[2~", {0, 0x52}},
        {"\x1b[3~", {0, 0x53}},    {"\x1b[1;5D", {0, 0x73}},  {"\x1b[1;5C", {0, 0x74}},
        {"\x1b[1;2D", {0, 0x4B}},  {"\x1b[3;5~", {0, 0x93}},  {"\x1b[1;3P", {0, 0x68}},
        {"\x1b[[E", {0, 0x3F}},    {"\x1bOx", {0, 0x48}},     {"\x1bOp", {0, 0x52}},
        {"\x1bOk", {'+', 0x4E}},   {"\x1bOo", {'/', 0x35}},   {"\x1bOM", {13, 0}},
    };
    for (const auto &[sequence, keyCode] : expected) {
        const auto found = all.find(sequence);
        // An assertion, since found is dereferenced next. The messages skip the first character,
        // as a raw Escape would act on the terminal that prints them.
        ASSERT_NE(found, all.end()) << sequence.substr(1);
        EXPECT_EQ(found->second, keyCode) << sequence.substr(1);
    }
}

// Curses keeps its sequences in a trie: the same sequence with two meanings, or one
// that is the start of another, would make keys come out wrong.
TEST(XtermSequences, AreUnambiguous) {
    std::map<std::string, KeyCode> seen;
    for (const auto &s : xtermKeySequences()) {
        // front() on an empty string is undefined, so an empty sequence must stop the test here.
        ASSERT_FALSE(s.sequence.empty());
        EXPECT_EQ(s.sequence.front(), '\x1b');
        const auto [at, fresh] = seen.emplace(s.sequence, s.key);
        // A repeat is allowed as long as its key is the same.
        if (!fresh) {
            EXPECT_EQ(at->second, s.key) << "two meanings for " << s.sequence.substr(1);
        }
    }
    // The map is sorted, so strings that begin with a's text stand directly after it; if the next
    // one does not, none does, and comparing neighbours is enough. rfind from position 0 gives 0
    // only when b's text begins with a's.
    for (auto a = seen.begin(); a != seen.end(); ++a) {
        const auto b = std::next(a);
        if (b != seen.end()) {
            EXPECT_NE(b->first.rfind(a->first, 0), 0U)
                << a->first.substr(1) << " starts " << b->first.substr(1);
        }
    }
}

// Function keys are numbered in blocks of twelve per modifier: plain from kf1, Shift from kf13,
// Ctrl from kf25, Alt from kf49. So kf31 is 24 + 7, Ctrl-F7 (0x64), and kf53 is 48 + 5, Alt-F5
// (0x6C). The final 5 in a name such as kLFT5 means Ctrl.
TEST(TerminalCapabilities, NameTheModifiedKeysInXtermNumbering) {
    std::map<std::string, KeyCode> byName;
    for (const auto &c : terminalKeyCapabilities()) {
        // emplace reports false for a name already seen, so each capability may occur only once.
        EXPECT_TRUE(byName.emplace(c.capability, c.key).second) << c.capability;
    }
    const std::vector<std::pair<std::string, KeyCode>> expected{
        {"kf5", {0, 0x3F}},   {"kf10", {0, 0x44}},  {"kf31", {0, 0x64}},  {"kf53", {0, 0x6C}},
        {"kLFT5", {0, 0x73}}, {"kRIT5", {0, 0x74}}, {"kcbt", {0, 0x0F}},  {"kdch1", {0, 0x53}},
        {"khome", {0, 0x47}}, {"kend", {0, 0x4F}},  {"kich1", {0, 0x52}}, {"knp", {0, 0x51}},
        {"kbs", {8, 0}},      {"kent", {13, 0}},    {"kf13", {0, 0x54}},  {"kf25", {0, 0x5E}},
    };
    for (const auto &[name, keyCode] : expected) {
        // Must come before byName[name], which would add a missing name with a default key and
        // hide that it was absent.
        ASSERT_TRUE(byName.contains(name)) << name;
        EXPECT_EQ(byName[name], keyCode) << name;
    }
}

} // namespace
} // namespace console
