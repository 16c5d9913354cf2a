// The catalog browser as the walk, the run and the message screens call it: a
// subroutine that returns when the walk may go on (StopRequested clear) or when the
// catalog is left (StopRequested set).
#pragma once

namespace catalog {

enum class BrowseEntry {
    Page,          // a painted catalog page (page full, interrupted, final, replaying)
    Message,       // a message on a cleared screen; Escape and PageDown return
    EscapeMessage, // the same under the buffer-size dialog, with the Escape key line
};

void browse(BrowseEntry entry);

} // namespace catalog
