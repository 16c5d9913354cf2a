// The catalog browser as the walk, the run and the message screens call it: a
// subroutine that returns when the walk may go on (StopRequested clear) or when the
// catalog is left (StopRequested set). It keeps no list of what was found: it finds
// the lines on the screen by the invisible marks in column 0 and the file or directory
// under its pointer by parsing the stored page (ThePageStore).
#pragma once

#include <cstdint>

namespace catalog {

enum class BrowseEntry {
    Page,          // a painted catalog page (page full, interrupted, final, replaying)
    Message,       // a message on a cleared screen; Escape and PageDown return
    EscapeMessage, // the same under the buffer-size dialog, with the Escape key line
};

// Entered with the current page painted (showCurrentPage) or a message on a cleared
// screen. With --print nothing waits for a key: a page is written to standard output
// and taken as PageDown; a message is written and taken as Escape.
void browse(BrowseEntry entry);

// Paints the current page of ThePageStore (or "No files found" when the run has
// selected no file so far) with Screen::paintCatalogPage.
void showCurrentPage(std::uint32_t filesSelected);

// The page store's page-full step: showCurrentPage with the run's file count (from
// Hooks.filesSelected), then browse(BrowseEntry::Page).
void browseFullPage();

} // namespace catalog
