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
    // Before a delete, copy, move or launched program: whatever was read ahead of the
    // catalog may no longer be what the tree holds.
    void (*treeMayChange)() = nullptr;
};
extern CatalogHooks Hooks;

inline void announceTreeChange() {
    if (Hooks.treeMayChange != nullptr)
        Hooks.treeMayChange();
}

} // namespace catalog
