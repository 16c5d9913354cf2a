// The handlers of the menu's fields. Each one sets the field's help topic, puts the
// cursor on the field, lets the user edit through the field editor, stores the result
// in TheCriteria, and returns the key that ended the field (a letter typed in a
// single-letter field comes back as Enter). A handler that decides where Down or Enter
// goes next says so with setNextField. The key itself is then handled by runMenu.
#pragma once

#include "console/FieldEditor.hpp"
#include "console/KeyCode.hpp"
#include "menu/MenuField.hpp"

#include <span>

namespace menu {

struct FieldExit {
    console::KeyCode key;
    int column = 1; // the 1-based column of the cursor in the field when it was left
};

// As many characters as the editor takes in the search string, Exclude and size fields.
inline constexpr int StringFieldWidth = 30;
inline constexpr int ExcludeFieldWidth = 64;
inline constexpr int SizeFieldWidth = 11;

FieldExit runField(MenuField field);
// The help topic of the field entered last.
int enteredHelpTopic();

// One key in the field editor's single-key form at a cell, in the field colour.
console::KeyCode readAnswer(console::Position at, console::AnswerKind kind);
// The number editor over a text of a range field, from its first position.
console::KeyCode editRangeNumber(std::span<char> text, int width, console::Position at);

} // namespace menu
