// One visit of the selection menu: edits the Criteria and answers one MenuCommand.
#pragma once

#include "menu/MenuField.hpp"

namespace menu {

enum class MenuCommand {
    SearchFiles,
    SearchDirectories,
    ShowHelp,
    ShowDocumentation,
    NextColourScheme,
    BufferSize,
    ExitProgram,
};

MenuCommand runMenu();
// The help topic of the field that was current when the menu returned ShowHelp.
int currentHelpTopic();
// ReturnField (MenuField.hpp) is the field the next visit starts on; start-up leaves it
// on Directories.

} // namespace menu
