// The key test (korvex --key-test): a diagnostic screen that shows every character of
// the code page in its glyph, a chart of the colours, and for each key pressed its name,
// character byte and scan byte, as the rest of Korvex receives them.
//
// It runs on the installed backend through Screen and Keyboard only, so it works on a
// terminal and under a key script alike. It returns when Escape is pressed twice in a
// row, with the exit status to end the process with (0).
#pragma once

namespace console {

int runKeyTest();

} // namespace console
