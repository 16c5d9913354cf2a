// The one-line field editor behind every input: the menu's fields, the date and size
// values, the sort option, the processor set-up, the copy and move prompts and the
// viewer's find line. It edits the caller's buffer in place on one screen row (the
// menu's Directories field spreads one text over two rows) and hands back the key
// that ended the editing, so that the caller can move on or act on a command key.
//
// Call order: the caller fills a FieldRequest, sets Screen::attribute to the field
// colour (MenuColours field; the viewer's find line the prompt attribute), and calls
// editText or editNumber. The editor keeps nothing between calls; on return the
// request's column, textPosition (and, for the Directories field, the row geometry)
// say where the cursor ended, and the buffer holds the text. The request and the
// buffer stay the caller's; the editor only uses them during the call.
#pragma once

#include "console/Geometry.hpp"
#include "console/KeyCode.hpp"

#include <span>

namespace console {

// How a single-key answer is turned into the letter the caller stores.
enum class AnswerKind {
    Any,        // every character stays as typed (upper-cased)
    YesDefault, // Y, N and T stay; any other character becomes Y
    NoDefault,  // Y, N and T stay; any other character becomes N
    WordOption, // W, S and E stay; any other character becomes C
};

enum class EditForm { Text, SingleKey };
// Prompt mode: keys read without the clock, the cursor cell painted in the field's own
// (prompt) attribute so that no highlight shows. Set by the viewer's find line.
enum class PromptMode { Off, On };
// Whether the text editor types characters from 0x80 up (their CP437 bytes, as the
// keyboard delivers them) into the text or ignores them. Only texts searched for in
// UTF-8 files take them: the two search strings and the viewer's find line.
enum class HighCharacters { Ignored, Typed };
// Which row of the menu's two-row Directories field is being edited.
enum class TwoRowPart { None, FirstRow, SecondRow };

// The two rows of the Directories field: one text of up to 123 characters, 52 on the
// first row and 71 on the second.
inline constexpr Position DirectoriesFirstRowAt{Row{4}, Column{23}};
inline constexpr int DirectoriesFirstRowWidth = 53;
inline constexpr Position DirectoriesSecondRowAt{Row{5}, Column{4}};
inline constexpr int DirectoriesSecondRowWidth = 72;
inline constexpr int DirectoriesSecondRowStart = DirectoriesFirstRowWidth - 1; // text index 52

struct FieldRequest {
    // The caller's NUL-terminated buffer. An ordinary field uses text[position] up to
    // text[position + width - 1]; the Directories field uses the whole buffer (at
    // least 124 bytes).
    std::span<char> text;
    // Index of the text byte under the field's first cell (0 for an ordinary field; 0
    // or 52 for the two rows of the Directories field).
    int position = 0;
    // W: the text editor keeps at most W - 1 typed characters and shows W cells (the
    // last one always "_"); the number editor takes W characters.
    int width = 0;
    // The screen cell of the field's first column.
    Position at;
    // In: the 1-based column where editing starts (1 for a fresh field). Out: the
    // column under the cursor when the editor returned. It equals width when the
    // field was left by filling or passing its last editable cell.
    int column = 1;
    // Out: the text index under the cursor (position + column - 1).
    int textPosition = 0;
    EditForm form = EditForm::Text;
    AnswerKind answer = AnswerKind::Any; // single-key form only
    PromptMode prompt = PromptMode::Off;
    HighCharacters high = HighCharacters::Ignored; // text editor only
    // The Directories field's row. Ctrl-Left and Ctrl-Right cross between the rows
    // inside the editor and leave part, position, width and at set to the row they end
    // on; Left on the first cell of either row is handed back as Left.
    TwoRowPart part = TwoRowPart::None;
    // Set (never cleared) when Escape ends the text or number editor; the menu's
    // leave-the-menu flag or the find line's cancel flag. May be null.
    bool *done = nullptr;
};

namespace FieldEditor {

// The text editor, or with form SingleKey the one-key answer (the answered letter is
// shown at the cursor and handed back as the key's character; the caller stores it).
// Handed back: Enter (also for Tab), Escape, Up, Down, End, F1-F6, F8, Ctrl-F7, Alt-F5,
// Alt-P as scan 0x3A; Left on the first cell as Up (Left on a Directories row); Right
// past or typing into the last editable cell as Down (with the typed character, if
// any). Single-key: every key that carries a character (a byte from 0x80 up, Backspace
// and the other control characters included) is answered by its kind; Left as Up,
// Right as Down, every other key without a character as it is.
KeyCode editText(FieldRequest &request);

// The number editor: digits, commas, D and "_" (stored as a blank). Hands back Enter
// (also for Tab, and when the W-th character has been typed), Escape, Up (also Left
// on the first cell), Down (also Right past the last cell), F1, F5, F6 and Alt-F5.
KeyCode editNumber(FieldRequest &request);

} // namespace FieldEditor
} // namespace console
