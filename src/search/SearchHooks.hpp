// Calls the search run makes into the shell above it. Filled in by the shell.
#pragma once

namespace search {

struct SearchHooks {
    void (*saveSettings)() = nullptr; // before each further directory item
};
extern SearchHooks Hooks;

} // namespace search
