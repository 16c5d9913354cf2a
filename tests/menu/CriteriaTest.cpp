// The Criteria rules: file patterns from the Files text, range dates and size texts,
// the date and size filters, and the start-up, F3, save and restore transitions.
#include "menu/Criteria.hpp"

#include "console/ProgramFlags.hpp"
#include "platform/Drives.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using menu::TheCriteria;
using menu::TheSavedCriteria;

// Each pattern is read as NUL-terminated text, so the tests compare what stands before its first
// NUL.
std::vector<std::string> patternsOf(std::string_view text) {
    std::vector<std::string> out;
    for (const auto &p : menu::buildFilePatterns(text))
        out.emplace_back(p.data());
    return out;
}

// The Files text over its whole capacity, as the menu hands it over.
std::string_view wholeFilesText(const menu::Text<66> &t) {
    // The length is that of the array and not of the text, so the view runs across NULs and a
    // token behind one is still found.
    return {t.data(), t.size()};
}

struct PatternCase {
    const char *name;
    std::string text;
    std::vector<std::string> expected;
};

// One text and the list it must give; the case name becomes part of the test name, so it may hold
// only letters, digits and underscores.
class FilePatterns : public testing::TestWithParam<PatternCase> {};

TEST_P(FilePatterns, BuildsTheListTheWalkUses) {
    EXPECT_EQ(patternsOf(GetParam().text), GetParam().expected);
}

// Letters repeat after z, so 30 tokens run from a to z and then a to d. They take 60 characters,
// which is below the 66 of the field, so only the limit of 24 patterns can shorten the list.
std::string manyTokens(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::string(1, static_cast<char>('a' + i % 26)) + ",";
    return text;
}

// Upper case, because the pattern builder raises the letters a to z.
std::vector<std::string> firstLetters(int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.emplace_back(1, static_cast<char>('A' + i % 26));
    return out;
}

// A text without any token falls back to *.* instead of an empty list. The rest of a token longer
// than twelve characters is dropped and does not start another pattern. The case with a NUL inside
// gives its length of 5, since a string built from the bare literal would end at "ab".
INSTANTIATE_TEST_SUITE_P(
    Texts, FilePatterns,
    testing::Values(
        PatternCase{"empty", "", {"*.*"}}, PatternCase{"only_separators", "  ,, , _ ", {"*.*"}},
        PatternCase{"one_letter_each", "a,b", {"A", "B"}},
        PatternCase{
            "mixed_separators", "S*.doc  *.txt,*.  *.lst", {"S*.DOC", "*.TXT", "*.", "*.LST"}},
        PatternCase{"underscore_separates", "a.c_b.h", {"A.C", "B.H"}},
        PatternCase{"nul_inside_separates", std::string("ab\0cd", 5), {"AB", "CD"}},
        PatternCase{"other_bytes_unchanged", "\x82x{1}.t~", {"\x82X{1}.T~"}},
        PatternCase{"long_token_cut_at_twelve", "abcdefghijklmnop.txt q", {"ABCDEFGHIJKL", "Q"}},
        PatternCase{"first_24_kept", manyTokens(30), firstLetters(24)}),
    [](const auto &param) { return std::string(param.param.name); });

TEST(FilePatterns, ScanStopsAtTheFieldCapacity) {
    // Whatever lies past the 66 positions of the Files field is not part of it.
    std::string text(66, '\0');
    // Positions 1 to 65 stay NUL and only separate, so "zz" at 66 and 67 would show up as a second
    // pattern if the scan ran on.
    text[0] = 'a';
    text += "zz";
    EXPECT_EQ(patternsOf(text), std::vector<std::string>{"A"});
}

struct YearCase {
    const char *year;
    int offset;
    const char *century;
};

TEST(RangeDates, YearTextMapsOntoTheCenturyOf1980) {
    // The offset counts from 1980: 80 to 99 belong to 19xx, and 00 to 79 to 20xx, so 79 is 2079
    // with offset 99. A text without digits counts as 00, which is offset 20.
    const YearCase cases[] = {
        {"80", 0, "19"},  {"99", 19, "19"}, {"00", 20, "20"},
        {"79", 99, "20"}, {"0x", 20, "20"}, {"  ", 20, "20"},
    };
    for (const auto &c : cases) {
        menu::RangeDate date;
        menu::setText(date.yearText, c.year);
        menu::setText(date.monthText, "1x");
        menu::setText(date.dayText, "31");
        // The numbers and the century text are derived from the typed texts here, so the texts
        // have to be set first.
        menu::updateRangeDate(date);
        EXPECT_EQ(date.yearOffset, c.offset) << c.year;
        EXPECT_EQ(menu::textOf(date.centuryText), c.century) << c.year;
        EXPECT_EQ(date.month, 1) << "non-digits are skipped";
        EXPECT_EQ(date.day, 31);
    }
}

// Backspace on the first of two digits leaves a NUL before the second: the screen
// shows a blank and the digit, and the number is that digit.
TEST(RangeDates, ANulLeftBeforeTheSecondDigitIsSkipped) {
    menu::RangeDate date;
    // Two positions and a closing NUL. Skipping the first NUL reads the year as 5, so 2005, and
    // its offset is 25.
    date.yearText = {'\0', '5', '\0'};
    date.monthText = {'\0', '3', '\0'};
    date.dayText = {'\0', '7', '\0'};
    menu::updateRangeDate(date);
    EXPECT_EQ(date.yearOffset, 25);
    EXPECT_EQ(date.month, 3);
    EXPECT_EQ(date.day, 7);
    EXPECT_EQ(menu::shownWithCuts(date.monthText), " 3");
}

// Goes through the texts as the menu does, so year, century, month and day agree with one another.
menu::RangeDate dateOf(const char *year, const char *month, const char *day) {
    menu::RangeDate date;
    menu::setText(date.yearText, year);
    menu::setText(date.monthText, month);
    menu::setText(date.dayText, day);
    menu::updateRangeDate(date);
    return date;
}

TEST(RangeDates, PackLikeADirectoryEntry) {
    // The packed form is offset * 512 + month * 32 + day: 1980-01-01 gives 0 + 32 + 1 = 33, and
    // 2000-12-31 gives 10240 + 384 + 31 = 10655. The last year, 2079, gives 51103, which fits 16
    // bits only when they are unsigned.
    EXPECT_EQ(menu::packedDate(dateOf("80", "01", "01")), 33);
    EXPECT_EQ(menu::packedDate(dateOf("00", "12", "31")), 10655);
    EXPECT_EQ(menu::packedDate(dateOf("79", "12", "31")),
              platform::packDate(platform::DosDate{2079, 12, 31}));
}

TEST(SizeTexts, TakeEveryDigitUpToTheDot) {
    // Characters other than digits are passed over, so "k4b" is 4, while a dot ends the number, so
    // ".5" is 0. A value too large for 64 bits stops at UINT64_MAX instead of wrapping.
    const std::pair<const char *, std::uint64_t> cases[] = {
        {"", 0},
        {"1,024", 1024},
        {"99,999,999", 99999999},
        {" 1 000 ", 1000},
        {"12.5", 12},
        {".5", 0},
        {"k4b", 4},
        // Eleven digits are more than 32 bits hold: the bound stays what was typed.
        {"99999999999", 99999999999ULL},
        {"4294967296", 4294967296ULL},
        {"999999999999999999999999", UINT64_MAX},
    };
    for (const auto &[text, value] : cases)
        EXPECT_EQ(menu::sizeTextValue(text), value) << text;
}

TEST(SizeTexts, ANulLeftInsideIsSkipped) {
    // The literal is split because "\02" would be read as one octal escape. The length of 3 is
    // given so that the view reaches past the NUL.
    EXPECT_EQ(menu::sizeTextValue(std::string_view("1\0"
                                                   "2",
                                                   3)),
              12u);
}

// The range is made active, since an inactive one lets every date through and the mode would not
// be tested.
menu::DateRange dateRange(menu::DateMode mode, const menu::RangeDate &from,
                          const menu::RangeDate &to) {
    menu::DateRange range;
    range.active = true;
    range.mode = mode;
    range.from = from;
    range.to = to;
    return range;
}

TEST(DateFilter, SelectsByModeWithInclusiveBetween) {
    using menu::DateMode;
    const auto jan1 = dateOf("90", "01", "01");
    const auto jan3 = dateOf("90", "01", "03");
    // The year takes the high bits, then month and day, so packed dates compare in calendar order:
    // 1989-12-31 is 5023 and 1990-01-01 is 5153.
    const std::uint16_t before = menu::packedDate(dateOf("89", "12", "31"));
    const std::uint16_t first = menu::packedDate(jan1);
    const std::uint16_t middle = menu::packedDate(dateOf("90", "01", "02"));
    const std::uint16_t last = menu::packedDate(jan3);
    const std::uint16_t after = menu::packedDate(dateOf("90", "01", "04"));
    struct Case {
        DateMode mode;
        std::uint16_t date;
        bool selected;
    };
    // Between includes both of its ends, while After and Before leave out the bound itself. These
    // two and On are measured against the from date, although the range carries a to date as well.
    const Case cases[] = {
        {DateMode::Between, before, false}, {DateMode::Between, first, true},
        {DateMode::Between, middle, true},  {DateMode::Between, last, true},
        {DateMode::Between, after, false},  {DateMode::After, first, false},
        {DateMode::After, middle, true},    {DateMode::Before, first, false},
        {DateMode::Before, before, true},   {DateMode::On, first, true},
        {DateMode::On, middle, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(menu::passesDateFilter(dateRange(c.mode, jan1, jan3), c.date), c.selected)
            << static_cast<int>(c.mode) << " " << c.date;
    }
}

TEST(DateFilter, InactiveSelectsAllAndReversedBetweenSelectsNone) {
    const auto early = dateOf("90", "01", "01");
    const auto late = dateOf("95", "01", "01");
    auto range = dateRange(menu::DateMode::Between, late, early);
    // No date is both at or after 1995 and at or before 1990, so the bounds are not swapped for
    // the user. The values 0 and 0xFFFF are the ends of what a packed date can hold.
    for (std::uint16_t d : {std::uint16_t{0}, menu::packedDate(early), menu::packedDate(late),
                            std::uint16_t{0xFFFF}}) {
        EXPECT_FALSE(menu::passesDateFilter(range, d)) << d;
        range.active = false;
        EXPECT_TRUE(menu::passesDateFilter(range, d)) << d;
        // Switched on again for the next date, whose first check expects the range to reject it.
        range.active = true;
    }
}

TEST(SizeFilter, SelectsByModeOver64BitSizes) {
    using menu::SizeMode;
    // Above 2^32 = 4294967296. Cut to 32 bits it would be 705032704, which the Greater case with
    // bound 4294967295 would then reject.
    constexpr std::uint64_t big = 5'000'000'000ULL;
    struct Case {
        SizeMode mode;
        std::uint64_t from, to, size;
        bool selected;
    };
    const Case cases[] = {
        {SizeMode::Between, 10, 20, 9, false},
        {SizeMode::Between, 10, 20, 10, true},
        {SizeMode::Between, 10, 20, 20, true},
        {SizeMode::Between, 10, 20, 21, false},
        {SizeMode::Between, 20, 10, 15, false},
        {SizeMode::Greater, 10, 0, 10, false},
        {SizeMode::Greater, 10, 0, 11, true},
        {SizeMode::Greater, 4294967295ULL, 0, big, true},
        {SizeMode::Less, 10, 0, 9, true},
        {SizeMode::Less, 10, 0, 10, false},
        {SizeMode::Less, big, 0, big - 1, true},
        {SizeMode::Equal, big, 0, big, true},
        // A bound that wrapped modulo 2^32 would equal this small size.
        {SizeMode::Equal, big, 0, big % 4294967296ULL, false},
    };
    for (const auto &c : cases) {
        menu::SizeRange range;
        range.active = true;
        range.mode = c.mode;
        range.from = c.from;
        range.to = c.to;
        EXPECT_EQ(menu::passesSizeFilter(range, c.size), c.selected)
            << static_cast<int>(c.mode) << " " << c.from << " " << c.size;
        // The same size must pass once the range is off, whatever its mode and bounds say.
        range.active = false;
        EXPECT_TRUE(menu::passesSizeFilter(range, c.size));
    }
}

// These tests work on the global TheCriteria and TheSavedCriteria, so each one starts from
// initialiseCriteria and none may rely on what another left behind.
class CriteriaTransitions : public testing::Test {
protected:
    void SetUp() override {
        console::SilentPass = false;
        menu::initialiseCriteria("C:\\WORK");
    }
    // The flag is global and one test sets it, so it is cleared here for tests outside this
    // fixture too.
    void TearDown() override { console::SilentPass = false; }

    // A user's menu: every kind of value changed from its start state.
    static void typeSomething() {
        auto &c = TheCriteria;
        menu::setText(c.directoryItems, "D:\\DATA<Y> E:\\");
        menu::setText(c.filesText, "*.txt *.doc");
        // Setting the text does not touch the pattern list, so both are set here to keep them in
        // step.
        c.filePatterns = menu::buildFilePatterns(wholeFilesText(c.filesText));
        menu::setText(c.excludeText, "bak obj");
        menu::setText(c.pattern1.text, "error");
        c.pattern1.word = menu::WordOption::Word;
        c.pattern1.ignoreCase = false;
        c.pattern1.skipSpaces = true;
        menu::setText(c.pattern2.text, "warn");
        c.pattern2.word = menu::WordOption::End;
        c.contentSearch = true;
        c.hasSecondString = true;
        c.bothStrings = true;
        c.dateRange.active = true;
        c.dateRange.mode = menu::DateMode::After;
        c.dateRange.from = dateOf("95", "06", "15");
        c.sizeRange.active = true;
        c.sizeRange.mode = menu::SizeMode::Between;
        menu::setText(c.sizeRange.fromText, "1,000");
        menu::setText(c.sizeRange.toText, "2,000");
        // The numbers are written beside their texts by hand, since setText alone leaves them as
        // they were.
        c.sizeRange.from = 1000;
        c.sizeRange.to = 2000;
    }
};

TEST_F(CriteriaTransitions, StartUpHoldsTheStartDirectoryWithoutSubdirectories) {
    EXPECT_EQ(menu::textOf(TheCriteria.directoryItems), "C:\\WORK<N>");
    EXPECT_EQ(menu::textOf(TheSavedCriteria.directoryItems), "C:\\WORK<N>");
    EXPECT_EQ(menu::textOf(TheCriteria.filesText), "*.*");
    EXPECT_EQ(patternsOf(wholeFilesText(TheCriteria.filesText)), std::vector<std::string>{"*.*"});
    ASSERT_EQ(TheCriteria.filePatterns.size(), 1u);
    EXPECT_STREQ(TheCriteria.filePatterns[0].data(), "*.*");
    // At start-up only the directory is found in the saved set as well; the saved Files text is
    // still empty.
    EXPECT_TRUE(menu::textOf(TheSavedCriteria.filesText).empty());
    EXPECT_TRUE(menu::BeforeFirstSearch);
    EXPECT_FALSE(TheCriteria.dateRange.active);
    // Even while inactive the range holds bounds: 33 is 1980-01-01, and 10655 is 2000-12-31, hence
    // the century 20.
    EXPECT_EQ(menu::packedDate(TheCriteria.dateRange.from), 33);
    EXPECT_EQ(menu::packedDate(TheCriteria.dateRange.to), 10655);
    EXPECT_EQ(menu::textOf(TheCriteria.dateRange.to.centuryText), "20");
    EXPECT_EQ(TheCriteria.pattern1.word, menu::WordOption::Contains);
    EXPECT_TRUE(TheCriteria.pattern1.ignoreCase);

    // A second start-up replaces the first one's text. The backslash of a root directory stays in
    // front of the <N>.
    menu::initialiseCriteria("C:\\");
    EXPECT_EQ(menu::textOf(TheCriteria.directoryItems), "C:\\<N>");
}

TEST_F(CriteriaTransitions, ResetThenRestoreBringsBackValuesButNotOptions) {
    typeSomething();
    // The save has to come before the reset, which clears the values that the restore is to bring
    // back.
    menu::saveCriteria();
    EXPECT_FALSE(menu::BeforeFirstSearch);

    menu::resetCriteria();
    // F3 goes to the root of the current drive with subdirectories on, unlike start-up with its
    // <N>. The letter is asked for because it depends on where the test runs.
    const std::string root = std::string(1, platform::currentDrive().letter()) + ":\\<Y>";
    EXPECT_EQ(menu::textOf(TheCriteria.directoryItems), root);
    EXPECT_EQ(menu::textOf(TheCriteria.filesText), "*.*");
    EXPECT_TRUE(menu::textOf(TheCriteria.excludeText).empty());
    EXPECT_TRUE(menu::textOf(TheCriteria.pattern1.text).empty());
    EXPECT_FALSE(TheCriteria.contentSearch);
    EXPECT_FALSE(TheCriteria.dateRange.active);
    EXPECT_FALSE(TheCriteria.sizeRange.active);
    EXPECT_EQ(TheCriteria.dateRange.mode, menu::DateMode::After) << "mode kept by F3";

    menu::restoreCriteria();
    const auto &c = TheCriteria;
    EXPECT_EQ(menu::textOf(c.directoryItems), "D:\\DATA<Y> E:\\");
    EXPECT_EQ(patternsOf(wholeFilesText(c.filesText)),
              (std::vector<std::string>{"*.TXT", "*.DOC"}));
    // The list must come back together with the text; the reset had put the Files text at *.*.
    ASSERT_EQ(c.filePatterns.size(), 2u);
    EXPECT_STREQ(c.filePatterns[1].data(), "*.DOC");
    EXPECT_EQ(menu::textOf(c.excludeText), "bak obj");
    EXPECT_EQ(menu::textOf(c.pattern1.text), "error");
    EXPECT_EQ(menu::textOf(c.pattern2.text), "warn");
    EXPECT_TRUE(c.contentSearch);
    EXPECT_TRUE(c.hasSecondString);
    EXPECT_TRUE(c.bothStrings);
    EXPECT_TRUE(c.dateRange.active);
    EXPECT_EQ(c.dateRange.mode, menu::DateMode::After);
    EXPECT_EQ(menu::packedDate(c.dateRange.from), menu::packedDate(dateOf("95", "06", "15")));
    EXPECT_TRUE(c.sizeRange.active);
    EXPECT_EQ(c.sizeRange.to, 2000u);
    EXPECT_EQ(menu::textOf(c.sizeRange.toText), "2,000");
    // F3 also reset the saved options.
    for (const auto *p : {&c.pattern1, &c.pattern2}) {
        // The typed state had Word and End, case respected and blanks skipped for the first
        // string, so the start values seen here cannot come from what was typed.
        EXPECT_EQ(p->word, menu::WordOption::Contains);
        EXPECT_TRUE(p->ignoreCase);
        EXPECT_FALSE(p->skipSpaces);
    }
}

TEST_F(CriteriaTransitions, SavedDateLetterTellsHowTheRangeWasSet) {
    struct Case {
        bool active, byToday;
        char letter;
    };
    // N stands for an inactive range, Y for an active one, and T for an active one whose
    // setByToday is set.
    for (const Case c : {Case{false, false, 'N'}, Case{true, false, 'Y'}, Case{true, true, 'T'}}) {
        TheCriteria.dateRange.active = c.active;
        TheCriteria.dateRange.setByToday = c.byToday;
        menu::saveCriteria();
        EXPECT_EQ(TheSavedCriteria.dateLetter, c.letter);
    }
}

TEST_F(CriteriaTransitions, InactiveRangesLeaveEarlierSavedMembers) {
    typeSomething();
    menu::saveCriteria();
    // The first save stored After and 1000. The changed members below must not reach the saved
    // set, because their ranges are off at the second save.
    TheCriteria.dateRange.active = false;
    TheCriteria.dateRange.mode = menu::DateMode::On;
    TheCriteria.sizeRange.active = false;
    TheCriteria.sizeRange.from = 7;
    menu::saveCriteria();
    EXPECT_EQ(TheSavedCriteria.dateRange.mode, menu::DateMode::After);
    EXPECT_EQ(TheSavedCriteria.sizeRange.from, 1000u);

    // And a restore of an inactive saved range leaves the current members alone.
    menu::restoreCriteria();
    // The saved ranges are now inactive, so On and 7 survive although After and 1000 are still
    // stored.
    EXPECT_EQ(TheCriteria.dateRange.mode, menu::DateMode::On);
    EXPECT_EQ(TheCriteria.sizeRange.from, 7u);
}

TEST_F(CriteriaTransitions, ToBoundTravelsOnlyWithBetween) {
    typeSomething();
    TheCriteria.sizeRange.mode = menu::SizeMode::Greater;
    // Greater uses one bound only, so this 99 must not be stored: the saved to stays 0 while from
    // is saved as 1000.
    TheCriteria.sizeRange.to = 99;
    menu::saveCriteria();
    EXPECT_EQ(TheSavedCriteria.sizeRange.to, 0u);
    EXPECT_EQ(TheSavedCriteria.sizeRange.from, 1000u);
}

TEST_F(CriteriaTransitions, FilesTextKeepsWhatFollowsANulLeftInside) {
    auto &c = TheCriteria;
    c.filesText.fill('\0');
    c.filesText[0] = 'a';
    c.filesText[2] = 'b'; // Backspace left position 1 empty
    menu::saveCriteria();
    // Wiped so that the text checked below can come only from the saved copy.
    c.filesText.fill('\0');
    menu::restoreCriteria();
    EXPECT_EQ(patternsOf(wholeFilesText(c.filesText)), (std::vector<std::string>{"A", "B"}));
    ASSERT_EQ(c.filePatterns.size(), 2u);
}

TEST_F(CriteriaTransitions, EmptySavedItemsKeepTheCurrentOnes) {
    // Without this the saved set would hold the start directory from SetUp. An empty saved text
    // must not blank the current one.
    TheSavedCriteria.directoryItems.fill('\0');
    menu::restoreCriteria();
    EXPECT_EQ(menu::textOf(TheCriteria.directoryItems), "C:\\WORK<N>");
}

TEST_F(CriteriaTransitions, SilentPassKeepsTheCommandLineNames) {
    menu::setText(TheCriteria.directoryItems, "C:\\WORK<Y>");
    menu::setText(TheCriteria.filesText, "Y *.TXT");
    TheCriteria.filePatterns = menu::buildFilePatterns(wholeFilesText(TheCriteria.filesText));
    // Set after the names are in place. With it on, neither the reset nor the restore may replace
    // them; otherwise F3 would leave the root directory and *.* here.
    console::SilentPass = true;
    menu::resetCriteria();
    menu::restoreCriteria();
    EXPECT_EQ(menu::textOf(TheCriteria.directoryItems), "C:\\WORK<Y>");
    EXPECT_EQ(menu::textOf(TheCriteria.filesText), "Y *.TXT");
    ASSERT_EQ(TheCriteria.filePatterns.size(), 2u);
    // A single letter is a pattern like any other, so the Y stays first in the list.
    EXPECT_STREQ(TheCriteria.filePatterns[0].data(), "Y");
}

} // namespace
