// Key scripts: the text form that drives Korvex without a terminal. A script is
// tokens separated by white space, "#" starting a comment to the end of its line:
// quoted text typed key by key, key names (Enter, F5, C-Left, ...), key:CC:SS for any
// (character, scan) pair in hex, TOKEN*N for N repeats, and the three directives snap
// (dump the screen), wait (the keys after it reach only a blocking read) and idle
// (the next clock wait finds no key long enough to draw the clock once).
//
// Parsing is a plain function over the text; KeyScriptBackend plays the parsed steps.
#pragma once

#include "console/KeyCode.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace console {

enum class ScriptStepKind { Key, Snap, Wait, Idle };

struct ScriptStep {
    ScriptStepKind kind = ScriptStepKind::Key;
    KeyCode key{};
    friend bool operator==(const ScriptStep &, const ScriptStep &) = default;
};

struct ParsedKeyScript {
    std::vector<ScriptStep> steps;
    std::string error; // empty when the script is well formed: "line 3: unknown key 'Foo'"
};

ParsedKeyScript parseKeyScript(std::string_view text);

// The key a typed character gives: the character, with the scan byte of its key on a
// PC keyboard for ASCII, and 0 for the rest of the code page.
KeyCode keyForCharacter(std::uint8_t character);

} // namespace console
