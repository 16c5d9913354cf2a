// One visit of the selection menu: edits the Criteria and answers one MenuCommand.
#pragma once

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

} // namespace menu
