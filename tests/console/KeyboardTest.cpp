/*
 * Checks the key queue and the clock drawn while waiting, with a scripted backend in place of a
 * terminal. A test installs a FakeBackend with a list of answers; Keyboard calls then pull them
 * through nextKey, while a log owned by the test records the wait modes and counts the presents.
 * Queue and screen are shared static state, so a test that runs several cases resets them between
 * cases. The last test checks the date and time text without a backend.
 */
#include "ConsoleFixture.hpp"

#include "platform/Clock.hpp"

#include <deque>
#include <memory>
#include <vector>

namespace console {
namespace {

// Answers from a list: each entry is what one nextKey call returns. Records the calls.
struct FakeBackendLog {
    std::vector<KeyWait> calls;
    int presents = 0;
};

class FakeBackend final : public Backend {
public:
    FakeBackend(std::deque<std::optional<KeyCode>> answers, FakeBackendLog &log)
        : answers_(std::move(answers)), log_(log) {}
    // The timeout is ignored, so a nullopt entry plays a wait that ran out without costing real
    // time. Once the list is empty each call answers nullopt; Keyboard::read waits through those,
    // so its script must hold a key or the test never ends.
    std::optional<KeyCode> nextKey(KeyWait wait, std::chrono::milliseconds) override {
        log_.calls.push_back(wait);
        if (answers_.empty())
            return std::nullopt;
        const auto answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    void present(std::span<const Cell>, Position, bool) override { ++log_.presents; }
    void bell() override {}
    void suspend() override {}
    void resume() override {}

private:
    std::deque<std::optional<KeyCode>> answers_;
    FakeBackendLog &log_;
};

constexpr KeyCode KeyA{'a', 0x1E};
constexpr KeyCode KeyEsc{27, 0x01};

using KeyboardQueue = ConsoleTest;

// Three answers serve five calls. The first peek uses up nullopt, the second takes KeyA and queues
// it, and the third peek and the first read are served from the queue. Only the last read goes to
// the backend again, hence Poll, Poll, Block.
TEST_F(KeyboardQueue, PeekLeavesTheKeyForTheNextRead) {
    FakeBackendLog log;
    installBackend(std::make_unique<FakeBackend>(
        std::deque<std::optional<KeyCode>>{std::nullopt, KeyA, KeyEsc}, log));
    EXPECT_EQ(Keyboard::peek(), std::nullopt);
    EXPECT_EQ(Keyboard::peek(), KeyA);
    EXPECT_EQ(Keyboard::peek(), KeyA); // the same key again, not the next one
    EXPECT_EQ(Keyboard::read(), KeyA);
    EXPECT_EQ(Keyboard::read(), KeyEsc);
    const std::vector<KeyWait> expected = {KeyWait::Poll, KeyWait::Poll, KeyWait::Block};
    EXPECT_EQ(log.calls, expected);
}

TEST_F(KeyboardQueue, ReadShowsTheScreenBeforeItBlocks) {
    FakeBackendLog log;
    installBackend(std::make_unique<FakeBackend>(
        std::deque<std::optional<KeyCode>>{std::nullopt, std::nullopt, KeyA}, log));
    EXPECT_EQ(Keyboard::read(), KeyA); // timeouts are waited through
    // Three nextKey calls but one present: a timeout with an unchanged screen does not show it
    // again.
    EXPECT_EQ(log.presents, 1);
    EXPECT_FALSE(Screen::changedSincePresent());
}

TEST_F(KeyboardQueue, PeeksWhileWorkingShowTheScreenOnlyNowAndThen) {
    FakeBackendLog log;
    installBackend(std::make_unique<FakeBackend>(std::deque<std::optional<KeyCode>>{}, log));
    const auto start = std::chrono::steady_clock::now();
    constexpr int Peeks = 5000;
    for (int i = 0; i < Peeks; ++i) {
        // Offsets step by one two-byte cell: i = 1999 gives 3998, the last cell, and i = 2000
        // starts again at 0.
        Screen::putCell(CellOffset{(i % 2000) * 2}, '.', 0x0F); // a walk's progress dots
        ASSERT_EQ(Keyboard::peek(), std::nullopt);
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    // At most one present per few tens of milliseconds, however fast the peeks come.
    EXPECT_LE(log.presents, 2 + elapsed.count() / 20);
    EXPECT_EQ(log.calls.size(), static_cast<std::size_t>(Peeks));
}

TEST_F(KeyboardQueue, ClockIsDrawnOnlyWhenNoKeyCame) {
    platform::fixClock(platform::DateTime{{2026, 12, 5}, {13, 5, 9}});
    struct Case {
        ClockStyle style;
        int row, column;
        // In the Viewer case the 11-character date at column 57 ends just before the time at 68;
        // in the Menu case the time goes on the row below.
        int dateRow, dateColumn, timeRow, timeColumn;
        std::uint8_t attr;
        CursorShape shapeAfter;
    };
    const Case cases[] = {
        {ClockStyle::Menu, 1, 64, 1, 64, 2, 63, 0x0F, CursorShape::Normal},
        {ClockStyle::Viewer, 0, 57, 0, 57, 0, 68, FixedAttribute::ViewerClock, CursorShape::Hidden},
    };
    for (const auto &c : cases) {
        Screen::reset();
        Keyboard::discardQueue();
        FakeBackendLog log;
        // A key at once: no clock.
        installBackend(
            std::make_unique<FakeBackend>(std::deque<std::optional<KeyCode>>{KeyA}, log));
        EXPECT_EQ(Keyboard::readWithClock(Row{c.row}, Column{c.column}, c.style), KeyA);
        EXPECT_EQ(rowText(c.dateRow), padded(""));

        // No key for a while: the clock, then the key.
        Screen::setCursor(Row{10}, Column{20});
        installBackend(std::make_unique<FakeBackend>(
            std::deque<std::optional<KeyCode>>{std::nullopt, std::nullopt, KeyEsc}, log));
        EXPECT_EQ(Keyboard::readWithClock(Row{c.row}, Column{c.column}, c.style), KeyEsc);
        EXPECT_EQ(rowText(c.dateRow).substr(static_cast<std::size_t>(c.dateColumn), 11),
                  " Dec 5 2026");
        EXPECT_EQ(rowText(c.timeRow).substr(static_cast<std::size_t>(c.timeColumn), 12),
                  "  1:05:09pm ");
        // Three past the start is the first colon of the time, a drawn character and not padding.
        EXPECT_EQ(Screen::cellAt(Row{c.timeRow}, Column{c.timeColumn + 3}).attribute, c.attr);
        EXPECT_EQ(Screen::cursor(), (Position{Row{10}, Column{20}}));
        EXPECT_EQ(Screen::cursorShape(), c.shapeAfter);
        for (const KeyWait w : log.calls)
            EXPECT_EQ(w, KeyWait::Block);
    }
}

// The peek empties the script, so a clock wait that passed over the queue would time out and draw
// on row 1.
TEST_F(KeyboardQueue, ClockWaitReturnsAPeekedKeyAtOnce) {
    FakeBackendLog log;
    installBackend(std::make_unique<FakeBackend>(std::deque<std::optional<KeyCode>>{KeyA}, log));
    ASSERT_EQ(Keyboard::peek(), KeyA);
    EXPECT_EQ(Keyboard::readWithClock(Row{1}, Column{64}, ClockStyle::Menu), KeyA);
    EXPECT_EQ(rowText(1), padded(""));
}

TEST(ClockText, DateAndTwelveHourTime) {
    struct Case {
        int year, month, day, hours, minutes, seconds;
        const char *text;
    };
    // Each text is 23 characters: a one-digit day moves its blank to the front, and a one-digit
    // hour gets one before it. Hour 13 shows as 1 and 12 as 12, but hour 0 stays 0, not 12.
    const Case cases[] = {
        {2026, 12, 15, 10, 30, 0, "Dec 15 2026 10:30:00am "},
        {2026, 12, 5, 10, 30, 0, " Dec 5 2026 10:30:00am "},
        {1999, 1, 31, 9, 0, 0, "Jan 31 1999  9:00:00am "},
        {2000, 3, 1, 12, 30, 0, " Mar 1 2000 12:30:00pm "},
        {2001, 7, 10, 0, 5, 0, "Jul 10 2001  0:05:00am "},
        {2026, 6, 9, 13, 5, 59, " Jun 9 2026  1:05:59pm "},
        {2026, 5, 20, 23, 59, 58, "May 20 2026 11:59:58pm "},
    };
    for (const auto &c : cases) {
        const DosDateTimeText t = clockText(c.year, c.month, c.day, c.hours, c.minutes, c.seconds);
        EXPECT_EQ(std::string(t.text), c.text);
    }
}

} // namespace
} // namespace console
