// The extension exclusion is a plain-text search, not a token list.
#include "search/Exclusion.hpp"

#include <gtest/gtest.h>

#include <string>

namespace search {
namespace {

// Feeds pairs of exclusion text and file name through prepareExclusionText and then
// isExcludedExtension, which is handed the prepared text and not the raw one. The table fixes the
// matching rule: an extension counts as three characters, filled up with blanks, and is looked for
// anywhere in the text. The two tests after it cover texts that hold NUL characters.
struct ExclusionCase {
    const char *text;
    const char *fileName;
    bool excluded;
};

class Exclusion : public ::testing::TestWithParam<ExclusionCase> {};

TEST_P(Exclusion, FollowsThePlainTextRule) {
    const ExclusionCase &c = GetParam();
    const std::string text = prepareExclusionText(c.text);
    EXPECT_EQ(isExcludedExtension(c.fileName, text), c.excluded)
        << "text \"" << c.text << "\", file " << c.fileName;
}

// H is looked for as "H" and two blanks, so "H  OBJ" excludes X.H while "H C OBJ" does not. A name
// without an extension becomes three blanks, which "OBJ   EXE" contains and "OBJ EXE" does not. A
// * in the text accepts whatever follows, so "C*" takes C, CPP and COM.
INSTANTIATE_TEST_SUITE_P(
    Table, Exclusion,
    ::testing::Values(ExclusionCase{"EXT OBJ", "A.EXT", true},
                      ExclusionCase{"EXT OBJ", "A.OBJ", true},
                      ExclusionCase{"EXT OBJ", "A.XT", true}, // "XT " occurs in the text
                      ExclusionCase{"EXT OBJ", "A.TXT", false}, ExclusionCase{"C*", "A.C", true},
                      ExclusionCase{"C*", "A.CPP", true}, ExclusionCase{"C*", "A.COM", true},
                      ExclusionCase{"C*", "A.H", false}, ExclusionCase{"C*", "MAKEFILE", false},
                      ExclusionCase{"A1*", "X.A1B", true}, ExclusionCase{"A1*", "X.A2B", false},
                      ExclusionCase{"obj", "X.OBJ", true},    // upper-cased once per run
                      ExclusionCase{"H,C,OBJ", "X.H", false}, // a short type needs a blank or *
                      ExclusionCase{"H C OBJ", "X.H", false}, ExclusionCase{"H  OBJ", "X.H", true},
                      ExclusionCase{"PL OBJ", "X.PL", true},
                      ExclusionCase{"OBJ *", "MAKEFILE", true}, // blank then * : no extension
                      ExclusionCase{"OBJ   EXE", "MAKEFILE", true},
                      ExclusionCase{"OBJ EXE", "MAKEFILE", false},
                      ExclusionCase{"", "A.TXT", false}));

TEST(ExclusionText, OnlyNulsIsEmptyAndExcludesNothing) {
    const std::string nuls(64, '\0');
    EXPECT_TRUE(prepareExclusionText(nuls).empty());
    // MAKEFILE is the telling name here, since three blanks would match it if the NULs were turned
    // into blanks.
    EXPECT_FALSE(isExcludedExtension("MAKEFILE", prepareExclusionText(nuls)));
}

TEST(ExclusionText, ANulLeftInsideByTheEditorMatchesNothing) {
    // The length is given because construction from the bare literal would stop at the NUL and
    // keep only "OB".
    std::string text("OB\0J EXE", 8);
    text.resize(64, '\0');
    const std::string prepared = prepareExclusionText(text);
    // Dropping the NUL would join the letters into OBJ and wrongly exclude this file.
    EXPECT_FALSE(isExcludedExtension("A.OBJ", prepared));
    EXPECT_TRUE(isExcludedExtension("A.EXE", prepared));
}

} // namespace
} // namespace search
