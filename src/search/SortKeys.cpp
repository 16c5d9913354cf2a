// Sort keys and their ordering; see SortKeys.hpp.
#include "search/SortKeys.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <span>
#include <utility>

namespace search {

SortOption CurrentSortOption = SortOption::Name;
SortDirection CurrentSortDirection = SortDirection::Ascending;

namespace {

// Byte by byte by character code (memcmp compares bytes as unsigned): names with
// bytes of 128 and above sort after ASCII.
template <std::size_t N>
int compareBytes(const std::array<char, N> &a, const std::array<char, N> &b) {
    return std::memcmp(a.data(), b.data(), N);
}

// Bytes as one big-endian number, so that comparing numbers compares the bytes.
template <std::size_t N> std::uint64_t bigEndian(std::span<const char, N> bytes) {
    static_assert(N <= 8);
    std::uint64_t value = 0;
    for (const char c : bytes)
        value = value << 8 | static_cast<unsigned char>(c);
    return value;
}

// A key reduced to numbers for the sort: the field the option sorts by, then the name
// in two parts; `index` is the key's place in the array.
struct OrderKey {
    std::uint64_t field = 0;
    std::uint64_t nameHigh = 0;
    std::uint32_t nameLow = 0;
    std::uint32_t index = 0;
};

struct NameNumbers {
    std::uint64_t high;
    std::uint32_t low;
};

NameNumbers nameNumbers(const std::array<char, 12> &name) {
    const std::span<const char, 12> bytes(name);
    return {bigEndian(bytes.first<8>()), static_cast<std::uint32_t>(bigEndian(bytes.last<4>()))};
}

std::size_t hashOf(const std::array<char, 12> &name) {
    const NameNumbers n = nameNumbers(name);
    const std::uint64_t mixed =
        (n.high * 0x9E3779B97F4A7C15ULL) ^ (std::uint64_t{n.low} * 0xC2B2AE3D27D4EB4FULL);
    return static_cast<std::size_t>(mixed ^ (mixed >> 29));
}

// Most directories hold fewer files: their keys never move while they are collected.
constexpr std::size_t FirstKeyCapacity = 64;

// The arrays of one directory's sort serve the next one's: the walk sorts every
// directory, and arrays this size come from the allocator's shared heap (its lock is
// also taken by the workers that free what the walk let go). Kept only up to a size,
// so that one large directory does not hold its memory for the rest of the run.
constexpr std::size_t KeptKeyCapacity = 1024;
struct SpareArrays {
    std::vector<SortKey> keys;
    std::vector<std::uint32_t> slots;
};
thread_local std::vector<SpareArrays> Spares;
thread_local std::vector<SortKey> SortedScratch;

std::uint64_t fieldOf(const SortKey &key, SortOption option) {
    switch (option) {
    case SortOption::None:
    case SortOption::Name:
        return 0;
    case SortOption::Extension:
        return bigEndian(std::span<const char, 3>(key.extension));
    case SortOption::Date:
        return key.date;
    case SortOption::Size:
        return key.size;
    }
    return 0;
}

template <class T> int compareNumbers(T a, T b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

std::string_view SortKey::fileName() const {
    const auto end = std::find(name.begin(), name.end(), ' ');
    return {name.data(), static_cast<std::size_t>(end - name.begin())};
}

SortKey makeSortKey(const FoundFile &file) {
    SortKey key;
    key.name.fill(' ');
    key.extension.fill(' ');
    const std::string_view name = nameOf(file);
    std::copy_n(name.begin(), std::min(name.size(), key.name.size()), key.name.begin());
    const std::size_t dot = name.find('.');
    if (dot != std::string_view::npos) {
        const std::string_view ext = name.substr(dot + 1, 3);
        std::copy(ext.begin(), ext.end(), key.extension.begin());
    }
    key.date = file.date;
    key.size = file.size;
    key.entry = file;
    return key;
}

bool sortsBefore(const SortKey &a, const SortKey &b, SortOption option, SortDirection direction) {
    const bool reverse = direction == SortDirection::Reverse;
    int field = 0;
    switch (option) {
    case SortOption::None:
    case SortOption::Name: {
        const int byName = compareBytes(a.name, b.name);
        return reverse ? byName > 0 : byName < 0;
    }
    case SortOption::Extension:
        field = compareBytes(a.extension, b.extension);
        break;
    case SortOption::Date:
        field = compareNumbers(a.date, b.date);
        break;
    case SortOption::Size:
        field = compareNumbers(a.size, b.size);
        break;
    }
    if (field != 0)
        return reverse ? field > 0 : field < 0;
    return compareBytes(a.name, b.name) < 0;
}

SortArray::SortArray(SortOption option, SortDirection direction)
    : option_(option), direction_(direction) {
    if (!Spares.empty()) {
        keys_ = std::move(Spares.back().keys);
        slots_ = std::move(Spares.back().slots);
        Spares.pop_back();
    }
}

SortArray::~SortArray() {
    if (keys_.capacity() == 0 || keys_.capacity() > KeptKeyCapacity || Spares.size() >= 2)
        return;
    keys_.clear();
    slots_.clear();
    Spares.push_back(SpareArrays{std::move(keys_), std::move(slots_)});
}

bool SortArray::holds(const std::array<char, 12> &name, std::size_t &freeSlot) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hashOf(name) & mask;; at = (at + 1) & mask) {
        const std::uint32_t held = slots_[at];
        if (held == 0) {
            freeSlot = at;
            return false;
        }
        if (keys_[held - 1].name == name)
            return true;
    }
}

void SortArray::rebuildSlots() {
    // At least twice the keys with one more, so that the table stays at most half full.
    std::size_t count = 2 * FirstKeyCapacity;
    while (count < (keys_.size() + 1) * 2)
        count *= 2;
    slots_.assign(count, 0);
    const std::size_t mask = slots_.size() - 1;
    for (std::uint32_t number = 1; number <= keys_.size(); ++number) {
        std::size_t at = hashOf(keys_[number - 1].name) & mask;
        while (slots_[at] != 0)
            at = (at + 1) & mask;
        slots_[at] = number;
    }
}

bool SortArray::insert(const FoundFile &file) {
    if (keys_.capacity() == 0)
        keys_.reserve(FirstKeyCapacity);
    if ((keys_.size() + 1) * 2 > slots_.size())
        rebuildSlots();
    SortKey key = makeSortKey(file);
    std::size_t freeSlot = 0;
    if (holds(key.name, freeSlot))
        return false;
    keys_.push_back(std::move(key));
    slots_[freeSlot] = static_cast<std::uint32_t>(keys_.size());
    return true;
}

const std::vector<SortKey> &SortArray::sortedKeys() {
    // Names are unique and break every tie, so the order is total: sorting once gives
    // exactly the order of inserting each key in front of the first one it precedes.
    // The sort moves small number keys, as sortsBefore orders the keys themselves, and
    // the keys are then put in that order once.
    thread_local std::vector<OrderKey> order;
    order.clear();
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        const NameNumbers name = nameNumbers(keys_[i].name);
        order.push_back(OrderKey{fieldOf(keys_[i], option_), name.high, name.low,
                                 static_cast<std::uint32_t>(i)});
    }
    const bool reverse = direction_ == SortDirection::Reverse;
    // Sorting by name itself is reversed as a whole; any other field alone.
    const bool byName = option_ == SortOption::None || option_ == SortOption::Name;
    const bool nameReversed = reverse && byName;
    std::sort(order.begin(), order.end(), [&](const OrderKey &a, const OrderKey &b) {
        if (a.field != b.field)
            return reverse ? a.field > b.field : a.field < b.field;
        if (a.nameHigh != b.nameHigh)
            return nameReversed ? a.nameHigh > b.nameHigh : a.nameHigh < b.nameHigh;
        return nameReversed ? a.nameLow > b.nameLow : a.nameLow < b.nameLow;
    });
    std::vector<SortKey> &sorted = SortedScratch;
    sorted.clear();
    sorted.reserve(keys_.size());
    for (const OrderKey &k : order)
        sorted.push_back(std::move(keys_[k.index]));
    keys_.swap(sorted);
    // The scratch keeps the unsorted array's room for the next sort, not its keys.
    sorted.clear();
    if (sorted.capacity() > KeptKeyCapacity)
        sorted = std::vector<SortKey>();
    if (order.capacity() > KeptKeyCapacity)
        order = std::vector<OrderKey>();
    // The held names now sit at other places: the table is made again by the next
    // insert, if one comes.
    slots_.clear();
    return keys_;
}

} // namespace search
