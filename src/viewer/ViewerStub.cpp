// Stand-in until the viewer exists.
#include "viewer/Viewer.hpp"
#include "viewer/ViewerHooks.hpp"

namespace viewer {

ViewerHooks Hooks;

void viewFile(std::string_view, std::string_view) {}

} // namespace viewer
