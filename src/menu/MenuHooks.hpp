// Calls the menu makes into subsystems that stand above it (the sort options of the
// search, the processor set-up of the catalogs). The shell fills these in at start-up;
// an unset hook does nothing.
#pragma once

namespace menu {

struct MenuHooks {
    void (*sortOptionsDialog)() = nullptr; // Alt-F5
    void (*setUpProcessor)() = nullptr;    // Alt-P
    void (*forgetFindString)() = nullptr;  // F3 also forgets the viewer's find string
};
extern MenuHooks Hooks;

} // namespace menu
