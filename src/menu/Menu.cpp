// One visit of the selection menu: it shows the menu with the saved values, runs one
// field after another, and handles the key that ended each field by the menu's key
// table, until a command key leaves the menu with its MenuCommand.
#include "menu/Menu.hpp"

#include "console/Colours.hpp"
#include "console/EditKey.hpp"
#include "console/ProgramFlags.hpp"
#include "console/Screen.hpp"
#include "menu/Criteria.hpp"
#include "menu/MenuFields.hpp"
#include "menu/MenuHooks.hpp"
#include "menu/MenuNavigation.hpp"
#include "menu/MenuScreen.hpp"

#include <optional>

namespace menu {

MenuHooks Hooks;

namespace {

using console::EditKey;

int ShownHelpTopic = 0;

// F1, F2, F8 and Ctrl-F7 leave for a while: the menu comes back on the same field,
// with the values saved unless no search has run yet.
MenuCommand leaveForAWhile(MenuCommand command) {
    ReturnField = CurrentField;
    TheCriteria.directoriesOnly = false;
    if (!BeforeFirstSearch)
        saveCriteria();
    return command;
}

void callHook(void (*hook)()) {
    if (hook != nullptr)
        hook();
}

// The key table. Answers the command when the key leaves the menu.
std::optional<MenuCommand> handleKey(console::KeyCode key) {
    ReturnField = MenuField::Directories;
    const EditKey kind = console::classifyKey(key);
    switch (kind) {
    case EditKey::Down:
    case EditKey::Enter:
    case EditKey::Tab:
    case EditKey::Right:
        CurrentField = nextField(CurrentField);
        break;
    case EditKey::Up:
    case EditKey::Left:
        CurrentField = previousField(CurrentField);
        break;
    case EditKey::Home:
        CurrentField = MenuField::Directories;
        break;
    case EditKey::End:
        CurrentField = MenuField::SizeQuestion;
        break;
    case EditKey::F3:
        CarriedSubdirectories = true;
        resetCriteria();
        CurrentField = MenuField::Directories;
        drawMenuValues();
        break;
    case EditKey::F4:
        restoreCriteria();
        CurrentField = MenuField::Directories;
        drawMenuValues();
        break;
    case EditKey::AltF5:
        callHook(Hooks.sortOptionsDialog);
        break;
    case EditKey::AltP:
    case EditKey::ProcessorSetUp:
        callHook(Hooks.setUpProcessor);
        break;
    case EditKey::F5:
        TheCriteria.directoriesOnly = false;
        saveCriteria();
        return MenuCommand::SearchFiles;
    case EditKey::F6:
        TheCriteria.directoriesOnly = true;
        saveCriteria();
        return MenuCommand::SearchDirectories;
    case EditKey::F1:
        return leaveForAWhile(MenuCommand::ShowHelp);
    case EditKey::F2:
        return leaveForAWhile(MenuCommand::ShowDocumentation);
    case EditKey::F8:
        console::cycleScheme();
        return leaveForAWhile(MenuCommand::NextColourScheme);
    case EditKey::CtrlF7:
        return leaveForAWhile(MenuCommand::BufferSize);
    case EditKey::Escape:
        return MenuCommand::ExitProgram;
    case EditKey::Other:
    case EditKey::Character:
    case EditKey::HighCharacter:
    case EditKey::Control:
    case EditKey::Backspace:
    case EditKey::CtrlT:
    case EditKey::PageUp:
    case EditKey::PageDown:
    case EditKey::Insert:
    case EditKey::Delete:
    case EditKey::CtrlLeft:
    case EditKey::CtrlRight:
    case EditKey::F7:
    case EditKey::F9:
    case EditKey::F10:
        break;
    }
    clearNextField();
    return std::nullopt;
}

// The field the cursor comes back to. A part of a range that is not in force is not
// on the screen (before the first search the menu comes back in its start state):
// the cursor goes to that range's question instead of into a field nobody sees.
MenuField shownFieldFor(MenuField field) {
    if (isDatePart(field) && !TheCriteria.dateRange.active)
        return MenuField::DateQuestion;
    if (isSizePart(field) && !TheCriteria.sizeRange.active)
        return MenuField::SizeQuestion;
    return field;
}

} // namespace

MenuCommand runMenu() {
    console::Screen::setMenuFieldPositions(&menuFieldPosition);
    clearNextField();
    if (console::SilentPass) {
        // Fields given on the command line were saved as a search's would be.
        if (BeforeFirstSearch)
            resetCriteria();
        restoreCriteria();
        return MenuCommand::SearchFiles;
    }
    console::deriveColours();
    drawMenu();
    if (BeforeFirstSearch)
        resetCriteria();
    restoreCriteria();
    CurrentField = shownFieldFor(ReturnField);
    drawMenuValues();
    for (;;) {
        const FieldExit exit = runField(CurrentField);
        ShownHelpTopic = enteredHelpTopic();
        if (const std::optional<MenuCommand> command = handleKey(exit.key)) {
            console::Screen::clear(console::ClearForm::Menu);
            return *command;
        }
    }
}

int currentHelpTopic() {
    return ShownHelpTopic;
}

} // namespace menu
