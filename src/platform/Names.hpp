// 8.3 names on a host whose names are arbitrary byte strings. A host name that is a
// valid 8.3 name once upper-cased appears as itself; every other name is shown through
// an alias computed from its own bytes (a few leading characters of the base, "~", a
// hash, the first characters of the last extension). Wildcards match the 8.3 form by
// the rule of the directory search service: each part padded with blanks, "?" any one
// character, "*" the rest of its part.
//
// Everything here is a plain function of its arguments; which alias a directory
// finally gives a name (after twins and collisions) is the snapshot's business.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// An 8.3 name in upper case, with its dot when it has an extension; NUL-terminated so
// that it can be copied into a search record as it is.
struct ShortName {
    std::array<char, 13> bytes{};
    std::uint8_t length = 0;

    std::string_view view() const { return {bytes.data(), length}; }
    friend bool operator==(const ShortName &a, const ShortName &b) { return a.view() == b.view(); }
    static ShortName fromText(std::string_view text);
};

// A hash of the name, for the tables that find names (never shown).
std::uint64_t hashShortName(const ShortName &name);

// An 8.3 name in 64 bits (each of the 11 positions one of 52 characters or none), for
// records that keep many names; unpack gives back the very name packed.
std::uint64_t packShortName(const ShortName &name);
ShortName unpackShortName(std::uint64_t packed);

// A character that a DOS name may hold, after upper-casing.
bool isShortNameCharacter(unsigned char c);

// The upper-case 8.3 form of a host name that is a valid 8.3 name once upper-cased
// (1-8 characters, optionally a dot and 1-3 characters); nullopt for every other name.
std::optional<ShortName> validShortName(std::string_view hostName);

// Whether the host name is a valid 8.3 name exactly as it is, already upper case.
bool isUpperShortName(std::string_view hostName);

// The alias of a host name that is not shown as itself. Depends only on the bytes of
// the name and on the salt (0 first; a directory re-hashes with 1, 2, ... on collision).
ShortName aliasFor(std::string_view hostName, std::uint32_t salt);

// How a host name shows while the other names of its directory are not known yet: as
// itself (an upper-case 8.3 name), as its upper-cased form, or through an alias.
enum class NameForm : std::uint8_t { Itself, UpperCased, Alias };

// A host name's first choice of 8.3 name: its 8.3 form (validShortName), else its alias
// with salt 0, with that name's hashShortName. A plain function of the name's bytes, so
// that the thread that reads a directory computes it; the directory then gives it
// unless a name given before, or a twin earlier in its order, holds it already.
struct FirstChoice {
    ShortName name;
    NameForm form = NameForm::Alias;
    std::uint64_t hash = 0;
};
FirstChoice firstChoiceOf(std::string_view hostName);

// The lookup key of a typed DOS name component: upper-cased, "NAME." taken as "NAME";
// nullopt when the text cannot be an 8.3 name (too long, a bad character, wildcards).
std::optional<ShortName> shortNameKey(std::string_view typed);

// Whether the text holds a wildcard character.
bool hasWildcard(std::string_view text);

// A pattern compiled to its 11 positions (8 of the name, 3 of the extension), as the
// directory search keeps it; '?' at a position matches anything there.
struct WildcardPattern {
    std::array<char, 11> positions{};
};

// A pattern of the directory search: split at its first ".", each part padded, "*"
// filling the rest of its part with "?". A pattern without "." gets ".*" when it holds
// wildcards, so "PROJ*" also matches PROJ.TXT; a plain name matches itself only.
WildcardPattern compileWildcard(std::string_view pattern);
bool matchesWildcard(const WildcardPattern &pattern, const ShortName &name);
// Whether the pattern matches every name ("*.*", "*", "????????.???").
bool matchesEveryName(const WildcardPattern &pattern);

} // namespace platform
