// The search run over the directory items, as the main loop calls it.
//
// Call order in one main-loop pass: prepareRun after every menu outcome (it resets
// the run and the page store, reads the first item and selects its drive), then, for
// F5, F6 and the documentation search, runSearch. A replay (Replaying set by the
// browser) is the same pair of calls without the menu: the run starts again from the
// same item paths, because prepareRun restores the current directories that the
// first run started from.
#pragma once

#include <string>
#include <string_view>

namespace search {

// Resets the run, loads a directory list file when the field names one, takes the
// first directory item and selects its drive. False after a message was shown (the
// main loop then shows the menu again).
bool prepareRun();
// Walks every item and writes the end of the run; returns when the catalog is left,
// the run stops (StopRequested), or after an invalid item's message.
void runSearch();

// The start location ("C:\WORK"): list files without a path are looked up there, and
// the run makes its directory current again on the last item's drive. The shell sets
// it at start-up; until then the first prepareRun takes the current drive and
// directory.
void setStartLocation(std::string location);
std::string_view startLocation();

// The documentation search: the run's only item is `path` (with its subdirectories),
// replacing what prepareRun read from the field. Call after prepareRun.
void useOnlyItem(std::string_view path);

} // namespace search
