// The buffered standard output of --print and --paths; see PrintOutput.hpp.
#include "catalog/PrintOutput.hpp"

#include "platform/Process.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace catalog {

namespace {

// Standard output in writes of this size, not one write per page.
constexpr std::size_t OutputBufferBytes = 256 * 1024;

class StandardOutput {
public:
    void append(std::string_view text) {
        if (!exitFlushRegistered_) {
            exitFlushRegistered_ = true;
            buffer_.reserve(OutputBufferBytes);
            platform::addExitHandler(&flushAtExit);
        }
        buffer_.append(text);
        if (buffer_.size() >= OutputBufferBytes)
            flush();
    }
    void append(char c) { append(std::string_view(&c, 1)); }

    // Writes out what is buffered; a failure ends the process.
    void flush() {
        std::string_view rest = buffer_;
        while (!rest.empty()) {
            const ssize_t count = ::write(STDOUT_FILENO, rest.data(), rest.size());
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0) {
                fail(count < 0 ? errno : ENOSPC);
                return;
            }
            rest.remove_prefix(static_cast<std::size_t>(count));
        }
        buffer_.clear();
    }

private:
    static void flushAtExit();

    void fail(int error) {
        buffer_.clear();
        if (error == EPIPE) {
            // The reader has all it wanted (head, grep -q): not an error.
            platform::endProcess(platform::ExitStatus::Normal);
        }
        std::fprintf(stderr, "korvex: cannot write to standard output: %s\n", std::strerror(error));
        platform::endProcess(platform::ExitStatus::Fatal);
    }

    std::string buffer_;
    bool exitFlushRegistered_ = false;
};

StandardOutput &standardOutput() {
    static StandardOutput output;
    return output;
}

void StandardOutput::flushAtExit() {
    standardOutput().flush();
}

} // namespace

void writeOut(std::string_view text) {
    standardOutput().append(text);
}

void writeOut(char c) {
    standardOutput().append(c);
}

} // namespace catalog
