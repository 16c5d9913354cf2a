// The catalog browser as the walk, the run and the message screens call it: a
// subroutine that returns when the walk may go on (StopRequested clear) or when the
// catalog is left (StopRequested set). It keeps no list of what was found: it finds
// the lines on the screen by the invisible marks in column 0 and the file or directory
// under its pointer by parsing the stored page (ThePageStore).
#pragma once

#include "console/Geometry.hpp"

#include <cstdint>
#include <optional>
#include <string>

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

// The pointer on the painted page (pointerRow, pointerShown in BrowserState).
// placePointer: from pointerRow down, the first line of the catalog's kind gets the
// pointer (a directory catalog falls back to row 0). movePointer: to the next such line
// above or below; at the ends it stays.
enum class PointerStep { Up, Down };
void placePointer();
void movePointer(PointerStep step);
// A file line of the current page read back from its columns: "NAME.EXT" as stored,
// the directory of its header, and the DOS path of both; nothing when the row holds no
// file line, or its path would be cut short.
struct CatalogFile {
    std::string name;
    std::string directory;
    std::string path;
};
std::optional<CatalogFile> fileOfRow(console::Row row);
// The same for the file line that begins at `start` of the current page, under the
// header directory `directory` (as headerText gives it).
std::optional<CatalogFile> fileOfLine(std::size_t start, std::string directory);
// Fills CurrentFileName, PointerDirectory and CurrentFilePath from the file line on
// pointerRow; false (and the action is dropped) when the line is not on the page.
bool fileUnderPointer();
// The directory named on the directory-catalog line on pointerRow.
std::string directoryUnderPointer();

} // namespace catalog
