// The catalog as text for --print and --paths.
//
// --print: each stored line as the page painter shows it, the hidden mark column as a
// blank and a totals line without the byte after its mark, trailing blanks trimmed,
// CP437 turned into UTF-8 by the console's glyph table. --paths: the host path of each
// file line (of each directory line in a directory catalog), exactly as the host names
// it, ended by a line break or a NUL, and nothing else; a message goes to standard
// error instead. Standard output is written through the buffer of PrintOutput.hpp.
#pragma once

#include "catalog/Browser.hpp"
#include "catalog/CatalogPageStore.hpp"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace catalog {

enum class PrintForm { Catalog, Paths, NulEndedPaths };
// Before the first page; the form is Catalog until then.
void setPrintForm(PrintForm form);
PrintForm printForm();

// The lines of a stored page as shown on screen, in CP437, trailing blanks trimmed.
std::vector<std::string> linesAsShown(std::span<const std::uint8_t> page);
// The rows of the screen down to the last one that is not blank, trimmed (a message).
std::vector<std::string> screenRowsAsShown();
// Writes CP437 lines as UTF-8, one per line: to standard output, or under --paths (a
// message) to standard error.
void printLines(const std::vector<std::string> &lines);

// browse under --print (see Browser.hpp).
void printBrowse(BrowseEntry entry);
// A stored page as linesAsShown gives it, in UTF-8, straight into standard output.
void printPage(std::span<const std::uint8_t> page);
// The current page's paths under --paths (printBrowse calls it for a page).
void printPagePaths();

} // namespace catalog
