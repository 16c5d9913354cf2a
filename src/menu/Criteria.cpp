// The Criteria record and its saved copy: their start-up values, the F3 reset, the
// save when the menu is left and the restore at every menu visit, and the plain rules
// the walk applies to them (file patterns, packed range dates, size texts, filters).
//
// In the silent pass (the first search straight from the command line) the reset and
// the restore leave the directory items and the file names alone, so that what the
// command line gave survives the one hidden menu visit.
#include "menu/Criteria.hpp"

#include "console/KeyCode.hpp"
#include "console/ProgramFlags.hpp"
#include "menu/MenuHooks.hpp"
#include "platform/Drives.hpp"

#include <algorithm>
#include <limits>

namespace menu {

Criteria TheCriteria;
SavedCriteria TheSavedCriteria;
bool BeforeFirstSearch = true;
bool CarriedSubdirectories = false;

namespace {

using FilePattern = std::array<char, MaxPatternLength + 1>;

// Positions of FilesText that buildFilePatterns scans (65 characters and the NUL).
constexpr std::size_t FilesCapacity = 66;

bool separatesPatterns(char c) {
    return c == ' ' || c == ',' || c == '_' || c == '\0';
}

FilePattern patternOf(std::string_view token) {
    FilePattern pattern{};
    const std::size_t kept = std::min(token.size(), MaxPatternLength);
    for (std::size_t i = 0; i < kept; ++i)
        pattern[i] = static_cast<char>(console::toUpper(static_cast<std::uint8_t>(token[i])));
    return pattern;
}

std::vector<FilePattern> everyFilePattern() {
    return {patternOf("*.*")};
}

// The value of a two-character date text: its digits in order, anything else skipped.
int numberOfText(std::string_view text) {
    int value = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            value = value * 10 + (c - '0');
    }
    return value;
}

void setDefaultOptions(SearchPattern &pattern) {
    pattern.word = WordOption::Contains;
    pattern.ignoreCase = true;
    pattern.skipSpaces = false;
}

void copyOptions(SearchPattern &to, const SearchPattern &from) {
    to.word = from.word;
    to.ignoreCase = from.ignoreCase;
    to.skipSpaces = from.skipSpaces;
}

RangeDate rangeDateOf(std::string_view year, std::string_view month, std::string_view day) {
    RangeDate date;
    setText(date.yearText, year);
    setText(date.monthText, month);
    setText(date.dayText, day);
    updateRangeDate(date);
    return date;
}

DateRange startDateRange() {
    DateRange range;
    range.from = rangeDateOf("80", "01", "01");
    range.to = rangeDateOf("00", "12", "31");
    return range;
}

char dateLetterOf(const DateRange &range) {
    if (range.setByToday)
        return 'T';
    return range.active ? 'Y' : 'N';
}

// The range members that travel with an active range; `to` only for Between.
void copyDateMembers(DateRange &to, const DateRange &from) {
    to.mode = from.mode;
    to.from = from.from;
    if (from.mode == DateMode::Between)
        to.to = from.to;
}

void copySizeMembers(SizeRange &to, const SizeRange &from) {
    to.mode = from.mode;
    to.from = from.from;
    to.fromText = from.fromText;
    if (from.mode == SizeMode::Between) {
        to.to = from.to;
        to.toText = from.toText;
    }
}

template <std::size_t N> void copyUpToNul(Text<N> &to, const Text<N> &from) {
    setText(to, textOf(from));
}

} // namespace

void initialiseCriteria(std::string_view startLocation) {
    Criteria criteria;
    std::string items(startLocation);
    items += "<N>";
    setText(criteria.directoryItems, items);
    setText(criteria.filesText, "*.*");
    criteria.filePatterns = everyFilePattern();
    criteria.dateRange = startDateRange();
    TheCriteria = criteria;

    SavedCriteria saved;
    saved.directoryItems = criteria.directoryItems;
    saved.dateRange = startDateRange();
    TheSavedCriteria = saved;

    BeforeFirstSearch = true;
    CarriedSubdirectories = false;
}

std::vector<FilePattern> buildFilePatterns(std::string_view text) {
    std::vector<FilePattern> patterns;
    const std::size_t scanned = std::min(text.size(), FilesCapacity);
    std::size_t tokenStart = 0;
    for (std::size_t i = 0; i <= scanned; ++i) {
        const bool atEnd = i == scanned;
        if (!atEnd && !separatesPatterns(text[i]))
            continue;
        if (i > tokenStart && patterns.size() < MaxFilePatterns)
            patterns.push_back(patternOf(text.substr(tokenStart, i - tokenStart)));
        tokenStart = i + 1;
    }
    if (patterns.empty())
        return everyFilePattern();
    return patterns;
}

void resetCriteria() {
    Criteria &c = TheCriteria;
    c.dateRange.active = false;
    c.dateRange.setByToday = false;
    c.sizeRange.active = false;

    setDefaultOptions(c.pattern1);
    setDefaultOptions(c.pattern2);
    setDefaultOptions(TheSavedCriteria.pattern1);
    setDefaultOptions(TheSavedCriteria.pattern2);

    c.bothStrings = false;
    c.contentSearch = false;
    c.hasSecondString = false;
    if (Hooks.forgetFindString != nullptr)
        Hooks.forgetFindString();

    if (!console::SilentPass) {
        std::string root(1, platform::currentDrive().letter());
        root += ":\\<Y>";
        setText(c.directoryItems, root);
        setText(c.filesText, "*.*");
        c.filePatterns = everyFilePattern();
    }

    c.excludeText.fill('\0');
    c.pattern1.text.fill('\0');
    c.pattern2.text.fill('\0');
}

void saveCriteria() {
    const Criteria &c = TheCriteria;
    SavedCriteria &s = TheSavedCriteria;
    copyUpToNul(s.directoryItems, c.directoryItems);
    s.filesText = c.filesText;
    s.excludeText = c.excludeText;
    copyUpToNul(s.pattern1.text, c.pattern1.text);
    copyUpToNul(s.pattern2.text, c.pattern2.text);
    copyOptions(s.pattern1, c.pattern1);
    copyOptions(s.pattern2, c.pattern2);
    s.bothStrings = c.bothStrings;
    s.contentSearch = c.contentSearch;
    s.hasSecondString = c.hasSecondString;
    s.dateRange.active = c.dateRange.active;
    s.sizeRange.active = c.sizeRange.active;
    s.dateLetter = dateLetterOf(c.dateRange);
    if (c.dateRange.active)
        copyDateMembers(s.dateRange, c.dateRange);
    if (c.sizeRange.active)
        copySizeMembers(s.sizeRange, c.sizeRange);
    BeforeFirstSearch = false;
}

void restoreCriteria() {
    Criteria &c = TheCriteria;
    const SavedCriteria &s = TheSavedCriteria;
    copyOptions(c.pattern1, s.pattern1);
    copyOptions(c.pattern2, s.pattern2);
    c.bothStrings = s.bothStrings;
    c.contentSearch = s.contentSearch;
    c.hasSecondString = s.hasSecondString;
    c.dateRange.active = s.dateRange.active;
    c.sizeRange.active = s.sizeRange.active;

    if (!console::SilentPass) {
        if (!textOf(s.directoryItems).empty())
            c.directoryItems = s.directoryItems;
        c.filesText = s.filesText;
        c.filePatterns =
            buildFilePatterns(std::string_view(c.filesText.data(), c.filesText.size()));
    }

    c.excludeText = s.excludeText;
    copyUpToNul(c.pattern1.text, s.pattern1.text);
    copyUpToNul(c.pattern2.text, s.pattern2.text);

    if (s.dateRange.active)
        copyDateMembers(c.dateRange, s.dateRange);
    if (s.sizeRange.active)
        copySizeMembers(c.sizeRange, s.sizeRange);
}

std::uint16_t packedDate(const RangeDate &date) {
    return static_cast<std::uint16_t>(date.yearOffset * 512 + date.month * 32 + date.day);
}

void updateRangeDate(RangeDate &date) {
    // Every position counts: a NUL that Backspace left shows as a blank and is
    // skipped like one, so the digits after it are still part of the number.
    int year = numberOfText(wholeText(date.yearText));
    if (year < 80)
        year += 100;
    date.yearOffset = year - 80;
    date.month = numberOfText(wholeText(date.monthText));
    date.day = numberOfText(wholeText(date.dayText));
    setText(date.centuryText, date.yearOffset < 20 ? "19" : "20");
}

std::uint64_t sizeTextValue(std::string_view text) {
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (char c : text) {
        if (c == '.')
            break;
        if (c < '0' || c > '9')
            continue;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // A field holds at most 11 digits; a longer text stops at the largest figure
        // instead of wrapping round to a small one.
        if (value > (most - digit) / 10)
            return most;
        value = value * 10 + digit;
    }
    return value;
}

bool passesDateFilter(const DateRange &range, std::uint16_t packed) {
    if (!range.active)
        return true;
    const std::uint16_t from = packedDate(range.from);
    switch (range.mode) {
    case DateMode::Between:
        return from <= packed && packed <= packedDate(range.to);
    case DateMode::After:
        return packed > from;
    case DateMode::Before:
        return packed < from;
    case DateMode::On:
        return packed == from;
    }
    return true;
}

bool passesSizeFilter(const SizeRange &range, std::uint64_t size) {
    if (!range.active)
        return true;
    switch (range.mode) {
    case SizeMode::Between:
        return range.from <= size && size <= range.to;
    case SizeMode::Greater:
        return size > range.from;
    case SizeMode::Less:
        return size < range.from;
    case SizeMode::Equal:
        return size == range.from;
    }
    return true;
}

} // namespace menu
