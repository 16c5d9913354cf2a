/*
 * Checks how the global ColourScheme becomes screen attributes and which bytes of the settings
 * image change on the way. deriveColours() fills the menu and catalog sets and writes their two
 * scheme digits, while deriveViewerColours() returns its set and writes the viewer's digit and the
 * highlight letter. Both read globals, so a test has to set the scheme, and for the viewer the
 * highlight mode, before the call. The last test pins the layout of the built-in image that these
 * offsets point into.
 */
#include "ConsoleFixture.hpp"

#include "console/SettingsImage.hpp"

#include <string>

namespace console {
namespace {

using Colours = ConsoleTest;

TEST_F(Colours, F8FourTimesReturnsToTheStartingScheme) {
    // Scheme 3 wraps to 0, and the fifth step shows that the cycle then starts over.
    const int expected[] = {1, 2, 3, 0, 1};
    ColourScheme = 0;
    for (const int next : expected) {
        cycleScheme();
        EXPECT_EQ(ColourScheme, next);
    }
}

TEST_F(Colours, SetsFollowTheSchemeAndTheImageTakesTheDigits) {
    struct Case {
        int scheme;
        MenuColourSet menu;
        std::uint8_t catalogNormal, directory, hidden, removed;
    };
    // The removed colour is 0x07 in schemes 0 to 2 and changes only in scheme 3.
    const Case cases[] = {
        {0, {0x0F, 0x04, 0x0A, 0x0E}, 0x0F, 0x0A, 0x00, 0x07},
        {1, {0x1F, 0x14, 0x1E, 0x14}, 0x1F, 0x1A, 0x11, 0x07},
        {2, {0x30, 0x34, 0x3F, 0x34}, 0x30, 0x4F, 0x33, 0x07},
        {3, {0x70, 0x74, 0x71, 0x74}, 0x70, 0x4F, 0x77, 0x73},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scheme);
        // A fresh image for each row ensures that the digits found below come from this row's
        // call. It also gives the FirstScheme check its meaning: that byte must still be '0' when
        // the scheme is 1, 2 or 3.
        SettingsImage = builtInSettingsImage();
        ColourScheme = c.scheme;
        deriveColours();
        EXPECT_EQ(MenuColours.normal, c.menu.normal);
        EXPECT_EQ(MenuColours.frame, c.menu.frame);
        EXPECT_EQ(MenuColours.field, c.menu.field);
        EXPECT_EQ(MenuColours.highlight, c.menu.highlight);
        EXPECT_EQ(CatalogColours.normal, c.catalogNormal);
        EXPECT_EQ(CatalogColours.directory, c.directory);
        EXPECT_EQ(CatalogColours.hidden, c.hidden);
        EXPECT_EQ(CatalogColours.removed, c.removed);
        const auto digit = static_cast<std::uint8_t>('0' + c.scheme);
        EXPECT_EQ(SettingsImage[SettingsOffset::MenuScheme], digit);
        EXPECT_EQ(SettingsImage[SettingsOffset::CatalogScheme], digit);
        EXPECT_EQ(SettingsImage[SettingsOffset::FirstScheme], '0'); // only the viewer writes FC
    }
}

TEST_F(Colours, ViewerSetFollowsSchemeAndHighlightAndWritesFcAndHi) {
    struct Case {
        int scheme;
        HighlightMode mode;
        ViewerColourSet set;
        char letter;
    };
    // The two rows for scheme 1 differ only in the mode. Foreground keeps the text's background,
    // as in 0x12 on 0x1F, while Background gives each string a background of its own, as in 0x2F;
    // the plain text is the same in both.
    const Case cases[] = {
        {0, HighlightMode::Foreground, {0x0F, 0x0A, 0x03, 0x0E}, 'F'},
        {1, HighlightMode::Foreground, {0x1F, 0x12, 0x16, 0x1E}, 'F'},
        {1, HighlightMode::Background, {0x1F, 0x2F, 0x3F, 0x4F}, 'B'},
        {3, HighlightMode::Background, {0x70, 0x2F, 0x1F, 0x4F}, 'B'},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scheme);
        SettingsImage = builtInSettingsImage();
        ColourScheme = c.scheme;
        Highlight = c.mode;
        const ViewerColourSet set = deriveViewerColours();
        EXPECT_EQ(set.text, c.set.text);
        EXPECT_EQ(set.string1, c.set.string1);
        EXPECT_EQ(set.string2, c.set.string2);
        EXPECT_EQ(set.findString, c.set.findString);
        EXPECT_EQ(SettingsImage[SettingsOffset::FirstScheme], '0' + c.scheme);
        EXPECT_EQ(SettingsImage[SettingsOffset::Highlight], c.letter);
    }
}

TEST(BuiltInSettings, ImageHasItsLinesAtTheirOffsets) {
    const SettingsImageBytes image = builtInSettingsImage();
    const std::string text(image.begin(), image.end());
    ASSERT_EQ(text.size(), 640u);
    EXPECT_EQ(text.substr(0, 30), "BS=0\r\nHi=F\r\nFC=0\r\nMC=0\r\nCC=0\r\n");
    for (std::size_t n = 0; n < ProcessorCount; ++n) {
        SCOPED_TRACE(n);
        // The five settings lines of 6 bytes make 30, and each entry line takes 4 + 53 + 2 = 59.
        // Entry 2 therefore starts at 148 and has its line end at 205. The prefix stays 4 bytes
        // long only while n is a single digit.
        const std::size_t line = 30 + 59 * n;
        EXPECT_EQ(text.substr(line, 4), "ED" + std::to_string(n) + "=");
        const std::string value = n == 2 ? "DBASE" + std::string(48, ' ') : std::string(53, ' ');
        EXPECT_EQ(text.substr(SettingsOffset::processor(n), 53), value);
        EXPECT_EQ(text.substr(line + 57, 2), "\r\n");
    }
    EXPECT_EQ(text.substr(620), std::string(20, ' '));
}

} // namespace
} // namespace console
