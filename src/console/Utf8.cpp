// Strict UTF-8 decoding; see Utf8.hpp.
#include "console/Utf8.hpp"

#include "console/Cp437.hpp"

#include <array>

namespace console {

namespace {

constexpr std::uint8_t SmallSquare = 0xFE;
// Every glyph of CP437 has a code point below this one.
constexpr char32_t GlyphCodePoints = 0x2680;

} // namespace

std::optional<Utf8Sequence> decodeUtf8Sequence(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        return std::nullopt;
    }
    const std::uint8_t lead = bytes[0];
    std::size_t length = 0;
    char32_t codePoint = 0;
    // The lowest code point that needs this many bytes; a smaller result is an overlong form. E0
    // 82 A9 decodes to 0xA9, below 0x800, and is refused by the range check.
    char32_t smallest = 0;
    // The range starts at C2 because C0 and C1 could only begin overlong forms of ASCII
    // characters.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1Fu;
        smallest = 0x80;
    } else if ((lead & 0xF0u) == 0xE0u) {
        length = 3;
        codePoint = lead & 0x0Fu;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07u;
        smallest = 0x10000;
    } else {
        return std::nullopt;
    }
    if (bytes.size() < length) {
        return std::nullopt;
    }
    // Each continuation byte adds six bits at the low end: E2 82 AC gives 0x2, then 0x82, then
    // 0x20AC.
    for (std::size_t k = 1; k < length; ++k) {
        if (!isUtf8Continuation(bytes[k])) {
            return std::nullopt;
        }
        codePoint = (codePoint << 6) | (bytes[k] & 0x3Fu);
    }
    // The lead byte alone does not rule these out: F4 90 80 80 adds up to 0x110000, and ED A0 80
    // to the surrogate 0xD800.
    if (codePoint < smallest || codePoint > 0x10FFFF ||
        (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        return std::nullopt;
    }
    return Utf8Sequence{codePoint, static_cast<std::uint8_t>(length)};
}

std::string encodeUtf8(char32_t codePoint) {
    std::string out;
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        // The top four bits go into the lead byte and six into each byte after it, so 0x20AC
        // becomes E2 82 AC. Nothing here refuses a surrogate.
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
    return out;
}

std::uint8_t cp437GlyphOf(char32_t codePoint) {
    // The viewer asks this for every character it draws: a direct table, built once from
    // the reverse map, answers it without a hash lookup.
    static const std::array<std::uint8_t, GlyphCodePoints> glyphs = [] {
        std::array<std::uint8_t, GlyphCodePoints> t{};
        for (char32_t c = 0; c < GlyphCodePoints; ++c)
            t[c] = unicodeToCp437(c).value_or(SmallSquare);
        return t;
    }();
    // Must come before the lookup, since the array has no entry at or above this limit.
    if (codePoint >= GlyphCodePoints)
        return SmallSquare;
    return glyphs[codePoint];
}

} // namespace console
