// The per-directory sort of a file catalog: the key built from each selected file, the
// ordering with its tie-breaks, and the array that holds a directory's keys in order.
//
// The walk inserts every selected file of a directory (a name already there is
// dropped, so a file matching two patterns is listed once), then takes the names back
// in order and looks each file up again to format its line from fresh directory data.
// The array grows with the directory: a directory of any size is sorted.
#pragma once

#include "search/FoundFile.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace search {

enum class SortOption : std::uint8_t { None = 0, Name = 1, Extension = 2, Date = 3, Size = 4 };
enum class SortDirection { Ascending, Reverse };

// Program-wide: set by the Alt-F5 dialog, kept until the program ends. Start: by name,
// ascending.
extern SortOption CurrentSortOption;
extern SortDirection CurrentSortDirection;

struct SortKey {
    std::array<char, 12> name{}; // NAME.EXT padded with blanks
    std::array<char, 3> extension{};
    std::uint16_t date = 0;
    std::uint64_t size = 0;
    FoundFile entry; // the directory entry as it was collected

    std::string_view fileName() const;
};

SortKey makeSortKey(const FoundFile &file);
// Whether `a` goes before `b` under the option and direction. Names break every tie in
// ascending order; only sorting by name itself is reversed as a whole.
bool sortsBefore(const SortKey &a, const SortKey &b, SortOption option, SortDirection direction);

class SortArray {
public:
    SortArray(SortOption option, SortDirection direction);
    ~SortArray();
    SortArray(const SortArray &) = delete;
    SortArray &operator=(const SortArray &) = delete;
    // False when a key of the same name is already held.
    bool insert(const FoundFile &file);
    // The keys in sort order.
    const std::vector<SortKey> &sortedKeys();
    bool empty() const { return keys_.empty(); }

private:
    // Whether a key of this name is held; otherwise where its index goes in slots_.
    bool holds(const std::array<char, 12> &name, std::size_t &freeSlot) const;
    void rebuildSlots();

    SortOption option_;
    SortDirection direction_;
    std::vector<SortKey> keys_;
    // The names held, as an open-addressed table of key numbers plus one (0: free),
    // never more than half full: no allocation per file.
    std::vector<std::uint32_t> slots_;
};

} // namespace search
