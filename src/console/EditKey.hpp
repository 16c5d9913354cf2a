// What a key means to the editing screens (the field editor and the menu). The scan
// byte of the cursor keys is looked at before the character byte, so a keypad digit
// typed with Num Lock on (it arrives with its cursor key's scan byte) acts as that
// cursor key; every other key without a character is recognised by its scan byte only
// when its character byte is 0, so that a typed "p" is never taken for Alt-P.
#pragma once

#include "console/KeyCode.hpp"

namespace console {

enum class EditKey {
    Other,         // a key without a character that no editing screen acts on
    Character,     // a printable character 32 to 127
    HighCharacter, // a character from 0x80 up (accented letters, symbols, box pieces)
    Control,       // a control character with no editing meaning of its own (Ctrl-A)
    Enter,
    Escape,
    Tab,
    Backspace,
    CtrlT,
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PageUp,
    PageDown,
    Insert,
    Delete,
    CtrlLeft,
    CtrlRight,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    CtrlF7,
    AltF5,
    AltP,
    ProcessorSetUp, // Alt-P as the field editor hands it on (scan 0x3A)
};

EditKey classifyKey(KeyCode key);

// Whether a single-key field takes the key as an answer of its kind: every key that
// carries a character, except Enter, Escape and Tab, which move or leave.
constexpr bool isAnswerKey(EditKey kind) {
    return kind == EditKey::Character || kind == EditKey::HighCharacter ||
           kind == EditKey::Control || kind == EditKey::Backspace || kind == EditKey::CtrlT;
}

// The keys the editor hands back in place of the one pressed.
inline constexpr KeyCode EnterKey{Char::Enter, 0x1C};
inline constexpr KeyCode EscapeKey{Char::Escape, 0x01};
inline constexpr KeyCode UpKey{0, Scan::Up};
inline constexpr KeyCode DownKey{0, Scan::Down};
inline constexpr KeyCode LeftKey{0, Scan::Left};
inline constexpr KeyCode ProcessorSetUpKey{0, Scan::ProcessorSetUp};

} // namespace console
