// The keyboard queue in front of the backend, and the clock wait. A peek fetches at
// most one key from the backend and keeps it at the head of the queue; a read takes
// the head, or blocks in the backend until a key comes. Before blocking the screen is
// shown; while the program works and only peeks, it is shown at most every few tens of
// milliseconds, so that drawing never slows a walk.
#include "console/Keyboard.hpp"

#include "console/Backend.hpp"
#include "console/Colours.hpp"
#include "console/Screen.hpp"
#include "platform/Clock.hpp"

#include <array>
#include <chrono>
#include <cstdio>
#include <deque>
#include <string_view>

namespace console {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto PresentInterval = std::chrono::milliseconds(40);
constexpr auto ReadTimeout = std::chrono::milliseconds(1000);
constexpr std::size_t ClockLength = 23;
constexpr std::size_t DateLength = 11;

struct KeyboardState {
    std::deque<KeyCode> queue;
    Clock::time_point lastPresent{};
    bool inClockWait = false;
};

KeyboardState &state() {
    static KeyboardState s;
    return s;
}

void presentNow() {
    Screen::present();
    state().lastPresent = Clock::now();
}

void presentWhileWorking() {
    if (!Screen::changedSincePresent())
        return;
    const auto now = Clock::now();
    if (now - state().lastPresent < PresentInterval)
        return;
    Screen::present();
    state().lastPresent = now;
}

KeyCode takeHead() {
    const KeyCode key = state().queue.front();
    state().queue.pop_front();
    return key;
}

// Until the wall clock's next second, so that the clock changes as the second does.
std::chrono::milliseconds untilNextSecond() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 1000;
    return std::chrono::milliseconds(1000 - ms);
}

void drawClock(Row row, Column column, ClockStyle style) {
    const platform::DosDate date = platform::getDate();
    const platform::DosTime time = platform::getTime();
    const DosDateTimeText clock =
        clockText(date.year, date.month, date.day, time.hours, time.minutes, time.seconds);
    const std::string_view text(clock.text, ClockLength);
    const auto drawAt = [](Row r, Column c, std::string_view part, std::uint8_t attr) {
        for (std::size_t i = 0; i < part.size(); ++i) {
            const int col = c.value + static_cast<int>(i);
            if (col < 0 || col >= ScreenColumns || r.value < 0 || r.value >= ScreenRows)
                continue;
            Screen::putCell(offsetOf(r, Column{col}), static_cast<std::uint8_t>(part[i]), attr);
        }
    };
    switch (style) {
    case ClockStyle::Menu:
        drawAt(row, column, text.substr(0, DateLength), MenuColours.normal);
        drawAt(Row{row.value + 1}, Column{column.value - 1}, text.substr(DateLength),
               MenuColours.normal);
        return;
    case ClockStyle::Viewer:
        drawAt(row, column, text, FixedAttribute::ViewerClock);
        return;
    }
}

struct ClockWaitScope {
    ClockWaitScope() { state().inClockWait = true; }
    ~ClockWaitScope() { state().inClockWait = false; }
    ClockWaitScope(const ClockWaitScope &) = delete;
    ClockWaitScope &operator=(const ClockWaitScope &) = delete;
};

} // namespace

KeyCode Keyboard::read() {
    if (!state().queue.empty())
        return takeHead();
    presentNow();
    for (;;) {
        if (const auto key = backend().nextKey(KeyWait::Block, ReadTimeout))
            return *key;
    }
}

std::optional<KeyCode> Keyboard::peek() {
    if (state().queue.empty()) {
        presentWhileWorking();
        const auto key = backend().nextKey(KeyWait::Poll, std::chrono::milliseconds(0));
        if (!key)
            return std::nullopt;
        state().queue.push_back(*key);
    }
    return state().queue.front();
}

KeyCode Keyboard::readWithClock(Row row, Column column, ClockStyle style) {
    if (!state().queue.empty())
        return takeHead();
    const ClockWaitScope scope;
    const Position remembered = Screen::cursor();
    // The first look does not wait, so the clock appears as soon as no key is there.
    std::chrono::milliseconds timeout(0);
    for (;;) {
        presentNow();
        if (const auto key = backend().nextKey(KeyWait::Block, timeout))
            return *key;
        Screen::setCursorShape(CursorShape::Hidden);
        drawClock(row, column, style);
        Screen::setCursor(remembered.row, remembered.column);
        switch (style) {
        case ClockStyle::Menu:
            Screen::setCursorShape(CursorShape::Normal);
            break;
        case ClockStyle::Viewer:
            break;
        }
        timeout = untilNextSecond();
    }
}

bool Keyboard::waitingWithClock() {
    return state().inClockWait;
}

void Keyboard::discardQueue() {
    state().queue.clear();
}

DosDateTimeText clockText(int year, int month, int day, int hours, int minutes, int seconds) {
    static constexpr std::array<std::string_view, 12> Months = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    DosDateTimeText out{};
    std::array<char, ClockLength + 1> buffer{};
    buffer.fill(' ');
    const auto twoDigits = [&](std::size_t at, int value, bool blankLeadingZero) {
        const int v = ((value % 100) + 100) % 100;
        buffer[at] = (blankLeadingZero && v < 10) ? ' ' : static_cast<char>('0' + v / 10);
        buffer[at + 1] = static_cast<char>('0' + v % 10);
    };
    const std::string_view name = Months[static_cast<std::size_t>((month - 1 + 12) % 12)];
    // Right-aligned in six characters: "Dec 15", " Dec 5".
    const std::size_t monthAt = day < 10 ? 1 : 0;
    for (std::size_t i = 0; i < name.size(); ++i)
        buffer[monthAt + i] = name[i];
    twoDigits(4, day, true);
    const int y = ((year % 10000) + 10000) % 10000;
    twoDigits(7, y / 100, false);
    twoDigits(9, y % 100, false);
    const int shownHours = hours > 12 ? hours - 12 : hours;
    twoDigits(12, shownHours, true);
    buffer[14] = ':';
    twoDigits(15, minutes, false);
    buffer[17] = ':';
    twoDigits(18, seconds, false);
    buffer[20] = hours >= 12 ? 'p' : 'a';
    buffer[21] = 'm';
    buffer[ClockLength] = '\0';
    for (std::size_t i = 0; i < buffer.size(); ++i)
        out.text[i] = buffer[i];
    return out;
}

} // namespace console
