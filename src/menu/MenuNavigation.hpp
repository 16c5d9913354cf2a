// Where the cursor goes between the menu's fields: the next field after Down or Enter,
// the previous field after Up, and the help topic each field shows with F1. A field's
// handler may decide its successor (search string #1 left empty skips to Date?; the
// date and size questions and option lists choose where to go); it says so through
// setNextField before it returns, and the next Down or Enter step takes that choice.
#pragma once

#include "menu/MenuField.hpp"

namespace menu {

void setNextField(MenuField field);
// Forgets a choice made by a handler; the key table calls it after every key.
void clearNextField();
MenuField nextField(MenuField field);
MenuField previousField(MenuField field);
int helpTopicOf(MenuField field);

} // namespace menu
