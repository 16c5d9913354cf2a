// The seam between the console and where cells and keys really go. Exactly one
// backend is installed at start-up: the terminal (ncursesw) or the key script. Only
// these classes know where keys come from and where cells are shown.
#pragma once

#include "console/Geometry.hpp"
#include "console/KeyCode.hpp"

#include <chrono>
#include <memory>
#include <optional>
#include <span>

namespace console {

enum class KeyWait { Poll, Block };

class Backend {
public:
    virtual ~Backend() = default;
    // Returns a key, or nothing. With KeyWait::Block it may wait up to `timeout`
    // (the clock's next second) without using CPU; with Poll it returns at once.
    virtual std::optional<KeyCode> nextKey(KeyWait wait, std::chrono::milliseconds timeout) = 0;
    // The screen changed; show it (a terminal may defer and batch).
    virtual void present(std::span<const Cell> cells, Position cursor, bool cursorVisible) = 0;
    virtual void bell() = 0;
    // Give the terminal to a launched program and take it back afterwards.
    virtual void suspend() = 0;
    virtual void resume() = 0;
    // A signal that ends Korvex has arrived and waits for the next key wait or screen
    // update; a long scan looks at it and stops early so that the end is not delayed.
    virtual bool endPending() const { return false; }
};

void installBackend(std::unique_ptr<Backend> backend);
Backend &backend();

} // namespace console
