// Host names whose aliases collide, for the tests of how a directory names them.
#pragma once

#include "platform/Names.hpp"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

namespace platform::testing {

// Two host names whose first aliases collide, the first in byte order.
inline std::pair<std::string, std::string> collidingNames() {
    std::map<std::string, std::string> seen;
    for (int i = 0; i < 100000; ++i) {
        const std::string name = "collide " + std::to_string(i) + ".txt";
        const std::string alias(aliasFor(name, 0).view());
        if (auto found = seen.find(alias); found != seen.end()) {
            return std::minmax(found->second, name);
        }
        seen.emplace(alias, name);
    }
    return {};
}

} // namespace platform::testing
