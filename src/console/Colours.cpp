// The scheme tables and the derivations from the scheme index. The settings image
// follows the derived sets: the menu and catalog sets write the MC and CC digits, the
// viewer's set the FC digit and the Hi letter.
#include "console/Colours.hpp"

#include "console/SettingsImage.hpp"

#include <array>

namespace console {

namespace {

constexpr int SchemeCount = 4;

constexpr std::array<MenuColourSet, SchemeCount> MenuSchemes = {{
    {0x0F, 0x04, 0x0A, 0x0E},
    {0x1F, 0x14, 0x1E, 0x14},
    {0x30, 0x34, 0x3F, 0x34},
    {0x70, 0x74, 0x71, 0x74},
}};

constexpr std::array<CatalogColourSet, SchemeCount> CatalogSchemes = {{
    {0x0F, 0x0E, 0x0A, 0x07, 0x1F, 0x00, 0x0A, 0x0E},
    {0x1F, 0x1E, 0x1A, 0x07, 0x0F, 0x11, 0x1A, 0x1E},
    {0x30, 0x3F, 0x4F, 0x07, 0x1F, 0x33, 0x3A, 0x34},
    {0x70, 0x71, 0x4F, 0x73, 0x1F, 0x77, 0x72, 0x74},
}};

constexpr std::array<ViewerColourSet, SchemeCount> ViewerForeground = {{
    {0x0F, 0x0A, 0x03, 0x0E},
    {0x1F, 0x12, 0x16, 0x1E},
    {0x30, 0x36, 0x31, 0x3E},
    {0x70, 0x72, 0x71, 0x7E},
}};

constexpr std::array<ViewerColourSet, SchemeCount> ViewerBackground = {{
    {0x0F, 0x2F, 0x1F, 0x4F},
    {0x1F, 0x2F, 0x3F, 0x4F},
    {0x30, 0x2F, 0x1F, 0x4F},
    {0x70, 0x2F, 0x1F, 0x4F},
}};

// A scheme index outside 0-3 (never stored by Korvex itself) counts as scheme 0.
std::size_t schemeIndex() {
    if (ColourScheme < 0 || ColourScheme >= SchemeCount)
        return 0;
    return static_cast<std::size_t>(ColourScheme);
}

std::uint8_t schemeDigit() {
    return static_cast<std::uint8_t>('0' + schemeIndex());
}

} // namespace

int ColourScheme = 0;
HighlightMode Highlight = HighlightMode::Foreground;
MenuColourSet MenuColours{};
CatalogColourSet CatalogColours{};

void deriveColours() {
    MenuColours = MenuSchemes[schemeIndex()];
    CatalogColours = CatalogSchemes[schemeIndex()];
    SettingsImage[SettingsOffset::MenuScheme] = schemeDigit();
    SettingsImage[SettingsOffset::CatalogScheme] = schemeDigit();
}

void cycleScheme() {
    ColourScheme = (ColourScheme >= 0 && ColourScheme < SchemeCount - 1) ? ColourScheme + 1 : 0;
}

ViewerColourSet deriveViewerColours() {
    SettingsImage[SettingsOffset::FirstScheme] = schemeDigit();
    switch (Highlight) {
    case HighlightMode::Foreground:
        SettingsImage[SettingsOffset::Highlight] = 'F';
        return ViewerForeground[schemeIndex()];
    case HighlightMode::Background:
        SettingsImage[SettingsOffset::Highlight] = 'B';
        return ViewerBackground[schemeIndex()];
    }
    return ViewerForeground[schemeIndex()];
}

} // namespace console
