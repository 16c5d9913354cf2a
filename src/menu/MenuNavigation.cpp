// The next-field and previous-field rules and the help topic of every field.
#include "menu/MenuNavigation.hpp"

#include "menu/Criteria.hpp"

#include <optional>

namespace menu {

// Decides where the cursor goes when a field is left and which help topic belongs to a field. A
// handler may leave one successor through setNextField; nextField takes and clears it before
// looking at its own rules. Those rules follow the field numbers, except where the date and size
// modes in TheCriteria decide whether a second date or size is visited. previousField never looks
// at the stored choice, so a choice that was not used must be dropped with clearNextField or it
// would steer a later step.
MenuField CurrentField = MenuField::Directories;
MenuField ReturnField = MenuField::Directories;

namespace {
// Empty means the default rules apply. There is one slot, so a second setNextField replaces the
// first.
std::optional<MenuField> ChosenNext;
} // namespace

void setNextField(MenuField field) {
    ChosenNext = field;
}
void clearNextField() {
    ChosenNext.reset();
}

// Not a pure query: it consumes the stored choice, so a second call for the same step may give a
// different answer.
MenuField nextField(MenuField field) {
    if (ChosenNext) {
        const MenuField chosen = *ChosenNext;
        ChosenNext.reset();
        return chosen;
    }
    switch (field) {
    case MenuField::FromDay:
        // With mode On the second date is skipped and Size? follows; with Between the cursor goes
        // on to ToYear.
        return TheCriteria.dateRange.mode == DateMode::Between ? MenuField::ToYear
                                                               : MenuField::SizeQuestion;
    case MenuField::ToDay:
        return MenuField::SizeQuestion;
    case MenuField::DateQuestion:
        return MenuField::SizeQuestion;
    // SizeFrom is reached only through setNextField, after an option has been chosen. FromYear is
    // likewise never the default after Date?.
    case MenuField::SizeQuestion:
        return MenuField::HelpKeys;
    case MenuField::SizeFrom:
        return TheCriteria.sizeRange.mode == SizeMode::Between ? MenuField::SizeTo
                                                               : MenuField::HelpKeys;
    case MenuField::SizeTo:
    case MenuField::HelpKeys:
        return MenuField::HelpKeys;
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
    case MenuField::FromYear:
    case MenuField::FromMonth:
    case MenuField::ToYear:
    case MenuField::ToMonth:
        // Relies on the field numbers being consecutive in visiting order; renumbering MenuField
        // changes the path.
        return fieldNumbered(numberOf(field) + 1);
    }
    return field;
}

MenuField previousField(MenuField field) {
    switch (field) {
    case MenuField::Directories:
        return MenuField::Directories;
    case MenuField::FromYear:
    // Up from Size? jumps over the date parts even when a date range is active.
    case MenuField::SizeQuestion:
        return MenuField::DateQuestion;
    case MenuField::ToYear:
        return MenuField::FromDay;
    case MenuField::SizeFrom:
    case MenuField::HelpKeys:
        return MenuField::SizeQuestion;
    case MenuField::DateQuestion:
        // Without a content search, Up skips the word options and the whole second string.
        return TheCriteria.contentSearch ? MenuField::BothStrings : MenuField::String1;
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
    case MenuField::FromMonth:
    case MenuField::FromDay:
    case MenuField::ToMonth:
    case MenuField::ToDay:
    case MenuField::SizeTo:
        return fieldNumbered(numberOf(field) - 1);
    }
    return field;
}

int helpTopicOf(MenuField field) {
    switch (field) {
    case MenuField::Directories:
        return 2;
    case MenuField::Files:
        return 3;
    case MenuField::Exclude:
        return 1;
    case MenuField::String1:
    case MenuField::String2:
        return 4;
    case MenuField::WordOption1:
    case MenuField::WordOption2:
        return 5;
    case MenuField::IgnoreCase1:
    case MenuField::IgnoreCase2:
        return 6;
    case MenuField::SkipSpaces1:
    case MenuField::SkipSpaces2:
        return 7;
    case MenuField::BothStrings:
        return 8;
    case MenuField::DateQuestion:
        return 9;
    case MenuField::SizeQuestion:
        return 10;
    case MenuField::HelpKeys:
        return 13;
    case MenuField::FromYear:
    case MenuField::FromMonth:
    case MenuField::FromDay:
    case MenuField::ToYear:
    case MenuField::ToMonth:
    case MenuField::ToDay:
    case MenuField::SizeFrom:
    case MenuField::SizeTo:
        return 0;
    }
    return 0;
}

} // namespace menu
