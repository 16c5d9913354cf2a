// The Alt-F5 dialog on row 23 that sets the sort option and its direction, from the
// menu and from the catalog browser (both reach it through their hook tables). The
// new option applies to every directory whose files are collected after the change;
// whether a run sorts at all is decided when it starts.
#pragma once

namespace search {

void sortOptionsDialog();

} // namespace search
