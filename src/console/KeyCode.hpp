// A key as the keyboard delivers it: a character byte and a scan byte. Keys with a
// character (letters, Enter, Escape, ...) are recognised by the character; keys
// without one (character 0: function and cursor keys, Alt and Ctrl combinations) by
// the scan byte.
#pragma once

#include <cstdint>

namespace console {

struct KeyCode {
    std::uint8_t character = 0;
    std::uint8_t scan = 0;
    friend bool operator==(KeyCode, KeyCode) = default;
};

namespace Scan {
inline constexpr std::uint8_t AltP = 0x19;
inline constexpr std::uint8_t Tab = 0x0F;            // Shift-Tab with character 0
inline constexpr std::uint8_t ProcessorSetUp = 0x3A; // Alt-P as the field editor hands it on
inline constexpr std::uint8_t F1 = 0x3B;
inline constexpr std::uint8_t F2 = 0x3C;
inline constexpr std::uint8_t F3 = 0x3D;
inline constexpr std::uint8_t F4 = 0x3E;
inline constexpr std::uint8_t F5 = 0x3F;
inline constexpr std::uint8_t F6 = 0x40;
inline constexpr std::uint8_t F7 = 0x41;
inline constexpr std::uint8_t F8 = 0x42;
inline constexpr std::uint8_t F9 = 0x43;
inline constexpr std::uint8_t F10 = 0x44;
inline constexpr std::uint8_t Home = 0x47;
inline constexpr std::uint8_t Up = 0x48;
inline constexpr std::uint8_t PageUp = 0x49;
inline constexpr std::uint8_t Left = 0x4B;
inline constexpr std::uint8_t Right = 0x4D;
inline constexpr std::uint8_t End = 0x4F;
inline constexpr std::uint8_t Down = 0x50;
inline constexpr std::uint8_t PageDown = 0x51;
inline constexpr std::uint8_t Insert = 0x52;
inline constexpr std::uint8_t Delete = 0x53;
inline constexpr std::uint8_t CtrlF7 = 0x64;
inline constexpr std::uint8_t AltF5 = 0x6C;
inline constexpr std::uint8_t CtrlLeft = 0x73;
inline constexpr std::uint8_t CtrlRight = 0x74;
} // namespace Scan

namespace Char {
inline constexpr std::uint8_t Backspace = 8;
inline constexpr std::uint8_t Tab = 9;
inline constexpr std::uint8_t Enter = 13;
inline constexpr std::uint8_t CtrlT = 20;
inline constexpr std::uint8_t Escape = 27;
inline constexpr std::uint8_t Space = 32;
} // namespace Char

// a-z to A-Z; every other byte unchanged.
constexpr std::uint8_t toUpper(std::uint8_t c) {
    return (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 32) : c;
}

} // namespace console
