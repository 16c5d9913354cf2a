// Calls the catalogs make into subsystems above them. Filled in by the shell.
#pragma once

#include <cstdint>

namespace catalog {

struct CatalogHooks {
    void (*showHelp)(int topic) = nullptr; // F1: topic 30
    void (*sortOptionsDialog)() = nullptr; // Alt-F5
    // The run's selected-file count so far (RunTotals), for painting a full page;
    // unset, a full page is taken to hold found files.
    std::uint32_t (*filesSelected)() = nullptr;
};
extern CatalogHooks Hooks;

} // namespace catalog
