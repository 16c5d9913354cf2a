// Attribute bytes to terminal colours, and colour pairs allocated on first use.
#include "console/TerminalColours.hpp"

#include <cassert>

namespace console {
namespace {

// Background fills the high four bits and foreground the low four, so foreground 14 on background
// 1 gives slot 30; the masks keep the index within the 256 slots.
constexpr std::size_t slotOf(int foreground, int background) {
    return static_cast<std::size_t>((background & 15) * 16 + (foreground & 15));
}

} // namespace

ColourDepth colourDepthOf(int colourCount) {
    if (colourCount >= 16) {
        return ColourDepth::Sixteen;
    }
    if (colourCount >= 8) {
        return ColourDepth::Eight;
    }
    return ColourDepth::Monochrome;
}

// With eight colours, 0x1E splits into foreground 14 and background 1 and becomes curses 3 in bold
// on 4.
TerminalColour terminalColourOf(std::uint8_t attribute, ColourDepth depth) {
    const int foreground = attribute & 15;
    const int background = attribute >> 4;
    switch (depth) {
    case ColourDepth::Sixteen:
        return {cursesColourOf(foreground), cursesColourOf(background), Emphasis::Plain,
                Video::Normal};
    case ColourDepth::Eight:
        return {cursesColourOf(foreground & 7), cursesColourOf(background & 7),
                (foreground & 8) != 0 ? Emphasis::Bold : Emphasis::Plain, Video::Normal};
    case ColourDepth::Monochrome: {
        TerminalColour c{7, 0, (foreground & 8) != 0 ? Emphasis::Bold : Emphasis::Plain,
                         Video::Normal};
        // All four bits are compared, and before the reverse test, so 0x11 is hidden rather than
        // reversed while 0x80 stays normal.
        if (foreground == background) {
            c.video = Video::Invisible;
        } else if ((background & 7) != 0) {
            c.video = Video::Reverse;
        }
        return c;
    }
    }
    return {};
}

ColourPairCache::ColourPairCache(int pairCount, DefinePair define)
    : pairCount_(pairCount), define_(std::move(define)) {
    // Zero is a valid pair number, so empty slots need a different mark.
    pairs_.fill(Unassigned);
}

void ColourPairCache::presetPairZero(int foreground, int background) {
    pairs_[slotOf(foreground, background)] = 0;
}

int ColourPairCache::pairFor(int foreground, int background) {
    assert(foreground >= 0 && foreground < 16 && background >= 0 && background < 16);
    auto &slot = pairs_[slotOf(foreground, background)];
    if (slot != Unassigned) {
        return slot;
    }
    // The count is tested first, so define_ never gets a number past the limit: 64 pairs allow 1
    // to 63. A failed definition leaves slot and counter unchanged, and the next request tries
    // again.
    if (nextPair_ >= pairCount_ || !define_(nextPair_, foreground, background)) {
        return 0; // out of pairs: the terminal's own colours rather than nothing
    }
    slot = nextPair_++;
    return slot;
}

} // namespace console
