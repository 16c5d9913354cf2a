// The interpreter behind COMSPEC: parsing the command tail, finding the program, and
// running it as a child with fork and execve. The parent resolves everything before
// the fork, so the child only sets up its directory, input and signals and executes;
// what it cannot do it reports on its own screen and ends with _exit, never running
// Korvex's exit handlers (they belong to the parent's terminal and --cwd-file).
#include "platform/Launch.hpp"

#include "platform/DirectorySearch.hpp"
#include "platform/DirectorySnapshot.hpp"
#include "platform/Drives.hpp"
#include "platform/Files.hpp"
#include "platform/PathResolution.hpp"
#include "platform/Process.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::string_view QuickViewPath = "\\WINDOWS\\SYSTEM\\VIEWERS\\QUIKVIEW";
constexpr int NotFoundStatus = 127;
constexpr int NotRunStatus = 126;

char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upper(a[i]) != upper(b[i]))
            return false;
    }
    return true;
}

std::vector<std::string> splitWords(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isWordBreak(text[i]))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && !isWordBreak(text[i]))
            ++i;
        if (i > start)
            words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

bool isExecutableFile(const std::string &hostPath) {
    struct stat st {};
    return stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           access(hostPath.c_str(), X_OK) == 0;
}

// A name without a slash through $PATH (an empty entry is the current directory, as
// the host's own shells take it); a name with one as it is.
std::optional<std::string> findExecutable(const std::string &name, const std::string &path) {
    if (name.empty())
        return std::nullopt;
    if (name.find('/') != std::string::npos) {
        if (isExecutableFile(name))
            return name;
        return std::nullopt;
    }
    std::string lowered = name;
    for (char &c : lowered)
        c = lower(c);
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find(':', start);
        std::string directory =
            path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (directory.empty())
            directory = ".";
        for (const std::string *candidate : std::array<const std::string *, 2>{&name, &lowered}) {
            const std::string full = directory + "/" + *candidate;
            if (isExecutableFile(full))
                return full;
        }
        if (end == std::string::npos)
            return std::nullopt;
        start = end + 1;
    }
}

// The user's choice of program with its own arguments ("vim -u NONE"): split into
// words, never handed to a shell.
Result<std::vector<std::string>> userProgram(const std::string &choice, const std::string &path) {
    std::vector<std::string> words = splitWords(choice);
    if (words.empty())
        return DosError::FileNotFound;
    const auto found = findExecutable(words.front(), path);
    if (!found)
        return DosError::FileNotFound;
    words.front() = *found;
    return words;
}

Result<std::vector<std::string>> firstFound(std::initializer_list<const char *> names,
                                            const std::string &path) {
    for (const char *name : names) {
        if (const auto found = findExecutable(name, path))
            return std::vector<std::string>{*found};
    }
    return DosError::FileNotFound;
}

bool isQuickView(std::string_view program) {
    if (program.size() >= 2 && program[1] == ':')
        program.remove_prefix(2);
    return sameLetters(program, QuickViewPath) ||
           sameLetters(program, std::string(QuickViewPath) + ".EXE");
}

bool isDosPath(std::string_view program) {
    return (program.size() >= 2 && program[1] == ':') ||
           program.find('\\') != std::string_view::npos;
}

// The launched program's screen: the plain terminal, or Korvex's standard output
// under a key script.
void say(std::string_view text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

// One key from the terminal, without echo and without waiting for Enter. Nothing is
// read when the input is no terminal: a key script has no one to press it.
void waitForKeyOnTerminal() {
    if (isatty(STDIN_FILENO) == 0)
        return;
    say("Press any key to continue . . .");
    termios saved{};
    const bool haveModes = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (haveModes) {
        termios raw = saved;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        (void)tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    char byte = 0;
    while (read(STDIN_FILENO, &byte, 1) < 0 && errno == EINTR) {
    }
    if (haveModes)
        (void)tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    say("\n");
}

[[noreturn]] void reportAndEnd(const std::string &message, int status) {
    say(message);
    say("\n");
    waitForKeyOnTerminal();
    _exit(status);
}

// The signals Korvex catches or ignores go back to their defaults in the child: its
// handlers would run Korvex's exit path in a process that is not Korvex.
void defaultSignals() {
    for (int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGTTIN, SIGTTOU, SIGWINCH,
                       SIGPIPE, SIGCHLD, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        std::signal(signal, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// What the child needs, prepared in the parent.
struct ChildPlan {
    std::vector<std::string> argv; // empty when the program was not found
    std::string notFoundMessage;   // shown instead of running
    std::string directory;         // the host directory of the current directory
    std::vector<std::string> environment;
    ChildTerminal terminal = ChildTerminal::HandedOver;
};

[[noreturn]] void runChild(const ChildPlan &plan) {
    defaultSignals();
    if (plan.terminal == ChildTerminal::None) {
        const int null = open("/dev/null", O_RDONLY);
        if (null >= 0) {
            dup2(null, STDIN_FILENO);
            if (null != STDIN_FILENO)
                close(null);
        }
    }
    // Korvex's own descriptors (the terminal's wake pipe, open directories) are not the
    // program's.
    (void)close_range(3, ~0U, 0);
    if (chdir(plan.directory.c_str()) != 0)
        (void)chdir("/");
    if (plan.argv.empty())
        reportAndEnd(plan.notFoundMessage, NotFoundStatus);

    std::vector<char *> argv;
    for (const std::string &word : plan.argv)
        argv.push_back(const_cast<char *>(word.c_str()));
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (const std::string &entry : plan.environment)
        envp.push_back(const_cast<char *>(entry.c_str()));
    envp.push_back(nullptr);
    execve(argv.front(), argv.data(), envp.data());
    const int error = errno;
    reportAndEnd(plan.argv.front() + ": " + std::strerror(error), NotRunStatus);
}

ChildPlan planFor(const InterpreterCommand &command, ChildTerminal terminal) {
    ChildPlan plan;
    plan.terminal = terminal;
    plan.directory = currentHostDirectory();
    plan.environment = environment();
    auto program = resolveProgram(command.program, hostProgramSearch());
    if (!program) {
        plan.notFoundMessage = "Bad command or file name: " + command.program;
        return plan;
    }
    std::vector<std::string> argv = std::move(*program);
    if (!command.file.empty()) {
        auto file = hostPath(command.file);
        if (!file) {
            plan.notFoundMessage = "Path not found: " + command.file;
            return plan;
        }
        argv.push_back(std::move(*file));
    }
    plan.argv = std::move(argv);
    return plan;
}

// Waits for the child as system() does: Ctrl-C and Ctrl-\ belong to the program on
// the terminal, not to Korvex waiting behind it.
class IgnoreTerminalSignals {
public:
    IgnoreTerminalSignals() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGINT, &ignore, &savedInt_);
        sigaction(SIGQUIT, &ignore, &savedQuit_);
    }
    ~IgnoreTerminalSignals() {
        sigaction(SIGINT, &savedInt_, nullptr);
        sigaction(SIGQUIT, &savedQuit_, nullptr);
    }
    IgnoreTerminalSignals(const IgnoreTerminalSignals &) = delete;
    IgnoreTerminalSignals &operator=(const IgnoreTerminalSignals &) = delete;

private:
    struct sigaction savedInt_ {};
    struct sigaction savedQuit_ {};
};

} // namespace

void installInterpreter() {
    setComspec(std::string(InterpreterPath));
}

Result<InterpreterCommand> parseInterpreterTail(std::string_view commandTail) {
    const std::vector<std::string> words = splitWords(commandTail);
    if (words.size() < 2 || !sameLetters(words[0], "/C"))
        return DosError::InvalidFunction;
    InterpreterCommand command;
    command.program = words[1];
    if (words.size() >= 3)
        command.file = words[2];
    return command;
}

ProgramSearch hostProgramSearch() {
    ProgramSearch search;
    search.path = environmentValue("PATH");
    search.visual = environmentValue("VISUAL");
    search.editor = environmentValue("EDITOR");
    search.pager = environmentValue("PAGER");
    return search;
}

Result<std::vector<std::string>> resolveProgram(std::string_view program,
                                                const ProgramSearch &search) {
    if (program.empty())
        return DosError::FileNotFound;
    if (sameLetters(program, "EDIT")) {
        if (!search.visual.empty())
            return userProgram(search.visual, search.path);
        if (!search.editor.empty())
            return userProgram(search.editor, search.path);
        return firstFound({"editor", "nano", "vi"}, search.path);
    }
    if (isQuickView(program)) {
        if (!search.pager.empty())
            return userProgram(search.pager, search.path);
        return firstFound({"less", "more"}, search.path);
    }
    if (program.front() == '/') {
        const std::string host(program);
        if (!isExecutableFile(host))
            return DosError::FileNotFound;
        return std::vector<std::string>{host};
    }
    if (isDosPath(program)) {
        auto resolved = resolvePath(program, LastComponent::MustExist);
        if (!resolved || !isExecutableFile(resolved->hostPath))
            return DosError::FileNotFound;
        return std::vector<std::string>{resolved->hostPath};
    }
    const auto found = findExecutable(std::string(program), search.path);
    if (!found)
        return DosError::FileNotFound;
    return std::vector<std::string>{*found};
}

Status launchProgram(std::string_view programPath, std::string_view commandTail,
                     ChildTerminal terminal) {
    if (!sameLetters(programPath, InterpreterPath))
        return DosError::FileNotFound;
    auto command = parseInterpreterTail(commandTail);
    if (!command)
        return command.error();
    const ChildPlan plan = planFor(*command, terminal);

    std::fflush(nullptr);
    IgnoreTerminalSignals ignoring;
    // Nothing of the tree is held open while the program runs (it may unmount a drive).
    releaseHeldHandle();
    releaseReadingDirectory();
    const pid_t child = fork();
    if (child < 0)
        return DosError::NotEnoughMemory;
    if (child == 0)
        runChild(plan);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            break;
    }
    // The program may have changed any file: searches must stat entries afresh.
    forgetHostFacts();
    return Status::success();
}

Status launchProgram(std::string_view programPath, std::string_view commandTail) {
    return launchProgram(programPath, commandTail, ChildTerminal::HandedOver);
}

} // namespace platform
