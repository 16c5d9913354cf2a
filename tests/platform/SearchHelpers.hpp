// Listing a directory search into plain data, for comparisons.
#pragma once

#include "platform/DirectorySearch.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::testing {

// Runs a directory search to its end and copies the name and attribute of the entries into plain
// values that outlive the search, so tests can compare whole listings or just the names.
struct Listed {
    std::string name;
    std::uint8_t attribute = 0;
    friend bool operator==(const Listed &, const Listed &) = default;
};

inline std::vector<Listed> listAll(std::string_view pattern, std::uint8_t mask) {
    std::vector<Listed> listed;
    DirectorySearch search;
    // A status that tests false ends the loop, so a failed findFirst gives an empty list.
    for (Status s = search.findFirst(pattern, mask); s; s = search.findNext()) {
        listed.push_back({search.entry().name.data(), search.entry().attribute});
    }
    return listed;
}

inline std::vector<std::string> namesOf(const std::vector<Listed> &listed) {
    std::vector<std::string> names;
    for (const Listed &l : listed) {
        names.push_back(l.name);
    }
    return names;
}

} // namespace platform::testing
