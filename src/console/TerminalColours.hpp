// How an attribute byte is shown on a terminal, and the cache of colour pairs.
//
// The PC numbers its colours with bit 0 blue and bit 2 red; curses the other way round,
// so the two bits are swapped. A terminal with 16 colours or more shows foregrounds and
// backgrounds 8-15 directly; one with 8 shows foreground & 7 in bold for the light
// colours and background & 7; one without colours shows light foregrounds in bold,
// coloured backgrounds in reverse video, and nothing where foreground and background
// are the same (the invisible line-kind markers).
//
// ColourPairCache hands out curses colour pairs on first use, since a terminal may have
// as few as 64. It calls its DefinePair function (init_pair) once per new combination;
// when the pairs run out it answers pair 0.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace console {

enum class ColourDepth { Monochrome, Eight, Sixteen };

ColourDepth colourDepthOf(int colourCount);

// PC colour number 0-15 to the curses number.
constexpr int cursesColourOf(int pcColour) {
    return (pcColour & 0b1010) | ((pcColour & 1) << 2) | ((pcColour >> 2) & 1);
}

enum class Emphasis { Plain, Bold };
enum class Video { Normal, Reverse, Invisible };

struct TerminalColour {
    int foreground = 7; // curses numbers
    int background = 0;
    Emphasis emphasis = Emphasis::Plain;
    Video video = Video::Normal;
    friend bool operator==(TerminalColour, TerminalColour) = default;
};

TerminalColour terminalColourOf(std::uint8_t attribute, ColourDepth depth);

class ColourPairCache {
public:
    using DefinePair = std::function<bool(int pair, int foreground, int background)>;

    // `pairCount` is the terminal's COLOR_PAIRS; pair 0 is never defined.
    ColourPairCache(int pairCount, DefinePair define);

    // Pair 0 already shows this combination (assume_default_colors succeeded).
    void presetPairZero(int foreground, int background);
    int pairFor(int foreground, int background);

private:
    static constexpr int Unassigned = -1;
    std::array<int, 256> pairs_;
    int pairCount_;
    int nextPair_ = 1;
    DefinePair define_;
};

} // namespace console
