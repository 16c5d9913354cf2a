// Key decoding for the terminal backend. The PC's codes for keys with Shift, Ctrl and
// Alt follow the enhanced keyboard's BIOS, so every key a terminal can name arrives as
// the pair a DOS program would have read.
#include "console/TerminalKeys.hpp"

#include "console/Cp437.hpp"

#include <array>

namespace console {
namespace {

constexpr KeyCode scanKey(std::uint8_t scan) {
    return KeyCode{0, scan};
}
constexpr KeyCode charKey(std::uint8_t character) {
    return KeyCode{character, 0};
}

constexpr KeyCode EnterKey{Char::Enter, 0};
constexpr KeyCode EscapeKey{Char::Escape, 0};
constexpr KeyCode BackspaceKey{Char::Backspace, 0};
constexpr KeyCode TabKey{Char::Tab, Scan::Tab};
constexpr KeyCode ShiftTabKey{0, Scan::Tab};

constexpr std::uint8_t CharDelete = 127;
constexpr char EscapeByte = '\x1b';

// Modifiers as xterm numbers them in its sequences: 1 + (Shift 1, Alt 2, Ctrl 4).
enum class Modifier { None, Shift, Alt, Ctrl };

struct FunctionKeyCodes {
    std::uint8_t plain, shift, ctrl, alt;
};
// F1 to F12.
constexpr std::array<FunctionKeyCodes, 12> FunctionKeys{{
    {0x3B, 0x54, 0x5E, 0x68},
    {0x3C, 0x55, 0x5F, 0x69},
    {0x3D, 0x56, 0x60, 0x6A},
    {0x3E, 0x57, 0x61, 0x6B},
    {0x3F, 0x58, 0x62, 0x6C},
    {0x40, 0x59, 0x63, 0x6D},
    {0x41, 0x5A, 0x64, 0x6E},
    {0x42, 0x5B, 0x65, 0x6F},
    {0x43, 0x5C, 0x66, 0x70},
    {0x44, 0x5D, 0x67, 0x71},
    {0x85, 0x87, 0x89, 0x8B},
    {0x86, 0x88, 0x8A, 0x8C},
}};

struct CursorKeyCodes {
    std::string_view capability; // the terminfo name without its modifier digit
    std::string_view xtermFinal; // "A" for CSI 1;m A, or "3~" for CSI 3;m ~
    std::uint8_t plain, ctrl, alt;
};
constexpr std::array<CursorKeyCodes, 10> CursorKeys{{
    {"kUP", "A", Scan::Up, 0x8D, 0x98},
    {"kDN", "B", Scan::Down, 0x91, 0xA0},
    {"kRIT", "C", Scan::Right, Scan::CtrlRight, 0x9D},
    {"kLFT", "D", Scan::Left, Scan::CtrlLeft, 0x9B},
    {"kHOM", "H", Scan::Home, 0x77, 0x97},
    {"kEND", "F", Scan::End, 0x75, 0x9F},
    {"kIC", "2~", Scan::Insert, 0x92, 0xA2},
    {"kDC", "3~", Scan::Delete, 0x93, 0xA3},
    {"kPRV", "5~", Scan::PageUp, 0x84, 0x99},
    {"kNXT", "6~", Scan::PageDown, 0x76, 0xA1},
}};

std::uint8_t cursorCode(const CursorKeyCodes &k, Modifier m) {
    switch (m) {
    case Modifier::None:
    case Modifier::Shift:
        return k.plain; // Shift with a cursor key is the cursor key on the PC
    case Modifier::Alt:
        return k.alt;
    case Modifier::Ctrl:
        return k.ctrl;
    }
    return k.plain;
}

std::uint8_t functionCode(const FunctionKeyCodes &k, Modifier m) {
    switch (m) {
    case Modifier::None:
        return k.plain;
    case Modifier::Shift:
        return k.shift;
    case Modifier::Alt:
        return k.alt;
    case Modifier::Ctrl:
        return k.ctrl;
    }
    return k.plain;
}

// xterm's modifier parameter for each modifier; Ctrl+Shift counts as Ctrl and
// Alt+Shift as Alt, as the PC reports them.
struct ModifierParameter {
    int parameter;
    Modifier modifier;
};
constexpr std::array<ModifierParameter, 5> ModifierParameters{{
    {2, Modifier::Shift},
    {3, Modifier::Alt},
    {4, Modifier::Alt},
    {5, Modifier::Ctrl},
    {6, Modifier::Ctrl},
}};

// Letters with Alt, A to Z.
constexpr std::array<std::uint8_t, 26> AltLetterScans{
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

std::vector<CapabilityKey> buildCapabilities() {
    std::vector<CapabilityKey> caps;
    auto add = [&caps](std::string name, KeyCode key) { caps.push_back({std::move(name), key}); };
    // Function keys in the xterm numbering: 1-12 plain, 13-24 Shift, 25-36 Ctrl,
    // 37-48 Ctrl+Shift, 49-60 Alt.
    for (std::size_t i = 0; i < FunctionKeys.size(); ++i) {
        const auto &k = FunctionKeys[i];
        const auto n = i + 1;
        add("kf" + std::to_string(n), scanKey(k.plain));
        add("kf" + std::to_string(n + 12), scanKey(k.shift));
        add("kf" + std::to_string(n + 24), scanKey(k.ctrl));
        add("kf" + std::to_string(n + 36), scanKey(k.ctrl));
        add("kf" + std::to_string(n + 48), scanKey(k.alt));
    }
    add("khome", scanKey(Scan::Home));
    add("kcuu1", scanKey(Scan::Up));
    add("kpp", scanKey(Scan::PageUp));
    add("kcub1", scanKey(Scan::Left));
    add("kcuf1", scanKey(Scan::Right));
    add("kend", scanKey(Scan::End));
    add("kcud1", scanKey(Scan::Down));
    add("knp", scanKey(Scan::PageDown));
    add("kich1", scanKey(Scan::Insert));
    add("kdch1", scanKey(Scan::Delete));
    // The keypad's corners, and the Find and Select keys that stand where Home and End
    // are on a VT220 keyboard.
    add("ka1", scanKey(Scan::Home));
    add("ka3", scanKey(Scan::PageUp));
    add("kc1", scanKey(Scan::End));
    add("kc3", scanKey(Scan::PageDown));
    add("kfnd", scanKey(Scan::Home));
    add("kslt", scanKey(Scan::End));
    add("kcbt", ShiftTabKey);
    add("kent", EnterKey);
    add("kbs", BackspaceKey);
    // Shifted cursor keys with their standard names.
    add("kri", scanKey(Scan::Up));
    add("kind", scanKey(Scan::Down));
    add("kLFT", scanKey(Scan::Left));
    add("kRIT", scanKey(Scan::Right));
    add("kHOM", scanKey(Scan::Home));
    add("kEND", scanKey(Scan::End));
    add("kPRV", scanKey(Scan::PageUp));
    add("kNXT", scanKey(Scan::PageDown));
    add("kIC", scanKey(Scan::Insert));
    add("kDC", scanKey(Scan::Delete));
    // Modified cursor keys with the extended names (kLFT5 is Ctrl-Left).
    for (const auto &k : CursorKeys) {
        for (const auto &m : ModifierParameters) {
            add(std::string(k.capability) + std::to_string(m.parameter),
                scanKey(cursorCode(k, m.modifier)));
        }
    }
    return caps;
}

std::vector<SequenceKey> buildXtermSequences() {
    std::vector<SequenceKey> seqs;
    const std::string csi = "\x1b[";
    const std::string ss3 = "\x1bO";
    auto add = [&seqs](std::string s, KeyCode key) { seqs.push_back({std::move(s), key}); };
    // F1-F4 are SS3 P-S plain and CSI 1;m P-S modified; F5-F12 are CSI n~ and CSI n;m~.
    constexpr std::array<int, 8> tildeNumbers{15, 17, 18, 19, 20, 21, 23, 24};
    for (std::size_t i = 0; i < FunctionKeys.size(); ++i) {
        const auto &k = FunctionKeys[i];
        if (i < 4) {
            const char final = static_cast<char>('P' + i);
            add(ss3 + final, scanKey(k.plain));
            add(csi + final, scanKey(k.plain));
            add(csi + std::to_string(11 + i) + "~", scanKey(k.plain));     // rxvt, older xterm
            add(csi + "[" + static_cast<char>('A' + i), scanKey(k.plain)); // Linux console
            for (const auto &m : ModifierParameters) {
                add(csi + "1;" + std::to_string(m.parameter) + final,
                    scanKey(functionCode(k, m.modifier)));
            }
            continue;
        }
        const auto number = std::to_string(tildeNumbers[i - 4]);
        add(csi + number + "~", scanKey(k.plain));
        for (const auto &m : ModifierParameters) {
            add(csi + number + ";" + std::to_string(m.parameter) + "~",
                scanKey(functionCode(k, m.modifier)));
        }
    }
    add(csi + "[E", scanKey(FunctionKeys[4].plain)); // Linux console F5
    for (const auto &k : CursorKeys) {
        const std::string_view final = k.xtermFinal;
        const bool tilde = final.size() == 2;
        const auto plain = scanKey(k.plain);
        if (tilde) {
            add(csi + std::string(final), plain);
        } else {
            add(csi + std::string(final), plain);
            add(ss3 + std::string(final), plain);
        }
        for (const auto &m : ModifierParameters) {
            const auto key = scanKey(cursorCode(k, m.modifier));
            const auto parameter = std::to_string(m.parameter);
            if (tilde) {
                add(csi + std::string(final.substr(0, 1)) + ";" + parameter + "~", key);
            } else {
                add(csi + "1;" + parameter + std::string(final), key);
            }
        }
    }
    // Home and End as VT220 and rxvt number them.
    add(csi + "1~", scanKey(Scan::Home));
    add(csi + "4~", scanKey(Scan::End));
    add(csi + "7~", scanKey(Scan::Home));
    add(csi + "8~", scanKey(Scan::End));
    add(csi + "Z", ShiftTabKey);
    // The numeric keypad in application mode, which curses switches on. A terminal
    // sends these only with Num Lock off (with it on, plain digits), so the digits are
    // the cursor keys printed on them; the operators are what they say on any PC.
    add(ss3 + "M", EnterKey);
    add(ss3 + "w", scanKey(Scan::Home));
    add(ss3 + "x", scanKey(Scan::Up));
    add(ss3 + "y", scanKey(Scan::PageUp));
    add(ss3 + "t", scanKey(Scan::Left));
    add(ss3 + "v", scanKey(Scan::Right));
    add(ss3 + "q", scanKey(Scan::End));
    add(ss3 + "r", scanKey(Scan::Down));
    add(ss3 + "s", scanKey(Scan::PageDown));
    add(ss3 + "p", scanKey(Scan::Insert));
    add(ss3 + "n", scanKey(Scan::Delete));
    add(ss3 + "k", KeyCode{'+', 0x4E});
    add(ss3 + "m", KeyCode{'-', 0x4A});
    add(ss3 + "j", KeyCode{'*', 0x37});
    add(ss3 + "o", KeyCode{'/', 0x35});
    return seqs;
}

// Swallows the rest of a CSI sequence: parameter and intermediate bytes, then the final
// byte. Anything that does not arrive at once ends it too.
void swallowControlSequence(FollowingInput &more) {
    for (;;) {
        const auto unit = more.following();
        if (!unit) {
            return;
        }
        if (unit->kind != InputKind::Character) {
            more.putBack(*unit);
            return;
        }
        if (unit->value >= 0x40 && unit->value <= 0x7E) {
            return;
        }
        if (unit->value < 0x20 || unit->value > 0x3F) {
            return;
        }
    }
}

DecodedInput keyOf(KeyCode key) {
    return DecodedInput{DecodedKind::Key, key};
}
constexpr DecodedInput Nothing{DecodedKind::Nothing, {}};

DecodedInput decodeCharacter(int codePoint) {
    switch (codePoint) {
    case '\n':
    case '\r':
        return keyOf(EnterKey);
    case '\b':
    case CharDelete:
        return keyOf(BackspaceKey);
    case '\t':
        return keyOf(TabKey);
    case EscapeByte:
        return keyOf(EscapeKey);
    case 0:
        return Nothing; // Ctrl-Space: no key of Korvex's
    default:
        break;
    }
    if (codePoint > 0 && codePoint < 0x7F) {
        return keyOf(charKey(static_cast<std::uint8_t>(codePoint)));
    }
    const auto typed = unicodeToCp437(static_cast<char32_t>(codePoint));
    if (!typed || *typed < 0x80) {
        return Nothing; // the code page has no such character
    }
    return keyOf(charKey(*typed));
}

DecodedInput decodeSingle(InputUnit unit, const CursesKeyMap &map) {
    if (unit.kind == InputKind::Character) {
        return decodeCharacter(unit.value);
    }
    const auto found = map.keys.find(unit.value);
    if (found == map.keys.end()) {
        return Nothing;
    }
    switch (found->second.role) {
    case CursesKeyRole::Key:
        return keyOf(found->second.key);
    case CursesKeyRole::Resize:
        return DecodedInput{DecodedKind::Resize, {}};
    }
    return Nothing;
}

// The character byte that arrives at once after Escape [ or Escape O. A key of curses'
// own there is handed back, and nothing at all means the pair was Alt with that letter.
std::optional<InputUnit> sequenceByte(FollowingInput &more) {
    const auto first = more.following();
    if (first && first->kind == InputKind::Character) {
        return first;
    }
    if (first) {
        more.putBack(*first);
    }
    return std::nullopt;
}

// Escape has been read; `next` arrived at once after it.
DecodedInput decodeAfterEscape(InputUnit next, FollowingInput &more, const CursesKeyMap &map) {
    if (next.kind == InputKind::Character) {
        switch (next.value) {
        case EscapeByte: {
            // Escape Escape is Escape; Escape Escape [ ... is Alt with an unknown
            // sequence, swallowed with its Escapes.
            const auto third = more.following();
            if (!third) {
                return keyOf(EscapeKey);
            }
            if (third->kind == InputKind::Character &&
                (third->value == '[' || third->value == 'O')) {
                swallowControlSequence(more);
                return Nothing;
            }
            more.putBack(*third);
            return keyOf(EscapeKey);
        }
        case '[': {
            const auto first = sequenceByte(more);
            if (!first) {
                return keyOf(*altFormOf(charKey('[')));
            }
            if (first->value == '[') {
                more.following(); // the Linux console's CSI [ letter
                return Nothing;
            }
            if (first->value >= 0x40 && first->value <= 0x7E) {
                return Nothing;
            }
            swallowControlSequence(more);
            return Nothing;
        }
        case 'O': {
            const auto first = sequenceByte(more);
            if (!first) {
                return keyOf(*altFormOf(charKey('O')));
            }
            if (first->value >= 0x30 && first->value <= 0x3F) {
                swallowControlSequence(more);
            }
            return Nothing;
        }
        case '\t':
            return keyOf(ShiftTabKey); // the Linux console's back-tab
        default:
            break;
        }
    }
    const auto plain = decodeSingle(next, map);
    if (plain.kind != DecodedKind::Key) {
        return plain;
    }
    return keyOf(altFormOf(plain.key).value_or(plain.key));
}

} // namespace

std::optional<KeyCode> altFormOf(KeyCode key) {
    if (key.character != 0) {
        const auto upper = toUpper(key.character);
        if (upper >= 'A' && upper <= 'Z') {
            return scanKey(AltLetterScans[static_cast<std::size_t>(upper - 'A')]);
        }
        if (upper >= '1' && upper <= '9') {
            return scanKey(static_cast<std::uint8_t>(0x78 + (upper - '1')));
        }
        switch (upper) {
        case '0':
            return scanKey(0x81);
        case '-':
            return scanKey(0x82);
        case '=':
            return scanKey(0x83);
        case '[':
            return scanKey(0x1A);
        case ']':
            return scanKey(0x1B);
        case Char::Enter:
            return scanKey(0x1C);
        case Char::Backspace:
            return scanKey(0x0E);
        case Char::Escape:
            return scanKey(0x01);
        default:
            return std::nullopt;
        }
    }
    for (const auto &k : FunctionKeys) {
        if (key.scan == k.plain) {
            return scanKey(k.alt);
        }
    }
    for (const auto &k : CursorKeys) {
        if (key.scan == k.plain) {
            return scanKey(k.alt);
        }
    }
    return std::nullopt;
}

DecodedInput decodeKeyInput(InputUnit first, FollowingInput &more, const CursesKeyMap &map) {
    if (first.kind != InputKind::Character || first.value != EscapeByte) {
        return decodeSingle(first, map);
    }
    const auto next = more.following();
    if (!next) {
        return keyOf(EscapeKey);
    }
    return decodeAfterEscape(*next, more, map);
}

const std::vector<CapabilityKey> &terminalKeyCapabilities() {
    static const std::vector<CapabilityKey> caps = buildCapabilities();
    return caps;
}

const std::vector<SequenceKey> &xtermKeySequences() {
    static const std::vector<SequenceKey> seqs = buildXtermSequences();
    return seqs;
}

} // namespace console
