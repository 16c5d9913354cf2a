// 8.3 validity, aliases and the wildcard rule, as plain functions.
#include "platform/Names.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace platform {
namespace {

TEST(ShortNames, ValidNamesAppearAsThemselvesInUpperCase) {
    struct Case {
        std::string host;
        std::optional<std::string> shown;
    };
    const Case cases[] = {
        {"readme.txt", "README.TXT"},
        {"A", "A"},
        {"ABCDEFGH.IJK", "ABCDEFGH.IJK"},
        {"$$$.$$$", "$$$.$$$"},
        {"x~1.{}", "X~1.{}"},
        {"ABCDEFGHI", std::nullopt},   // base too long
        {"a.txtx", std::nullopt},      // extension too long
        {"a.b.c", std::nullopt},       // several dots
        {".bashrc", std::nullopt},     // leading dot
        {"foo.", std::nullopt},        // trailing dot
        {"my file", std::nullopt},     // blank
        {"x+y", std::nullopt},         // other punctuation
        {"caf\xc3\xa9", std::nullopt}, // bytes of 0x80 and above
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        const auto shown = validShortName(c.host);
        ASSERT_EQ(shown.has_value(), c.shown.has_value()) << c.host;
        if (shown) {
            EXPECT_EQ(shown->view(), *c.shown) << c.host;
        }
    }
}

TEST(ShortNames, AliasesAreShortParseBackAndKeepTheLastExtension) {
    struct Case {
        std::string host;
        std::string prefix;    // the alias begins with this and then "~"
        std::string extension; // "" for none
    };
    const Case cases[] = {
        {"Read Me.markdown", "READ", ".MAR"},
        {"archive.tar.gz", "ARCH", ".GZ"},
        {".bashrc", "BASH", ""},
        {"projects-archive", "PROJ", ""},
        {"\xe6\x97\xa5\xe6\x9c\xac.txt", "", ".TXT"}, // no valid character in the base
        {"\xff\xfe.doc", "", ".DOC"},                 // invalid UTF-8
        {"   ", "", ""},
        {"foo.", "FOO", ""},
        {"my_notes.c++", "MYNO", ".C"}, // no underscore: it separates field items
        {"readme.txt", "READ", ".TXT"}, // a case twin that lost its name
    };
    for (const Case &c : cases) {
        const ShortName alias = aliasFor(c.host, 0);
        const std::string text(alias.view());
        SCOPED_TRACE(c.host + " -> " + text);
        EXPECT_EQ(text.rfind(c.prefix + "~", 0), 0U);
        const std::size_t dot = text.find('.');
        EXPECT_EQ(dot == std::string::npos ? std::string() : text.substr(dot), c.extension);
        EXPECT_LE(dot == std::string::npos ? text.size() : dot, 8U);
        EXPECT_EQ(text.find('_'), std::string::npos);
        // It parses back as an 8.3 name and is its own lookup key.
        const auto key = shortNameKey(text);
        ASSERT_TRUE(key.has_value());
        EXPECT_EQ(key->view(), text);
        EXPECT_EQ(alias.bytes[alias.length], '\0');
    }
}

TEST(ShortNames, AliasDependsOnTheExactBytesAndTheSaltOnly) {
    EXPECT_EQ(aliasFor("Project Plan.docx", 0), aliasFor("Project Plan.docx", 0));
    EXPECT_NE(aliasFor("Project Plan.docx", 0), aliasFor("Project Plan.docx", 1));
    // Names that differ only in case or in a byte the alias does not show still differ.
    EXPECT_NE(aliasFor("Project Plan.docx", 0), aliasFor("project plan.docx", 0));
    EXPECT_NE(aliasFor("Project Plan.docx", 0), aliasFor("Project  Plan.docx", 0));
}

TEST(ShortNames, LaterSaltsTradePrefixCharactersForHashCharacters) {
    const std::string name = "long file name 1.text";
    EXPECT_EQ(std::string(aliasFor(name, 15).view()).find('~'), 4U);
    EXPECT_EQ(std::string(aliasFor(name, 16).view()).find('~'), 3U);
    const std::string last(aliasFor(name, 1000).view());
    EXPECT_EQ(last.find('~'), 0U);
    EXPECT_EQ(last.size(), std::string("~1234567.TEX").size());
}

TEST(ShortNames, PackIntoSixtyFourBitsAndBack) {
    const std::string names[] = {"A",    "README.TXT", "ABCDEFGH.IJK", "~~~~~~~~.~~~",
                                 "X.{}", "$$$.$$$",    "A1",           "MY_FILE.`C"};
    for (const std::string &text : names) {
        const ShortName name = ShortName::fromText(text);
        EXPECT_EQ(unpackShortName(packShortName(name)), name) << text;
    }
    for (std::uint32_t salt = 0; salt < 100; salt += 7) {
        const ShortName alias = aliasFor("a long name.markdown", salt);
        EXPECT_EQ(unpackShortName(packShortName(alias)).view(), alias.view());
    }
}

// The reading thread works out each name's first choice; a directory relies on it being
// exactly what the plain rules give for that name.
TEST(ShortNames, TheFirstChoiceIsTheNameItselfItsUpperCaseFormOrItsFirstAlias) {
    struct Case {
        std::string host;
        NameForm form;
    };
    const Case cases[] = {
        {"README.TXT", NameForm::Itself},
        {"A", NameForm::Itself},
        {"ABCDEFGH.IJK", NameForm::Itself},
        {"~X_`.{}", NameForm::Itself},
        {"readme.txt", NameForm::UpperCased},
        {"Readme.Txt", NameForm::UpperCased},
        {"abcdefgh.ijk", NameForm::UpperCased},
        {"x~1.{}", NameForm::UpperCased},
        {"ABCDEFGHI", NameForm::Alias},   // base too long
        {"A.TXTX", NameForm::Alias},      // extension too long
        {"A.B.C", NameForm::Alias},       // several dots
        {"FOO.", NameForm::Alias},        // trailing dot
        {".PROFILE", NameForm::Alias},    // leading dot
        {"..X", NameForm::Alias},         // two leading dots
        {"MY FILE", NameForm::Alias},     // blank
        {"X+Y.C", NameForm::Alias},       // other punctuation
        {"CAF\xc3\xa9", NameForm::Alias}, // bytes of 0x80 and above
        {"ABCDEFGH.IJK.L", NameForm::Alias},
        {"Project Plan.docx", NameForm::Alias},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.host);
        const FirstChoice choice = firstChoiceOf(c.host);
        EXPECT_EQ(choice.form, c.form);
        const auto valid = validShortName(c.host);
        const ShortName expected = valid ? *valid : aliasFor(c.host, 0);
        EXPECT_EQ(choice.name, expected);
        EXPECT_EQ(choice.name.bytes[choice.name.length], '\0');
        EXPECT_EQ(choice.hash, hashShortName(expected));
        EXPECT_EQ(choice.form == NameForm::Itself, isUpperShortName(c.host));
    }
}

TEST(ShortNames, TypedNamesBecomeLookupKeys) {
    EXPECT_EQ(shortNameKey("readme.txt")->view(), "README.TXT");
    EXPECT_EQ(shortNameKey("FOO.")->view(), "FOO");
    EXPECT_FALSE(shortNameKey("README.MARKDOWN").has_value()); // never truncated
    EXPECT_FALSE(shortNameKey("*.TXT").has_value());
    EXPECT_FALSE(shortNameKey("..").has_value());
}

TEST(Wildcards, MatchThe83FormByTheDosRule) {
    struct Case {
        std::string pattern;
        std::string name;
        bool matches;
    };
    const Case cases[] = {
        {"*.*", "README.TXT", true},
        {"*.*", "README", true},
        {"*.TXT", "README.TXT", true},
        {"*.txt", "README.TXT", true},
        {"*.TXT", "README.DOC", false},
        {"*.", "README", true},
        {"*.", "README.TXT", false},
        {"README", "README", true},
        {"README", "README.TXT", false}, // a plain name matches itself only
        {"PROJ*", "PROJ.TXT", true},     // wildcards without "." get ".*"
        {"PROJ*", "PROJECTS", true},
        {"PROJ*", "PRO", false},
        {"R?ADME.T?T", "README.TXT", true},
        {"README.TX?", "README.TX", true}, // "?" matches the blank pad
        {"A*B.TXT", "AXXB.TXT", true},     // "*" ends its part: the B is never compared
        {"???", "ABCD", false},
        {"*.T*", "X.TXT", true},
        {"*.T*", "X", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(matchesWildcard(compileWildcard(c.pattern), ShortName::fromText(c.name)),
                  c.matches)
            << c.pattern << " vs " << c.name;
    }
}

TEST(Wildcards, OnlyPatternsOfWildcardsAloneMatchEveryName) {
    for (const char *pattern : {"*.*", "*", "????????.???", "*.???", "????????"}) {
        EXPECT_TRUE(matchesEveryName(compileWildcard(pattern))) << pattern;
    }
    // "?" does not reach past its part, a bare "*." wants no extension.
    for (const char *pattern : {"*.", "?", "*.C", "A*.*", "???????", "*.??"}) {
        EXPECT_FALSE(matchesEveryName(compileWildcard(pattern))) << pattern;
    }
}

} // namespace
} // namespace platform
