// Key meanings for the editing screens; see EditKey.hpp for the order of the tests.
#include "console/EditKey.hpp"

namespace console {

namespace {

// Cursor keys win over the character byte (Num Lock keypad digits).
bool cursorKey(std::uint8_t scan, EditKey &kind) {
    // Sets kind only when it answers true; otherwise the caller's value is left as it was.
    switch (scan) {
    case Scan::Home:
        kind = EditKey::Home;
        return true;
    case Scan::Up:
        kind = EditKey::Up;
        return true;
    case Scan::PageUp:
        kind = EditKey::PageUp;
        return true;
    case Scan::Left:
        kind = EditKey::Left;
        return true;
    case Scan::Right:
        kind = EditKey::Right;
        return true;
    case Scan::End:
        kind = EditKey::End;
        return true;
    case Scan::Down:
        kind = EditKey::Down;
        return true;
    case Scan::PageDown:
        kind = EditKey::PageDown;
        return true;
    default:
        return false;
    }
}

// Expects a key whose character byte is 0, as the scan byte alone cannot tell a command from a
// typed character.
EditKey commandKey(std::uint8_t scan) {
    switch (scan) {
    case Scan::F1:
        return EditKey::F1;
    case Scan::F2:
        return EditKey::F2;
    case Scan::F3:
        return EditKey::F3;
    case Scan::F4:
        return EditKey::F4;
    case Scan::F5:
        return EditKey::F5;
    case Scan::F6:
        return EditKey::F6;
    case Scan::F7:
        return EditKey::F7;
    case Scan::F8:
        return EditKey::F8;
    case Scan::F9:
        return EditKey::F9;
    case Scan::F10:
        return EditKey::F10;
    case Scan::CtrlF7:
        return EditKey::CtrlF7;
    case Scan::AltF5:
        return EditKey::AltF5;
    case Scan::AltP:
        return EditKey::AltP;
    // A scan value of its own keeps the key handed on by the field editor distinct from a freshly
    // pressed Alt-P.
    case Scan::ProcessorSetUp:
        return EditKey::ProcessorSetUp;
    case Scan::Insert:
        return EditKey::Insert;
    case Scan::Delete:
        return EditKey::Delete;
    case Scan::CtrlLeft:
        return EditKey::CtrlLeft;
    case Scan::CtrlRight:
        return EditKey::CtrlRight;
    default:
        return EditKey::Other;
    }
}

} // namespace

EditKey classifyKey(KeyCode key) {
    EditKey kind = EditKey::Other;
    // Must come before the character tests: '8' arriving with the scan byte of Up gives Up, not
    // Character.
    if (cursorKey(key.scan, kind))
        return kind;
    // Ends here even for an unknown scan byte, which gives Other, so the tests below see only
    // nonzero characters.
    if (key.character == 0)
        return commandKey(key.scan);
    // Keys with an editing meaning are picked out before the range tests, which would otherwise
    // class Enter or Escape as Control.
    switch (key.character) {
    case Char::Enter:
        return EditKey::Enter;
    case Char::Escape:
        return EditKey::Escape;
    case Char::Tab:
        return EditKey::Tab;
    case Char::Backspace:
        return EditKey::Backspace;
    case Char::CtrlT:
        return EditKey::CtrlT;
    default:
        break;
    }
    // 127 counts as a character here, provided no case above has claimed it.
    if (key.character >= 32 && key.character <= 127)
        return EditKey::Character;
    if (key.character >= 128)
        return EditKey::HighCharacter;
    // What is left is 1 to 31 without a case above, for example Ctrl-A with character 1.
    return EditKey::Control;
}

} // namespace console
