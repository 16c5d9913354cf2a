// The text of every catalog line that a run writes: file lines, the totals line of a
// directory, the directory line of a directory catalog, the run's summary and the
// free-space line, with their number, date and time formats. The browser and the file
// actions read these lines back by column, so every column here is fixed; only a
// figure too wide for its columns gives way to asterisks.
//
// All builders work on a LineBuffer: up to 79 CP437 characters and a NUL. Each builder
// blanks the stretch it owns; the bytes behind it stay NUL and end the text.
#pragma once

#include "search/FoundFile.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace search {

using LineBuffer = std::array<char, 80>;

namespace LineMarkByte {
inline constexpr char File = static_cast<char>(220);
inline constexpr char Header = static_cast<char>(221);
inline constexpr char Totals = static_cast<char>(219);
inline constexpr char FreeSpace = static_cast<char>(222);
} // namespace LineMarkByte

enum class RunKind { Files, Directories };
enum class ListEvery { Off, On };

// Blanks the first `count` bytes and NULs the rest.
void blankLine(LineBuffer &line, int count);
// The text of the line up to its NUL.
std::string_view lineText(const LineBuffer &line);

// Writes `value` with a "," between groups of three digits so that its last digit
// stands in `lastColumn`; nothing left of the number is touched. False, and nothing
// written, when it would need a column left of `firstColumn`.
bool formatGrouped(std::span<char> line, std::uint64_t value, int lastColumn, int firstColumn);
// The leftmost column a figure ending in `lastColumn` may take without touching the
// text before it: one blank is kept after that text.
int firstFreeColumn(std::span<const char> line, int lastColumn);

// "Jan" ... "Dec"; "???" for a month field outside 1-12.
std::string_view monthName(int month);
// The date as month, day right-aligned in two, year: "Jan  5 1997" (11 characters).
std::array<char, 11> formatDate(std::uint16_t packedDate);
// The 12-hour time: hour right-aligned in two, ":", minutes, a or p: " 9:05a".
std::array<char, 6> formatTime(std::uint16_t packedTime);

// The file line: mark, name, extension, size, date, time, attribute words; for a file
// shown by an alias, its host name in CP437 glyphs after them (from column 52 when
// there are none), cut at column 78. The columns that the browser and the file actions
// read back (mark, name, extension) and those a deleted or moved line's marks cover
// (up to column 49) never hold it.
void formatFileLine(const FoundFile &file, LineBuffer &line);

// Completes the totals part of a line that has been blanked over 77 columns (or, in a
// directories run, prepared as a directory line): the file count and its word, then
// the byte total or its asterisks. In a files run the TotalsMark goes into column 0
// when the count is not 0 or every directory is listed; answers whether the line is to
// be written (its column 0 holds a mark).
bool writeTotalsLine(LineBuffer &line, RunKind kind, std::uint32_t files, const ByteTotal &total,
                     ListEvery every);
// The directory part of the summary line, on a line blanked over 77 columns.
void writeDirectoryCount(LineBuffer &line, std::uint32_t directories, ListEvery every);
// The free-space line, blanked over 78 columns.
void writeFreeSpaceLine(LineBuffer &line, std::uint64_t freeBytes);

} // namespace search
