// Program-wide flags shared by the run, the catalogs, the viewer and the menu. They
// live here, below every feature, because features may not reach up to each other.
#pragma once

namespace console {

extern bool StopRequested;         // the current run is to end
extern bool Replaying;             // regenerating pages silently after a processor ran
extern bool ProcessorRan;          // an external program ran during this run
extern bool IgnoreNextPageDown;    // the final page needs a second PageDown
extern bool InterruptFlag;         // the walk was interrupted with I
extern bool ViewDocumentation;     // the viewer shows Korvex.DOC
extern bool HeaderEmitted;         // the current directory's header line is written
extern bool WrapLines;             // the viewer wraps long lines
extern bool SilentPass;            // first pass from the command line: the menu draws nothing
extern bool DocumentationNotFound; // the catalog shows the documentation-missing message
extern bool NoFilesShown;          // the page painter showed "No files found"
extern bool PrintCatalog;          // --print: no screen, every catalog line to standard output

} // namespace console
