// Formatting and appending screen dumps.
#include "console/ScreenDump.hpp"

#include "console/Cp437.hpp"

#include "platform/Process.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace console {

// Turns a screen of cells into text and appends it to a file. ScreenDumpFile::dump passes the live
// cells, cursor and shape from Screen to formatScreenDump, which builds the whole dump in memory
// before it is written. The first failed write ends the program.
std::string formatScreenDump(int number, std::string_view event, std::span<const Cell> cells,
                             Position cursor, CursorShape shape) {
    static constexpr std::string_view Hex = "0123456789ABCDEF";
    std::string out = "@@ screen " + std::to_string(number) + ": " + std::string(event) + "\n";
    out += "cursor " + std::to_string(cursor.row.value) + " " +
           std::to_string(cursor.column.value) + " ";
    switch (shape) {
    case CursorShape::Normal:
        out += "normal\n";
        break;
    case CursorShape::Hidden:
        out += "hidden\n";
        break;
    }
    const auto cellOf = [&](int row, int column) {
        const auto index = static_cast<std::size_t>(row * ScreenColumns + column);
        // A span shorter than 2000 cells is padded with blanks of attribute 0, so the dump keeps
        // its full size.
        return index < cells.size() ? cells[index] : Cell{' ', 0};
    };
    for (int row = 0; row < ScreenRows; ++row) {
        out += '|';
        for (int column = 0; column < ScreenColumns; ++column)
            out += cp437ToUtf8(cellOf(row, column).character);
        out += "|\n";
    }
    for (int row = 0; row < ScreenRows; ++row) {
        for (int column = 0; column < ScreenColumns; ++column) {
            const std::uint8_t attr = cellOf(row, column).attribute;
            // High four bits first: attribute 0x1F gives "1F".
            out += Hex[attr >> 4];
            out += Hex[attr & 0x0F];
        }
        out += '\n';
    }
    return out;
}

void ScreenDumpFile::dump(std::string_view event) {
    // The exit dump after a failed one has nothing to add.
    if (failed_)
        return;
    ++count_;
    // Cleared so that an older error is not reported as this one's; a stream failure that leaves
    // it at 0 is reported as EIO.
    errno = 0;
    std::ofstream file(path_, std::ios::binary | std::ios::app);
    file << formatScreenDump(count_, event, Screen::cells(), Screen::cursor(),
                             Screen::cursorShape());
    // Closing flushes the buffered text, so a full disk may show only here; the test must come
    // after it.
    file.close();
    if (file)
        return;
    // Set before endProcess, so that a dump made while the program ends returns at once.
    failed_ = true;
    const int error = errno != 0 ? errno : EIO;
    std::fprintf(stderr, "korvex: cannot write screen dumps to %s: %s\n", path_.c_str(),
                 std::strerror(error));
    platform::endProcess(platform::ExitStatus::Fatal);
}

} // namespace console
