// The --print and --paths rendering of pages and messages, written through the
// buffered standard output (PrintOutput.hpp). The browse that prints is in Browser.cpp,
// which owns the moves through the history.
#include "catalog/CatalogPrint.hpp"

#include "catalog/PrintOutput.hpp"
#include "console/Cp437.hpp"
#include "console/Screen.hpp"
#include "platform/Drives.hpp"
#include "platform/PathResolution.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

namespace catalog {

namespace {

PrintForm Form = PrintForm::Catalog;

void trimTrailingBlanks(std::string &line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\0'))
        line.pop_back();
}

// Calls show(text) for each line of a stored page as the painter shows it: the text
// after the mark column (and after the byte that follows a totals mark), trailing
// blanks cut, "" for a line with nothing to show.
template <typename Show> void forEachShownLine(std::span<const std::uint8_t> page, Show show) {
    const std::string_view pageText(reinterpret_cast<const char *>(page.data()), page.size());
    std::size_t pos = 0;
    for (int count = 0; count < PageRowCount; ++count) {
        if (pos >= page.size() || page[pos] == EndOfPageByte)
            return;
        const std::uint8_t mark = page[pos++];
        if (mark == byteOf(LineMark::TotalsMark) && pos < page.size() && page[pos] != 0 &&
            page[pos] != EndOfPageByte)
            ++pos;
        // The line runs to its NUL, or to the CR when that comes first.
        const std::size_t begin = std::min(pos, page.size());
        pos = std::min(pageText.find('\0', begin), page.size());
        const std::size_t pageEnd =
            pageText.substr(begin, pos - begin).find(static_cast<char>(EndOfPageByte));
        const bool pageEnds = pageEnd != std::string_view::npos;
        if (pageEnds)
            pos = begin + pageEnd;
        const std::string_view whole = pageText.substr(begin, pos - begin);
        const std::string_view text = whole.substr(0, whole.find_last_not_of(' ') + 1);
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
    writeOut(host->hostPath);
    writeOut(Form == PrintForm::NulEndedPaths ? '\0' : '\n');
}

// A directory catalog's page: the directory of each directory line.
void printDirectoryPagePaths() {
    for (int row = 0; row < PageRowCount; ++row) {
        const console::Row at{row};
        const auto start = ThePageStore.lineStart(at);
        if (!start)
            return;
        if (ThePageStore.currentPage()[*start] != byteOf(LineMark::HeaderMark))
            continue;
        std::string directory;
        for (char c : ThePageStore.headerText(at))
            if (c != ' ')
                directory.push_back(c);
        if (!directory.empty())
            printPath(directory);
    }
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
    std::string text;
    for (const std::string &line : lines) {
        console::appendCp437AsUtf8(text, line);
        text.push_back('\n');
    }
    writeOut(text);
}

void printPage(std::span<const std::uint8_t> page) {
    // The whole page into the output at once, not one line or glyph at a time: a blank
    // and a line break around each line, at most three UTF-8 bytes per character.
    std::array<char, PageBytes * 3 + PageRowCount * 2> text;
    std::size_t used = 0;
    forEachShownLine(page, [&](std::string_view line) {
        if (!line.empty()) {
            text[used++] = ' ';
            used += console::writeCp437AsUtf8(line, std::span<char>(text).subspan(used));
        }
        text[used++] = '\n';
    });
    writeOut(std::string_view(text.data(), used));
}

void printPagePaths() {
    if (ThePageStore.kind() == CatalogKind::Directories) {
        printDirectoryPagePaths();
        return;
    }
    // One pass down the page: each row's line begins after the previous one's NUL, and
    // the header that governs a row is the last header mark at or before the first
    // byte of the following line (as headerText finds it, searching back from there).
    const auto page = ThePageStore.currentPage();
    const std::string_view text(reinterpret_cast<const char *>(page.data()), page.size());
    const char headerMark = charOf(LineMark::HeaderMark);
    std::optional<std::size_t> mark;
    std::size_t searched = 0; // marks are known for the bytes before this
    std::size_t start = 0;
    std::string directory;
    std::optional<std::size_t> directoryMark;
    for (int row = 0; row < PageRowCount; ++row) {
        const std::size_t nul = text.find('\0', start);
        const std::optional<std::size_t> next =
            nul == std::string_view::npos ? std::nullopt : std::optional<std::size_t>(nul + 1);
        if (start < page.size() && page[start] == byteOf(LineMark::FileMark)) {
            const std::size_t last = std::min(next.value_or(0), page.size() - 1);
            if (last + 1 >= searched) {
                const std::size_t found =
                    text.substr(searched, last + 1 - searched).rfind(headerMark);
                if (found != std::string_view::npos)
                    mark = searched + found;
                searched = last + 1;
            } else {
                // Back before what was searched: a line with no NUL after it.
                const std::size_t found = text.rfind(headerMark, last);
                mark = found == std::string_view::npos ? std::nullopt
                                                       : std::optional<std::size_t>(found);
                searched = last + 1;
            }
            // The files of a block share their header: it is read once.
            if (mark != directoryMark) {
                directory = mark ? ThePageStore.headerDirectoryAt(*mark) : std::string();
                directoryMark = mark;
            }
            if (const std::optional<CatalogFile> file = fileOfLine(start, directory))
                printPath(file->path);
        }
        if (!next)
            return;
        start = *next;
    }
}

} // namespace catalog
