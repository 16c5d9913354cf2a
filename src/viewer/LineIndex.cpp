// Line scans over the block buffer: memchr forward, a reverse byte loop backward, both
// bounded by their window and by the block's data.
#include "viewer/LineIndex.hpp"

#include "console/Backend.hpp"

#include <algorithm>
#include <cstring>

namespace viewer {

namespace {

constexpr std::size_t PlainWindow = static_cast<std::size_t>(ScanWindow::Plain);

// Offset of the first line feed in [from, from + length), or `npos`.
constexpr std::size_t NoLineFeed = static_cast<std::size_t>(-1);
std::size_t findForward(std::span<const std::uint8_t> data, std::size_t from, std::size_t length) {
    if (length == 0)
        return NoLineFeed;
    const void *hit = std::memchr(data.data() + from, LineFeed, length);
    if (hit == nullptr)
        return NoLineFeed;
    return static_cast<std::size_t>(static_cast<const std::uint8_t *>(hit) - data.data());
}

// The last line feed in [from, to), or `npos`.
std::size_t findBackward(std::span<const std::uint8_t> data, std::size_t from, std::size_t to) {
    for (std::size_t i = to; i > from; --i)
        if (data[i - 1] == LineFeed)
            return i - 1;
    return NoLineFeed;
}

// Where the bytes a line may take end in the block now in the buffer: its data, and in
// the last block its text.
std::size_t textLimit(const ViewBuffer &buffer) {
    return buffer.isLastBlock() ? buffer.textEnd() : buffer.dataEnd();
}

// The line feeds in 1,024 bytes, 16 at a time.
std::uint32_t countLineFeeds(std::span<const std::uint8_t> part) {
    using Lanes = std::uint8_t __attribute__((vector_size(16)));
    constexpr std::size_t Width = sizeof(Lanes);
    static_assert(1024 / Width <= 255, "a lane counts at most 255");
    Lanes lineFeeds;
    std::memset(&lineFeeds, LineFeed, Width);
    Lanes sums{};
    for (std::size_t at = 0; at + Width <= part.size(); at += Width) {
        Lanes lanes;
        std::memcpy(&lanes, part.subspan(at, Width).data(), Width);
        sums -= reinterpret_cast<Lanes>(lanes == lineFeeds); // a match is all ones: -1
    }
    std::uint32_t total = 0;
    for (std::size_t lane = 0; lane < Width; ++lane)
        total += sums[lane];
    return total;
}

// The line feeds the count takes in one block's data, [0, end): searched for from the
// block's start, each within 2,047 bytes of the line before, the count of the block
// stopping at the first window without one. While every stretch of 1,024 bytes holds a
// line feed no window can be empty, so such stretches are counted in bulk; from the
// first stretch without one, and in the tail, the windows are searched one by one.
std::uint32_t countBlockLines(std::span<const std::uint8_t> data, std::size_t end) {
    constexpr std::size_t Stretch = 1024;
    static_assert(2 * Stretch - 1 <= PlainWindow);
    std::uint32_t count = 0;
    std::size_t stretch = 0;
    while (end - stretch >= Stretch) {
        const std::uint32_t found = countLineFeeds(data.subspan(stretch, Stretch));
        if (found == 0)
            break;
        count += found;
        stretch += Stretch;
    }
    // The search goes on from the start of the line after the last line feed counted.
    std::size_t pos = stretch;
    while (pos > 0 && data[pos - 1] != LineFeed)
        --pos;
    while (pos < end) {
        const std::size_t hit = findForward(data, pos, std::min(PlainWindow, end - pos));
        if (hit == NoLineFeed)
            break;
        ++count;
        pos = hit + 1;
    }
    return count;
}

} // namespace

std::size_t settleOffset(ViewBuffer &buffer, std::size_t offset) {
    while (!buffer.isLastBlock() && offset >= buffer.dataEnd()) {
        if (!buffer.readNextBlock())
            break;
        offset = 0;
    }
    return offset;
}

bool atEndOfText(const ViewBuffer &buffer, std::size_t offset) {
    return buffer.isLastBlock() && offset >= buffer.textEnd();
}

void countLines(ViewBuffer &buffer, LineState &state) {
    if (state.endTopLine != 0) {
        state.topLine = state.endTopLine;
        return;
    }
    buffer.rewindBuffer();
    std::uint32_t count = 0;
    while (true) {
        count += countBlockLines(buffer.bytes(), buffer.dataEnd());
        // An ending signal is not kept waiting for the rest of a large file.
        if (buffer.isLastBlock() || console::backend().endPending() || !buffer.readNextBlock())
            break;
    }
    state.totalLines = count + 1;
    state.endTopLine = state.totalLines > 22 ? state.totalLines - 21 : 1;
    state.topLine = state.endTopLine;
}

LineReach lineReach(const ViewBuffer &buffer, std::size_t offset) {
    const std::size_t end = textLimit(buffer);
    if (offset >= end)
        return {end, LineEnd::BlockEnd};
    const std::size_t window = std::min(PlainWindow, end - offset);
    const std::size_t hit = findForward(buffer.bytes(), offset, window);
    if (hit != NoLineFeed)
        return {hit + 1, LineEnd::AfterLineFeed};
    if (window == PlainWindow)
        return {offset + window, LineEnd::Window};
    return {end, LineEnd::BlockEnd};
}

std::size_t runOnEnd(const ViewBuffer &buffer) {
    const std::size_t hit =
        findForward(buffer.bytes(), 0, std::min(PlainWindow, textLimit(buffer)));
    return hit == NoLineFeed ? 0 : hit + 1;
}

NextLine nextLine(ViewBuffer &buffer, LineState &state, std::size_t offset) {
    offset = settleOffset(buffer, offset);
    const LineReach reach = lineReach(buffer, offset);
    switch (reach.kind) {
    case LineEnd::AfterLineFeed: {
        ++state.topLine;
        const std::size_t next = settleOffset(buffer, reach.end);
        return {next, atEndOfText(buffer, next)};
    }
    case LineEnd::Window:
        // A line longer than the window: step into it.
        ++state.topLine;
        return {reach.end, false};
    case LineEnd::BlockEnd:
        break;
    }
    if (offset >= reach.end)
        return {offset, true};
    if (buffer.isLastBlock() || !buffer.readNextBlock())
        return {reach.end, true};
    const std::size_t end = runOnEnd(buffer);
    if (end == 0)
        return {0, atEndOfText(buffer, 0)};
    ++state.topLine;
    const std::size_t next = settleOffset(buffer, end);
    return {next, atEndOfText(buffer, next)};
}

BackLines backLines(ViewBuffer &buffer, LineState &state, std::size_t offset, std::uint32_t count,
                    ScanWindow window) {
    const auto width = static_cast<std::size_t>(window);
    BackLines result;
    std::size_t cursor = std::min(offset, buffer.dataEnd());
    std::uint64_t needed = static_cast<std::uint64_t>(count) + 1;
    bool freshBlock = false;
    std::size_t lineStart = cursor;
    while (needed > 0) {
        const std::size_t from = cursor > width ? cursor - width : 0;
        const std::size_t hit = findBackward(buffer.bytes(), from, cursor);
        if (hit != NoLineFeed) {
            lineStart = hit + 1;
            cursor = hit;
            --needed;
            freshBlock = false;
            continue;
        }
        if (from > 0 || freshBlock) {
            // No line feed in the window: go on as if one stood at its end.
            if (freshBlock)
                result.bell = true;
            lineStart = from;
            cursor = from;
            --needed;
            freshBlock = false;
            continue;
        }
        if (buffer.blockNumber() <= 1 || !buffer.readPreviousBlock()) {
            state.topLine = 1;
            result.offset = 0;
            result.reachedTop = true;
            return result;
        }
        cursor = buffer.dataEnd();
        lineStart = cursor;
        freshBlock = true;
    }
    result.offset = settleOffset(buffer, lineStart);
    return result;
}

} // namespace viewer
