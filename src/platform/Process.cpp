// The process: command tail, environment (the host's, with COMSPEC naming Korvex's own
// interpreter), character output through the console's sink, exit handlers and the
// end of the process with its --cwd-file.
#include "platform/Process.hpp"

#include "platform/Drives.hpp"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern char **environ;

namespace platform {

namespace {

// Whether the leak checker looks at the end (a build with the address sanitizer), told
// the way the workers tell a ThreadSanitizer build.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool LeakChecked = true;
#else
constexpr bool LeakChecked = false;
#endif

struct ProcessState {
    std::string commandTail;
    std::string cwdFile;
    std::optional<std::string> comspec;
    std::vector<std::string> environment;
    bool environmentBuilt = false;
    CharacterSink sink = nullptr;
    std::vector<ExitHandler> exitHandlers;
    bool ending = false;
};

ProcessState &state() {
    static ProcessState s;
    return s;
}

bool isComspecEntry(std::string_view entry) {
    constexpr std::string_view prefix = "COMSPEC=";
    return entry.substr(0, prefix.size()) == prefix;
}

void buildEnvironment() {
    ProcessState &s = state();
    s.environment.clear();
    for (char **entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        if (!isComspecEntry(*entry)) {
            s.environment.emplace_back(*entry);
        }
    }
    if (s.comspec) {
        s.environment.push_back("COMSPEC=" + *s.comspec);
    }
    s.environmentBuilt = true;
}

// Writes all of the text or fails; the cwd file is tiny.
bool writeWhole(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t count = write(fd, text.data(), text.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            if (count == 0) {
                errno = ENOSPC;
            }
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

// False (with errno) when the file could not be written whole.
bool writeCwdFile() {
    const std::string &path = state().cwdFile;
    if (path.empty()) {
        return true;
    }
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    const bool written = writeWhole(fd, currentHostDirectory() + "\n");
    const int writeError = errno;
    if (close(fd) != 0 && written) {
        return false;
    }
    errno = writeError;
    return written;
}

} // namespace

void setCommandTail(std::string tail) {
    state().commandTail = std::move(tail);
}
const std::string &commandTail() {
    return state().commandTail;
}

void setComspec(std::string dosPath) {
    state().comspec = std::move(dosPath);
    state().environmentBuilt = false;
}

const std::vector<std::string> &environment() {
    if (!state().environmentBuilt) {
        buildEnvironment();
    }
    return state().environment;
}

std::string installationDirectory() {
    std::array<char, 4096> buffer{};
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) {
        return {};
    }
    const std::string program(buffer.data(), static_cast<std::size_t>(length));
    const std::size_t slash = program.rfind('/');
    if (slash == std::string::npos) {
        return {};
    }
    return slash == 0 ? std::string("/") : program.substr(0, slash);
}

std::string environmentValue(std::string_view name) {
    for (const std::string &entry : environment()) {
        if (entry.size() > name.size() && entry[name.size()] == '=' &&
            std::string_view(entry).substr(0, name.size()) == name) {
            return entry.substr(name.size() + 1);
        }
    }
    return {};
}

void setCwdFile(std::string path) {
    state().cwdFile = std::move(path);
}

std::optional<std::string> cwdFileProblem() {
    const std::string &path = state().cwdFile;
    if (path.empty()) {
        return std::nullopt;
    }
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
        close(fd);
        unlink(path.c_str());
        return std::nullopt;
    }
    if (errno == EEXIST) {
        struct stat facts {};
        if (stat(path.c_str(), &facts) == 0 && S_ISDIR(facts.st_mode)) {
            return std::string(std::strerror(EISDIR));
        }
        // A pipe is not opened: its reader would take the close for the end.
        if (access(path.c_str(), W_OK) == 0) {
            return std::nullopt;
        }
    }
    return std::string(std::strerror(errno));
}

void setCharacterSink(CharacterSink sink) {
    state().sink = sink;
}

void writeCharacter(std::uint8_t c) {
    if (state().sink != nullptr) {
        state().sink(c);
    }
}

// The whole text is written: a '$' in a file name must not end it early.
void writeString(std::string_view text) {
    for (char c : text) {
        writeCharacter(static_cast<std::uint8_t>(c));
    }
}

void addExitHandler(ExitHandler handler) {
    state().exitHandlers.push_back(handler);
}

void endProcess(ExitStatus status) {
    ProcessState &s = state();
    if (s.ending) {
        const int code = static_cast<int>(status);
        // An exit handler ended the process again: finish without running them twice.
        std::fflush(nullptr);
        std::_Exit(code);
    }
    s.ending = true;
    int code = static_cast<int>(status);
    std::string cwdFailure;
    if (status == ExitStatus::Normal && !writeCwdFile()) {
        // The shell that asked for the directory must not be told all went well.
        cwdFailure = std::strerror(errno);
        code = static_cast<int>(ExitStatus::Fatal);
    }
    while (!s.exitHandlers.empty()) {
        const ExitHandler handler = s.exitHandlers.back();
        s.exitHandlers.pop_back();
        handler();
    }
    // Said once the terminal is given back, where the user can read it.
    if (!cwdFailure.empty()) {
        std::fprintf(stderr, "korvex: cannot write the directory into %s: %s\n", s.cwdFile.c_str(),
                     cwdFailure.c_str());
    }
    std::fflush(nullptr);
    // What had to be done before the end the exit handlers did. The static objects hold
    // memory and the read-ahead's threads, which the system takes back at once: freeing
    // and joining them took two milliseconds, a few per cent of a search. Under the leak
    // checker they go the orderly way, so that it sees every allocation freed.
    if constexpr (LeakChecked) {
        std::exit(code);
    }
    std::_Exit(code);
}

} // namespace platform
