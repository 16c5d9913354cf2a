/*
 * Defines the program-wide flags as plain globals, each false at start, which code including the
 * header can read and set.
 */
#include "console/ProgramFlags.hpp"

namespace console {

bool StopRequested = false;
bool Replaying = false;
bool ProcessorRan = false;
bool IgnoreNextPageDown = false;
bool InterruptFlag = false;
bool ViewDocumentation = false;
bool HeaderEmitted = false;
bool WrapLines = false;
bool SilentPass = false;
bool DocumentationNotFound = false;
bool NoFilesShown = false;
bool PrintCatalog = false;

} // namespace console
