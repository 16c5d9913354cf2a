// The 640-byte settings image that is written to Korvex.INI. It lives here, below
// every screen, because the colour services, the viewer, the processor set-up and the
// buffer-size dialog all write into it; the shell reads and writes the file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace console {

inline constexpr std::size_t SettingsSize = 640;
inline constexpr std::size_t ProcessorCount = 10;
inline constexpr std::size_t ProcessorWidth = 53;

namespace SettingsOffset {
inline constexpr std::size_t BufferSize = 3;
inline constexpr std::size_t Highlight = 9;
inline constexpr std::size_t FirstScheme = 15;   // FC
inline constexpr std::size_t MenuScheme = 21;    // MC
inline constexpr std::size_t CatalogScheme = 27; // CC
// Processor n's value.
constexpr std::size_t processor(std::size_t n) {
    return 34 + 59 * n;
}
} // namespace SettingsOffset

using SettingsImageBytes = std::array<std::uint8_t, SettingsSize>;

// The built-in image: BS=0, Hi=F, FC=0, MC=0, CC=0, processors blank but 2 = DBASE.
SettingsImageBytes builtInSettingsImage();

// The image in use for the whole run.
extern SettingsImageBytes SettingsImage;

// Values in effect, loaded from the image at start-up and changed by their screens.
// Each processor command is 53 characters, blank-padded, then a NUL.
using ProcessorCommand = std::array<char, ProcessorWidth + 1>;
extern std::array<ProcessorCommand, ProcessorCount> ProcessorTable;
extern std::size_t ViewerBlockSize; // 8192, 16384 or 32768

} // namespace console
