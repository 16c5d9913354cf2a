// A terminal backend for tests that shows nothing and rings nothing: a test's own backend
// derives from it and says only where its keys come from (and, if it must, that an
// ending signal is pending).
#pragma once

#include "console/Backend.hpp"

#include <span>

namespace console::testing {

class SilentBackend : public Backend {
public:
    void present(std::span<const Cell>, Position, bool) override {}
    void bell() override {}
    void suspend() override {}
    void resume() override {}
};

} // namespace console::testing
