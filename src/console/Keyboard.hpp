// The one keyboard: a queue of its own in front of the backend's key source, so that
// a peek leaves the key for the next read. Waiting costs no CPU: the backend blocks
// with a timeout, and readWithClock redraws the clock about once a second.
#pragma once

#include "console/Geometry.hpp"
#include "console/KeyCode.hpp"

#include <optional>

namespace console {

enum class ClockStyle { Menu, Viewer };

namespace Keyboard {

KeyCode read();
std::optional<KeyCode> peek();
// Menu style: date at (row, column), time at (row + 1, column - 1), MenuColours
// normal, cursor normal again after each redraw. Viewer style: all 23 characters at
// (row, column) in the viewer clock attribute, cursor left hidden.
KeyCode readWithClock(Row row, Column column, ClockStyle style);

// True while readWithClock waits: a key script's `idle` applies only to such a wait.
bool waitingWithClock();
// Forgets any key that was peeked but not read (a new backend, a test).
void discardQueue();

} // namespace Keyboard

// The 23-character clock text for a date and time (month, day, year, 12-hour time).
struct DosDateTimeText {
    char text[24];
};
DosDateTimeText clockText(int year, int month, int day, int hours, int minutes, int seconds);

} // namespace console
