// Sort keys and their ordering; see SortKeys.hpp.
#include "search/SortKeys.hpp"

#include <algorithm>
#include <cassert>
#include <utility>

namespace search {

SortOption CurrentSortOption = SortOption::Name;
SortDirection CurrentSortDirection = SortDirection::Ascending;

namespace {

// Byte by byte by character code: names with bytes of 128 and above sort after ASCII.
template <std::size_t N>
int compareBytes(const std::array<char, N> &a, const std::array<char, N> &b) {
    for (std::size_t i = 0; i < N; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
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
    : option_(option), direction_(direction) {}

bool SortArray::insert(const FoundFile &file) {
    SortKey key = makeSortKey(file);
    if (!names_.emplace(key.name.data(), key.name.size()).second)
        return false;
    keys_.push_back(std::move(key));
    return true;
}

const std::vector<SortKey> &SortArray::sortedKeys() {
    // Names are unique and break every tie, so the order is total: sorting once gives
    // exactly the order of inserting each key in front of the first one it precedes.
    std::sort(keys_.begin(), keys_.end(), [this](const SortKey &a, const SortKey &b) {
        return sortsBefore(a, b, option_, direction_);
    });
    return keys_;
}

} // namespace search
