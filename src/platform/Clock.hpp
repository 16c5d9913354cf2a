// The clock: the host's local date and time, or the fixed time of --clock, which
// then stands still (tests and scripts need a screen that does not change).
#pragma once

#include "platform/DosTypes.hpp"

#include <optional>
#include <string_view>

namespace platform {

struct DateTime {
    DosDate date;
    DosTime time;
};

// "YYYY-MM-DDTHH:MM:SS"; nullopt when malformed or out of range.
std::optional<DateTime> parseClockOption(std::string_view text);
void fixClock(DateTime at);

DosDate getDate();
DosTime getTime();

} // namespace platform
