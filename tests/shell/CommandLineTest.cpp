// The host command line (options, usage errors, the command tail) and the command
// tail's effect on the Criteria at start-up.
#include "shell/CommandLine.hpp"
#include "shell/CommandTail.hpp"

#include "console/ProgramFlags.hpp"
#include "menu/Criteria.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Follows the command line from its arguments to the menu's record. parseHostCommandLine returns
// either a UsageError or HostOptions, and the first tests check which one and what it holds. The
// remaining words become the command tail, which applyCommandTail turns into file patterns, the
// subdirectory setting and the silent flag. Menu options are kept as a list that fillCriteria
// applies in order. The criteria and console flags are global, so tests that use them initialise
// them first.
shell::ParsedCommandLine parse(std::vector<std::string_view> arguments) {
    return shell::parseHostCommandLine(arguments);
}

struct UsageCase {
    // Also used as the last part of the test's name, where GoogleTest accepts only letters, digits
    // and underscores and wants each name to be unique.
    const char *name;
    std::vector<std::string_view> arguments;
    const char *messagePart;
};

class UsageErrors : public testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrors, AreRefusedWithAOneLineMessage) {
    const auto parsed = parse(GetParam().arguments);
    // This has to be an ASSERT: std::get below throws if the variant holds something else.
    ASSERT_TRUE(std::holds_alternative<shell::UsageError>(parsed));
    const std::string &message = std::get<shell::UsageError>(parsed).message;
    EXPECT_NE(message.find(GetParam().messagePart), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos);
}

// One character more than the longest tail accepted, as a later test passes 126. The cases hold
// views into this string and not copies, so it has to outlive them.
const std::string LongTail(127, 'A');

// Some values have the right form and fail on their range: month 13, 0 threads, and 99999999999,
// which does not fit in 32 bits. In the last case the two parts have 63 characters each and the
// blank that joins them makes 127, so the limit must be tested after joining.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsageErrors,
    testing::Values(
        UsageCase{"unknown_option", {"--colour"}, "unknown option '--colour'"},
        UsageCase{"unknown_short_option", {"-x", "*.TXT"}, "unknown option '-x'"},
        UsageCase{"drive_without_mapping", {"--drive", "C:"}, "malformed drive mapping"},
        UsageCase{"drive_with_bad_letter", {"--drive", "1:=/tmp"}, "malformed drive mapping"},
        UsageCase{"drive_twice", {"--drive", "C:=/tmp", "--drive", "C:=/"}, "mapped twice"},
        UsageCase{"drive_missing_value", {"--drive"}, "needs a value"},
        UsageCase{"clock_malformed", {"--clock", "2026-13-01T00:00:00"}, "malformed clock"},
        UsageCase{"clock_words", {"--clock=yesterday"}, "malformed clock"},
        UsageCase{"jobs_zero", {"--jobs", "0"}, "--jobs takes a number of threads"},
        UsageCase{"jobs_word", {"--jobs=all"}, "--jobs takes a number of threads"},
        UsageCase{"jobs_too_many", {"--jobs", "99999999999"}, "--jobs takes a number"},
        UsageCase{"two_key_scripts", {"--keys", "a", "--keys-text", "Esc"}, "only one key"},
        UsageCase{"keys_without_file", {"--keys="}, "needs a file name"},
        UsageCase{"flag_with_value", {"--print=yes"}, "takes no value"},
        UsageCase{"tail_too_long", {std::string_view(LongTail)}, "127 characters"},
        UsageCase{
            "tail_too_long_when_joined",
            {std::string_view(LongTail).substr(0, 63), std::string_view(LongTail).substr(0, 63)},
            "127 characters"}),
    [](const auto &param) { return std::string(param.param.name); });

TEST(HostCommandLine, ReadsEveryOption) {
    // Values are given both as the next argument and after an equals sign. "--drive=D:=/" has to
    // be split at its first equals sign, since the mapping contains another. The "--" ends the
    // options and does not become part of the tail.
    const auto parsed = parse({"--drive", "C:=/tmp", "--drive=D:=/", "--cwd-file", "/tmp/cwd",
                               "--keys", "k.txt", "--screen-out=s.txt", "--clock",
                               "2026-12-22T10:30:00", "--print", "--", "y", "*.txt"});
    // The error text is read only when the assertion fails; on success the variant holds no
    // UsageError to get.
    ASSERT_TRUE(std::holds_alternative<shell::HostOptions>(parsed))
        << std::get<shell::UsageError>(parsed).message;
    const auto &o = std::get<shell::HostOptions>(parsed);
    ASSERT_EQ(o.drives.size(), 2u);
    EXPECT_EQ(o.drives[0].letter, 'C');
    EXPECT_EQ(o.drives[1].letter, 'D');
    EXPECT_EQ(o.cwdFile, "/tmp/cwd");
    EXPECT_EQ(o.keySource, shell::KeySource::ScriptFile);
    EXPECT_EQ(o.keyScript, "k.txt");
    EXPECT_EQ(o.screenOut, "s.txt");
    ASSERT_TRUE(o.clock.has_value());
    EXPECT_EQ(o.clock->date.year, 2026);
    EXPECT_EQ(o.clock->time.minutes, 30);
    EXPECT_TRUE(o.print);
    EXPECT_FALSE(o.keyTest);
    // The tail keeps its lower case here; it is applyCommandTail that changes it to upper case.
    EXPECT_EQ(o.commandTail, "y *.txt");
}

TEST(HostCommandLine, JobsAreCountedOrLeftToTheCores) {
    const auto given = parse({"--jobs", "12", "*.C"});
    ASSERT_TRUE(std::holds_alternative<shell::HostOptions>(given));
    EXPECT_EQ(std::get<shell::HostOptions>(given).jobs, 12u);
    const auto unset = parse({"*.C"});
    ASSERT_TRUE(std::holds_alternative<shell::HostOptions>(unset));
    // Leaving the option out gives an empty optional and not 0, which is refused when typed.
    EXPECT_FALSE(std::get<shell::HostOptions>(unset).jobs.has_value());
}

TEST(HostCommandLine, TailStartsAtTheFirstArgumentThatIsNoOption) {
    struct Case {
        std::vector<std::string_view> arguments;
        const char *tail;
    };
    // Once the tail has begun, "--version" is ordinary text, and so is "--help" after "--". A
    // single "-" is no option and starts the tail itself. The last case passes 126 of the 127
    // characters, and skipping one character of LongTail gives the text of that length to compare
    // with.
    const Case cases[] = {
        {{}, ""},
        {{"Y", "*.TXT"}, "Y *.TXT"},
        {{"--print", "*.C", "--version"}, "*.C --version"},
        {{"--", "--help"}, "--help"},
        {{"-"}, "-"},
        {{std::string_view(LongTail).substr(0, 126)}, LongTail.c_str() + 1},
    };
    for (const auto &c : cases) {
        const auto parsed = parse(c.arguments);
        ASSERT_TRUE(std::holds_alternative<shell::HostOptions>(parsed)) << c.tail;
        const auto &o = std::get<shell::HostOptions>(parsed);
        EXPECT_EQ(o.commandTail, c.tail);
        EXPECT_FALSE(o.help);
    }
}

TEST(HostCommandLine, KeyTextAndInformationOptions) {
    const auto parsed = parse({"--keys-text", "F5 Esc", "--key-test", "--help", "--version"});
    ASSERT_TRUE(std::holds_alternative<shell::HostOptions>(parsed));
    const auto &o = std::get<shell::HostOptions>(parsed);
    EXPECT_EQ(o.keySource, shell::KeySource::ScriptText);
    // keyScript holds the script itself here but a file name after --keys, so it has to be read
    // together with keySource. The blank in the value does not split it.
    EXPECT_EQ(o.keyScript, "F5 Esc");
    EXPECT_TRUE(o.keyTest);
    EXPECT_TRUE(o.help);
    EXPECT_TRUE(o.version);
    EXPECT_TRUE(o.drives.empty());
}

class CommandTail : public testing::Test {
protected:
    void SetUp() override { menu::initialiseCriteria("C:\\WORK"); }
    // applyCommandTail sets this global flag for a tail with text, and it must not reach other
    // tests.
    void TearDown() override { console::SilentPass = false; }

    static std::vector<std::string> patterns() {
        std::vector<std::string> out;
        // Each pattern is read as a C string, so the copy ends at its first NUL and leaves out any
        // filling after it.
        for (const auto &p : menu::TheCriteria.filePatterns)
            out.emplace_back(p.data());
        return out;
    }
};

TEST_F(CommandTail, RulesForTheSubdirectoryIndicator) {
    struct Case {
        const char *tail;
        bool subdirectories;
        const char *filesText;
        std::vector<std::string> patterns;
    };
    // Y switches subdirectories on only as the first word, standing alone, with another word after
    // it. A single "Y" is a file name, "YES" is a different word, and in "*.DOC Y" it comes too
    // late. Even as an indicator it stays in the text and in the pattern list.
    const Case cases[] = {
        {"Y *.TXT", true, "Y *.TXT", {"Y", "*.TXT"}},
        {"y *.txt", true, "Y *.TXT", {"Y", "*.TXT"}},
        {"  Y *.C", true, "  Y *.C", {"Y", "*.C"}},
        {"Y", false, "Y", {"Y"}},
        {"YES", false, "YES", {"YES"}},
        {"*.DOC Y", false, "*.DOC Y", {"*.DOC", "Y"}},
    };
    for (const auto &c : cases) {
        // Starting afresh for each case keeps the subdirectory setting of one tail from deciding
        // the result of the next.
        menu::initialiseCriteria("C:\\WORK");
        shell::applyCommandTail(c.tail);
        EXPECT_TRUE(console::SilentPass) << c.tail;
        EXPECT_EQ(menu::CarriedSubdirectories, c.subdirectories) << c.tail;
        EXPECT_EQ(menu::textOf(menu::TheCriteria.directoryItems),
                  c.subdirectories ? "C:\\WORK<Y>" : "C:\\WORK<N>")
            << c.tail;
        EXPECT_EQ(menu::textOf(menu::TheCriteria.filesText), c.filesText);
        EXPECT_EQ(patterns(), c.patterns) << c.tail;
    }
}

TEST_F(CommandTail, EmptyTailShowsTheMenu) {
    // The flag starts as true so that the test shows the empty tail clearing it, not just leaving
    // it alone.
    console::SilentPass = true;
    shell::applyCommandTail("");
    EXPECT_FALSE(console::SilentPass);
    EXPECT_EQ(menu::textOf(menu::TheCriteria.filesText), "*.*");
    EXPECT_EQ(patterns(), std::vector<std::string>{"*.*"});
}

TEST_F(CommandTail, FilesTextKeepsItsCapacity) {
    // The loop ends at 122 characters, 2 for "Y " and 24 times 5. That is short enough for a
    // command line but far more than the 65 the field can show.
    std::string tail = "Y ";
    while (tail.size() < 120)
        tail += "*.AB ";
    shell::applyCommandTail(tail);
    EXPECT_LE(menu::textOf(menu::TheCriteria.filesText).size(), 65u);
    // The last element is kept for the NUL, so the text ends inside the array even when the field
    // is full.
    EXPECT_EQ(menu::TheCriteria.filesText.back(), '\0');
    EXPECT_LE(menu::TheCriteria.filePatterns.size(), menu::MaxFilePatterns);
}

// The end of the Files field never cuts a name into a shorter one that would select
// files the user did not ask for; a name that ends right at the field's end stays.
TEST_F(CommandTail, ANameCutByTheEndOfFilesIsLeftOut) {
    struct Case {
        std::string tail;
        std::string lastPattern;
    };
    // Nine patterns and their blanks take 50 characters, which leaves 15 of the field's 65.
    // ABCDEFGH.DOCXYZ has exactly 15 and is kept; with a W added it has 16 and is dropped whole,
    // so the filler's own *.TXT is the last pattern.
    const std::string filler = "*.C *.H *.CPP *.HPP *.ASM *.INC *.MAK *.BAT *.TXT ";
    const Case cases[] = {
        {filler + "*.LST REPORTS*.DOC", "*.LST"},     // REPORTS*.DOC would end at 68
        {filler + "ABCDEFGH.DOCXYZW", "*.TXT"},       // this name at 66
        {filler + "MEMO*.DOC", "MEMO*.DOC"},          // ends at character 59
        {filler + "NOTES.TXTX *.LST", "NOTES.TXTX"},  // *.LST would end at 66
        {filler + "ABCDEFGH.DOCXYZ", "ABCDEFGH.DOC"}, // ends at 65: whole, then cut to 12
    };
    for (const auto &c : cases) {
        menu::initialiseCriteria("C:\\WORK");
        shell::applyCommandTail(c.tail);
        const std::vector<std::string> got = patterns();
        // An ASSERT, because calling back() on an empty vector is undefined.
        ASSERT_FALSE(got.empty()) << c.tail;
        EXPECT_EQ(got.back(), c.lastPattern) << c.tail;
    }
}

} // namespace

// The menu's fields from options: what each leaves in the record, where the order or
// the parsing of a range decides it.
namespace {

menu::Criteria filled(std::vector<std::pair<std::string, std::string>> options) {
    std::vector<shell::CriteriaArgument> arguments;
    for (auto &[option, value] : options)
        arguments.push_back({option, value});
    menu::Criteria criteria;
    const auto error = shell::fillCriteria(arguments, criteria);
    // GoogleTest allows ASSERT only in functions that return void, so a failure is recorded here
    // and the record is still returned. The error text is read only when there is an error.
    EXPECT_FALSE(error) << *error;
    return criteria;
}

} // namespace

TEST(CriteriaOptions, AStringGivenAgainStartsWithTheDefaultOptions) {
    // The options are applied from left to right, each to the string given last. The second
    // --string therefore undoes --word and --exact-case, and --skip-spaces, coming after it, acts
    // on "b".
    const auto c = filled({{"--string", "a"},
                           {"--word", "W"},
                           {"--exact-case", ""},
                           {"--string", "b"},
                           {"--skip-spaces", ""}});
    EXPECT_EQ(menu::textOf(c.pattern1.text), "b");
    EXPECT_EQ(c.pattern1.word, menu::WordOption::Contains);
    EXPECT_TRUE(c.pattern1.ignoreCase);
    EXPECT_TRUE(c.pattern1.skipSpaces);
    EXPECT_TRUE(c.contentSearch);
}

TEST(CriteriaOptions, AnEmptyFirstStringEmptiesTheSecond) {
    // The second string is given before the first is emptied, so fillCriteria has to clear it
    // again; a second string never stands without a first.
    const auto c = filled({{"--string", "a"}, {"--string2", "b"}, {"--string", ""}});
    EXPECT_FALSE(c.contentSearch);
    EXPECT_FALSE(c.hasSecondString);
    EXPECT_EQ(menu::textOf(c.pattern2.text), "");
}

TEST(CriteriaOptions, OptionsAfterTheSecondStringAreItsOwn) {
    // --word follows --string2 and changes only that pattern; the first keeps its default. The
    // lower-case "e" is accepted like a capital.
    const auto c = filled({{"--string", "a"}, {"--string2", "b"}, {"--word", "e"}});
    EXPECT_EQ(c.pattern1.word, menu::WordOption::Contains);
    EXPECT_EQ(c.pattern2.word, menu::WordOption::End);
    EXPECT_TRUE(c.hasSecondString);
}

TEST(CriteriaOptions, AStringFillsTheWholeFieldAndTakesCodePageCharacters) {
    // All 30 characters must come back, so the field needs its full width for text.
    const std::string thirty(30, 'x');
    EXPECT_EQ(menu::textOf(filled({{"--string", thirty}}).pattern1.text), thirty);
    // é is typed as its CP437 byte.
    EXPECT_EQ(menu::textOf(filled({{"--string", "caf\xc3\xa9"}}).pattern1.text), "caf\x82");
}

TEST(CriteriaOptions, RangesTakeTheirModeFromTheOpenSide) {
    struct Case {
        std::string option, value;
        int mode;
        std::uint64_t from, to;
    };
    // Mode 0 has both limits, 1 only a lower and 2 only an upper one, and 3 stands for a single
    // value. A lone limit is stored in "from" whichever side it is on, so "..7" gives from 7 and
    // to 0. Commas between digits are dropped, and 4294967296 is the first number that needs more
    // than 32 bits.
    for (const Case &k : std::vector<Case>{
             {"--size", "1,024..99999999999", 0, 1024, 99999999999ULL},
             {"--size", "4294967296..", 1, 4294967296ULL, 0},
             {"--size", "..7", 2, 7, 0},
             {"--size", "0", 3, 0, 0},
         }) {
        const auto c = filled({{k.option, k.value}});
        // The flag is needed because "0" leaves both limits at 0, so the numbers cannot tell
        // whether a range was given.
        EXPECT_TRUE(c.sizeRange.active) << k.value;
        EXPECT_EQ(static_cast<int>(c.sizeRange.mode), k.mode) << k.value;
        EXPECT_EQ(c.sizeRange.from, k.from) << k.value;
        EXPECT_EQ(c.sizeRange.to, k.to) << k.value;
    }
    const auto between = filled({{"--date", "1996-02-29..2079-12-31"}});
    EXPECT_EQ(between.dateRange.mode, menu::DateMode::Between);
    // The packed year counts from 1980, so 1996 gives 16, with the month in the next four bits and
    // the day in the lowest five: 8192 + 64 + 29 = 8285. The date is a leap day, which the parser
    // must accept.
    EXPECT_EQ(menu::packedDate(between.dateRange.from), (16 << 9) | (2 << 5) | 29);
    // 2079 gives 99 and a packed value of 51103, which is above the range of a signed 16-bit
    // number.
    EXPECT_EQ(menu::packedDate(between.dateRange.to), (99 << 9) | (12 << 5) | 31);
    EXPECT_EQ(menu::textOf(between.dateRange.to.centuryText), "20");
    const auto before = filled({{"--date", "..1980-01-02"}});
    EXPECT_EQ(before.dateRange.mode, menu::DateMode::Before);
    // The only limit of "..1980-01-02" is again stored in "from". Its year part is 0, so the
    // packed value is just 32 + 2 = 34.
    EXPECT_EQ(menu::packedDate(before.dateRange.from), (0 << 9) | (1 << 5) | 2);
}

TEST(HostCommandLine, KeepsTheMenuFieldsInTheOrderGiven) {
    const auto parsed =
        parse({"--string", "a", "--dirs", "--word=S", "--paths", "--null", "--", "Y", "*.C"});
    ASSERT_TRUE(std::holds_alternative<shell::HostOptions>(parsed));
    const auto &options = std::get<shell::HostOptions>(parsed);
    // --string, --dirs and --word are listed as given, because fillCriteria applies --word to the
    // string before it and a changed order would change its meaning. --paths and --null set fields
    // of their own and are not in the list.
    ASSERT_EQ(options.criteria.size(), 3u);
    EXPECT_EQ(options.criteria[0].option, "--string");
    EXPECT_EQ(options.criteria[1].option, "--dirs");
    EXPECT_EQ(options.criteria[2].value, "S");
    EXPECT_TRUE(options.paths);
    EXPECT_TRUE(options.nullEndsPath);
    EXPECT_EQ(options.commandTail, "Y *.C");
}
