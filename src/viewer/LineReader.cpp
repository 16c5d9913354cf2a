// The characters of one line; see LineReader.hpp.
#include "viewer/LineReader.hpp"

#include "console/Utf8.hpp"

#include <algorithm>
#include <span>

namespace viewer {

LineReader::LineReader(ViewBuffer &buffer, std::size_t lineStart, HighBit highBit)
    : buffer_(buffer), highBit_(highBit), offset_(settleOffset(buffer, lineStart)) {
    // Settling the offset may have brought in another block, so the reach is measured only
    // afterwards.
    const LineReach reach = lineReach(buffer_, offset_);
    limit_ = reach.end;
    runsOn_ = reach.kind == LineEnd::BlockEnd && !buffer_.isLastBlock() && offset_ < limit_;
}

std::optional<ShownCharacter> LineReader::nextSlowly() {
    while (true) {
        // Carried bytes come before those at offset_ in the text, so they are used up first.
        if (carryIndex_ < carried_)
            return nextCarried();
        if (offset_ >= limit_) {
            // runOn clears runsOn_, so a second arrival at the limit ends the line.
            if (!runsOn_ || !runOn())
                return std::nullopt;
            continue;
        }
        const auto bytes = buffer_.bytes();
        const std::uint8_t b = bytes[offset_];
        if (b < FirstLead || highBit_ == HighBit::Strip) {
            ++offset_;
            return ShownCharacter{b, false};
        }
        const auto rest = bytes.subspan(offset_, limit_ - offset_);
        if (const auto sequence = console::decodeUtf8Sequence(rest)) {
            offset_ += sequence->length;
            return ShownCharacter{console::cp437GlyphOf(sequence->codePoint), true};
        }
        // The bytes are copied out first because reading the next block replaces the buffer's
        // contents.
        if (runsOn_ && rest.size() < console::utf8SequenceLength(b)) {
            // Cut by the block edge: the rest of it is in the next block.
            std::copy(rest.begin(), rest.end(), carry_.begin());
            carried_ = rest.size();
            carryIndex_ = 0;
            // With offset_ at the limit, a failed read leaves only the carried bytes to show,
            // after which the line ends.
            offset_ = limit_;
            runOn();
            continue;
        }
        ++offset_;
        return ShownCharacter{b, false};
    }
}

std::optional<ShownCharacter> LineReader::nextCarried() {
    // The carried bytes and as many of the line's bytes in the new block as a sequence
    // may still take.
    std::array<std::uint8_t, 7> joined{};
    std::size_t length = 0;
    for (std::size_t i = carryIndex_; i < carried_; ++i)
        joined[length++] = carry_[i];
    const std::size_t fromCarry = length;
    const auto bytes = buffer_.bytes();
    for (std::size_t i = offset_; i < limit_ && length < joined.size(); ++i)
        joined[length++] = bytes[i];
    const auto sequence = console::decodeUtf8Sequence(std::span(joined).first(length));
    // Without a valid sequence one carried byte is shown alone, and the next call tries again from
    // the byte after it.
    ShownCharacter shown{carry_[carryIndex_], false};
    std::size_t taken = 1;
    if (sequence) {
        shown = {console::cp437GlyphOf(sequence->codePoint), true};
        taken = sequence->length;
    }
    // For E2 82 cut before AC, taken is 3 and fromCarry 2, so the carry is used up and offset_
    // moves by 1.
    const std::size_t takenFromCarry = std::min(taken, fromCarry);
    carryIndex_ += takenFromCarry;
    offset_ += taken - takenFromCarry;
    if (carryIndex_ == carried_)
        carried_ = carryIndex_ = 0;
    return shown;
}

// If the read fails, offset_ and limit_ keep their values. On success limit_ may be 0, which means
// the line ended exactly at the block edge.
bool LineReader::runOn() {
    runsOn_ = false;
    if (!buffer_.readNextBlock())
        return false;
    offset_ = 0;
    limit_ = runOnEnd(buffer_);
    return true;
}

// Moves by limits without decoding, entering the next block when the line continues there, so that
// offset() then gives the start of what follows.
void LineReader::skipRest() {
    carried_ = carryIndex_ = 0;
    offset_ = limit_;
    if (runsOn_ && runOn())
        offset_ = limit_;
}

// Looks ahead without moving the reader or changing blocks, and leaves carried bytes out of
// account. At the start of "abc def", 3 columns give false and 4 give true, since the blank is the
// fourth character.
bool LineReader::breaksWithin(int columns) const {
    const auto bytes = buffer_.bytes();
    std::size_t i = offset_;
    for (int column = 0; column < columns; ++column) {
        if (i >= limit_)
            return true;
        const std::uint8_t b = bytes[i];
        if (b == ' ' || b == 13 || b == LineFeed || b == EndMark)
            return true;
        // A whole sequence takes one column however many bytes it has; a byte that starts none
        // also takes one, matching what nextSlowly returns.
        if (b >= FirstLead && highBit_ == HighBit::Keep) {
            if (const auto sequence = console::decodeUtf8Sequence(bytes.subspan(i, limit_ - i))) {
                i += sequence->length;
                continue;
            }
        }
        ++i;
    }
    return false;
}

} // namespace viewer
