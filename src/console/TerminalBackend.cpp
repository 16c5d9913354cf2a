// The ncursesw backend. It keeps two copies of the screen, the newest from the console
// and the one last handed to curses, and writes only the cells that differ; curses in
// turn sends only what changed on the terminal. Updates are batched: a burst of present
// calls (a walk drawing its progress) reaches the terminal at most every FlushInterval,
// and always before a blocking wait, so the user never waits on a stale screen.
//
// Signals: SIGINT, SIGTERM and SIGHUP only set a flag and wake the key wait; the flag is
// acted on at the next key wait or screen update by ending Korvex the normal way. SIGTSTP
// is also taken there: the terminal is handed back, the process stops, and after fg the
// screen is drawn again. While a launched program has the terminal, SIGINT belongs to
// that program and SIGTSTP stops Korvex at once along with it. A crash signal (and
// SIGQUIT, Ctrl-\) writes the terminal's reset strings and restores the modes saved at
// start, then takes its course.
#include "console/TerminalBackend.hpp"

#include "console/Backend.hpp"
#include "console/Cp437.hpp"
#include "console/Screen.hpp"
#include "console/TerminalColours.hpp"
#include "console/TerminalKeys.hpp"
#include "platform/Process.hpp"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <fcntl.h>
#include <langinfo.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace console {
namespace {

using SteadyClock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto FlushInterval = 40ms;
// How long an empty look at the terminal stands for "no key" to a polling walk.
constexpr auto ReadInterval = 30ms;
constexpr int DefaultEscapeDelayMs = 25;
constexpr int CellCount = ScreenRows * ScreenColumns;
// Key codes for sequences Korvex defines itself, well above those curses assigns.
constexpr int FirstOwnKeyCode = 0x2000;
// The PC cursor is a blinking underline (DECSCUSR 3).
constexpr int UnderlineCursorStyle = 3;

// ---- State shared with the signal handlers: only flags, a pipe and fixed buffers. ----

volatile std::sig_atomic_t EndSignal = 0;
volatile std::sig_atomic_t StopPending = 0;
volatile std::sig_atomic_t TerminalLent = 0; // a launched program has the terminal
std::array<int, 2> WakePipe{-1, -1};
struct termios SavedModes {};
volatile std::sig_atomic_t HaveSavedModes = 0;
std::array<char, 512> ResetStrings{};
volatile std::sig_atomic_t ResetLength = 0;
std::array<char, 64 * 1024> CrashStack{};

void wakeKeyWait() {
    const int saved = errno;
    const char byte = 0;
    [[maybe_unused]] const auto written = write(WakePipe[1], &byte, 1);
    errno = saved;
}

extern "C" void onEndSignal(int signal) {
    if (signal == SIGINT && TerminalLent != 0) {
        return; // Ctrl-C is the launched program's
    }
    EndSignal = signal;
    wakeKeyWait();
}

void installStopHandler();

extern "C" void onStopSignal(int) {
    if (TerminalLent != 0) {
        // The launched program stops; Korvex waiting for it must stop too, or the shell
        // would be left with neither.
        const int saved = errno;
        std::signal(SIGTSTP, SIG_DFL);
        sigset_t stop;
        sigemptyset(&stop);
        sigaddset(&stop, SIGTSTP);
        sigprocmask(SIG_UNBLOCK, &stop, nullptr);
        std::raise(SIGTSTP);
        installStopHandler();
        errno = saved;
        return;
    }
    StopPending = 1;
    wakeKeyWait();
}

struct sigaction CursesResizeAction {};

// Curses turns SIGWINCH into KEY_RESIZE; the key wait must also wake up to read it.
extern "C" void onResizeSignal(int signal) {
    if (CursesResizeAction.sa_handler != SIG_DFL && CursesResizeAction.sa_handler != SIG_IGN &&
        CursesResizeAction.sa_handler != nullptr) {
        CursesResizeAction.sa_handler(signal);
    }
    wakeKeyWait();
}

void writeResetStrings() {
    if (ResetLength > 0) {
        [[maybe_unused]] const auto written =
            write(STDOUT_FILENO, ResetStrings.data(), static_cast<std::size_t>(ResetLength));
    }
    if (HaveSavedModes != 0) {
        tcsetattr(STDIN_FILENO, TCSANOW, &SavedModes);
    }
}

constexpr std::array<int, 5> CrashSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
std::array<struct sigaction, CrashSignals.size()> PreviousCrashActions{};

extern "C" void onCrashSignal(int signal) {
    writeResetStrings();
    // The action that was there before ours (the default, or a sanitizer's report)
    // takes the signal when it is delivered again after this handler returns.
    for (std::size_t i = 0; i < CrashSignals.size(); ++i) {
        if (CrashSignals[i] == signal) {
            sigaction(signal, &PreviousCrashActions[i], nullptr);
        }
    }
    std::raise(signal);
}

// Ctrl-\ ends a program with a core dump; the terminal is put back first. While a
// launched program has the terminal the key is that program's.
extern "C" void onQuitSignal(int signal) {
    if (TerminalLent != 0) {
        return;
    }
    writeResetStrings();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void installHandler(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signal, &action, nullptr);
}

void installStopHandler() {
    installHandler(SIGTSTP, onStopSignal, SA_RESTART);
}

constexpr std::array<int, 3> EndSignals{SIGINT, SIGTERM, SIGHUP};

void installCrashHandlers() {
    stack_t stack{};
    stack.ss_sp = CrashStack.data();
    stack.ss_size = CrashStack.size();
    sigaltstack(&stack, nullptr);
    for (std::size_t i = 0; i < CrashSignals.size(); ++i) {
        sigaction(CrashSignals[i], nullptr, &PreviousCrashActions[i]);
        installHandler(CrashSignals[i], onCrashSignal, static_cast<int>(SA_RESETHAND | SA_ONSTACK));
    }
    installHandler(SIGQUIT, onQuitSignal, 0);
}

// The strings that put the terminal back as it was: attributes off, cursor shown and in
// its usual shape, keypad local, the normal screen.
void saveResetStrings(const std::string &cursorReset) {
    std::string all;
    for (const char *name : {"sgr0", "cnorm", "rmkx", "rmcup"}) {
        const char *s = tigetstr(name);
        if (s != nullptr && s != reinterpret_cast<char *>(-1)) {
            all += s;
        }
    }
    all += cursorReset;
    all += "\r\n";
    const auto n = std::min(all.size(), ResetStrings.size());
    std::copy_n(all.begin(), n, ResetStrings.begin());
    ResetLength = static_cast<std::sig_atomic_t>(n);
}

std::string capabilityString(const char *name) {
    const char *s = tigetstr(name);
    if (s == nullptr || s == reinterpret_cast<char *>(-1)) {
        return {};
    }
    return s;
}

bool localeIsUtf8() {
    const char *codeset = nl_langinfo(CODESET);
    return codeset != nullptr &&
           (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// Line, block and arrow characters through the terminal's alternate character set, for
// a locale that cannot show their Unicode forms.
std::optional<chtype> alternateGlyphOf(std::uint8_t byte) {
    switch (byte) {
    case 0xB3:
    case 0xBA:
        return ACS_VLINE;
    case 0xC4:
    case 0xCD:
        return ACS_HLINE;
    case 0xB4:
    case 0xB5:
    case 0xB6:
    case 0xB9:
        return ACS_RTEE;
    case 0xC3:
    case 0xC6:
    case 0xC7:
    case 0xCC:
        return ACS_LTEE;
    case 0xC1:
    case 0xCA:
    case 0xCF:
    case 0xD0:
        return ACS_BTEE;
    case 0xC2:
    case 0xCB:
    case 0xD1:
    case 0xD2:
        return ACS_TTEE;
    case 0xC5:
    case 0xCE:
    case 0xD7:
    case 0xD8:
        return ACS_PLUS;
    case 0xB7:
    case 0xB8:
    case 0xBB:
    case 0xBF:
        return ACS_URCORNER;
    case 0xBC:
    case 0xBD:
    case 0xBE:
    case 0xD9:
        return ACS_LRCORNER;
    case 0xC0:
    case 0xC8:
    case 0xD3:
    case 0xD4:
        return ACS_LLCORNER;
    case 0xC9:
    case 0xD5:
    case 0xD6:
    case 0xDA:
        return ACS_ULCORNER;
    case 0xB0:
    case 0xB1:
    case 0xB2:
        return ACS_CKBOARD;
    case 0xDB:
    case 0xDC:
    case 0xDD:
    case 0xDE:
    case 0xDF:
        return ACS_BLOCK;
    case 0x10:
    case 0x1A:
        return ACS_RARROW;
    case 0x11:
    case 0x1B:
        return ACS_LARROW;
    case 0x18:
    case 0x1E:
        return ACS_UARROW;
    case 0x19:
    case 0x1F:
        return ACS_DARROW;
    case 0x04:
        return ACS_DIAMOND;
    case 0x07:
    case 0xF9:
    case 0xFA:
    case 0xFE:
        return ACS_BULLET;
    case 0xF8:
        return ACS_DEGREE;
    case 0xF1:
        return ACS_PLMINUS;
    case 0xF2:
        return ACS_GEQUAL;
    case 0xF3:
        return ACS_LEQUAL;
    case 0xE3:
        return ACS_PI;
    case 0x9C:
        return ACS_STERLING;
    default:
        return std::nullopt;
    }
}

enum class Update { Changed, Everything };

class TerminalBackend final : public Backend, private FollowingInput {
public:
    TerminalBackend() = default;
    TerminalBackend(const TerminalBackend &) = delete;
    TerminalBackend &operator=(const TerminalBackend &) = delete;
    ~TerminalBackend() override { shutdown(); }

    platform::Status start();
    void shutdown();

    std::optional<KeyCode> nextKey(KeyWait wait, std::chrono::milliseconds timeout) override;
    void present(std::span<const Cell> cells, Position cursor, bool cursorVisible) override;
    void bell() override;
    void suspend() override;
    void resume() override;
    bool endPending() const override { return EndSignal != 0; }

private:
    std::optional<InputUnit> following() override;
    void putBack(InputUnit unit) override;

    std::optional<InputUnit> readUnit(int timeoutMs);
    // One decoded key from what is waiting, or nothing once the terminal is empty.
    std::optional<KeyCode> takeWaitingKey();
    void waitForInput(std::chrono::milliseconds limit);
    void drainWakePipe();
    void actOnSignals();
    void stopForShell();

    void buildKeyMap();
    void bindSequence(const std::string &sequence, KeyCode key);
    void setUpColours();

    void flush(Update update);
    void flushIfDue();
    void drawCell(int index);
    void drawEnlargeRequest();
    void checkGeometry();
    void showCursor(CursorShape shape);
    void adoptTerminalSize();

    SCREEN *screen_ = nullptr;
    bool active_ = false;
    bool utf8_ = true;
    int escapeDelayMs_ = DefaultEscapeDelayMs;
    CursesKeyMap keys_;
    int nextOwnKeyCode_ = FirstOwnKeyCode;
    ColourDepth depth_ = ColourDepth::Monochrome;
    std::optional<ColourPairCache> pairs_;
    std::string underlineCursor_;
    std::string cursorReset_;

    std::array<Cell, CellCount> latest_{};
    std::array<Cell, CellCount> shown_{};
    Position cursor_{};
    bool cursorVisible_ = false;
    int cursorState_ = -1; // what curses was last told: 0 hidden, 1 normal
    bool dirty_ = true;
    bool redrawAll_ = true;
    bool tooSmall_ = false;
    SteadyClock::time_point lastFlush_{};
    SteadyClock::time_point lastEmptyRead_{};
    std::deque<InputUnit> putBack_;
    bool escapeWaited_ = false; // the last unit was an Escape curses had waited after
};

TerminalBackend *ActiveTerminal = nullptr;

void restoreTerminalAtExit() {
    if (ActiveTerminal != nullptr) {
        ActiveTerminal->shutdown();
    }
}

platform::Status TerminalBackend::start() {
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
        return platform::dosErrorFromErrno(ENOTTY);
    }
    std::setlocale(LC_ALL, "");
    utf8_ = localeIsUtf8();
    if (tcgetattr(STDIN_FILENO, &SavedModes) == 0) {
        HaveSavedModes = 1;
    }
    if (WakePipe[0] < 0 && pipe2(WakePipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        return platform::dosErrorFromErrno(errno);
    }
    // Our handlers go in before curses starts, so that curses leaves these signals to
    // us (it takes SIGWINCH, which it turns into KEY_RESIZE).
    for (const int s : EndSignals) {
        installHandler(s, onEndSignal, 0);
    }
    installStopHandler();

    screen_ = newterm(nullptr, stdout, stdin);
    if (screen_ == nullptr) {
        for (const int s : EndSignals) {
            installHandler(s, SIG_DFL, 0);
        }
        installHandler(SIGTSTP, SIG_DFL, 0);
        return platform::dosErrorFromErrno(ENOTTY);
    }
    active_ = true;
    if (std::getenv("ESCDELAY") == nullptr) {
        set_escdelay(DefaultEscapeDelayMs);
    }
    escapeDelayMs_ = std::max(get_escdelay(), 1);
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    typeahead(-1);
    leaveok(stdscr, FALSE);

    const std::string styleCursor = capabilityString("Ss");
    if (!styleCursor.empty()) {
        underlineCursor_ = tiparm(styleCursor.c_str(), UnderlineCursorStyle);
        cursorReset_ = capabilityString("Se");
    }
    saveResetStrings(cursorReset_);
    installCrashHandlers();
    sigaction(SIGWINCH, nullptr, &CursesResizeAction);
    if ((CursesResizeAction.sa_flags & SA_SIGINFO) == 0) {
        installHandler(SIGWINCH, onResizeSignal, SA_RESTART);
    }

    setUpColours();
    buildKeyMap();
    putp(underlineCursor_.c_str());
    checkGeometry();
    lastFlush_ = SteadyClock::now() - FlushInterval;
    ActiveTerminal = this;
    return platform::Status::success();
}

void TerminalBackend::shutdown() {
    if (!active_) {
        return;
    }
    active_ = false;
    if (TerminalLent == 0) {
        curs_set(1);
        putp(cursorReset_.c_str());
        endwin();
    }
    if (ActiveTerminal == this) {
        ActiveTerminal = nullptr;
    }
}

void TerminalBackend::setUpColours() {
    if (!has_colors() || start_color() == ERR) {
        depth_ = ColourDepth::Monochrome;
        return;
    }
    depth_ = colourDepthOf(COLORS);
    if (depth_ == ColourDepth::Monochrome) {
        return;
    }
    // Only 256 combinations exist, so more pairs than that are never needed.
    pairs_.emplace(std::min(COLOR_PAIRS, 257), [](int pair, int foreground, int background) {
        return init_pair(static_cast<short>(pair), static_cast<short>(foreground),
                         static_cast<short>(background)) == OK;
    });
    // Pair 0 becomes white on black, so an 8-colour terminal's 63 other pairs hold the
    // remaining 63 combinations, and the space beyond 80 x 25 is black as on a PC.
    if (assume_default_colors(COLOR_WHITE, COLOR_BLACK) == OK) {
        pairs_->presetPairZero(COLOR_WHITE, COLOR_BLACK);
    }
}

void TerminalBackend::buildKeyMap() {
    auto learn = [this](int code, KeyCode key) {
        keys_.keys.emplace(code, CursesKeyMeaning{CursesKeyRole::Key, key});
    };
    for (const auto &cap : terminalKeyCapabilities()) {
        const std::string sequence = capabilityString(cap.capability.c_str());
        if (sequence.empty()) {
            continue;
        }
        const int code = key_defined(sequence.c_str());
        if (code > 0) {
            learn(code, cap.key);
        } else if (code == 0 && sequence.front() == '\x1b') {
            bindSequence(sequence, cap.key);
        }
    }
    for (const auto &seq : xtermKeySequences()) {
        const int code = key_defined(seq.sequence.c_str());
        if (code > 0) {
            learn(code, seq.key);
        } else if (code == 0) {
            bindSequence(seq.sequence, seq.key);
        }
    }
    // The forms curses itself reports whatever the entry says.
    learn(KEY_ENTER, KeyCode{Char::Enter, 0});
    learn(KEY_BACKSPACE, KeyCode{Char::Backspace, 0});
    learn(KEY_BTAB, KeyCode{0, Scan::Tab});
    keys_.keys.emplace(KEY_RESIZE, CursesKeyMeaning{CursesKeyRole::Resize, {}});
}

void TerminalBackend::bindSequence(const std::string &sequence, KeyCode key) {
    for (;; ++nextOwnKeyCode_) {
        char *bound = keybound(nextOwnKeyCode_, 0);
        if (bound == nullptr) {
            break;
        }
        std::free(bound);
    }
    const int code = nextOwnKeyCode_++;
    if (define_key(sequence.c_str(), code) == OK) {
        keys_.keys.emplace(code, CursesKeyMeaning{CursesKeyRole::Key, key});
    }
}

// ---- Keys ----

std::optional<InputUnit> TerminalBackend::readUnit(int timeoutMs) {
    escapeWaited_ = false;
    if (!putBack_.empty()) {
        const auto unit = putBack_.front();
        putBack_.pop_front();
        return unit;
    }
    wtimeout(stdscr, timeoutMs);
    wint_t ch = 0;
    const int r = wget_wch(stdscr, &ch);
    if (r == OK) {
        // Curses hands over an Escape only after the escape delay has passed without
        // the rest of a sequence it knows.
        escapeWaited_ = ch == 0x1B;
        return InputUnit{InputKind::Character, static_cast<int>(ch)};
    }
    if (r == KEY_CODE_YES) {
        return InputUnit{InputKind::CursesKey, static_cast<int>(ch)};
    }
    return std::nullopt;
}

std::optional<InputUnit> TerminalBackend::following() {
    // Whatever came at once after an Escape is already with curses: no second wait.
    return readUnit(escapeWaited_ ? 0 : escapeDelayMs_);
}

void TerminalBackend::putBack(InputUnit unit) {
    putBack_.push_back(unit);
}

std::optional<KeyCode> TerminalBackend::takeWaitingKey() {
    for (;;) {
        const auto unit = readUnit(0);
        if (!unit) {
            lastEmptyRead_ = SteadyClock::now();
            return std::nullopt;
        }
        const auto decoded = decodeKeyInput(*unit, *this, keys_);
        switch (decoded.kind) {
        case DecodedKind::Key:
            if (tooSmall_) {
                continue; // keys typed blind could confirm what the user cannot see
            }
            return decoded.key;
        case DecodedKind::Resize:
            checkGeometry();
            flush(Update::Everything);
            continue;
        case DecodedKind::Nothing:
            continue;
        }
    }
}

void TerminalBackend::drainWakePipe() {
    std::array<char, 64> buffer{};
    while (read(WakePipe[0], buffer.data(), buffer.size()) > 0) {
    }
}

void TerminalBackend::waitForInput(std::chrono::milliseconds limit) {
    std::array<pollfd, 2> fds{{{STDIN_FILENO, POLLIN, 0}, {WakePipe[0], POLLIN, 0}}};
    const auto ms = static_cast<int>(std::clamp<long long>(limit.count(), 0, 60'000));
    // EINTR (SIGWINCH, or one of ours) simply ends the wait; the caller looks again.
    const int ready = poll(fds.data(), fds.size(), ms);
    if (ready > 0 && (fds[1].revents & POLLIN) != 0) {
        drainWakePipe();
        // Should curses not have seen the resize itself, this makes it report one.
        adoptTerminalSize();
    }
    if (ready > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 &&
        (fds[0].revents & POLLIN) == 0) {
        EndSignal = SIGHUP; // the terminal is gone: nothing more will come from it
    }
}

void TerminalBackend::actOnSignals() {
    if (EndSignal != 0) {
        // 128 + the signal, as a shell reports a program that a signal ended.
        const int signal = EndSignal;
        EndSignal = 0;
        platform::endProcess(static_cast<platform::ExitStatus>(128 + signal));
    }
    if (StopPending != 0) {
        StopPending = 0;
        stopForShell();
    }
}

void TerminalBackend::stopForShell() {
    suspend();
    installHandler(SIGTSTP, SIG_DFL, 0);
    std::raise(SIGTSTP);
    // Continued (fg).
    installStopHandler();
    resume();
}

std::optional<KeyCode> TerminalBackend::nextKey(KeyWait wait, std::chrono::milliseconds timeout) {
    if (!active_) {
        return std::nullopt; // after the terminal was restored at exit
    }
    actOnSignals();
    if (wait == KeyWait::Poll) {
        flushIfDue();
        if (putBack_.empty() && SteadyClock::now() - lastEmptyRead_ < ReadInterval) {
            return std::nullopt;
        }
        return takeWaitingKey();
    }
    const auto deadline = SteadyClock::now() + timeout;
    if (dirty_) {
        flush(Update::Changed);
    }
    for (;;) {
        actOnSignals();
        if (const auto key = takeWaitingKey()) {
            return key;
        }
        if (dirty_) {
            flush(Update::Changed);
        }
        const auto now = SteadyClock::now();
        if (now >= deadline) {
            return std::nullopt;
        }
        waitForInput(std::chrono::ceil<std::chrono::milliseconds>(deadline - now));
    }
}

// ---- Screen ----

void TerminalBackend::present(std::span<const Cell> cells, Position cursor, bool cursorVisible) {
    actOnSignals();
    const auto n = std::min(cells.size(), latest_.size());
    std::copy_n(cells.begin(), n, latest_.begin());
    if (cursor_ != cursor || cursorVisible_ != cursorVisible) {
        cursor_ = cursor;
        cursorVisible_ = cursorVisible;
    }
    dirty_ = true;
    flushIfDue();
}

void TerminalBackend::flushIfDue() {
    if (dirty_ && SteadyClock::now() - lastFlush_ >= FlushInterval) {
        flush(Update::Changed);
    }
}

void TerminalBackend::showCursor(CursorShape shape) {
    const int wanted = shape == CursorShape::Normal ? 1 : 0;
    if (cursorState_ == wanted) {
        return;
    }
    curs_set(wanted);
    cursorState_ = wanted;
}

void TerminalBackend::drawCell(int index) {
    const Cell cell = latest_[static_cast<std::size_t>(index)];
    const int row = index / ScreenColumns;
    const int column = index % ScreenColumns;
    const TerminalColour colour = terminalColourOf(cell.attribute, depth_);
    attr_t attrs = A_NORMAL;
    if (colour.emphasis == Emphasis::Bold) {
        attrs |= A_BOLD;
    }
    if (colour.video == Video::Reverse) {
        attrs |= A_REVERSE;
    }
    const int pair = pairs_ ? pairs_->pairFor(colour.foreground, colour.background) : 0;
    const std::uint8_t byte = colour.video == Video::Invisible ? std::uint8_t{' '} : cell.character;
    const wchar_t glyph = static_cast<wchar_t>(cp437ToUnicode(byte));
    if (!utf8_ && (byte < 0x20 || byte > 0x7E)) {
        if (const auto alternate = alternateGlyphOf(byte)) {
            mvwaddch(stdscr, row, column,
                     *alternate | attrs | static_cast<chtype>(COLOR_PAIR(pair)));
            return;
        }
        if (byte == 0 || std::wctob(static_cast<wint_t>(glyph)) == EOF) {
            const chtype shown = byte == 0 || byte == 0xFF ? ' ' : '?';
            mvwaddch(stdscr, row, column, shown | attrs | static_cast<chtype>(COLOR_PAIR(pair)));
            return;
        }
    }
    const std::array<wchar_t, 2> text{glyph, L'\0'};
    cchar_t cc{};
    setcchar(&cc, text.data(), attrs, static_cast<short>(pair), nullptr);
    mvwadd_wch(stdscr, row, column, &cc);
}

void TerminalBackend::drawEnlargeRequest() {
    werase(stdscr);
    const int rows = getmaxy(stdscr);
    const int columns = getmaxx(stdscr);
    const std::string size =
        "This one is " + std::to_string(columns) + " x " + std::to_string(rows) + ".";
    const std::array<std::string, 4> lines{"Korvex needs a terminal of", "at least 80 x 25.", size,
                                           "Please enlarge it."};
    for (std::size_t i = 0; i < lines.size() && static_cast<int>(i) < rows; ++i) {
        mvwaddnstr(stdscr, static_cast<int>(i), 0, lines[i].c_str(), columns);
    }
    showCursor(CursorShape::Hidden);
}

void TerminalBackend::flush(Update update) {
    lastFlush_ = SteadyClock::now();
    if (!active_ || TerminalLent != 0) {
        return; // kept in latest_ and drawn when the terminal comes back
    }
    dirty_ = false;
    if (tooSmall_) {
        drawEnlargeRequest();
        wnoutrefresh(stdscr);
        doupdate();
        return;
    }
    const bool everything = update == Update::Everything || redrawAll_;
    redrawAll_ = false;
    for (int i = 0; i < CellCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (everything || latest_[at] != shown_[at]) {
            drawCell(i);
            shown_[at] = latest_[at];
        }
    }
    if (cursorVisible_) {
        wmove(stdscr, cursor_.row.value, cursor_.column.value);
    }
    showCursor(cursorVisible_ ? CursorShape::Normal : CursorShape::Hidden);
    wnoutrefresh(stdscr);
    doupdate();
}

void TerminalBackend::adoptTerminalSize() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
        return;
    }
    if (size.ws_row != LINES || size.ws_col != COLS) {
        resizeterm(size.ws_row, size.ws_col);
    }
}

void TerminalBackend::checkGeometry() {
    const bool small = getmaxy(stdscr) < ScreenRows || getmaxx(stdscr) < ScreenColumns;
    tooSmall_ = small;
    // Whatever the terminal showed is gone or moved: start from an empty screen.
    werase(stdscr);
    clearok(curscr, TRUE);
    redrawAll_ = true;
    dirty_ = true;
}

void TerminalBackend::bell() {
    if (active_ && TerminalLent == 0) {
        beep();
    }
}

void TerminalBackend::suspend() {
    if (!active_ || TerminalLent != 0) {
        return;
    }
    if (dirty_) {
        flush(Update::Changed);
    }
    curs_set(1);
    cursorState_ = -1;
    putp(cursorReset_.c_str());
    endwin();
    TerminalLent = 1;
}

void TerminalBackend::resume() {
    if (!active_ || TerminalLent == 0) {
        return;
    }
    TerminalLent = 0;
    drainWakePipe();
    // Refreshing after endwin puts the terminal back into program mode.
    wrefresh(stdscr);
    adoptTerminalSize();
    putp(underlineCursor_.c_str());
    checkGeometry();
    flush(Update::Everything);
}

} // namespace

platform::Status installTerminalBackend() {
    auto terminal = std::make_unique<TerminalBackend>();
    const auto started = terminal->start();
    if (!started) {
        return started;
    }
    installBackend(std::move(terminal));
    platform::addExitHandler(restoreTerminalAtExit);
    return platform::Status::success();
}

} // namespace console
