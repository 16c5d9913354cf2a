// The CP437 glyph table and its reverse. The table is fixed; the UTF-8 forms are made
// from it at compile time, the reverse map once on first use.
#include "console/Cp437.hpp"

#include "console/Utf8.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <span>
#include <unordered_map>

namespace console {
namespace {

constexpr std::array<char32_t, 256> Glyphs = {
    // 0x00
    U' ',
    U'\u263A',
    U'\u263B',
    U'\u2665',
    U'\u2666',
    U'\u2663',
    U'\u2660',
    U'\u2022',
    U'\u25D8',
    U'\u25CB',
    U'\u25D9',
    U'\u2642',
    U'\u2640',
    U'\u266A',
    U'\u266B',
    U'\u263C',
    // 0x10
    U'\u25BA',
    U'\u25C4',
    U'\u2195',
    U'\u203C',
    U'\u00B6',
    U'\u00A7',
    U'\u25AC',
    U'\u21A8',
    U'\u2191',
    U'\u2193',
    U'\u2192',
    U'\u2190',
    U'\u221F',
    U'\u2194',
    U'\u25B2',
    U'\u25BC',
    // 0x20-0x7E ASCII
    U' ',
    U'!',
    U'"',
    U'#',
    U'$',
    U'%',
    U'&',
    U'\'',
    U'(',
    U')',
    U'*',
    U'+',
    U',',
    U'-',
    U'.',
    U'/',
    U'0',
    U'1',
    U'2',
    U'3',
    U'4',
    U'5',
    U'6',
    U'7',
    U'8',
    U'9',
    U':',
    U';',
    U'<',
    U'=',
    U'>',
    U'?',
    U'@',
    U'A',
    U'B',
    U'C',
    U'D',
    U'E',
    U'F',
    U'G',
    U'H',
    U'I',
    U'J',
    U'K',
    U'L',
    U'M',
    U'N',
    U'O',
    U'P',
    U'Q',
    U'R',
    U'S',
    U'T',
    U'U',
    U'V',
    U'W',
    U'X',
    U'Y',
    U'Z',
    U'[',
    U'\\',
    U']',
    U'^',
    U'_',
    U'`',
    U'a',
    U'b',
    U'c',
    U'd',
    U'e',
    U'f',
    U'g',
    U'h',
    U'i',
    U'j',
    U'k',
    U'l',
    U'm',
    U'n',
    U'o',
    U'p',
    U'q',
    U'r',
    U's',
    U't',
    U'u',
    U'v',
    U'w',
    U'x',
    U'y',
    U'z',
    U'{',
    U'|',
    U'}',
    U'~',
    U'\u2302',
    // 0x80
    U'\u00C7',
    U'\u00FC',
    U'\u00E9',
    U'\u00E2',
    U'\u00E4',
    U'\u00E0',
    U'\u00E5',
    U'\u00E7',
    U'\u00EA',
    U'\u00EB',
    U'\u00E8',
    U'\u00EF',
    U'\u00EE',
    U'\u00EC',
    U'\u00C4',
    U'\u00C5',
    // 0x90
    U'\u00C9',
    U'\u00E6',
    U'\u00C6',
    U'\u00F4',
    U'\u00F6',
    U'\u00F2',
    U'\u00FB',
    U'\u00F9',
    U'\u00FF',
    U'\u00D6',
    U'\u00DC',
    U'\u00A2',
    U'\u00A3',
    U'\u00A5',
    U'\u20A7',
    U'\u0192',
    // 0xA0
    U'\u00E1',
    U'\u00ED',
    U'\u00F3',
    U'\u00FA',
    U'\u00F1',
    U'\u00D1',
    U'\u00AA',
    U'\u00BA',
    U'\u00BF',
    U'\u2310',
    U'\u00AC',
    U'\u00BD',
    U'\u00BC',
    U'\u00A1',
    U'\u00AB',
    U'\u00BB',
    // 0xB0
    U'\u2591',
    U'\u2592',
    U'\u2593',
    U'\u2502',
    U'\u2524',
    U'\u2561',
    U'\u2562',
    U'\u2556',
    U'\u2555',
    U'\u2563',
    U'\u2551',
    U'\u2557',
    U'\u255D',
    U'\u255C',
    U'\u255B',
    U'\u2510',
    // 0xC0
    U'\u2514',
    U'\u2534',
    U'\u252C',
    U'\u251C',
    U'\u2500',
    U'\u253C',
    U'\u255E',
    U'\u255F',
    U'\u255A',
    U'\u2554',
    U'\u2569',
    U'\u2566',
    U'\u2560',
    U'\u2550',
    U'\u256C',
    U'\u2567',
    // 0xD0
    U'\u2568',
    U'\u2564',
    U'\u2565',
    U'\u2559',
    U'\u2558',
    U'\u2552',
    U'\u2553',
    U'\u256B',
    U'\u256A',
    U'\u2518',
    U'\u250C',
    U'\u2588',
    U'\u2584',
    U'\u258C',
    U'\u2590',
    U'\u2580',
    // 0xE0
    U'\u03B1',
    U'\u00DF',
    U'\u0393',
    U'\u03C0',
    U'\u03A3',
    U'\u03C3',
    U'\u00B5',
    U'\u03C4',
    U'\u03A6',
    U'\u0398',
    U'\u03A9',
    U'\u03B4',
    U'\u221E',
    U'\u03C6',
    U'\u03B5',
    U'\u2229',
    // 0xF0
    U'\u2261',
    U'\u00B1',
    U'\u2265',
    U'\u2264',
    U'\u2320',
    U'\u2321',
    U'\u00F7',
    U'\u2248',
    U'\u00B0',
    U'\u2219',
    U'\u00B7',
    U'\u221A',
    U'\u207F',
    U'\u00B2',
    U'\u25A0',
    U'\u00A0',
};

// A glyph's UTF-8 form: CP437 glyphs all lie below U+10000, so three bytes hold any.
struct Utf8Glyph {
    std::array<char, 3> bytes{};
    std::uint8_t length = 0;

    constexpr std::string_view text() const { return {bytes.data(), length}; }
};

constexpr Utf8Glyph encodeGlyph(char32_t codePoint) {
    Utf8Glyph glyph;
    if (codePoint < 0x80) {
        glyph.bytes[0] = static_cast<char>(codePoint);
        glyph.length = 1;
    } else if (codePoint < 0x800) {
        glyph.bytes[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        glyph.bytes[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        glyph.length = 2;
    } else {
        glyph.bytes[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        glyph.bytes[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        glyph.bytes[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        glyph.length = 3;
    }
    return glyph;
}

// Made at compile time: the catalog printer converts every character it writes, and a
// table behind a first-use guard costs a test per character.
constexpr std::array<Utf8Glyph, 256> Utf8Glyphs = [] {
    std::array<Utf8Glyph, 256> t{};
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i] = encodeGlyph(Glyphs[i]);
    return t;
}();

static_assert(std::all_of(Glyphs.begin(), Glyphs.end(), [](char32_t c) { return c < 0x10000; }));

// Bytes that stand for themselves in UTF-8: the printable ASCII range.
constexpr bool isPlainAscii(std::uint8_t byte) {
    return byte >= 0x20 && byte < 0x7F;
}

// Whether all eight bytes are plain, tested at once: a byte of 0x80 or more shows its
// top bit, 0x7F gets it by adding one, a byte below 0x20 by taking 0x20 away (carries
// between bytes arise only where one of those is already there).
bool allPlainAscii(std::string_view eight) {
    assert(eight.size() == 8);
    std::uint64_t word = 0;
    std::memcpy(&word, eight.data(), sizeof word);
    constexpr std::uint64_t Ones = 0x0101010101010101ULL;
    constexpr std::uint64_t TopBits = 0x8080808080808080ULL;
    return ((word | (word + Ones) | (word - 0x20 * Ones)) & TopBits) == 0;
}

const std::unordered_map<char32_t, std::uint8_t> &reverseGlyphs() {
    static const std::unordered_map<char32_t, std::uint8_t> table = [] {
        std::unordered_map<char32_t, std::uint8_t> t;
        // Later bytes never override earlier ones, so a space answers 0x20, not 0x00.
        for (std::size_t i = 0x20; i < Glyphs.size(); ++i) {
            t.emplace(Glyphs[i], static_cast<std::uint8_t>(i));
        }
        for (std::size_t i = 0x01; i < 0x20; ++i) {
            t.emplace(Glyphs[i], static_cast<std::uint8_t>(i));
        }
        return t;
    }();
    return table;
}

} // namespace

char32_t cp437ToUnicode(std::uint8_t byte) {
    return Glyphs[byte];
}

std::string_view cp437ToUtf8(std::uint8_t byte) {
    return Utf8Glyphs[byte].text();
}

std::optional<std::uint8_t> unicodeToCp437(char32_t codePoint) {
    if (codePoint < 0x80) {
        return static_cast<std::uint8_t>(codePoint);
    }
    const auto &table = reverseGlyphs();
    const auto found = table.find(codePoint);
    if (found == table.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::string utf8ToCp437(std::string_view utf8) {
    std::string out;
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t *>(utf8.data()),
                                              utf8.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::uint8_t lead = bytes[i];
        if (lead < 0x80) {
            out.push_back(static_cast<char>(lead));
            ++i;
            continue;
        }
        const auto sequence = decodeUtf8Sequence(bytes.subspan(i));
        if (!sequence) {
            out.push_back('?');
            ++i;
            continue;
        }
        const auto byte = unicodeToCp437(sequence->codePoint);
        out.push_back(byte ? static_cast<char>(*byte) : '?');
        i += sequence->length;
    }
    return out;
}

std::size_t writeCp437AsUtf8(std::string_view bytes, std::span<char> out) {
    assert(out.size() >= 3 * bytes.size());
    // The plain ASCII runs that make up most catalog text go across in one copy each.
    std::size_t written = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t run = i;
        while (run + 8 <= bytes.size() && allPlainAscii(bytes.substr(run, 8)))
            run += 8;
        while (run < bytes.size() && isPlainAscii(static_cast<std::uint8_t>(bytes[run])))
            ++run;
        if (run > i) {
            const std::string_view plain = bytes.substr(i, run - i);
            std::copy(plain.begin(), plain.end(), out.subspan(written, plain.size()).begin());
            written += plain.size();
            i = run;
            continue;
        }
        const Utf8Glyph &glyph = Utf8Glyphs[static_cast<std::uint8_t>(bytes[i])];
        std::copy_n(glyph.bytes.begin(), glyph.length, out.subspan(written, glyph.length).begin());
        written += glyph.length;
        ++i;
    }
    return written;
}

void appendCp437AsUtf8(std::string &out, std::string_view bytes) {
    // Room for the longest form first, then cut to what was written.
    const std::size_t start = out.size();
    out.resize(start + 3 * bytes.size());
    out.resize(start + writeCp437AsUtf8(bytes, std::span<char>(out).subspan(start)));
}

std::string cp437StringToUtf8(std::string_view bytes) {
    std::string out;
    appendCp437AsUtf8(out, bytes);
    return out;
}

} // namespace console
