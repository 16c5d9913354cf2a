// A backend that shows nothing and answers Escape.
#include "shell/HeadlessBackend.hpp"

#include "console/Backend.hpp"

#include <memory>

namespace shell {

namespace {

class HeadlessBackend final : public console::Backend {
public:
    // A poll finds nothing, so a walk that polls between files is never stopped.
    std::optional<console::KeyCode> nextKey(console::KeyWait wait,
                                            std::chrono::milliseconds) override {
        if (wait == console::KeyWait::Poll)
            return std::nullopt;
        return console::KeyCode{console::Char::Escape, 0x01};
    }
    void present(std::span<const console::Cell>, console::Position, bool) override {}
    void bell() override {}
    void suspend() override {}
    void resume() override {}
};

} // namespace

void installHeadlessBackend() {
    console::installBackend(std::make_unique<HeadlessBackend>());
}

} // namespace shell
