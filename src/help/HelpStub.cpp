// Stand-in until the help pages exist.
#include "help/Help.hpp"

namespace help {

void showHelp(int) {}
DocumentationResult showDocumentation() { return DocumentationResult::Shown; }

} // namespace help
