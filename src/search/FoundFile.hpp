// One directory entry as the walk sees it, and the counts that a run keeps of what it
// selected. Byte figures are 64-bit and counts 32-bit, so that neither a file over
// 4 GiB nor a directory with more than 65,535 files wraps a total around; the overflow
// flags remain for a sum that would pass even those widths.
#pragma once

#include "platform/DosTypes.hpp"

#include <cstdint>
#include <limits>
#include <string_view>

namespace search {

// Name in 8.3 form with its dot (upper case, NUL-terminated), attribute byte, packed
// time and date, and the size in bytes, as the directory search returns them.
using FoundFile = platform::FoundEntry;

inline std::string_view nameOf(const FoundFile &file) {
    std::size_t n = 0;
    while (n < file.name.size() && file.name[n] != '\0')
        ++n;
    return {file.name.data(), n};
}

// A byte sum that saturates and remembers it instead of wrapping around.
struct ByteTotal {
    std::uint64_t bytes = 0;
    bool overflowed = false;

    void add(std::uint64_t size) {
        if (bytes > std::numeric_limits<std::uint64_t>::max() - size) {
            bytes = std::numeric_limits<std::uint64_t>::max();
            overflowed = true;
            return;
        }
        bytes += size;
    }
};

inline void addCount(std::uint32_t &count) {
    if (count != std::numeric_limits<std::uint32_t>::max())
        ++count;
}

// The directory whose block is open in the catalog.
struct DirTotal {
    std::uint32_t files = 0;
    ByteTotal total;
};

// The whole run.
struct RunTotals {
    std::uint32_t directories = 0;
    std::uint32_t files = 0;
    ByteTotal total;
};

} // namespace search
