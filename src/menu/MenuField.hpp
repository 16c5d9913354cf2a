// The 23 fields of the selection menu in their order on the screen, and the field
// that has the cursor. The numbers are the menu's own field numbers (1 Drives\Directories
// to 23 Help with Function and CTRL Keys); the screen positions are MenuScreen's.
#pragma once

namespace menu {

enum class MenuField : int {
    Directories = 1,
    Files,
    Exclude,
    String1,
    WordOption1,
    IgnoreCase1,
    SkipSpaces1,
    String2,
    WordOption2,
    IgnoreCase2,
    SkipSpaces2,
    BothStrings,
    DateQuestion,
    FromYear,
    FromMonth,
    FromDay,
    ToYear,
    ToMonth,
    ToDay,
    SizeQuestion,
    SizeFrom,
    SizeTo,
    HelpKeys,
};

constexpr int numberOf(MenuField field) {
    return static_cast<int>(field);
}
constexpr MenuField fieldNumbered(int number) {
    return static_cast<MenuField>(number);
}

// The parts of the two ranges that stand under their question and are on the screen
// only while that range is in force.
constexpr bool isDatePart(MenuField field) {
    return numberOf(field) >= numberOf(MenuField::FromYear) &&
           numberOf(field) <= numberOf(MenuField::ToDay);
}
constexpr bool isSizePart(MenuField field) {
    return field == MenuField::SizeFrom || field == MenuField::SizeTo;
}

// The field that has the cursor while the menu runs.
extern MenuField CurrentField;
// The field the cursor is put on when the menu is shown again: Directories at start-up
// and after every handled key, except that F1, F2, F8 and Ctrl-F7 keep the current one.
extern MenuField ReturnField;

} // namespace menu
