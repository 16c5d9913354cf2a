// Stand-in until the menu screens exist: Escape at once.
#include "menu/Menu.hpp"
#include "menu/MenuHooks.hpp"

namespace menu {

MenuHooks Hooks;

MenuCommand runMenu() { return MenuCommand::ExitProgram; }
int currentHelpTopic() { return 0; }

} // namespace menu
