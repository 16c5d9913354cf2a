// The installed backend. Until one is installed a quiet stand-in answers: it shows
// nothing and never has a key, so console logic can run (and be tested) without a
// terminal or a script.
#include "console/Backend.hpp"

#include "console/Screen.hpp"

namespace console {

namespace {

class QuietBackend final : public Backend {
public:
    std::optional<KeyCode> nextKey(KeyWait, std::chrono::milliseconds) override {
        return std::nullopt;
    }
    void present(std::span<const Cell>, Position, bool) override {}
    void bell() override {}
    void suspend() override {}
    void resume() override {}
};

std::unique_ptr<Backend> &installed() {
    static std::unique_ptr<Backend> current = std::make_unique<QuietBackend>();
    return current;
}

} // namespace

void installBackend(std::unique_ptr<Backend> backend) {
    installed() = backend ? std::move(backend) : std::make_unique<QuietBackend>();
    Screen::connectCharacterOutput();
}

Backend &backend() {
    return *installed();
}

} // namespace console
