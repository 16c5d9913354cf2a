// UTF-8 as the host's text files hold it. Korvex's own text is CP437 bytes; where a
// file's bytes form a well-formed UTF-8 sequence (2 to 4 bytes, no overlong form, no
// surrogate, nothing above U+10FFFF) the viewer, the matcher and the catalog's real
// names may take it as one character. Every other byte stays a single byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace console {

struct Utf8Sequence {
    char32_t codePoint = 0;
    std::uint8_t length = 0; // 2 to 4
};

// Whether a byte can only continue a sequence (10xxxxxx), never begin one.
constexpr bool isUtf8Continuation(std::uint8_t byte) {
    return (byte & 0xC0u) == 0x80u;
}

// The length of the sequence a lead byte would begin (2 to 4), 0 for a byte that begins
// none. Whether the bytes after it complete the sequence is decodeUtf8Sequence's answer.
constexpr std::size_t utf8SequenceLength(std::uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// The well-formed multi-byte sequence that starts `bytes`, or nothing: an ASCII byte, a
// continuation byte, a malformed or a truncated sequence (one whose end lies beyond
// `bytes`) all answer nothing, and the caller takes the first byte on its own.
std::optional<Utf8Sequence> decodeUtf8Sequence(std::span<const std::uint8_t> bytes);

// The UTF-8 bytes of a code point (1 to 4 bytes); the caller passes a valid one.
std::string encodeUtf8(char32_t codePoint);

// The CP437 byte that shows a character taken from UTF-8 text: its glyph's byte where
// CP437 has the character, else 0xFE (the small square).
std::uint8_t cp437GlyphOf(char32_t codePoint);

} // namespace console
