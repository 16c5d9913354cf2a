// Fields 13 to 22: the date and size ranges. A range is switched on only through its
// option list (or T for today) and off by N, by Escape in its option list and by F3;
// Enter or an arrow on Date? or Size? leaves it as it is.
#include "menu/RangeFields.hpp"

#include "console/Colours.hpp"
#include "console/EditKey.hpp"
#include "console/Screen.hpp"
#include "menu/MenuFields.hpp"
#include "menu/MenuNavigation.hpp"
#include "menu/MenuScreen.hpp"
#include "platform/Clock.hpp"

#include <array>
#include <optional>
#include <string>

namespace menu {

using console::AnswerKind;
using console::Column;
using console::EditKey;
using console::KeyCode;
using console::MenuColours;
using console::Position;
using console::Row;

namespace {

// Runs the date and size fields of the menu and writes their results straight into TheCriteria.
// runRangeField picks the handler. The two question handlers switch a range on or off, run the
// option list and choose the following field with setNextField, while the part handlers edit a
// text and derive its number from it. Month and day are held in their field until the value is
// valid, and the day comes last because its limit depends on the month and year already stored.
constexpr Row FirstDateLine{16};
constexpr Row SecondDateLine{18};
// The longest message, "Month must be < 13", is exactly 18 characters; a longer one would be cut
// by showMessage.
constexpr int MessageWidth = 18;

// These keys leave a question at once with no successor set and the range settings unchanged, so
// the caller gets the key itself.
bool passedOn(EditKey kind) {
    return kind == EditKey::F1 || kind == EditKey::F2 || kind == EditKey::F8 ||
           kind == EditKey::CtrlF7 || kind == EditKey::ProcessorSetUp;
}

template <std::size_t N> std::span<char> spanOf(Text<N> &text) {
    return std::span<char>(text.data(), text.size());
}

void twoDigits(Text<3> &text, int value) {
    // Keeps the last two digits with a leading zero: 7 becomes "07" and 105 would become "05".
    const std::array<char, 2> digits{static_cast<char>('0' + (value / 10) % 10),
                                     static_cast<char>('0' + value % 10)};
    setText(text, std::string_view(digits.data(), digits.size()));
}

void showMessage(Row row, std::string_view message) {
    std::string shown(message);
    // Padding to the full width lets a short message wipe out a longer one or the date line
    // underneath.
    shown.resize(MessageWidth, ' ');
    drawText(row, Column{23}, shown, MenuColours.highlight);
}

// The accept step: the heading, the parts of the dates in force and their numbers.
void acceptDates() {
    DateRange &range = TheCriteria.dateRange;
    drawDateHeading();
    updateRangeDate(range.from);
    drawDateParts(range.from, Row{15});
    // Outside Between the second date is neither converted nor drawn, so its numbers may be old.
    if (range.mode == DateMode::Between) {
        updateRangeDate(range.to);
        drawDateParts(range.to, Row{17});
    }
}

// Runs an option list with its cursor on Between; answers the position chosen with
// Enter, or nothing when it was cancelled (Escape, or Up on Between).
template <typename DrawOption>
std::optional<int> runOptionList(Column column, DrawOption drawOption, int &mode) {
    int row = OptionListTop;
    // mode follows the highlighted row from here on, even when the list is cancelled, so callers
    // must look at the returned optional before relying on it. Down, Down, Enter moves from row 15
    // to 17 and returns 2.
    mode = 0;
    for (;;) {
        drawOption(row - OptionListTop, MenuColours.field);
        const KeyCode key = readAnswer({Row{row}, column}, AnswerKind::Any);
        const EditKey kind = console::classifyKey(key);
        if (kind == EditKey::Escape)
            return std::nullopt;
        if (kind == EditKey::Enter)
            return row - OptionListTop;
        // Tested before the step is worked out, so the row can never go above Between.
        if (kind == EditKey::Up && row == OptionListTop)
            return std::nullopt;
        const int step = kind == EditKey::Down ? 1 : kind == EditKey::Up ? -1 : 0;
        // Down on the last option and keys that don't move are ignored, and the loop reads again
        // on the same row.
        if (step == 0 || row + step > OptionListTop + 3)
            continue;
        // The old option loses its highlight before the row changes, so only one is highlighted at
        // a time.
        drawOption(row - OptionListTop, MenuColours.normal);
        row += step;
        mode = row - OptionListTop;
    }
}

FieldExit dateQuestion() {
    DateRange &range = TheCriteria.dateRange;
    // Cleared on every entry, before the key is read, so the day field skips its editing only
    // directly after a fresh T.
    range.setByToday = false;
    const KeyCode key = readAnswer(positionOf(MenuField::DateQuestion), AnswerKind::NoDefault);
    const EditKey kind = console::classifyKey(key);
    if (passedOn(kind))
        return {key, 1};
    if (kind == EditKey::Up)
        return {key, 1};
    // The range stays as it was, and the key goes back unchanged so that an arrow still acts as an
    // arrow.
    if (!console::isAnswerKey(kind)) {
        setNextField(MenuField::SizeQuestion);
        return {key, 1};
    }
    if (key.character == 'T') {
        const platform::DosDate today = platform::getDate();
        // Fills in only the texts; acceptDates below turns them into numbers and draws them.
        setDateFromToday(range.from, today.year, today.month, today.day);
        range.setByToday = true;
        range.active = true;
        range.mode = DateMode::On;
        blankDateArea();
        drawDateOptions();
        drawDateOption(static_cast<int>(DateMode::On), MenuColours.field);
        acceptDates();
        // Goes to the day field rather than past it, because that handler checks the date and
        // draws the date line, here without asking for input.
        setNextField(MenuField::FromDay);
        return {console::EnterKey, 1};
    }
    // Every remaining letter starts from a cleared range. Only Y goes on to build a new one; the
    // others leave it off.
    range.active = false;
    range.mode = DateMode::Between;
    blankDateArea();
    drawDateOptions();
    if (key.character != 'Y') {
        setNextField(MenuField::SizeQuestion);
        return {console::EnterKey, 1};
    }
    range.active = true;
    int mode = 0;
    const std::optional<int> chosen = runOptionList(
        Column{6}, [](int position, std::uint8_t attr) { drawDateOption(position, attr); }, mode);
    // After a cancel this is only the last highlighted position; the branch below sets it back to
    // Between.
    range.mode = static_cast<DateMode>(mode);
    if (!chosen) {
        const Position at = positionOf(MenuField::DateQuestion);
        drawText(at.row, at.column, "N", MenuColours.field);
        range.active = false;
        range.mode = DateMode::Between;
        blankDateArea();
        drawDateOptions();
        setNextField(MenuField::SizeQuestion);
        return {console::EnterKey, 1};
    }
    // Has to follow the assignment of range.mode, which decides whether the second date is handled
    // too.
    acceptDates();
    setNextField(MenuField::FromYear);
    return {console::EnterKey, 1};
}

FieldExit sizeQuestion() {
    SizeRange &range = TheCriteria.sizeRange;
    const KeyCode key = readAnswer(positionOf(MenuField::SizeQuestion), AnswerKind::NoDefault);
    const EditKey kind = console::classifyKey(key);
    if (passedOn(kind) || kind == EditKey::Up)
        return {key, 1};
    const bool answered = console::isAnswerKey(kind);
    // Letters other than Y and N leave the size range alone here, whereas at Date? they switch the
    // date range off.
    if (!answered || (key.character != 'Y' && key.character != 'N')) {
        setNextField(MenuField::HelpKeys);
        return {answered ? console::EnterKey : key, 1};
    }
    range.active = false;
    range.mode = SizeMode::Between;
    blankSizeArea();
    drawSizeOptions();
    if (key.character == 'N') {
        setNextField(MenuField::SizeQuestion);
        return {console::EnterKey, 1};
    }
    range.active = true;
    int mode = 0;
    const std::optional<int> chosen = runOptionList(
        Column{45}, [](int position, std::uint8_t attr) { drawSizeOption(position, attr); }, mode);
    range.mode = static_cast<SizeMode>(mode);
    if (!chosen) {
        const Position at = positionOf(MenuField::SizeQuestion);
        drawText(at.row, at.column, "N", MenuColours.field);
        range.active = false;
        range.mode = SizeMode::Between;
        blankSizeArea();
        drawSizeOptions();
        setNextField(MenuField::SizeQuestion);
        return {console::EnterKey, 1};
    }
    // Shows the empty input cells, with the second field only for Between.
    drawRun(Row{15}, Column{60}, '_', 10, MenuColours.field);
    if (range.mode == SizeMode::Between)
        drawRun(Row{17}, Column{60}, '_', 10, MenuColours.field);
    setNextField(MenuField::SizeFrom);
    return {console::EnterKey, 1};
}

bool ofFirstDate(MenuField field) {
    return field == MenuField::FromYear || field == MenuField::FromMonth ||
           field == MenuField::FromDay;
}

// Returns a reference into TheCriteria, so edits take effect at once. Any field not of the first
// date counts as the second, so pass only date parts.
RangeDate &dateOf(MenuField field) {
    DateRange &range = TheCriteria.dateRange;
    return ofFirstDate(field) ? range.from : range.to;
}

// The row of a date's line, where its messages are shown too.
Row lineOf(MenuField field) {
    return ofFirstDate(field) ? FirstDateLine : SecondDateLine;
}

FieldExit yearField(MenuField field) {
    RangeDate &date = dateOf(field);
    const KeyCode key = editRangeNumber(spanOf(date.yearText), 2, positionOf(field));
    // The year's number always follows its text, whichever key left the field, so the
    // range in force is the one the screen shows.
    RangeDate formed = date;
    updateRangeDate(formed);
    // Only the year results are taken from the copy; the month and day numbers are left to their
    // own handlers.
    date.yearOffset = formed.yearOffset;
    date.centuryText = formed.centuryText;
    return {key, 1};
}

// Edits a month or day part until its value is valid; the message stays on the date
// line until then. Escape while the value is invalid only starts the editing again.
template <typename Check>
FieldExit checkedPart(MenuField field, Text<3> &text, bool edit, Check check) {
    for (;;) {
        const KeyCode key =
            edit ? editRangeNumber(spanOf(text), 2, positionOf(field)) : console::EnterKey;
        // The check runs even when editing was skipped and Enter was assumed. If it fails, edit is
        // turned on, so the user gets to correct the value.
        const std::string_view message = check();
        if (message.empty())
            return {key, 1};
        showMessage(lineOf(field), message);
        edit = true;
    }
}

FieldExit monthField(MenuField field) {
    RangeDate &date = dateOf(field);
    // The check stores the number before judging it, so an invalid month is in the criteria for a
    // while, but the loop doesn't end until a valid one replaces it.
    return checkedPart(field, date.monthText, true, [&] {
        RangeDate formed = date;
        updateRangeDate(formed);
        date.month = formed.month;
        return monthMessage(date.month);
    });
}

FieldExit dayField(MenuField field) {
    RangeDate &date = dateOf(field);
    // Today's day needs no typing, so the first pass goes straight to the check.
    const bool edit = !(field == MenuField::FromDay && TheCriteria.dateRange.setByToday);
    const FieldExit exit = checkedPart(field, date.dayText, edit, [&] {
        RangeDate formed = date;
        updateRangeDate(formed);
        date.day = formed.day;
        return dayMessage(date);
    });
    // Offset 20 is the year 2000, so years are counted from 1980: offset 18 is 1998 and gets "19".
    setText(date.centuryText, date.yearOffset < 20 ? "19" : "20");
    // The message takes 18 cells and the date line only 17, so without this the last cell of a
    // message could stay highlighted.
    drawRun(lineOf(field), Column{23}, ' ', MessageWidth, MenuColours.normal);
    drawDateLine(date, lineOf(field));
    return exit;
}

FieldExit sizeField(MenuField field) {
    SizeRange &range = TheCriteria.sizeRange;
    const bool first = field == MenuField::SizeFrom;
    Text<12> &text = first ? range.fromText : range.toText;
    const Position at = positionOf(field);
    drawRun(at.row, at.column, '_', 10, MenuColours.field);
    // The earlier text is dropped on every entry, so leaving without typing replaces the old size
    // with the value of an empty text.
    text.fill('\0');
    const KeyCode key = editRangeNumber(spanOf(text), SizeFieldWidth, at);
    (first ? range.from : range.to) = sizeTextValue(wholeText(text));
    return {key, 1};
}

} // namespace

// An empty result means valid, which is what ends the loop in checkedPart. The views refer to
// string literals and stay usable after the call.
std::string_view monthMessage(int month) {
    if (month < 1)
        return "Month must be > 0";
    if (month > 12)
        return "Month must be < 13";
    return {};
}

// Needs month and yearOffset to be up to date. The day alone is tested first, so zero is refused
// whatever the month.
std::string_view dayMessage(const RangeDate &date) {
    if (date.day < 1)
        return "Day must be > 0";
    switch (date.month) {
    case 2:
        // With offsets counted from 1980, a multiple of 4 is a leap year: offset 20 (2000) accepts
        // day 29, offset 21 refuses it.
        if (date.yearOffset % 4 == 0)
            return date.day >= 30 ? "Day must be <= 29" : std::string_view{};
        return date.day >= 29 ? "Day must be <= 28" : std::string_view{};
    case 4:
    case 6:
    case 9:
    case 11:
        return date.day >= 31 ? "Day must be <= 30" : std::string_view{};
    default:
        return date.day >= 32 ? "Day must be <= 31" : std::string_view{};
    }
}

// Sets the texts only, so the numbers stay old until updateRangeDate runs. The year 2007 becomes
// "07" with century "20".
void setDateFromToday(RangeDate &date, int year, int month, int day) {
    twoDigits(date.yearText, year % 100);
    twoDigits(date.monthText, month);
    twoDigits(date.dayText, day);
    setText(date.centuryText, year < 2000 ? "19" : "20");
}

FieldExit runRangeField(MenuField field) {
    switch (field) {
    case MenuField::DateQuestion:
        return dateQuestion();
    case MenuField::FromYear:
    case MenuField::ToYear:
        return yearField(field);
    case MenuField::FromMonth:
    case MenuField::ToMonth:
        return monthField(field);
    case MenuField::FromDay:
    case MenuField::ToDay:
        return dayField(field);
    case MenuField::SizeQuestion:
        return sizeQuestion();
    case MenuField::SizeFrom:
    case MenuField::SizeTo:
        return sizeField(field);
    case MenuField::Directories:
    case MenuField::Files:
    case MenuField::Exclude:
    case MenuField::String1:
    case MenuField::WordOption1:
    case MenuField::IgnoreCase1:
    case MenuField::SkipSpaces1:
    case MenuField::String2:
    case MenuField::WordOption2:
    case MenuField::IgnoreCase2:
    case MenuField::SkipSpaces2:
    case MenuField::BothStrings:
    case MenuField::HelpKeys:
        // Fields that are not part of a range do nothing here and come back as Enter.
        break;
    }
    return {console::EnterKey, 1};
}

} // namespace menu
