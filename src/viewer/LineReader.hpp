// Reads one line of the viewer's text as the screen shows it: character by character,
// switching to the next block when the line runs on into it, and never past the end
// that nextLine gives the line (its line feed, or the end of its window of 2,047 bytes),
// so drawing a line costs what that line shows and no more than the window.
//
// With the high bit kept, a well-formed UTF-8 sequence is one character, shown as its
// CP437 glyph (0xFE where CP437 lacks it). A sequence cut by the block edge is joined
// with the bytes that begin the next block when the line runs on into it; one cut by
// the end of the line or of the text is read byte by byte, as is every byte that begins
// no well-formed sequence. With the high bit removed every byte is one character.
#pragma once

#include "viewer/LineIndex.hpp"
#include "viewer/ViewBuffer.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace viewer {

enum class HighBit { Keep, Strip };

struct ShownCharacter {
    // A single byte as the buffer holds it (the caller removes the high bit), or the
    // glyph of a UTF-8 sequence.
    std::uint8_t byte = 0;
    bool sequence = false;
};

class LineReader {
public:
    // `lineStart` is the start of a line (or of a piece of one) in the block in the buffer.
    LineReader(ViewBuffer &buffer, std::size_t lineStart, HighBit highBit);

    // The next character of the line, nothing once the line or the text has ended. A
    // line feed is returned: the caller ends the line on it.
    std::optional<ShownCharacter> next() {
        if (carryIndex_ == carried_ && offset_ < limit_) {
            const std::uint8_t b = buffer_.bytes()[offset_];
            if (b < FirstLead || highBit_ == HighBit::Strip) {
                ++offset_;
                return ShownCharacter{b, false};
            }
        }
        return nextSlowly();
    }

    // Passes over what is left of the line.
    void skipRest();

    // Whether the line breaks (a blank, a carriage return, a line feed or an end mark) or
    // the bytes of the block end within the next `columns` characters: the wrapped view
    // lets a word that does neither run on, and starts it on the next row otherwise.
    bool breaksWithin(int columns) const;

    // Where the reader stands, in the block now in the buffer: after the line once it
    // has ended or been skipped.
    std::size_t offset() const { return offset_; }

private:
    static constexpr std::uint8_t FirstLead = 0xC2;

    std::optional<ShownCharacter> nextSlowly();
    std::optional<ShownCharacter> nextCarried();
    bool runOn();

    ViewBuffer &buffer_;
    HighBit highBit_;
    std::size_t offset_;
    std::size_t limit_ = 0; // the end of the line, or of the block's data when it runs on
    bool runsOn_ = false;   // the line goes on in the next block
    // The start of a sequence cut by the block edge, read before the next block came in.
    std::array<std::uint8_t, 3> carry_{};
    std::size_t carried_ = 0;
    std::size_t carryIndex_ = 0; // the next carried byte to take
};

} // namespace viewer
