// Calls the catalogs make into subsystems above them. Filled in by the shell.
#pragma once

namespace catalog {

struct CatalogHooks {
    void (*showHelp)(int topic) = nullptr;     // F1: topic 30
    void (*sortOptionsDialog)() = nullptr;     // Alt-F5
};
extern CatalogHooks Hooks;

} // namespace catalog
