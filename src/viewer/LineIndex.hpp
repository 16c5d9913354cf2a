// The scans that find where lines begin in the viewer's text, switching blocks when a
// scan runs off either end of the buffer. The viewer keeps no table of line starts: it
// counts the lines once per open (countLines) and moves from a known line start by
// scanning line feeds forward (nextLine) or backward (backLines). Every scan looks for
// a line feed within a bounded window (2,047 bytes, 80 in the wrapped view); a longer
// line is stepped into rather than over. Each scan may leave another block in the
// buffer; offsets returned refer to the block in the buffer on return.
#pragma once

#include "viewer/ViewBuffer.hpp"

#include <cstddef>
#include <cstdint>

namespace viewer {

struct LineState {
    std::uint32_t topLine = 1;
    std::uint32_t totalLines = 1;
    std::uint32_t endTopLine = 0; // 0 until counted at this open
};

enum class ScanWindow : std::size_t { Plain = 2047, Wrapped = 80 };

// Sets totalLines (line feeds + 1) and endTopLine (totalLines - 21, at least 1), and
// topLine = endTopLine. Counted once per open: later calls only set topLine. Leaves the
// last block in the buffer.
void countLines(ViewBuffer &buffer, LineState &state);

struct NextLine {
    std::size_t offset = 0; // the start of the next line, in the block now in the buffer
    bool endOfText = false;
};
// The start of the line after the one that holds `offset`; topLine + 1 when a line
// feed was passed.
NextLine nextLine(ViewBuffer &buffer, LineState &state, std::size_t offset);

struct BackLines {
    std::size_t offset = 0;
    bool reachedTop = false; // the first line of the file: topLine is then 1
    bool bell = false;       // a previous block offered no line feed in its last window
};
// The start of the line `count` lines before the line that holds `offset`.
BackLines backLines(ViewBuffer &buffer, LineState &state, std::size_t offset, std::uint32_t count,
                    ScanWindow window);

// How far the line that starts at `offset` reaches in the block now in the buffer, by
// the rule nextLine steps by. Lines longer than the window are taken in pieces of the
// window's length, so no scan, draw or move reads further than that for one line.
enum class LineEnd {
    AfterLineFeed, // `end` is just past the line feed
    Window,        // no line feed within the window: the line is cut at its end
    BlockEnd,      // the block's data ends first: the line runs on into the next block (in the
                   // last block, the text ends there)
};
struct LineReach {
    std::size_t end = 0;
    LineEnd kind = LineEnd::AfterLineFeed;
};
LineReach lineReach(const ViewBuffer &buffer, std::size_t offset);
// In the block just read for a line that ran on into it: the end of that line, just past
// a line feed within the block's first 2,047 bytes, else 0 (the line ends at the block's
// start).
std::size_t runOnEnd(const ViewBuffer &buffer);

// Moves an offset at the very end of a block's data to the start of the next block.
std::size_t settleOffset(ViewBuffer &buffer, std::size_t offset);
// The end of the text: the last block, at its text end or at its end mark.
bool atEndOfText(const ViewBuffer &buffer, std::size_t offset);

} // namespace viewer
