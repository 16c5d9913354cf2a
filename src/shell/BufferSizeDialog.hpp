// The buffer-size dialog of Ctrl-F7 on the menu: the viewer's block size, 8K or 32K.
//
// Called by the main loop for the menu's BufferSize command. It draws on a cleared
// screen, reads one key, saves the settings whatever the answer, and returns when the
// user leaves the browser's key loop with Escape; the next pass shows the menu.
#pragma once

namespace shell {

void bufferSizeDialog();

} // namespace shell
