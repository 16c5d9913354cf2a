// The clock: local time from the host, or the time fixed by --clock.
#include "platform/Clock.hpp"

#include <charconv>
#include <ctime>
#include <optional>

namespace platform {

namespace {

// The optional kept here decides what the clock reads: fixClock fills it, now() looks at it first,
// and getDate and getTime each take their half of what now() returns. While it is empty, the
// host's local time is used.
std::optional<DateTime> &fixedTime() {
    static std::optional<DateTime> fixed;
    return fixed;
}

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month indexes the table unchecked, so it must be 1 to 12; parseClockOption tests that before
// its call.
int daysInMonth(int year, int month) {
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        // Each digit shifts the earlier ones up a place: "59" gives 5, then 5 * 10 + 9 = 59.
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

DateTime now() {
    if (fixedTime()) {
        return *fixedTime();
    }
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1. A leap second,
    // 60, is held at 59.
    return DateTime{DosDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
                    DosTime{local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec}};
}

} // namespace

std::optional<DateTime> parseClockOption(std::string_view text) {
    // YYYY-MM-DDTHH:MM:SS
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    const auto year = digits(text, 0, 4);
    const auto month = digits(text, 5, 2);
    const auto day = digits(text, 8, 2);
    const auto hours = digits(text, 11, 2);
    const auto minutes = digits(text, 14, 2);
    const auto seconds = digits(text, 17, 2);
    // The range test below dereferences all six, so a field with a non-digit must end here.
    if (!year || !month || !day || !hours || !minutes || !seconds) {
        return std::nullopt;
    }
    // The years a packed DOS date can hold.
    if (*year < 1980 || *year > 2107 || *month < 1 || *month > 12 || *day < 1 ||
        *day > daysInMonth(*year, *month) || *hours > 23 || *minutes > 59 || *seconds > 59) {
        return std::nullopt;
    }
    return DateTime{DosDate{*year, *month, *day}, DosTime{*hours, *minutes, *seconds}};
}

// Stores the time as given, without range checks; a later call replaces it.
void fixClock(DateTime at) {
    fixedTime() = at;
}

DosDate getDate() {
    return now().date;
}
DosTime getTime() {
    return now().time;
}

} // namespace platform
