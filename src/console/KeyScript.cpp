// The key script parser. Tokens are read left to right; a quoted text runs to the next
// quote on the same line and may be followed by *N like any other token.
#include "console/KeyScript.hpp"

#include "console/Cp437.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <optional>
#include <utility>

namespace console {

namespace {

// Turns the text of a key script into a flat list of steps: keys, snaps, waits and idles. The
// parser walks the text once with a position and a line counter. Each token is either a quoted
// text, which becomes one key per CP437 byte, or a word looked up by name or read as
// key:character:scan, and a repeat count may follow directly. The first error ends the parse with
// a message naming the line; the steps gathered before it stay in the result.
struct NamedKey {
    std::string_view name;
    KeyCode key;
};

// Names match exactly, case included. The array size must equal the number of entries: a larger
// one would add entries with an empty name, and the empty word in front of a bare *3 would match
// them. Quote is needed because a quoted text cannot contain its own delimiter.
constexpr std::array<NamedKey, 33> NamedKeys = {{
    {"Enter", {Char::Enter, 0x1C}},
    {"Esc", {Char::Escape, 0x01}},
    {"Tab", {Char::Tab, Scan::Tab}},
    {"S-Tab", {0, Scan::Tab}},
    {"BS", {Char::Backspace, 0x0E}},
    {"Space", {Char::Space, 0x39}},
    {"C-T", {Char::CtrlT, 0x14}},
    {"Quote", {'"', 0x28}},
    {"F1", {0, Scan::F1}},
    {"F2", {0, Scan::F2}},
    {"F3", {0, Scan::F3}},
    {"F4", {0, Scan::F4}},
    {"F5", {0, Scan::F5}},
    {"F6", {0, Scan::F6}},
    {"F7", {0, Scan::F7}},
    {"F8", {0, Scan::F8}},
    {"F9", {0, Scan::F9}},
    {"F10", {0, Scan::F10}},
    {"C-F7", {0, Scan::CtrlF7}},
    {"A-F5", {0, Scan::AltF5}},
    {"A-P", {0, Scan::AltP}},
    {"Up", {0, Scan::Up}},
    {"Down", {0, Scan::Down}},
    {"Left", {0, Scan::Left}},
    {"Right", {0, Scan::Right}},
    {"Home", {0, Scan::Home}},
    {"End", {0, Scan::End}},
    {"PgUp", {0, Scan::PageUp}},
    {"PgDn", {0, Scan::PageDown}},
    {"Ins", {0, Scan::Insert}},
    {"Del", {0, Scan::Delete}},
    {"C-Left", {0, Scan::CtrlLeft}},
    {"C-Right", {0, Scan::CtrlRight}},
}};

// Scan bytes of the US layout, by the unshifted and shifted characters of each key.
constexpr std::array<std::pair<std::string_view, std::uint8_t>, 47> ScanRows = {{
    {"1!", 0x02},  {"2@", 0x03}, {"3#", 0x04}, {"4$", 0x05}, {"5%", 0x06},  {"6^", 0x07},
    {"7&", 0x08},  {"8*", 0x09}, {"9(", 0x0A}, {"0)", 0x0B}, {"-_", 0x0C},  {"=+", 0x0D},
    {"qQ", 0x10},  {"wW", 0x11}, {"eE", 0x12}, {"rR", 0x13}, {"tT", 0x14},  {"yY", 0x15},
    {"uU", 0x16},  {"iI", 0x17}, {"oO", 0x18}, {"pP", 0x19}, {"[{", 0x1A},  {"]}", 0x1B},
    {"aA", 0x1E},  {"sS", 0x1F}, {"dD", 0x20}, {"fF", 0x21}, {"gG", 0x22},  {"hH", 0x23},
    {"jJ", 0x24},  {"kK", 0x25}, {"lL", 0x26}, {";:", 0x27}, {"'\"", 0x28}, {"`~", 0x29},
    {"\\|", 0x2B}, {"zZ", 0x2C}, {"xX", 0x2D}, {"cC", 0x2E}, {"vV", 0x2F},  {"bB", 0x30},
    {"nN", 0x31},  {"mM", 0x32}, {",<", 0x33}, {".>", 0x34}, {"/?", 0x35},
}};

// Bounds what one short token can add to the step list: *100000 is accepted, *100001 is an error.
constexpr int MaxRepeat = 100000;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Takes one or two hex digits without a prefix, so the value is at most 255 and the callers' casts
// to a byte lose nothing: 1C gives 28, while 0x1C is refused for its length.
std::optional<int> parseHexByte(std::string_view digits) {
    if (digits.empty() || digits.size() > 2)
        return std::nullopt;
    // from_chars takes a sign, and "-1" is no byte.
    if (!std::all_of(digits.begin(), digits.end(),
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }))
        return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (ec != std::errc{} || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

// One token without its repeat: the steps it stands for, or nothing when unknown.
std::optional<std::vector<ScriptStep>> stepsOfWord(std::string_view word) {
    if (word == "snap")
        return std::vector<ScriptStep>{{ScriptStepKind::Snap, {}}};
    if (word == "wait")
        return std::vector<ScriptStep>{{ScriptStepKind::Wait, {}}};
    if (word == "idle")
        return std::vector<ScriptStep>{{ScriptStepKind::Idle, {}}};
    for (const auto &named : NamedKeys) {
        if (named.name == word)
            return std::vector<ScriptStep>{{ScriptStepKind::Key, named.key}};
    }
    constexpr std::string_view KeyPrefix = "key:";
    if (word.starts_with(KeyPrefix)) {
        const std::string_view rest = word.substr(KeyPrefix.size());
        const std::size_t colon = rest.find(':');
        if (colon == std::string_view::npos)
            return std::nullopt;
        // For key:0D:1C the rest is 0D:1C, which gives character 13 and scan 28. The scan part
        // runs to the end of the word, so a third colon makes it fail as hex.
        const auto character = parseHexByte(rest.substr(0, colon));
        const auto scan = parseHexByte(rest.substr(colon + 1));
        if (!character || !scan)
            return std::nullopt;
        return std::vector<ScriptStep>{
            {ScriptStepKind::Key,
             KeyCode{static_cast<std::uint8_t>(*character), static_cast<std::uint8_t>(*scan)}}};
    }
    return std::nullopt;
}

std::vector<ScriptStep> stepsOfText(std::string_view utf8) {
    std::vector<ScriptStep> steps;
    for (const char c : utf8ToCp437(utf8))
        steps.push_back({ScriptStepKind::Key, keyForCharacter(static_cast<std::uint8_t>(c))});
    return steps;
}

// Line numbers stay right because no token spans a line: words end at white space and a quoted
// text must close on its line, so only skipBlanksAndComments has newlines to count. The script
// text is held as a view and must outlive the parser.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    ParsedKeyScript run() {
        ParsedKeyScript out;
        while (skipBlanksAndComments()) {
            const std::size_t tokenLine = line_;
            std::vector<ScriptStep> steps;
            std::string shown;
            if (text_[pos_] == '"') {
                const std::size_t close = text_.find('"', pos_ + 1);
                const std::size_t lineEnd = text_.find('\n', pos_ + 1);
                // A missing newline gives npos, the largest value, so a text on the last line
                // passes the second test. A quote found beyond the newline belongs to a later line
                // and does not close this text.
                if (close == std::string_view::npos || close > lineEnd) {
                    out.error = failure(tokenLine, "a text has no closing quote on its line");
                    return out;
                }
                steps = stepsOfText(text_.substr(pos_ + 1, close - pos_ - 1));
                shown = std::string(text_.substr(pos_, close + 1 - pos_));
                pos_ = close + 1;
            } else {
                const std::string_view word = takeWord();
                const std::size_t star = word.find('*');
                const std::string_view base = word.substr(0, star);
                const auto found = stepsOfWord(base);
                if (!found) {
                    out.error = failure(tokenLine, "unknown token '" + std::string(base) + "'");
                    return out;
                }
                steps = *found;
                shown = std::string(base);
                // Goes back to the star, so that words and quoted texts share the repeat code
                // below. For Down*3 the word has 6 characters and the star is at 4, so the
                // position moves back by 2.
                pos_ -= star == std::string_view::npos ? 0 : word.size() - star;
            }
            int repeat = 1;
            if (pos_ < text_.size() && text_[pos_] == '*') {
                ++pos_;
                const std::string_view count = takeWord();
                const auto [end, ec] =
                    std::from_chars(count.data(), count.data() + count.size(), repeat);
                // The whole count must be used up, so 3x is refused, as are 0, negative numbers
                // and values too large for an int.
                if (count.empty() || ec != std::errc{} || end != count.data() + count.size() ||
                    repeat < 1 || repeat > MaxRepeat) {
                    out.error = failure(tokenLine, "bad repeat count '" + std::string(count) +
                                                       "' after " + shown);
                    return out;
                }
            } else if (pos_ < text_.size() && !isSpace(text_[pos_]) && text_[pos_] != '#') {
                // Reached after a quoted text with something stuck to it, as in "ab"Enter; a word
                // has already run up to white space, a comment or its star.
                out.error = failure(tokenLine, "unexpected '" + std::string(1, text_[pos_]) +
                                                   "' after " + shown);
                return out;
            }
            // The whole sequence is repeated, not each key: "ab"*2 gives a, b, a, b.
            for (int i = 0; i < repeat; ++i)
                out.steps.insert(out.steps.end(), steps.begin(), steps.end());
        }
        return out;
    }

private:
    static std::string failure(std::size_t line, const std::string &what) {
        return "key script line " + std::to_string(line) + ": " + what;
    }

    // Moves to the next token; false at the end of the text.
    bool skipBlanksAndComments() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (isSpace(c)) {
                ++pos_;
            } else if (c == '#') {
                const std::size_t end = text_.find('\n', pos_);
                // Stops on the newline, not behind it, so that the next round counts the line.
                pos_ = end == std::string_view::npos ? text_.size() : end;
            } else {
                return true;
            }
        }
        return false;
    }

    // Up to white space or a comment.
    std::string_view takeWord() {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !isSpace(text_[pos_]) && text_[pos_] != '#')
            ++pos_;
        return text_.substr(start, pos_ - start);
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t line_ = 1;
};

} // namespace

// The keys in the switch are not in the scan table and need their own codes. Both characters of a
// table row share a scan byte: a and A give 0x1E.
KeyCode keyForCharacter(std::uint8_t character) {
    switch (character) {
    case Char::Enter:
        return KeyCode{Char::Enter, 0x1C};
    case Char::Escape:
        return KeyCode{Char::Escape, 0x01};
    case Char::Tab:
        return KeyCode{Char::Tab, Scan::Tab};
    case Char::Backspace:
        return KeyCode{Char::Backspace, 0x0E};
    case Char::Space:
        return KeyCode{Char::Space, 0x39};
    }
    for (const auto &[characters, scan] : ScanRows) {
        if (characters.find(static_cast<char>(character)) != std::string_view::npos)
            return KeyCode{character, scan};
    }
    // Characters without a row, such as those from 0x80 up, keep their byte and get scan 0.
    return KeyCode{character, 0};
}

ParsedKeyScript parseKeyScript(std::string_view text) {
    return Parser(text).run();
}

} // namespace console
