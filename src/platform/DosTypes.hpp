// Plain data shared by every caller of the operating-system services: attribute bits,
// packed dates and times, distinct handle types, drive numbers.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace platform {

namespace Attribute {
inline constexpr std::uint8_t ReadOnly = 0x01;
inline constexpr std::uint8_t Hidden = 0x02;
inline constexpr std::uint8_t System = 0x04;
inline constexpr std::uint8_t VolumeLabel = 0x08;
inline constexpr std::uint8_t Directory = 0x10;
inline constexpr std::uint8_t Archive = 0x20;
} // namespace Attribute

// Masks the callers give to a directory search.
namespace SearchMask {
inline constexpr std::uint8_t Files = 0x07;       // normal, read-only, hidden, system
inline constexpr std::uint8_t Directories = 0x10; // adds directories
} // namespace SearchMask

// 0 = A ... 25 = Z, as the current-drive service numbers them.
struct DriveNumber {
    int value = 0;
    char letter() const { return static_cast<char>('A' + value); }
    static DriveNumber fromLetter(char c) { return DriveNumber{(c >= 'a' ? c - 'a' : c - 'A')}; }
    friend bool operator==(DriveNumber, DriveNumber) = default;
};

// A DOS file handle as callers hold it; the host descriptor behind it stays inside the
// platform layer.
struct DosHandle {
    int value = -1;
    friend bool operator==(DosHandle, DosHandle) = default;
};

struct DosDate {
    int year = 1980; // four digits
    int month = 1;   // 1-12
    int day = 1;     // 1-31
};

struct DosTime {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
};

// bits 15-9 year - 1980, 8-5 month, 4-0 day
constexpr std::uint16_t packDate(DosDate d) {
    return static_cast<std::uint16_t>((d.year - 1980) * 512 + d.month * 32 + d.day);
}
// bits 15-11 hours, 10-5 minutes, 4-0 seconds / 2
constexpr std::uint16_t packTime(DosTime t) {
    return static_cast<std::uint16_t>(t.hours * 2048 + t.minutes * 32 + t.seconds / 2);
}
constexpr DosDate unpackDate(std::uint16_t d) {
    return DosDate{1980 + (d >> 9), (d >> 5) & 0x0F, d & 0x1F};
}
constexpr DosTime unpackTime(std::uint16_t t) {
    return DosTime{t >> 11, (t >> 5) & 0x3F, (t & 0x1F) * 2};
}

// One entry of a directory search, as the 43-byte search record carries it; the size
// is 64-bit on this host (files over 4 GiB are ordinary).
struct FoundEntry {
    std::uint8_t attribute = 0;
    std::uint16_t time = 0;
    std::uint16_t date = 0;
    std::uint64_t size = 0;
    std::array<char, 13> name{}; // 8.3 name with its dot, NUL-terminated, upper case
    // The exact host bytes of the name when `name` is an alias for it; empty when the
    // host name is `name` itself, whatever its case.
    std::string hostName;
};

} // namespace platform
