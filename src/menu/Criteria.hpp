// The one record of everything the user enters on the selection menu, and its saved
// copy that the menu puts back at every visit and on F4. Texts are NUL-terminated
// CP437 byte strings in fixed buffers; the positions after a text hold NUL (a NUL left
// inside by the field editor's Backspace is kept: FilesText and ExcludeText are
// scanned and copied over their whole capacity).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace menu {

template <std::size_t N> using Text = std::array<char, N>; // N includes the final NUL

inline constexpr std::size_t MaxFilePatterns = 24;
inline constexpr std::size_t MaxPatternLength = 12;

enum class WordOption : char { Word = 'W', Contains = 'C', Start = 'S', End = 'E' };

// A search string with its options. The content search prepares its own matching
// form from this (upper-cased when ignoring case, blanks skipped, trailing blanks cut).
struct SearchPattern {
    Text<30> text{}; // up to 29 characters as typed
    WordOption word = WordOption::Contains;
    bool ignoreCase = true;
    bool skipSpaces = false;
};

enum class DateMode : std::uint8_t { Between = 0, After = 1, Before = 2, On = 3 };
enum class SizeMode : std::uint8_t { Between = 0, Greater = 1, Less = 2, Equal = 3 };

struct RangeDate {
    Text<3> yearText{};
    Text<3> monthText{};
    Text<3> dayText{};
    Text<3> centuryText{};
    int yearOffset = 0; // years since 1980, 0-99
    int month = 1;
    int day = 1;
};

struct DateRange {
    bool active = false;
    DateMode mode = DateMode::Between;
    RangeDate from;
    RangeDate to;
    bool setByToday = false;
};

struct SizeRange {
    bool active = false;
    SizeMode mode = SizeMode::Between;
    std::uint64_t from = 0; // 64-bit: a typed bound never wraps
    std::uint64_t to = 0;
    Text<12> fromText{};
    Text<12> toText{};
};

struct Criteria {
    Text<124> directoryItems{};
    Text<66> filesText{};
    std::vector<std::array<char, MaxPatternLength + 1>> filePatterns; // at least one
    Text<64> excludeText{};
    SearchPattern pattern1;
    SearchPattern pattern2;
    bool bothStrings = false;
    bool contentSearch = false;
    bool hasSecondString = false;
    DateRange dateRange;
    SizeRange sizeRange;
    bool directoriesOnly = false;
};

struct SavedCriteria {
    Text<124> directoryItems{};
    Text<66> filesText{};
    Text<64> excludeText{};
    SearchPattern pattern1;
    SearchPattern pattern2;
    bool bothStrings = false;
    bool contentSearch = false;
    bool hasSecondString = false;
    DateRange dateRange; // setByToday unused here
    SizeRange sizeRange;
    char dateLetter = 'N'; // T, Y or N
};

extern Criteria TheCriteria;
extern SavedCriteria TheSavedCriteria;
extern bool BeforeFirstSearch;
extern bool CarriedSubdirectories;

// Start-up values of both records, with the start location as directory items.
void initialiseCriteria(std::string_view startLocation);
// Tokens separated by blank, comma, underscore or NUL over the whole capacity,
// upper-cased; at most 24 patterns of at most 12 characters; "*.*" when none.
std::vector<std::array<char, MaxPatternLength + 1>> buildFilePatterns(std::string_view text);
void resetCriteria();
void saveCriteria();
void restoreCriteria();
std::uint16_t packedDate(const RangeDate &date);
// Numbers of the typed texts.
void updateRangeDate(RangeDate &date);
std::uint64_t sizeTextValue(std::string_view text);
bool passesDateFilter(const DateRange &range, std::uint16_t packed);
bool passesSizeFilter(const SizeRange &range, std::uint64_t size);

// Helpers for the fixed text buffers.
template <std::size_t N> std::string_view textOf(const Text<N> &t) {
    std::size_t n = 0;
    while (n < N && t[n] != '\0')
        ++n;
    return {t.data(), n};
}
// All N positions of a text, NULs included.
template <std::size_t N> std::string_view wholeText(const Text<N> &t) {
    return {t.data(), N};
}
// The text up to its last character, a NUL inside it shown as a blank.
template <std::size_t N> std::string shownWithCuts(const Text<N> &t) {
    std::string shown(wholeText(t));
    shown.erase(shown.find_last_not_of('\0') + 1);
    std::replace(shown.begin(), shown.end(), '\0', ' ');
    return shown;
}
template <std::size_t N> void setText(Text<N> &t, std::string_view s) {
    t.fill('\0');
    for (std::size_t i = 0; i < s.size() && i + 1 < N; ++i)
        t[i] = s[i];
}

} // namespace menu
