// 8.3 validity, aliases and the wildcard rule. Aliases use only letters, digits and the
// punctuation that no caller's parser treats specially: an underscore, for instance,
// separates items of the Drives\Directories field, so an alias never holds one.
#include "platform/Names.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace platform {

namespace {

constexpr std::size_t NameLength = 8;
constexpr std::size_t ExtensionLength = 3;
constexpr std::size_t AliasPrefixLength = 4;
// Each run of this many salts gives up one character of the prefix for the hash, so a
// directory with more long names of one prefix than three hash characters can tell
// apart (32,768) still finds a free alias.
constexpr std::uint32_t SaltsPerPrefixLength = 16;
constexpr std::size_t MinimumHashLength = 3;
constexpr std::string_view HashDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUV";

char upperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The characters of 8.3 names and of aliases, by byte: each name of a directory is
// tested character by character, so by a table rather than by a search of a list.
enum CharacterClass : std::uint8_t { InShortNames = 1, InAliases = 2 };
constexpr std::array<std::uint8_t, 256> CharacterClasses = [] {
    std::array<std::uint8_t, 256> classes{};
    const auto mark = [&classes](std::string_view characters, std::uint8_t bits) {
        for (char c : characters) {
            classes[static_cast<unsigned char>(c)] |= bits;
        }
    };
    mark("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", InShortNames | InAliases);
    mark("!#$%&'()-@^{}", InShortNames | InAliases);
    mark("_`~", InShortNames);
    return classes;
}();

bool isAliasCharacter(unsigned char c) {
    return (CharacterClasses[c] & InAliases) != 0;
}

std::uint64_t mix(std::uint64_t h) {
    h ^= h >> 30;
    h *= 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBULL;
    h ^= h >> 31;
    return h;
}

std::uint64_t hashBytes(std::string_view bytes, std::uint32_t salt) {
    std::uint64_t h = 0xCBF29CE484222325ULL;
    for (char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001B3ULL;
    }
    return mix(h ^ (static_cast<std::uint64_t>(salt) * 0x9E3779B97F4A7C15ULL));
}

void append(ShortName &name, char c) {
    name.bytes[name.length] = c;
    ++name.length;
}

} // namespace

ShortName ShortName::fromText(std::string_view text) {
    ShortName name;
    const std::size_t n = std::min(text.size(), name.bytes.size() - 1);
    std::copy_n(text.begin(), n, name.bytes.begin());
    name.length = static_cast<std::uint8_t>(n);
    return name;
}

std::uint64_t hashShortName(const ShortName &name) {
    // The name tables hash each name they hold and each key they are asked for: the
    // (at most 12) bytes are taken as two words, not one by one.
    std::array<char, 16> padded{};
    std::copy_n(name.bytes.begin(), std::min<std::size_t>(name.length, padded.size()),
                padded.begin());
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    std::memcpy(&low, padded.data(), sizeof low);
    std::memcpy(&high, padded.data() + sizeof low, sizeof high);
    return mix(mix(low ^ (static_cast<std::uint64_t>(name.length) << 56)) ^ high);
}

namespace {
constexpr std::string_view PackedAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!#$%&'()-@^_`{}~";
constexpr std::uint64_t PackedBase = PackedAlphabet.size() + 1; // 53^11 < 2^64
// The code of each byte: its place in the alphabet plus one, 0 for no character.
constexpr std::array<std::uint8_t, 256> PackedCodes = [] {
    std::array<std::uint8_t, 256> codes{};
    for (std::size_t i = 0; i < PackedAlphabet.size(); ++i) {
        codes[static_cast<unsigned char>(PackedAlphabet[i])] = static_cast<std::uint8_t>(i + 1);
    }
    return codes;
}();
} // namespace

std::uint64_t packShortName(const ShortName &name) {
    // Each position is a digit of base 53, the base's eight before the extension's
    // three: the two parts are summed up apart and then joined.
    const std::string_view text = name.view();
    std::size_t dot = 0;
    while (dot < text.size() && text[dot] != '.') {
        ++dot;
    }
    const auto code = [&text](std::size_t at) -> std::uint64_t {
        return PackedCodes[static_cast<unsigned char>(text[at])]; // 0: no character
    };
    std::uint64_t base = 0;
    for (std::size_t i = 0; i < NameLength; ++i) {
        base = base * PackedBase + (i < dot ? code(i) : 0);
    }
    std::uint64_t extension = 0;
    for (std::size_t e = 0; e < ExtensionLength; ++e) {
        const std::size_t at = dot + 1 + e;
        extension = extension * PackedBase + (at < text.size() ? code(at) : 0);
    }
    const std::uint64_t packed = base * PackedBase * PackedBase * PackedBase + extension;
    assert(unpackShortName(packed) == name); // only 8.3 names and aliases come here
    return packed;
}

ShortName unpackShortName(std::uint64_t packed) {
    std::array<char, NameLength + ExtensionLength> positions{};
    for (std::size_t i = positions.size(); i-- > 0;) {
        const std::uint64_t code = packed % PackedBase;
        packed /= PackedBase;
        positions[i] = code == 0 ? '\0' : PackedAlphabet[code - 1];
    }
    ShortName name;
    for (std::size_t i = 0; i < NameLength && positions[i] != '\0'; ++i) {
        append(name, positions[i]);
    }
    for (std::size_t i = NameLength; i < positions.size() && positions[i] != '\0'; ++i) {
        if (i == NameLength) {
            append(name, '.');
        }
        append(name, positions[i]);
    }
    name.bytes[name.length] = '\0';
    return name;
}

bool isShortNameCharacter(unsigned char c) {
    return (CharacterClasses[c] & InShortNames) != 0;
}

std::optional<ShortName> validShortName(std::string_view hostName) {
    // One pass over the name: most host names are tested once each, when read.
    if (hostName.empty() || hostName.size() > NameLength + 1 + ExtensionLength) {
        return std::nullopt;
    }
    ShortName name;
    std::size_t dot = std::string_view::npos;
    for (char c : hostName) {
        if (c == '.') {
            if (dot != std::string_view::npos) {
                return std::nullopt; // several dots
            }
            dot = name.length;
        } else if (!isShortNameCharacter(static_cast<unsigned char>(upperAscii(c)))) {
            return std::nullopt;
        }
        append(name, upperAscii(c));
    }
    const std::size_t baseLength = dot == std::string_view::npos ? hostName.size() : dot;
    const std::size_t extensionLength =
        dot == std::string_view::npos ? 0 : hostName.size() - dot - 1;
    if (baseLength == 0 || baseLength > NameLength || extensionLength > ExtensionLength) {
        return std::nullopt;
    }
    if (dot != std::string_view::npos && extensionLength == 0) {
        return std::nullopt; // "NAME." is a long name on this host
    }
    return name;
}

bool isUpperShortName(std::string_view hostName) {
    const auto name = validShortName(hostName);
    return name && name->view() == hostName;
}

ShortName aliasFor(std::string_view hostName, std::uint32_t salt) {
    const std::size_t lastDot = hostName.rfind('.');
    const bool hasExtension = lastDot != std::string_view::npos && lastDot != 0;
    const std::string_view base = hasExtension ? hostName.substr(0, lastDot) : hostName;
    const std::string_view extension =
        hasExtension ? hostName.substr(lastDot + 1) : std::string_view{};

    const std::size_t prefixLength =
        AliasPrefixLength - std::min<std::size_t>(AliasPrefixLength, salt / SaltsPerPrefixLength);
    ShortName alias;
    for (char c : base) {
        if (alias.length == prefixLength) {
            break;
        }
        const char upper = upperAscii(c);
        if (isAliasCharacter(static_cast<unsigned char>(upper))) {
            append(alias, upper);
        }
    }
    append(alias, '~');
    const std::size_t hashLength = std::max(MinimumHashLength, NameLength - alias.length);
    std::uint64_t h = hashBytes(hostName, salt);
    for (std::size_t i = 0; i < hashLength; ++i) {
        append(alias, HashDigits[h & 31U]);
        h >>= 5;
    }
    std::size_t extensionLength = 0;
    for (char c : extension) {
        if (extensionLength == ExtensionLength) {
            break;
        }
        const char upper = upperAscii(c);
        if (!isAliasCharacter(static_cast<unsigned char>(upper))) {
            continue;
        }
        if (extensionLength == 0) {
            append(alias, '.');
        }
        append(alias, upper);
        ++extensionLength;
    }
    alias.bytes[alias.length] = '\0';
    return alias;
}

FirstChoice firstChoiceOf(std::string_view hostName) {
    FirstChoice choice;
    if (const auto name = validShortName(hostName)) {
        choice.name = *name;
        choice.form = name->view() == hostName ? NameForm::Itself : NameForm::UpperCased;
    } else {
        choice.name = aliasFor(hostName, 0);
        choice.form = NameForm::Alias;
    }
    choice.hash = hashShortName(choice.name);
    return choice;
}

std::optional<ShortName> shortNameKey(std::string_view typed) {
    if (typed.size() > 1 && typed.back() == '.' && typed.find('.') == typed.size() - 1) {
        typed.remove_suffix(1);
    }
    return validShortName(typed);
}

bool hasWildcard(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c == '*' || c == '?'; });
}

WildcardPattern compileWildcard(std::string_view pattern) {
    WildcardPattern compiled;
    compiled.positions.fill(' ');
    const std::size_t dot = pattern.find('.');
    const std::string_view base = pattern.substr(0, dot);
    std::string_view extension =
        dot == std::string_view::npos ? std::string_view{} : pattern.substr(dot + 1);
    if (dot == std::string_view::npos && hasWildcard(pattern)) {
        extension = "*";
    }
    const auto fill = [&](std::string_view part, std::size_t first, std::size_t count) {
        for (std::size_t i = 0; i < count && i < part.size(); ++i) {
            const char c = upperAscii(part[i]);
            if (c == '*') {
                std::fill_n(compiled.positions.begin() + static_cast<std::ptrdiff_t>(first + i),
                            count - i, '?');
                return;
            }
            compiled.positions[first + i] = c;
        }
    };
    fill(base, 0, NameLength);
    fill(extension, NameLength, ExtensionLength);
    return compiled;
}

bool matchesWildcard(const WildcardPattern &pattern, const ShortName &name) {
    // Position by position: the base is what precedes the first dot, the extension what
    // follows it, each cut to its part and padded with blanks. A pattern that fixes the
    // start of the base ("PROJ*") is compared along the name; one that leaves the base
    // to "?" ("*.C") at its extension first, which tells most names apart.
    const auto fits = [&pattern](std::size_t at, char c) {
        const char p = pattern.positions[at];
        return p == '?' || p == c;
    };
    const std::string_view text = name.view();
    const auto extensionFits = [&](std::size_t dot) {
        for (std::size_t e = 0; e < ExtensionLength; ++e) {
            const std::size_t from = dot + 1 + e;
            if (!fits(NameLength + e, from < text.size() ? text[from] : ' ')) {
                return false;
            }
        }
        return true;
    };
    std::size_t dot = 0;
    if (pattern.positions[0] != '?') {
        for (; dot < text.size() && text[dot] != '.'; ++dot) {
            if (dot < NameLength && !fits(dot, text[dot])) {
                return false;
            }
        }
        for (std::size_t at = dot; at < NameLength; ++at) {
            if (!fits(at, ' ')) {
                return false;
            }
        }
        return extensionFits(dot);
    }
    while (dot < text.size() && text[dot] != '.') {
        ++dot;
    }
    if (!extensionFits(dot)) {
        return false;
    }
    for (std::size_t at = 0; at < NameLength; ++at) {
        if (!fits(at, at < dot ? text[at] : ' ')) {
            return false;
        }
    }
    return true;
}

bool matchesEveryName(const WildcardPattern &pattern) {
    return std::all_of(pattern.positions.begin(), pattern.positions.end(),
                       [](char p) { return p == '?'; });
}

} // namespace platform
