// The --print and --paths rendering of pages and messages, and the buffered standard
// output they go through. The browse that prints is in Browser.cpp, which owns the
// moves through the history.
#include "catalog/CatalogPrint.hpp"

#include "console/Cp437.hpp"
#include "console/Screen.hpp"
#include "platform/Drives.hpp"
#include "platform/PathResolution.hpp"
#include "platform/Process.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace catalog {

namespace {

PrintForm Form = PrintForm::Catalog;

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

    // Writes out what is buffered; a failure ends the process (see the header).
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

void trimTrailingBlanks(std::string &line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\0'))
        line.pop_back();
}

// Calls show(text) for each line of a stored page as the painter shows it: the text
// after the mark column (and after the byte that follows a totals mark), trailing
// blanks cut, "" for a line with nothing to show.
template <typename Show> void forEachShownLine(std::span<const std::uint8_t> page, Show show) {
    std::size_t pos = 0;
    for (int count = 0; count < PageRowCount; ++count) {
        if (pos >= page.size() || page[pos] == EndOfPageByte)
            return;
        const std::uint8_t mark = page[pos++];
        if (mark == byteOf(LineMark::TotalsMark) && pos < page.size() && page[pos] != 0 &&
            page[pos] != EndOfPageByte)
            ++pos;
        const std::size_t begin = pos;
        bool pageEnds = false;
        while (pos < page.size() && page[pos] != 0) {
            if (page[pos] == EndOfPageByte) {
                pageEnds = true;
                break;
            }
            ++pos;
        }
        std::size_t end = pos;
        while (end > begin && (page[end - 1] == ' ' || page[end - 1] == 0))
            --end;
        const std::string_view text(reinterpret_cast<const char *>(page.data()) + begin,
                                    end - begin);
        // A header mark left behind a full page is not a line of its own.
        if (pageEnds && text.empty())
            return;
        show(text);
        if (pageEnds || pos >= page.size())
            return;
        ++pos;
    }
}

void printPath(std::string_view dosPath) {
    // A file removed since its line was written has no host path left to give. The
    // directories on the way were read by the walk that wrote the line a moment ago.
    const auto host = platform::resolvePath(dosPath, platform::LastComponent::MayBeMissing,
                                            platform::Freshness::Recent);
    if (!host)
        return;
    StandardOutput &out = standardOutput();
    out.append(host->hostPath);
    out.append(Form == PrintForm::NulEndedPaths ? '\0' : '\n');
}

} // namespace

void setPrintForm(PrintForm form) {
    Form = form;
}

PrintForm printForm() {
    return Form;
}

std::vector<std::string> linesAsShown(std::span<const std::uint8_t> page) {
    std::vector<std::string> lines;
    forEachShownLine(page, [&](std::string_view text) {
        lines.push_back(text.empty() ? std::string() : " " + std::string(text));
    });
    return lines;
}

std::vector<std::string> screenRowsAsShown() {
    std::vector<std::string> rows;
    std::size_t lastUsed = 0;
    for (int row = 0; row < console::ScreenRows - 1; ++row) {
        std::string text;
        for (int column = 0; column < console::ScreenColumns; ++column)
            text.push_back(static_cast<char>(
                console::Screen::cellAt(console::Row{row}, console::Column{column}).character));
        trimTrailingBlanks(text);
        rows.push_back(text);
        if (!text.empty())
            lastUsed = rows.size();
    }
    rows.resize(lastUsed);
    return rows;
}

void printLines(const std::vector<std::string> &lines) {
    if (Form != PrintForm::Catalog) {
        for (const std::string &line : lines)
            std::fprintf(stderr, "%s\n", console::cp437StringToUtf8(line).c_str());
        return;
    }
    StandardOutput &out = standardOutput();
    for (const std::string &line : lines) {
        out.append(console::cp437StringToUtf8(line));
        out.append('\n');
    }
}

void printPage(std::span<const std::uint8_t> page) {
    StandardOutput &out = standardOutput();
    forEachShownLine(page, [&](std::string_view text) {
        if (!text.empty()) {
            out.append(' ');
            for (char c : text)
                out.append(console::cp437ToUtf8(static_cast<std::uint8_t>(c)));
        }
        out.append('\n');
    });
}

void printPagePaths() {
    for (int row = 0; row < PageRowCount; ++row) {
        const console::Row at{row};
        const auto start = ThePageStore.lineStart(at);
        if (!start)
            return;
        if (ThePageStore.kind() == CatalogKind::Directories) {
            if (ThePageStore.currentPage()[*start] != byteOf(LineMark::HeaderMark))
                continue;
            std::string directory;
            for (char c : ThePageStore.headerText(at))
                if (c != ' ')
                    directory.push_back(c);
            if (!directory.empty())
                printPath(directory);
            continue;
        }
        if (const std::optional<CatalogFile> file = fileOfRow(at))
            printPath(file->path);
    }
}

} // namespace catalog
