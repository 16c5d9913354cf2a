// The search run over the directory items, as the main loop calls it.
#pragma once

namespace search {

// Resets the run, loads a directory list file when the field names one, takes the
// first directory item and selects its drive. False after a message was shown (the
// main loop then shows the menu again).
bool prepareRun();
// Walks every item and writes the end of the run; returns when the catalog is left,
// the run stops (StopRequested), or after an invalid item's message.
void runSearch();

} // namespace search
