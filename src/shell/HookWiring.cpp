// Every hook table gets its entries here, in one place, so that what reaches upward
// from which library can be read at a glance.
#include "shell/HookWiring.hpp"

#include "catalog/CatalogHooks.hpp"
#include "catalog/Processors.hpp"
#include "help/Help.hpp"
#include "menu/MenuHooks.hpp"
#include "search/ContentSearch.hpp"
#include "search/ReadAhead.hpp"
#include "search/RunState.hpp"
#include "search/SearchHooks.hpp"
#include "search/SortOptions.hpp"
#include "shell/Settings.hpp"
#include "viewer/ViewerHooks.hpp"
#include "viewer/ViewerState.hpp"

namespace shell {

void wireHooks() {
    menu::Hooks.sortOptionsDialog = search::sortOptionsDialog;
    menu::Hooks.setUpProcessor = catalog::setUpProcessor;

    catalog::Hooks.sortOptionsDialog = search::sortOptionsDialog;
    catalog::Hooks.filesSelected = [] { return search::TheRun.totals.files; };
    catalog::Hooks.treeMayChange = search::dropForTreeChange;

    viewer::Hooks.showHelp = help::showHelp;
    viewer::Hooks.lineHolds = search::lineHoldsPattern;
    menu::Hooks.forgetFindString = viewer::forgetFindString;
    catalog::Hooks.showHelp = help::showHelp;

    search::Hooks.saveSettings = saveSettings;
}

} // namespace shell
