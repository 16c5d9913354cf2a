// The actions on the line under the catalog pointer: delete, copy and move a file,
// remove a directory, and mark a line whose file is gone. The browser fills
// CurrentFileName, PointerDirectory and CurrentFilePath (BrowserState) and places
// pointerRow before it calls one; each runs to completion inside the browser's key
// handling and reports its own errors on the alert row. The browser repaints the page
// afterwards, so a marked line shows at once. The line start comes from
// pointerLineStart (BrowserState), the directory of a directory-catalog line from
// directoryUnderPointer (Browser); an action with an empty value does nothing.
#pragma once

#include <cstddef>
#include <string_view>

namespace catalog {

// D in a file catalog: asks, deletes CurrentFilePath, marks the line as deleted.
void deleteFile();
// D in a directory catalog: asks, removes the directory of the pointer's line.
void deleteDirectory();
// C and M: the target prompt, then the copy or the rename; a move marks the line.
void copyFile();
void moveFile();
// Overwrites the stored line that begins at lineStart of the current page: the
// TotalsMark, a "*" two bytes on, and the note from 16 bytes on ("*********** DELETED
// **************" or "*********** MOVED **************"), without changing its length.
void markLine(std::size_t lineStart, std::string_view note);

} // namespace catalog
