// The catalog as text for --print: each stored line as the page painter shows it, the
// hidden mark column as a blank and a totals line without the byte after its mark,
// trailing blanks trimmed, CP437 turned into UTF-8 by the console's glyph table.
#pragma once

#include "catalog/Browser.hpp"
#include "catalog/CatalogPageStore.hpp"

#include <span>
#include <string>
#include <vector>

namespace catalog {

// The lines of a stored page as shown on screen, in CP437, trailing blanks trimmed.
std::vector<std::string> linesAsShown(std::span<const std::uint8_t> page);
// The rows of the screen down to the last one that is not blank, trimmed (a message).
std::vector<std::string> screenRowsAsShown();
// Writes CP437 lines to standard output as UTF-8, one per line.
void printLines(const std::vector<std::string> &lines);

// browse under --print (see Browser.hpp).
void printBrowse(BrowseEntry entry);

} // namespace catalog
