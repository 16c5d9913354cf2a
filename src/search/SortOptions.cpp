// The sort options dialog; see SortOptions.hpp.
#include "search/SortOptions.hpp"

#include "console/Colours.hpp"
#include "console/FieldEditor.hpp"
#include "console/KeyCode.hpp"
#include "console/Screen.hpp"
#include "search/SortKeys.hpp"

#include <array>
#include <string>

namespace search {

namespace {

constexpr console::Row DialogRow{23};
// The two columns are those of the underscores in the prompt: "Sort Option " fills columns 1 to
// 12, so the digit goes in 13, and "  Reverse " fills 14 to 23, so the letter goes in 24.
// Rewording the prompt means moving both.
constexpr console::Column OptionColumn{13};
constexpr console::Column ReverseColumn{24};

void writeHintLine() {
    console::Screen::attribute = console::MenuColours.normal;
    console::Screen::setCursor(DialogRow, console::Column{1});
    console::Screen::writeText(
        "          Press F8 to change screen colors, Alt-F5 for sort options");
    console::Screen::setCursor(console::Row{4}, console::Column{25});
}

// The digit typed into the option field, when it names an option.
bool takeOption(char digit) {
    // The accepted range is exactly the values of SortOption, so the cast below gives a declared
    // option: '3' becomes 3, Date. An emptied field holds '\0', which is refused and leaves the
    // option as it was.
    if (digit < '0' || digit > '4')
        return false;
    CurrentSortOption = static_cast<SortOption>(digit - '0');
    return true;
}

} // namespace

// Edits two one-character fields in turn over the prompt. Each answer goes into the program-wide
// setting as soon as it is taken, so there is no undo across the two fields.
void sortOptionsDialog() {
    console::Screen::attribute = console::MenuColours.highlight;
    console::Screen::setCursor(DialogRow, console::Column{3});
    console::Screen::putChars(' ', 74);
    console::Screen::setCursor(DialogRow, console::Column{1});
    console::Screen::writeText(
        "Sort Option _  Reverse _ (0 = no sort, 1 = Name, 2 = Ext, 3 = Date, 4 = Size)");
    const char reverseLetter = CurrentSortDirection == SortDirection::Reverse ? 'Y' : 'N';
    // The field starts with the current option as its digit, Size as '4', so accepting it
    // untouched stores the same option again.
    std::array<char, 2> option{static_cast<char>('0' + static_cast<int>(CurrentSortOption)), '\0'};
    console::Screen::setCursor(DialogRow, OptionColumn);
    console::Screen::writeText(std::string_view(option.data(), 1));
    console::Screen::setCursor(DialogRow, ReverseColumn);
    console::Screen::writeText(std::string_view(&reverseLetter, 1));

    console::FieldRequest number;
    number.text = option;
    number.width = 1;
    number.at = console::Position{DialogRow, OptionColumn};
    const console::KeyCode key = console::FieldEditor::editNumber(number);
    if (key.character == 0 && key.scan == console::Scan::F1)
        return; // the prompt stays on the row
    const bool accepted = key.character == console::Char::Enter ||
                          (key.character == 0 && key.scan == console::Scan::Down);
    // The option is already stored when the direction is asked for, and it stays changed whatever
    // the reply.
    if (accepted && takeOption(option[0])) {
        std::array<char, 2> answer{reverseLetter, '\0'};
        console::FieldRequest single;
        single.text = answer;
        single.width = 2;
        single.at = console::Position{DialogRow, ReverseColumn};
        single.form = console::EditForm::SingleKey;
        single.answer = console::AnswerKind::Any;
        const console::KeyCode reply = console::FieldEditor::editText(single);
        // The returned key decides, not the text in the field: a key other than Y or N, in either
        // case, keeps the direction.
        const auto letter = console::toUpper(reply.character);
        if (letter == 'Y')
            CurrentSortDirection = SortDirection::Reverse;
        else if (letter == 'N')
            CurrentSortDirection = SortDirection::Ascending;
    }
    writeHintLine();
}

} // namespace search
