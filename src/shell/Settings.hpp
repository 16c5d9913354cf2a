// The settings file Korvex.INI, kept as $XDG_CONFIG_HOME/korvex/korvex.ini (or under
// ~/.config when that is unset, empty or not an absolute path): the viewer's block size, the
// highlight mode, the colour scheme and the ten external processors.
//
// loadSettings runs once at start-up, before anything is drawn, after the start
// location is known. Without the file it reads the KORVEX.INI that an earlier version
// kept in the root of the start drive, and the next save makes the new file; when
// neither exists it creates the file (and its directory) with the built-in image.
// saveSettings writes the whole 640-byte image over the start of the file, and writes
// nothing when the file cannot be opened. Under --print and --paths neither writes. Neither changes
// any drive's current directory. parseSettings and putSettingsIntoImage are the plain rules behind
// the load, over the bytes read.
#pragma once

#include "console/Colours.hpp"
#include "console/SettingsImage.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace shell {

// The values that a settings file gives, each validated and with its fallback.
struct LoadedSettings {
    std::uint8_t bufferDigit = '0'; // as read; it goes back into the image unchanged
    std::size_t blockSize = 32768;
    console::HighlightMode highlight = console::HighlightMode::Foreground;
    int scheme = 0;
    int menuScheme = 0;    // MC: read and validated, used by nothing else
    int catalogScheme = 0; // CC: the same
    std::array<console::ProcessorCommand, console::ProcessorCount> processors{};
};

// The viewer's block size for a BS digit: 1 and 3 give 8K, 4 gives 16K, else 32K.
std::size_t blockSizeOfDigit(std::uint8_t digit);
// Values from the first bytes of a settings file; positions beyond them keep defaults.
LoadedSettings parseSettings(std::span<const std::uint8_t> bytes);
// Writes the values in effect (BS digit, Hi letter, FC digit, processors) into an image.
void putSettingsIntoImage(const LoadedSettings &settings, console::SettingsImageBytes &image);
// The processor commands into their places in an image (a NUL is stored as a blank).
void copyProcessorsIntoImage(
    const std::array<console::ProcessorCommand, console::ProcessorCount> &processors,
    console::SettingsImageBytes &image);

// The host path of the settings file; "" when neither XDG_CONFIG_HOME nor HOME is set.
std::string settingsFilePath();

void loadSettings();
void saveSettings();

} // namespace shell
