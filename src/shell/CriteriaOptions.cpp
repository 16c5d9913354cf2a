// Filling the menu's fields from the command line. Each option does what typing its
// value into its field and leaving the field does: a search string starts with the
// default options, an empty first string also empties the second, a date is checked
// with the month and day messages of the date fields, a size bound holds what the
// size field takes (digits and commas, 11 characters).
#include "shell/CriteriaOptions.hpp"

#include "console/Cp437.hpp"
#include "menu/RangeFields.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

namespace shell {

namespace {

// As many characters as the menu's editor takes in each field.
constexpr auto StringFieldWidth = static_cast<std::size_t>(menu::StringFieldWidth);
constexpr auto ExcludeFieldWidth = static_cast<std::size_t>(menu::ExcludeFieldWidth);
constexpr auto SizeFieldWidth = static_cast<std::size_t>(menu::SizeFieldWidth);
// The hundred years from 1980 to 2079 give each two-digit year one meaning, which matters because
// fillDay hands on just the last two digits: 80 to 99 belong to 19xx and 00 to 79 to 20xx.
constexpr int FirstYear = 1980;
constexpr int LastYear = 2079;

// Which string the pattern options refer to. None holds before the first string is given and again
// after an empty --string.
enum class StringSlot { None, First, Second };

// The state of one fillCriteria call. It writes straight into the caller's Criteria, so fields
// filled before an error keep their new values.
struct Filler {
    menu::Criteria &criteria;
    StringSlot lastString = StringSlot::None;
    std::optional<std::string> error;

    // Builds "OPTION 'VALUE': reason". An option that takes a value shows its quotes even when the
    // value is empty, as in "--date '': ...", while a flag shows its name alone.
    void fail(const CriteriaArgument &argument, std::string_view why) {
        if (error)
            return;
        std::string message = argument.option;
        if (!argument.value.empty() ||
            criteriaOptionForm(argument.option) == CriteriaOptionForm::Value)
            message += " '" + argument.value + "'";
        message += ": ";
        message += why;
        error = std::move(message);
    }

    // Points into the Criteria being filled. Null means there is no string for the option to act
    // on, and the callers turn that into an error.
    menu::SearchPattern *lastPattern() {
        switch (lastString) {
        case StringSlot::First:
            return &criteria.pattern1;
        case StringSlot::Second:
            return &criteria.pattern2;
        case StringSlot::None:
            break;
        }
        return nullptr;
    }
};

// Clears the whole array first so that nothing of a longer earlier text remains behind a shorter
// one. A value of N or more characters would leave no zero byte at the end, so callers compare the
// length with the field width beforehand.
template <std::size_t N> void fillText(menu::Text<N> &text, std::string_view value) {
    text.fill('\0');
    std::copy_n(value.begin(), std::min(value.size(), N), text.begin());
}

// The value in CP437 as the search string fields take it: the characters from 32 up,
// those above 127 as their CP437 byte. Nothing when a character cannot be typed.
std::optional<std::string> typedString(std::string_view utf8) {
    // A question mark that was really given is converted to itself and counts on both sides. For
    // "a?" followed by a character CP437 lacks, the result has two question marks against one
    // given, and the text is refused.
    const std::string bytes = console::utf8ToCp437(utf8);
    // A character without a CP437 glyph (or a byte that is not UTF-8) comes back as
    // '?': more of them than were given means such a character.
    if (std::count(bytes.begin(), bytes.end(), '?') != std::count(utf8.begin(), utf8.end(), '?'))
        return std::nullopt;
    // The cast matters where char is signed: a CP437 byte above 127 would be negative there and be
    // mistaken for a control character.
    if (std::any_of(bytes.begin(), bytes.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 32; }))
        return std::nullopt;
    return bytes;
}

// Bytes of a multi-byte UTF-8 character are 128 or higher, so text outside ASCII fails. An empty
// text passes, which lets an empty --exclude clear the field.
bool isPlainText(std::string_view value) {
    return std::all_of(value.begin(), value.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 32 && byte <= 127;
    });
}

std::string tooLong(std::size_t length, std::size_t width) {
    return "it has " + std::to_string(length) + " characters; the field holds " +
           std::to_string(width);
}

// Checks everything before it touches the pattern, then fills in the text, sets the default
// options and remembers the slot for the options that follow.
void fillString(Filler &f, const CriteriaArgument &argument, StringSlot slot) {
    menu::Criteria &c = f.criteria;
    // contentSearch is true once a first string that is not empty is in place, so the order
    // --string before --string2 is enforced here.
    if (slot == StringSlot::Second && !c.contentSearch) {
        f.fail(argument, "a second search string needs a first one (--string) before it");
        return;
    }
    const auto text = typedString(argument.value);
    if (!text) {
        f.fail(argument, "it holds a character that cannot be typed into a search string");
        return;
    }
    // Measured after the conversion, when each character is one byte: an accented letter that
    // takes two bytes in UTF-8 counts once.
    if (text->size() > StringFieldWidth) {
        f.fail(argument, tooLong(text->size(), StringFieldWidth));
        return;
    }
    menu::SearchPattern &pattern = slot == StringSlot::First ? c.pattern1 : c.pattern2;
    fillText(pattern.text, *text);
    // Each string starts afresh from these defaults. In "--string a --exact-case --string2 b" the
    // exact case stays with the first string and the second ignores case.
    pattern.word = menu::WordOption::Contains;
    pattern.ignoreCase = true;
    pattern.skipSpaces = false;
    f.lastString = slot;
    if (slot == StringSlot::Second) {
        c.hasSecondString = !text->empty();
        return;
    }
    c.contentSearch = !text->empty();
    if (!c.contentSearch) {
        // An empty first string empties the second and the both-strings answer.
        c.pattern2.text.fill('\0');
        c.hasSecondString = false;
        c.bothStrings = false;
        // With the first string gone, a --word or --exact-case that follows has nothing to act on
        // and is reported, instead of changing a pattern that is not searched for.
        f.lastString = StringSlot::None;
    }
}

void fillWord(Filler &f, const CriteriaArgument &argument) {
    menu::SearchPattern *pattern = f.lastPattern();
    if (pattern == nullptr) {
        f.fail(argument, "it sets the word option of a search string given before it");
        return;
    }
    // Also keeps the index below in range, since an empty value has no first character. A
    // written-out "word" is refused, but a single lower-case letter is accepted through toUpper.
    if (argument.value.size() != 1) {
        f.fail(argument, "the word option is one of W, C, S and E");
        return;
    }
    switch (console::toUpper(static_cast<std::uint8_t>(argument.value[0]))) {
    case 'W':
        pattern->word = menu::WordOption::Word;
        return;
    case 'C':
        pattern->word = menu::WordOption::Contains;
        return;
    case 'S':
        pattern->word = menu::WordOption::Start;
        return;
    case 'E':
        pattern->word = menu::WordOption::End;
        return;
    default:
        f.fail(argument, "the word option is one of W, C, S and E");
        return;
    }
}

// Shared by the options that switch one pattern setting; set receives the pattern of the latest
// string. There is no option to switch back, but giving the string again restores the defaults.
template <typename Set> void fillPatternFlag(Filler &f, const CriteriaArgument &argument, Set set) {
    menu::SearchPattern *pattern = f.lastPattern();
    if (pattern == nullptr) {
        f.fail(argument, "it applies to a search string given before it");
        return;
    }
    set(*pattern);
}

void fillExclude(Filler &f, const CriteriaArgument &argument) {
    if (!isPlainText(argument.value)) {
        f.fail(argument, "it holds a character that cannot be typed into Exclude");
        return;
    }
    if (argument.value.size() > ExcludeFieldWidth) {
        f.fail(argument, tooLong(argument.value.size(), ExcludeFieldWidth));
        return;
    }
    fillText(f.criteria.excludeText, argument.value);
}

// The four forms of a range option: FROM..TO, FROM.., ..TO and a single value.
enum class RangeForm { Single, From, UpTo, Between };

// A range option's bounds: `first` is the only bound of Single, From and UpTo, `second`
// the upper one of Between. Nothing for ".." with no bound on either side.
struct RangeBounds {
    RangeForm form = RangeForm::Single;
    std::string_view first;
    std::string_view second;
};

// Splits at the first "..", so "100..500" gives low "100" and high "500". In "1...5" the upper
// part is ".5", which the later check of the bound refuses. The views point into the argument's
// text and must not outlive it.
std::optional<RangeBounds> rangeBounds(std::string_view value) {
    const std::size_t dots = value.find("..");
    if (dots == std::string_view::npos)
        return RangeBounds{RangeForm::Single, value, {}};
    const std::string_view low = value.substr(0, dots);
    const std::string_view high = value.substr(dots + 2);
    if (low.empty() && high.empty())
        return std::nullopt;
    if (low.empty())
        return RangeBounds{RangeForm::UpTo, high, {}};
    if (high.empty())
        return RangeBounds{RangeForm::From, low, {}};
    return RangeBounds{RangeForm::Between, low, high};
}

// The menu's mode for each form; From and UpTo are strict, as the menu's modes are.
template <typename Mode>
Mode modeOf(RangeForm form, Mode single, Mode from, Mode upTo, Mode between) {
    switch (form) {
    case RangeForm::Single:
        return single;
    case RangeForm::From:
        return from;
    case RangeForm::UpTo:
        return upTo;
    case RangeForm::Between:
        return between;
    }
    return single;
}

// An empty text is not a number, so what passes can go to std::stoi without finding no digits.
bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A day as YYYY-MM-DD into a range date, checked as the date fields check it.
std::optional<std::string> fillDay(std::string_view day, menu::RangeDate &date) {
    // The length test comes first, since the indexes and substrings after it rely on ten
    // characters. "2024-1-5" fails there: months and days need both digits.
    if (day.size() != 10 || day[4] != '-' || day[7] != '-' || !allDigits(day.substr(0, 4)) ||
        !allDigits(day.substr(5, 2)) || !allDigits(day.substr(8, 2)))
        return std::string("a day is written YYYY-MM-DD");
    const int year = std::stoi(std::string(day.substr(0, 4)));
    if (year < FirstYear || year > LastYear)
        return "the year must be from " + std::to_string(FirstYear) + " to " +
               std::to_string(LastYear);
    menu::setText(date.yearText, day.substr(2, 2));
    menu::setText(date.monthText, day.substr(5, 2));
    menu::setText(date.dayText, day.substr(8, 2));
    // Must come after the three texts are set and before the messages below, which look at
    // date.month and at the date as a whole.
    menu::updateRangeDate(date);
    if (const std::string_view message = menu::monthMessage(date.month); !message.empty())
        return std::string(message);
    if (const std::string_view message = menu::dayMessage(date); !message.empty())
        return std::string(message);
    return std::nullopt;
}

void fillDate(Filler &f, const CriteriaArgument &argument) {
    menu::DateRange &range = f.criteria.dateRange;
    const auto bounds = rangeBounds(argument.value);
    if (!bounds) {
        f.fail(argument, "a range needs a day on at least one side of '..'");
        return;
    }
    const menu::DateMode mode = modeOf(bounds->form, menu::DateMode::On, menu::DateMode::After,
                                       menu::DateMode::Before, menu::DateMode::Between);
    // Both ends are filled as copies, so a wrong second day does not leave the range with a new
    // start and an old end. For a form with one bound, to keeps the value it had.
    menu::RangeDate from = range.from;
    menu::RangeDate to = range.to;
    if (auto why = fillDay(bounds->first, from)) {
        f.fail(argument, *why);
        return;
    }
    if (bounds->form == RangeForm::Between) {
        if (auto why = fillDay(bounds->second, to)) {
            f.fail(argument, *why);
            return;
        }
    }
    range.active = true;
    // The days were given explicitly, so the range no longer counts as set by today.
    range.setByToday = false;
    range.mode = mode;
    range.from = from;
    range.to = to;
}

// Produces both forms of a bound, the text for the menu's field and the number behind it, and
// writes neither unless the text passes all checks.
std::optional<std::string> fillBound(std::string_view text, menu::Text<12> &into,
                                     std::uint64_t &value) {
    const bool typable = std::all_of(text.begin(), text.end(),
                                     [](char c) { return (c >= '0' && c <= '9') || c == ','; });
    // The search for a digit refuses an empty text and one made of commas alone, both of which
    // pass the character test above.
    if (!typable || text.find_first_of("0123456789") == std::string_view::npos)
        return std::string("a size is a number of bytes (digits, commas allowed)");
    // Commas use up room too: "1234567890" fits with 10 characters, while "1,234,567,890" has 13
    // and is refused.
    if (text.size() > SizeFieldWidth)
        return tooLong(text.size(), SizeFieldWidth);
    menu::setText(into, text);
    value = menu::sizeTextValue(text);
    return std::nullopt;
}

void fillSize(Filler &f, const CriteriaArgument &argument) {
    menu::SizeRange &range = f.criteria.sizeRange;
    const auto bounds = rangeBounds(argument.value);
    if (!bounds) {
        f.fail(argument, "a range needs a size on at least one side of '..'");
        return;
    }
    // Changes go into a copy that replaces the range at the end, so a failing bound leaves the
    // previous size range whole.
    menu::SizeRange filled = range;
    filled.mode = modeOf(bounds->form, menu::SizeMode::Equal, menu::SizeMode::Greater,
                         menu::SizeMode::Less, menu::SizeMode::Between);
    if (auto why = fillBound(bounds->first, filled.fromText, filled.from)) {
        f.fail(argument, *why);
        return;
    }
    // Clears the upper bound for the forms that have none. After "--size 5..10 --size 20.." the
    // range holds from 20 and an empty upper field, not a leftover 10.
    filled.toText.fill('\0');
    filled.to = 0;
    if (bounds->form == RangeForm::Between) {
        if (auto why = fillBound(bounds->second, filled.toText, filled.to)) {
            f.fail(argument, *why);
            return;
        }
    }
    filled.active = true;
    range = filled;
}

} // namespace

// Tells the command line whether an option takes a value and tells fail whether to quote one. A
// new option needs an entry here, a name in criteriaRules and a branch in fillCriteria.
CriteriaOptionForm criteriaOptionForm(std::string_view option) {
    constexpr std::array<std::string_view, 6> valued = {"--string",  "--string2", "--word",
                                                        "--exclude", "--date",    "--size"};
    constexpr std::array<std::string_view, 4> flags = {"--both", "--exact-case", "--skip-spaces",
                                                       "--dirs"};
    if (std::find(valued.begin(), valued.end(), option) != valued.end())
        return CriteriaOptionForm::Value;
    if (std::find(flags.begin(), flags.end(), option) != flags.end())
        return CriteriaOptionForm::Flag;
    return CriteriaOptionForm::NotCriteria;
}

// Applies the arguments in the order given, so a repeated option overrides its earlier value.
// Returns the first error, or nothing when every argument was accepted.
std::optional<std::string> fillCriteria(std::span<const CriteriaArgument> arguments,
                                        menu::Criteria &criteria) {
    Filler f{criteria, StringSlot::None, std::nullopt};
    // Held back until the loop ends, so that "--both --string A --string2 B" works and an empty
    // --string later on the line still counts.
    bool bothAsked = false;
    for (const CriteriaArgument &argument : arguments) {
        const std::string_view option = argument.option;
        if (option == "--string")
            fillString(f, argument, StringSlot::First);
        else if (option == "--string2")
            fillString(f, argument, StringSlot::Second);
        else if (option == "--word")
            fillWord(f, argument);
        else if (option == "--exact-case")
            fillPatternFlag(f, argument, [](menu::SearchPattern &p) { p.ignoreCase = false; });
        else if (option == "--skip-spaces")
            fillPatternFlag(f, argument, [](menu::SearchPattern &p) { p.skipSpaces = true; });
        else if (option == "--exclude")
            fillExclude(f, argument);
        else if (option == "--date")
            fillDate(f, argument);
        else if (option == "--size")
            fillSize(f, argument);
        else if (option == "--dirs")
            criteria.directoriesOnly = true;
        else if (option == "--both")
            bothAsked = true;
        // Stops at the first bad argument; those behind it are not looked at.
        if (f.error)
            return f.error;
    }
    if (bothAsked) {
        // Both strings are asked for once both are known, whatever the order given.
        if (!criteria.contentSearch || !criteria.hasSecondString)
            return std::string("--both: it needs two search strings (--string and --string2)");
        criteria.bothStrings = true;
    }
    return std::nullopt;
}

} // namespace shell
