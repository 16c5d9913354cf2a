// The directory walk of one directory item: the item's directory and, with the
// subdirectory indicator on, every directory below it, depth first, subdirectories in
// ascending name order. Each directory's files are enumerated pattern by pattern,
// tested (excluded extension, date, size, content, in that order: only files that
// passed every cheaper test are opened), and handed to the page store as catalog
// lines. Every page-full browse happens inside the page store's calls; after each of
// them, and after each content search, the walk tests StopRequested and unwinds at
// once when it is set.
//
// Call order: the run has made the item's directory current (a wildcard item's
// parent) and reset TheRun; walkItem returns with the current directory where the
// walk ended. The last directory's totals stay pending for the run's end.
#pragma once

#include "search/DirectoryItems.hpp"
#include "search/FoundFile.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace search {

struct WalkRequest {
    std::string directoryPath; // "C:\SRC": drive letter, colon, backslash, path
    Subdirectories subdirectories = Subdirectories::Excluded;
    std::optional<std::string> wildcardComponent; // "PROJ*" for a wildcard item
};

void walkItem(const WalkRequest &request);

enum class Selection { Selected, NotSelected };
// Excluded extension, date filter, size filter, content search, in that order.
Selection isSelected(const FoundFile &file);

// Looks at the first waiting key without removing it: Escape shows the current page
// and ends the run; I (files run) shows it until PageDown. Other keys stay waiting.
void pollKeyboard();
// Paints the current page for the browser (or the no-files message).
void showCurrentPage();
// Writes the totals of the directory whose block is still open (files run), or
// completes its directory line (directories run). May browse a full page first.
void writePendingTotals();

} // namespace search
