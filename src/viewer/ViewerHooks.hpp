// Calls the viewer makes into subsystems above it. Filled in by the shell at start-up.
#pragma once

namespace viewer {

struct ViewerHooks {
    void (*showHelp)(int topic) = nullptr; // F1: topic 20
};
extern ViewerHooks Hooks;

} // namespace viewer
