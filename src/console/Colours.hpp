// The four colour schemes and the attribute sets derived from them, and the fixed
// attributes that are the same in every scheme.
#pragma once

#include <cstdint>

namespace console {

struct MenuColourSet {
    std::uint8_t normal = 0, frame = 0, field = 0, highlight = 0;
};
struct CatalogColourSet {
    std::uint8_t normal = 0, totals = 0, directory = 0, removed = 0, status = 0, hidden = 0,
                 freeSpace = 0, pointer = 0;
};
struct ViewerColourSet {
    std::uint8_t text = 0, string1 = 0, string2 = 0, findString = 0;
};

enum class HighlightMode { Foreground, Background };

namespace FixedAttribute {
inline constexpr std::uint8_t Alert = 0x4F;
inline constexpr std::uint8_t ActionPrompt = 0x2F;
inline constexpr std::uint8_t Prompt = 0x6F;
inline constexpr std::uint8_t ViewerClock = 0x6E;
inline constexpr std::uint8_t DialogQuestion = 0x0E;
inline constexpr std::uint8_t Plain = 0x0F;
} // namespace FixedAttribute

// The program-wide scheme (0-3) and highlight mode, and the sets derived from them.
extern int ColourScheme;
extern HighlightMode Highlight;
extern MenuColourSet MenuColours;
extern CatalogColourSet CatalogColours;

// Sets MenuColours and CatalogColours from ColourScheme and writes the scheme digit
// into the MC and CC lines of the settings image.
void deriveColours();
// index + 1, 0 after 3.
void cycleScheme();
// The viewer's set for the current scheme and highlight mode; also writes the FC
// digit and the Hi letter into the settings image.
ViewerColourSet deriveViewerColours();

} // namespace console
