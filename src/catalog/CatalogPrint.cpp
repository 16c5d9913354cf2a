// The --print rendering of pages and messages. The browse that prints is in
// Browser.cpp, which owns the moves through the history.
#include "catalog/CatalogPrint.hpp"

#include "console/Cp437.hpp"
#include "console/Screen.hpp"

#include <cstdio>

namespace catalog {

namespace {

void trimTrailingBlanks(std::string &line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\0'))
        line.pop_back();
}

} // namespace

std::vector<std::string> linesAsShown(std::span<const std::uint8_t> page) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (lines.size() < static_cast<std::size_t>(PageRowCount)) {
        if (pos >= page.size() || page[pos] == EndOfPageByte)
            break;
        const std::uint8_t mark = page[pos++];
        if (mark == byteOf(LineMark::TotalsMark) && pos < page.size() && page[pos] != 0 &&
            page[pos] != EndOfPageByte)
            ++pos;
        std::string line = " ";
        bool pageEnds = false;
        while (pos < page.size() && page[pos] != 0) {
            if (page[pos] == EndOfPageByte) {
                pageEnds = true;
                break;
            }
            line.push_back(static_cast<char>(page[pos++]));
        }
        trimTrailingBlanks(line);
        // A header mark left behind a full page is not a line of its own.
        if (pageEnds && line.empty())
            break;
        lines.push_back(line);
        if (pageEnds || pos >= page.size())
            break;
        ++pos;
    }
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
    for (const std::string &line : lines) {
        const std::string utf8 = console::cp437StringToUtf8(line) + "\n";
        std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    }
    std::fflush(stdout);
}

} // namespace catalog
