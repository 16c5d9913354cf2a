// Help pages and the documentation file.
//
// showHelp is called by the main loop for the menu's help outcome (with the topic of the
// field that was current), by a catalog on F1 (topic 30) and by the viewer on F1
// (topic 20); it leaves the screen to its caller, which draws its own again.
// showDocumentation is called by the main loop for the menu's F2 outcome, after
// prepareRun; when it answers NotFound it has set up the documentation search, and the
// main loop's runSearch then looks for Korvex.DOC over the whole start drive.
#pragma once

#include "help/HelpPaging.hpp"

namespace help {

// Shows the topic's pages; returns at once for a topic without pages.
void showHelp(int topic);
// Writes the prompt on row 23 in the prompt attribute and reads one key.
HelpAnswer helpKey(HelpPrompt prompt);

enum class DocumentationResult { Shown, NotFound };
DocumentationResult showDocumentation();

} // namespace help
