// The field editor: text, single-key and number forms over a caller's buffer. The
// cursor, the column and the text position always move together; the editor never
// puts the cursor outside the field's cells.
#include "console/FieldEditor.hpp"

#include "console/Colours.hpp"
#include "console/EditKey.hpp"
#include "console/Keyboard.hpp"
#include "console/Screen.hpp"
#include "platform/Process.hpp"

#include <cassert>
#include <cstddef>

namespace console {

namespace {

// Runs one input field from the first key to the key that ends it, working directly on the
// caller's request and buffer. An Editor is built for each call and takes up the current screen
// attribute. Then a loop waits for a key, classifies it, and either changes text, cells and column
// together or returns a key code. Text is addressed by index and cells by row and column, both
// worked out from the request's position, column and at. The usual way out is handBack, which
// takes the cursor highlight off and stores the text index.
constexpr std::uint8_t Fill = '_';
constexpr Position InsertIndicatorAt{Row{9}, Column{66}};
// 52 + 72 - 1 = 123, the index of the byte that closes the joined text. Shifting stops before it,
// so characters move within 0 to 122.
constexpr int DirectoriesTextEnd = DirectoriesSecondRowStart + DirectoriesSecondRowWidth - 1;

void putAt(Position at, std::uint8_t character, std::uint8_t attr) {
    Screen::putCell(offsetOf(at.row, at.column), character, attr);
}

class Editor {
public:
    // The field colour is read once, here; a later change of Screen::attribute does not reach this
    // editor's painting. The request is held by reference and must outlive the object.
    explicit Editor(FieldRequest &request)
        : request_(request), fieldColour_(Screen::attribute),
          cursorColour_(request.prompt == PromptMode::On ? Screen::attribute
                                                         : MenuColours.highlight) {
        assert(request_.width >= 1);
        if (request_.part == TwoRowPart::None) {
            assert(static_cast<std::size_t>(request_.position + request_.width) <=
                   request_.text.size());
        } else {
            assert(request_.text.size() > static_cast<std::size_t>(DirectoriesTextEnd));
        }
        // A column inside the field is kept, so a caller can go on where the last call ended. A
        // number field of width 8 that was filled comes back with column 9; if its request is
        // reused, editing starts at 1 again.
        if (request_.column < 1 || request_.column > request_.width)
            request_.column = 1;
        moveCursorTo(request_.column);
    }

    KeyCode editText();
    KeyCode singleKey();
    KeyCode editNumber();

private:
    int column() const { return request_.column; }
    int width() const { return request_.width; }
    int textPosition() const { return request_.position + request_.column - 1; }
    char &textAt(int index) { return request_.text[static_cast<std::size_t>(index)]; }
    bool twoRow() const { return request_.part != TwoRowPart::None; }

    // The text indices that insertion and deletion shift: the row of an ordinary
    // field, the whole text of the Directories field.
    int spanEnd() const {
        // The shifting loops stop before this index, so insertion and deletion leave its byte
        // alone: for position 0 and width 8 it is 7, and characters move within 0 to 6.
        return twoRow() ? DirectoriesTextEnd : request_.position + request_.width - 1;
    }
    Position cellOf(int index) const {
        if (!twoRow())
            return {request_.at.row, Column{request_.at.column.value + index - request_.position}};
        // Index 51 lands on row 4, column 74, and index 52 on row 5, column 4. The first row's
        // 53rd cell, column 75, belongs to no index here, so a redraw leaves it as it is.
        if (index < DirectoriesSecondRowStart)
            return {DirectoriesFirstRowAt.row, Column{DirectoriesFirstRowAt.column.value + index}};
        return {DirectoriesSecondRowAt.row,
                Column{DirectoriesSecondRowAt.column.value + index - DirectoriesSecondRowStart}};
    }
    Position cursorCell() const {
        return {request_.at.row, Column{request_.at.column.value + request_.column - 1}};
    }

    KeyCode readKey() const {
        Screen::setCursor(cursorCell().row, cursorCell().column);
        if (request_.prompt == PromptMode::On)
            return Keyboard::read();
        return Keyboard::readWithClock(Row{1}, Column{64}, ClockStyle::Menu);
    }

    void paintCursorCell(std::uint8_t attr) {
        // A typed character can put the column at width + 1, as when a one-cell text field is
        // filled. That cell is outside the field and must keep its colour.
        if (column() > width())
            return;
        // readCell works at the cursor, so the cursor has to be set first. The character is
        // written back as it was and only the attribute changes.
        Screen::setCursor(cursorCell().row, cursorCell().column);
        putAt(cursorCell(), Screen::readCell().character, attr);
    }
    void moveCursorTo(int newColumn) {
        request_.column = newColumn;
        Screen::setCursor(cursorCell().row, cursorCell().column);
    }
    // Left moves go through the system's character output, as every DOS program's
    // backspace does; the cursor is then set to where the editor holds it.
    void stepLeft() {
        platform::writeCharacter(Char::Backspace);
        moveCursorTo(column() - 1);
    }
    void stepRight() { moveCursorTo(column() + 1); }

    void setInsert(bool on) {
        insert_ = on;
        if (on) {
            constexpr std::string_view word = "Insert";
            for (std::size_t i = 0; i < word.size(); ++i)
                putAt({InsertIndicatorAt.row,
                       Column{InsertIndicatorAt.column.value + static_cast<int>(i)}},
                      static_cast<std::uint8_t>(word[i]), MenuColours.highlight);
            return;
        }
        for (int i = 0; i < 6; ++i)
            putAt({InsertIndicatorAt.row, Column{InsertIndicatorAt.column.value + i}}, ' ',
                  MenuColours.normal);
    }

    KeyCode handBack(KeyCode key) {
        if (insert_)
            setInsert(false);
        paintCursorCell(fieldColour_);
        request_.textPosition = textPosition();
        return key;
    }

    // Right on the last editable cell leaves the field as Down; the column then equals
    // the width, which tells the caller that the field's end was passed.
    KeyCode passLastCell() {
        // handBack comes first because it recolours the cell under the current column; with the
        // column already at width, the highlight would stay on the cell just left.
        const KeyCode key = handBack(DownKey);
        request_.column = width();
        return key;
    }

    // Cells from a text index to the end of the span: characters as they are, a NUL
    // that cuts the text (something follows it) as a blank cell holding 0, the rest as
    // the fill character.
    void redrawFrom(int index) {
        // Trailing NULs are skipped to find the last character. With span end 6 and the bytes A,
        // B, NUL, D, NUL, NUL, last is 3: cells 0 to 3 show their bytes, cells 4 and 5 the fill.
        // If only NULs follow, last ends at index - 1 and the fill starts at index.
        int last = spanEnd() - 1;
        while (last >= index && textAt(last) == '\0')
            --last;
        for (int i = index; i < spanEnd(); ++i) {
            const auto c = static_cast<std::uint8_t>(textAt(i));
            putAt(cellOf(i), i > last ? Fill : c, fieldColour_);
        }
    }

    void typeCharacter(std::uint8_t c);
    void deleteToEnd();
    void deleteAtCursor();
    void nextItem();
    void previousItem();
    // Escape ends the whole menu visit, not only the field.
    KeyCode leaveOnEscape() {
        if (request_.done != nullptr)
            *request_.done = true;
        return handBack(EscapeKey);
    }
    // One cell left, leaving a NUL behind: a cut that the file patterns treat as a
    // separator.
    void backspace() {
        // The highlight goes off the old cell before the step. The text to the right does not
        // close up: ABCD with the cursor on C becomes A, NUL, C, D.
        paintCursorCell(fieldColour_);
        stepLeft();
        putAt(cursorCell(), '\0', fieldColour_);
        textAt(textPosition()) = '\0';
        paintCursorCell(cursorColour_);
    }
    void moveLeft() {
        paintCursorCell(fieldColour_);
        stepLeft();
        paintCursorCell(cursorColour_);
    }
    void switchToRow(TwoRowPart part, int newColumn);

    FieldRequest &request_;
    std::uint8_t fieldColour_;
    std::uint8_t cursorColour_;
    bool insert_ = false;
};

// The text index and the cursor cell are worked out from position, width and at, so these change
// together with part, and the cursor moves only afterwards. Column 52 of the first row is index 51
// and column 1 of the second is index 52, so crossing skips no character.
void Editor::switchToRow(TwoRowPart part, int newColumn) {
    request_.part = part;
    const bool first = part == TwoRowPart::FirstRow;
    request_.position = first ? 0 : DirectoriesSecondRowStart;
    request_.width = first ? DirectoriesFirstRowWidth : DirectoriesSecondRowWidth;
    request_.at = first ? DirectoriesFirstRowAt : DirectoriesSecondRowAt;
    moveCursorTo(newColumn);
}

void Editor::typeCharacter(std::uint8_t c) {
    const int here = textPosition();
    if (insert_) {
        // Runs from the end down so that each byte is copied before it is overwritten; the last
        // one falls off. In a field of width 5 holding ABCD, X typed on B gives AXBC.
        for (int i = spanEnd() - 1; i > here; --i)
            textAt(i) = textAt(i - 1);
        textAt(here) = static_cast<char>(c);
        redrawFrom(here);
    } else {
        textAt(here) = static_cast<char>(c);
        putAt(cursorCell(), c, fieldColour_);
    }
    stepRight();
}

void Editor::deleteToEnd() {
    // On the Directories field the text of the rows below the cursor goes too, as the
    // screen shows: nothing hidden survives behind the fill characters.
    const int end = twoRow() ? DirectoriesTextEnd : request_.position + request_.width - 1;
    // The end index is included, unlike in the shifting loops. Column 10 of the first Directories
    // row clears indices 9 to 123; column 1 of the second clears 52 to 123.
    for (int i = textPosition(); i <= end; ++i)
        textAt(i) = '\0';
    if (width() != 2) {
        for (int col = column(); col <= width(); ++col)
            putAt({request_.at.row, Column{request_.at.column.value + col - 1}}, Fill,
                  fieldColour_);
    }
    if (request_.part == TwoRowPart::FirstRow) {
        for (int i = 0; i < DirectoriesSecondRowWidth; ++i)
            putAt({DirectoriesSecondRowAt.row, Column{DirectoriesSecondRowAt.column.value + i}},
                  Fill, fieldColour_);
    }
}

// Pulls the rest of the span one index left: ABCD in a field of width 5, with the cursor on B,
// becomes ACD and a NUL. On the Directories field index 52 moves to 51, so a character climbs from
// the second row to the first. The column stays.
void Editor::deleteAtCursor() {
    const int here = textPosition();
    for (int i = here; i + 1 < spanEnd(); ++i)
        textAt(i) = textAt(i + 1);
    textAt(spanEnd() - 1) = '\0';
    redrawFrom(here);
}

// Walks right over the cells on the screen, not the text, because a cut and an unused cell are
// both NUL in the text but look different on the screen. It stops one cell after a separator: in
// AB,CD from A the cursor ends on C.
void Editor::nextItem() {
    paintCursorCell(fieldColour_);
    for (;;) {
        if (column() == width() - 1) {
            if (request_.part != TwoRowPart::FirstRow)
                break;
            switchToRow(TwoRowPart::SecondRow, 1);
            continue;
        }
        const std::uint8_t shown = Screen::readCell().character;
        if (shown == '\0')
            break;
        if (shown == Fill) {
            // Behind the text a blank is stored, so that a character typed next does not sit
            // behind a NUL; the cursor goes one cell only.
            textAt(textPosition()) = ' ';
            stepRight();
            break;
        }
        stepRight();
        if (shown == ' ' || shown == ',' || shown == '<')
            break;
    }
    paintCursorCell(cursorColour_);
}

// Steps left before it tests for a separator, so it ends on the cell in front of it, the last of
// the previous item: in AB,CD from D the cursor ends on B.
void Editor::previousItem() {
    paintCursorCell(fieldColour_);
    for (;;) {
        if (column() == 1) {
            if (request_.part != TwoRowPart::SecondRow)
                break;
            switchToRow(TwoRowPart::FirstRow, DirectoriesFirstRowWidth - 1);
            continue;
        }
        const std::uint8_t shown = Screen::readCell().character;
        if (shown == '\0')
            break;
        stepLeft();
        if (shown == ' ' || shown == ',' || shown == '>')
            break;
    }
    paintCursorCell(cursorColour_);
}

KeyCode Editor::editText() {
    paintCursorCell(cursorColour_);
    for (;;) {
        const KeyCode key = readKey();
        switch (classifyKey(key)) {
        case EditKey::Escape:
            return leaveOnEscape();
        case EditKey::Enter:
        case EditKey::Tab:
            return handBack(EnterKey);
        case EditKey::Up:
        case EditKey::Down:
        case EditKey::End:
        case EditKey::F1:
        case EditKey::F2:
        case EditKey::F3:
        case EditKey::F4:
        case EditKey::F5:
        case EditKey::F6:
        case EditKey::F8:
        case EditKey::CtrlF7:
        case EditKey::AltF5:
            return handBack(key);
        case EditKey::AltP:
        case EditKey::ProcessorSetUp:
            return handBack(ProcessorSetUpKey);
        case EditKey::Right:
            // A one-cell field has no cell to its right either.
            if (column() + 1 >= width())
                return passLastCell();
            paintCursorCell(fieldColour_);
            // Without the blank, a character typed further right would sit behind a NUL. Only the
            // text changes; the cell goes on showing what it showed.
            if (textAt(textPosition()) == '\0')
                textAt(textPosition()) = ' ';
            stepRight();
            paintCursorCell(cursorColour_);
            break;
        case EditKey::Left:
            if (column() == 1)
                return handBack(twoRow() ? LeftKey : UpKey);
            moveLeft();
            break;
        case EditKey::CtrlRight:
            nextItem();
            break;
        case EditKey::CtrlLeft:
            previousItem();
            break;
        case EditKey::Backspace:
            if (column() > 1)
                backspace();
            break;
        case EditKey::CtrlT:
            deleteToEnd();
            paintCursorCell(cursorColour_);
            break;
        case EditKey::Delete:
            deleteAtCursor();
            paintCursorCell(cursorColour_);
            break;
        case EditKey::Insert:
            setInsert(!insert_);
            break;
        case EditKey::HighCharacter:
            if (request_.high == HighCharacters::Ignored)
                break;
            [[fallthrough]];
        case EditKey::Character:
            typeCharacter(key.character);
            // In a field of width 5 the fourth character moves the column to 5 and ends the
            // editing. The returned code carries that character together with the Down scan byte.
            if (column() >= width())
                return handBack(KeyCode{key.character, Scan::Down});
            paintCursorCell(cursorColour_);
            break;
        case EditKey::Other:
        case EditKey::Control:
        case EditKey::Home:
        case EditKey::PageUp:
        case EditKey::PageDown:
        case EditKey::F7:
        case EditKey::F9:
        case EditKey::F10:
            break;
        }
    }
}

// Letters are compared after upper-casing: with WordOption w gives W and x gives C; with NoDefault
// t gives T and 7 gives N. Control bytes take the default too, except with Any, which returns
// them.
std::uint8_t answerFor(AnswerKind kind, std::uint8_t typed) {
    const std::uint8_t c = toUpper(typed);
    switch (kind) {
    case AnswerKind::Any:
        return c;
    case AnswerKind::WordOption:
        return (c == 'W' || c == 'S' || c == 'E') ? c : 'C';
    case AnswerKind::YesDefault:
        return (c == 'Y' || c == 'N' || c == 'T') ? c : 'Y';
    case AnswerKind::NoDefault:
        return (c == 'Y' || c == 'N' || c == 'T') ? c : 'N';
    }
    return c;
}

// Reads one key and returns, with no loop. The buffer is not written, and Escape comes back
// without setting done.
KeyCode Editor::singleKey() {
    // The answer cell is marked as every field's cursor cell is, so the user sees
    // which letter the key goes to.
    paintCursorCell(cursorColour_);
    const KeyCode key = readKey();
    switch (classifyKey(key)) {
    case EditKey::Enter:
    case EditKey::Escape:
        return handBack(key);
    case EditKey::Tab:
        return handBack(EnterKey);
    case EditKey::Left:
        return handBack(UpKey);
    case EditKey::Right:
        return handBack(DownKey);
    case EditKey::AltP:
    case EditKey::ProcessorSetUp:
        return handBack(ProcessorSetUpKey);
    case EditKey::Character:
    case EditKey::HighCharacter:
    case EditKey::Control:
    case EditKey::Backspace:
    case EditKey::CtrlT: {
        // Every key that carries a character is an answer: the field shows what it
        // stores, whatever was pressed.
        const std::uint8_t answer = answerFor(request_.answer, key.character);
        // Drawing in the field colour also takes the highlight off, so handBack is not needed. The
        // cursor then stands one cell further on, while the request's column still names the
        // answer cell.
        putAt(cursorCell(), answer, fieldColour_);
        request_.textPosition = textPosition();
        Screen::setCursor(cursorCell().row, Column{cursorCell().column.value + 1});
        return KeyCode{answer, key.scan};
    }
    case EditKey::Other:
    case EditKey::Up:
    case EditKey::Down:
    case EditKey::Home:
    case EditKey::End:
    case EditKey::PageUp:
    case EditKey::PageDown:
    case EditKey::Insert:
    case EditKey::Delete:
    case EditKey::CtrlLeft:
    case EditKey::CtrlRight:
    case EditKey::F1:
    case EditKey::F2:
    case EditKey::F3:
    case EditKey::F4:
    case EditKey::F5:
    case EditKey::F6:
    case EditKey::F7:
    case EditKey::F8:
    case EditKey::F9:
    case EditKey::F10:
    case EditKey::CtrlF7:
    case EditKey::AltF5:
        return handBack(key);
    }
    return handBack(key);
}

// Typing overwrites and there is no insert mode; Delete blanks the text from the cursor to the
// W-th character instead of closing the gap.
KeyCode Editor::editNumber() {
    paintCursorCell(cursorColour_);
    for (;;) {
        const KeyCode key = readKey();
        switch (classifyKey(key)) {
        case EditKey::Escape:
            return leaveOnEscape();
        case EditKey::Enter:
        case EditKey::Tab:
            return handBack(EnterKey);
        case EditKey::F1:
        case EditKey::Up:
        case EditKey::Down:
        case EditKey::F5:
        case EditKey::AltF5:
        case EditKey::F6:
            return handBack(key);
        case EditKey::Delete:
            for (int i = textPosition(); i < request_.position + width(); ++i)
                textAt(i) = ' ';
            // A two-digit date part shows no fill characters, but its cells show the
            // blanks now in the text: the old digits no longer count, so they go too.
            for (int col = column(); col <= width(); ++col)
                putAt({request_.at.row, Column{request_.at.column.value + col - 1}},
                      width() == 2 ? std::uint8_t{' '} : Fill, fieldColour_);
            paintCursorCell(cursorColour_);
            break;
        case EditKey::Backspace:
            if (column() > 1)
                backspace();
            break;
        case EditKey::Left:
            if (column() == 1)
                return handBack(UpKey);
            moveLeft();
            break;
        case EditKey::Right:
            if (column() + 1 >= width())
                return passLastCell();
            paintCursorCell(fieldColour_);
            stepRight();
            paintCursorCell(cursorColour_);
            break;
        case EditKey::Character: {
            const std::uint8_t c = key.character;
            const bool digit = c >= '0' && c <= '9';
            // Other characters are dropped without moving the cursor. An underscore shows as typed
            // but is stored as a blank.
            if (!digit && c != ',' && c != 'D' && c != 'd' && c != '_')
                break;
            textAt(textPosition()) = c == '_' ? ' ' : static_cast<char>(c);
            putAt(cursorCell(), c, fieldColour_);
            stepRight();
            // With width 8 the eighth character moves the column to 9. Its cell is already in the
            // field colour and insert mode is never on here, so storing the text index is all that
            // is left to do.
            if (column() > width()) {
                request_.textPosition = textPosition();
                return EnterKey;
            }
            paintCursorCell(cursorColour_);
            break;
        }
        case EditKey::Other:
        case EditKey::HighCharacter:
        case EditKey::Control:
        case EditKey::CtrlT:
        case EditKey::Home:
        case EditKey::End:
        case EditKey::PageUp:
        case EditKey::PageDown:
        case EditKey::Insert:
        case EditKey::CtrlLeft:
        case EditKey::CtrlRight:
        case EditKey::F2:
        case EditKey::F3:
        case EditKey::F4:
        case EditKey::F7:
        case EditKey::F8:
        case EditKey::F9:
        case EditKey::F10:
        case EditKey::CtrlF7:
        case EditKey::AltP:
        case EditKey::ProcessorSetUp:
            break;
        }
    }
}

} // namespace

namespace FieldEditor {

// A fresh Editor for each call means that insert mode starts off and the colours are read anew.
KeyCode editText(FieldRequest &request) {
    Editor editor(request);
    if (request.form == EditForm::SingleKey)
        return editor.singleKey();
    return editor.editText();
}

KeyCode editNumber(FieldRequest &request) {
    Editor editor(request);
    return editor.editNumber();
}

} // namespace FieldEditor
} // namespace console
