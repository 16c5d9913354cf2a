// A directory's judged files are found by their 8.3 names whatever order the walk asks
// in: its search's own order (one pattern), a later pattern's pass over the same files,
// a name asked twice, a name that is not a candidate.
#include "search/DirectoryVerdicts.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::ShortName;

TEST(DirectoryVerdicts, FindEachFileByItsNameInAnyOrder) {
    // In host-name order, as a listing holds them; the 8.3 names need not sort alike.
    const std::vector<std::string> names = {"ZETA.C", "ALPHA~1.C", "MAIN.H", "BETA.C", "ALPHA.H"};
    search::DirectoryVerdicts verdicts(search::JudgedDirectory{}, names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        verdicts.files()[i].name = ShortName::fromText(names[i]);
    const auto found = [&](const std::string &name) {
        const auto index = verdicts.find(ShortName::fromText(name));
        return index ? static_cast<int>(*index) : -1;
    };
    // The walk's order; then "*.H" after "*.C"; backwards; twice; not there.
    const std::vector<std::vector<std::string>> askings = {
        {"ZETA.C", "ALPHA~1.C", "MAIN.H", "BETA.C", "ALPHA.H"},
        {"ZETA.C", "ALPHA~1.C", "BETA.C", "MAIN.H", "ALPHA.H"},
        {"ALPHA.H", "BETA.C", "MAIN.H", "ALPHA~1.C", "ZETA.C"},
        {"BETA.C", "BETA.C", "ZETA.C", "ZETA.C"},
    };
    for (const auto &asking : askings) {
        for (const std::string &name : asking) {
            const int index = found(name);
            ASSERT_GE(index, 0) << name;
            EXPECT_EQ(names[static_cast<std::size_t>(index)], name);
        }
    }
    EXPECT_EQ(found("OTHER.C"), -1);
    EXPECT_EQ(found("ALPHA.C"), -1);
}

} // namespace
