// How the terminal's input becomes the keyboard's (character, scan) pairs.
//
// The terminal backend reads input units from curses: a character (a Unicode code
// point) or a curses key code for a sequence curses recognised. A typed character
// beyond ASCII becomes its code-page byte, or nothing if the code page lacks it. decodeKeyInput
// turns the first unit, and whatever follows it at once, into one key, into nothing (an unknown
// sequence, swallowed whole), or into a resize. It asks for following units only through
// FollowingInput, which answers the next unit if it arrives within the escape delay; so Escape
// followed at once by a key is that key with Alt, and a lone Escape is Escape.
//
// Which curses codes mean which keys is settled once at start-up from the terminal's
// capabilities (terminalKeyCapabilities) and, where the entry lacks them, from the xterm
// sequences defined by hand (xtermKeySequences); the backend collects the answers into
// a CursesKeyMap. Nothing here calls curses.
#pragma once

#include "console/KeyCode.hpp"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace console {

enum class InputKind { Character, CursesKey };

struct InputUnit {
    InputKind kind = InputKind::Character;
    int value = 0; // code point, or curses key code
    friend bool operator==(InputUnit, InputUnit) = default;
};

class FollowingInput {
public:
    virtual ~FollowingInput() = default;
    // The next unit if it arrives within the escape delay, else nothing.
    virtual std::optional<InputUnit> following() = 0;
    // Hands a unit back; it is the next one read, by following() or by the next key.
    virtual void putBack(InputUnit unit) = 0;
};

enum class CursesKeyRole { Key, Resize };

struct CursesKeyMeaning {
    CursesKeyRole role = CursesKeyRole::Key;
    KeyCode key;
};

struct CursesKeyMap {
    std::unordered_map<int, CursesKeyMeaning> keys;
};

enum class DecodedKind { Key, Nothing, Resize };

struct DecodedInput {
    DecodedKind kind = DecodedKind::Nothing;
    KeyCode key;
    friend bool operator==(DecodedInput, DecodedInput) = default;
};

DecodedInput decodeKeyInput(InputUnit first, FollowingInput &more, const CursesKeyMap &map);

// The key as the PC delivers it with Alt held, if it has such a form.
std::optional<KeyCode> altFormOf(KeyCode key);

// Terminfo capability names and the keys they stand for, in order of preference.
struct CapabilityKey {
    std::string capability;
    KeyCode key;
};
const std::vector<CapabilityKey> &terminalKeyCapabilities();

// The sequences xterm sends (plain and with Shift, Alt and Ctrl) for every key that
// Korvex knows, to be defined by hand where the terminal's entry does not hold them.
struct SequenceKey {
    std::string sequence;
    KeyCode key;
};
const std::vector<SequenceKey> &xtermKeySequences();

} // namespace console
