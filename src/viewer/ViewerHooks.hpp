// Calls the viewer makes into subsystems above it. Filled in by the shell at start-up;
// an unset hook does nothing (an unset line test finds no hit, so no line is coloured).
#pragma once

#include "menu/Criteria.hpp"

#include <cstddef>

namespace viewer {

class ViewBuffer;

struct ViewerHooks {
    void (*showHelp)(int topic) = nullptr; // F1: topic 20
    // The content matcher in line mode (search::lineHoldsPattern): whether the line
    // that starts at `lineStart` holds the pattern. It may read later blocks but puts
    // the block it started in back into the buffer before it returns.
    bool (*lineHolds)(const menu::SearchPattern &pattern, ViewBuffer &buffer,
                      std::size_t lineStart) = nullptr;
};
extern ViewerHooks Hooks;

} // namespace viewer
