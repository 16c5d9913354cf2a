// The content matcher: whether a text holds a search string under its word option,
// ignore-case and skip-spaces rules. Plain functions over bytes; nothing here opens a
// file or touches the screen, and nothing is kept between calls (the prepared pattern
// is plain data, so scans may run on several threads at once).
//
// A search string holds CP437 bytes. Its characters from 0x80 up match the UTF-8 of
// their glyph, byte for byte (under ignore case also that of the other case, for the
// letters CP437 holds in both), and for the word options a well-formed UTF-8 sequence
// next to such a string's match is a letter. A string of ASCII characters is matched
// as it always was: against every text byte with bit 7 cleared.
//
// A SearchPattern is first prepared (upper case by clearing bit 5 from 0x41 up when
// ignoring case, blanks and tabs removed when skipping spaces, trailing blanks cut).
// Two scans use the prepared form:
// - scanBlock (block mode) scans one 2,048-byte block of a file from its first byte,
//   with a fresh line counter: Ctrl-Z ends the block, 1,000 characters without a line
//   feed mark the text as not text. A match that begins in the block may run on into
//   the bytes that follow it, so an occurrence across two blocks is found; when those
//   bytes are not read yet the scan answers NeedMoreData and the caller re-runs it with
//   more of the file behind the block.
// - scanLine (line mode) scans one line of the viewer's buffer from its start, reading
//   on into the next blocks of the file when the line does, and puts the block it
//   started in back into the buffer before it returns. The line ends at byte 10, where
//   the viewer's line scans end it (a 138 the viewer leaves is part of a character).
#pragma once

#include "menu/Criteria.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace viewer {
class ViewBuffer;
}

namespace search {

inline constexpr std::size_t ScanBlockSize = 2048;

// The UTF-8 bytes a character from 0x80 up matches: its glyph's, and under ignore case
// its other case's (the same as `exact` where CP437 has no other case). Both forms of a
// character have the same length; ASCII characters have length 0.
struct Utf8Forms {
    std::array<std::uint8_t, 3> exact{};
    std::array<std::uint8_t, 3> other{};
    std::uint8_t length = 0;
};

struct PreparedPattern {
    std::array<std::uint8_t, 30> bytes{};
    std::size_t length = 0;
    menu::WordOption word = menu::WordOption::Contains;
    bool ignoreCase = false;
    bool skipSpaces = false;
    // False when no text can hold it: an empty pattern.
    bool canMatch = false;
    // The string holds a character from 0x80 up; utf8[k] are the forms of bytes[k].
    bool wide = false;
    std::array<Utf8Forms, 30> utf8{};
    // Whether block mode may judge its candidates apart from the line count (see
    // PatternMatcher.cpp).
    bool simple = false;
};

// Repeating the preparation on its own result gives the same result.
PreparedPattern preparePattern(const menu::SearchPattern &pattern);

enum class ScanOutcome {
    Hit,
    NoHit,        // the block's data ended, or Ctrl-Z ended the block
    NotText,      // 1,000 characters without a line feed
    NeedMoreData, // a match reached the end of the bytes given while the file goes on
};

enum class MoreData { Follows, None };

// The bytes a block scan may look at: `data` holds the block at [blockStart, blockEnd)
// and whatever of the file follows it; `byteBefore` is the file's byte just before
// data[0] (-1 at the start of the file), `earlier` the three before that, nearest last
// (so that a UTF-8 sequence ending just before data[0] is seen whole). `more` tells
// whether the file has bytes after data.
struct BlockView {
    std::span<const std::uint8_t> data;
    std::size_t blockStart = 0;
    std::size_t blockEnd = 0;
    int byteBefore = -1;
    MoreData more = MoreData::None;
    std::array<int, 3> earlier{-1, -1, -1};
};

ScanOutcome scanBlock(const PreparedPattern &pattern, const BlockView &view);

// Which form of the block scan runs: the widest the machine has (thirty-two bytes a step
// with AVX2), or sixteen bytes a step whatever it has. The answers are the same; tests
// compare the two. Any thread; set before the threads that scan start.
enum class ScanWidth { Widest, Sixteen };
void setScanWidth(ScanWidth width);

// Whether a whole text (read as consecutive 2,048-byte blocks) holds the pattern, as
// searchFile would answer for a file of these bytes.
bool textHoldsPattern(const PreparedPattern &pattern, std::span<const std::uint8_t> text);

// A file read as a stream of consecutive 2,048-byte blocks, as searchFile scans it.
// `read` fills as much of the span as it can and answers the count (0 at the end of the
// file or after a read error), or Stop to abandon the search (Escape). `buffer` is the
// caller's, a multiple of 2,048 bytes and at least 4,096.
struct ReadAnswer {
    std::size_t count = 0;
    bool stop = false;
};
enum class StreamOutcome { Hit, NoHit, Stopped };
template <class Reader>
StreamOutcome searchStream(const PreparedPattern &pattern, std::span<std::uint8_t> buffer,
                           Reader &&read);

enum class LineHit { Hit, NoHit };
// Line mode over the viewer's buffer, starting at `lineStart` in the current block.
LineHit scanLine(const PreparedPattern &pattern, viewer::ViewBuffer &buffer, std::size_t lineStart);

template <class Reader>
StreamOutcome searchStream(const PreparedPattern &pattern, std::span<std::uint8_t> buffer,
                           Reader &&read) {
    if (!pattern.canMatch)
        return StreamOutcome::NoHit;
    std::size_t length = 0;
    bool endOfFile = false;
    int byteBefore = -1;
    // Reads until the buffer is full or the file ends; false on Stop.
    auto fill = [&]() {
        while (length < buffer.size() && !endOfFile) {
            const ReadAnswer answer = read(buffer.subspan(length));
            if (answer.stop)
                return false;
            if (answer.count == 0)
                endOfFile = true;
            length += answer.count;
        }
        return true;
    };
    std::array<int, 3> earlier{-1, -1, -1};
    // The bytes before buffer[at] become the ones before the next view's data[0].
    auto keepBytesBefore = [&](std::size_t at) {
        byteBefore = buffer[at - 1];
        for (std::size_t k = 0; k < earlier.size(); ++k)
            earlier[k] = at >= 4 - k ? buffer[at - 4 + k] : -1;
    };
    if (!fill())
        return StreamOutcome::Stopped;
    while (length > 0) {
        std::size_t blockStart = 0;
        while (blockStart < length) {
            const std::size_t blockEnd = std::min(blockStart + ScanBlockSize, length);
            BlockView view{std::span<const std::uint8_t>(buffer.data(), length),
                           blockStart,
                           blockEnd,
                           byteBefore,
                           endOfFile ? MoreData::None : MoreData::Follows,
                           earlier};
            ScanOutcome outcome = scanBlock(pattern, view);
            if (outcome == ScanOutcome::NeedMoreData && blockStart == 0) {
                // The match already spans the whole buffer: judge it on what is here.
                view.more = MoreData::None;
                outcome = scanBlock(pattern, view);
            }
            if (outcome == ScanOutcome::Hit)
                return StreamOutcome::Hit;
            if (outcome == ScanOutcome::NotText)
                return StreamOutcome::NoHit;
            if (outcome == ScanOutcome::NeedMoreData) {
                // Keep this block and what follows it, read on behind them, scan it again.
                keepBytesBefore(blockStart);
                std::memmove(buffer.data(), buffer.data() + blockStart, length - blockStart);
                length -= blockStart;
                blockStart = 0;
                if (!fill())
                    return StreamOutcome::Stopped;
                continue;
            }
            blockStart += ScanBlockSize;
        }
        if (endOfFile)
            return StreamOutcome::NoHit;
        keepBytesBefore(length);
        length = 0;
        if (!fill())
            return StreamOutcome::Stopped;
    }
    return StreamOutcome::NoHit;
}

} // namespace search
