// The glyphs of the PC character set. Korvex keeps CP437 bytes in its screen cells;
// only where cells leave the program (terminal, screen dumps) or keys enter it from
// text (key scripts, terminal input) are they turned into or out of Unicode. The
// control range 0x01-0x1F and 0x7F show their display glyphs, as the Linux console
// shows them; 0x00 is a blank and 0xFF a no-break space.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace console {

// The Unicode code point shown for a CP437 byte.
char32_t cp437ToUnicode(std::uint8_t byte);

// The UTF-8 of the glyph shown for a CP437 byte (1 to 3 bytes).
std::string_view cp437ToUtf8(std::uint8_t byte);

// The CP437 byte whose glyph is this code point. ASCII 0x20-0x7E maps to itself; a
// plain space also answers for 0x00. Code points 0x01-0x1F map to themselves too, so
// that control characters typed on a terminal keep their meaning.
std::optional<std::uint8_t> unicodeToCp437(char32_t codePoint);

// Decodes UTF-8 text to CP437 bytes; a code point with no CP437 glyph (or a
// malformed sequence) becomes '?'.
std::string utf8ToCp437(std::string_view utf8);

// Encodes CP437 bytes as UTF-8 glyphs.
std::string cp437StringToUtf8(std::string_view bytes);
// The same, appended to `out`.
void appendCp437AsUtf8(std::string &out, std::string_view bytes);
// The same, into `out`, which has room for three bytes per CP437 byte; answers how many
// bytes were written.
std::size_t writeCp437AsUtf8(std::string_view bytes, std::span<char> out);

} // namespace console
