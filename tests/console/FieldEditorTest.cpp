// The field editor's text operations, driven by keys from a scripted backend and
// checked on the screen cells and the caller's buffer.
#include "console/FieldEditor.hpp"
#include "console/Backend.hpp"
#include "console/Colours.hpp"
#include "console/EditKey.hpp"
#include "console/Screen.hpp"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <string>
#include <vector>

namespace console {
namespace {

// The two attributes that SetUp puts into the menu colours. They differ, so a cell's attribute
// tells whether it was last painted as the cursor cell or as an ordinary cell of the field.
constexpr std::uint8_t Field = 0x0A;
constexpr std::uint8_t Highlight = 0x0E;

// A typed character with scan code 0. The tests that use it show that the editor goes by the
// character and needs no scan code.
KeyCode ch(char c) {
    return KeyCode{static_cast<std::uint8_t>(c), 0};
}
// A key without a character: the zero character is what sets a cursor or function key apart from
// typed text.
KeyCode scan(std::uint8_t s) {
    return KeyCode{0, s};
}
const KeyCode Enter{Char::Enter, 0x1C};
const KeyCode Escape{Char::Escape, 0x01};
const KeyCode Backspace{Char::Backspace, 0x0E};
const KeyCode CtrlT{Char::CtrlT, 0x14};
const KeyCode Tab{Char::Tab, 0x0F};

// Hands out the scripted keys; when they run out, Escape, so an editor never waits.
// Each read first records the screen and the cursor, so a test can look at what the
// user saw while the editor waited for that key.
struct SeenScreen {
    // A copy in row order, not a view, because the editor goes on painting the live screen after
    // the key is handed out.
    std::vector<Cell> cells;
    Position cursor;
    // Rows lie one after the other, so with 80 columns row 9, column 66 is cell 9 * 80 + 66 = 786.
    // Neither coordinate is checked against the screen size.
    Cell at(Row r, Column c) const {
        return cells[static_cast<std::size_t>(r.value * ScreenColumns + c.value)];
    }
};

// Holds references to the fixture's queue and list, so keys pressed after SetUp still reach the
// editor and a test can count the keys that were left unread.
class ScriptedKeys final : public Backend {
public:
    ScriptedKeys(std::deque<KeyCode> &keys, std::vector<SeenScreen> &seen)
        : keys_(keys), seen_(seen) {}
    // Wait kind and timeout are ignored: a poll takes a key just as a blocking read does. The
    // snapshot comes before the key is taken, so seen_[n] is the screen as it stood when key n,
    // counted from 0, was asked for.
    std::optional<KeyCode> nextKey(KeyWait, std::chrono::milliseconds) override {
        const auto cells = Screen::cells();
        seen_.push_back({std::vector<Cell>(cells.begin(), cells.end()), Screen::cursor()});
        if (keys_.empty())
            return Escape;
        const KeyCode k = keys_.front();
        keys_.pop_front();
        return k;
    }
    void present(std::span<const Cell>, Position, bool) override {}
    void bell() override {}
    void suspend() override {}
    void resume() override {}

private:
    std::deque<KeyCode> &keys_;
    std::vector<SeenScreen> &seen_;
};

class FieldEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The backend is in place before any test queues a key; the queue may still be empty here
        // because it is looked at only when a key is asked for.
        installBackend(std::make_unique<ScriptedKeys>(keys_, seen_));
        Screen::reset();
        // The colours are set by hand, so the expected attributes do not depend on a colour
        // scheme.
        MenuColours = MenuColourSet{0x0F, 0x04, Field, Highlight};
    }

    // Only queues the characters. Nothing reaches the field until the next editText or editNumber
    // call asks for keys.
    void type(std::string_view text) {
        for (char c : text)
            keys_.push_back(ch(c));
    }
    void press(KeyCode k) { keys_.push_back(k); }
    void press(std::initializer_list<KeyCode> ks) {
        for (KeyCode k : ks)
            keys_.push_back(k);
    }

    // Draws a text as the menu does (fill "_" over the width) and asks for an edit.
    template <std::size_t N>
    FieldRequest fieldOf(std::array<char, N> &buffer, std::string_view text, int width,
                         Position at = {Row{8}, Column{22}}) {
        // Zeroes the whole buffer first, so the text ends at its own length whatever an earlier
        // edit left behind. The text must be shorter than N, or no zero remains to end it.
        buffer.fill('\0');
        for (std::size_t i = 0; i < text.size(); ++i)
            buffer[i] = text[i];
        // Paints exactly width cells: "AB" in a field of 5 gives AB___. The editor is handed a
        // field that is already drawn, as these cells and the buffer agree from the start.
        for (int i = 0; i < width; ++i) {
            const auto c = static_cast<std::size_t>(i) < text.size()
                               ? static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)])
                               : std::uint8_t{'_'};
            Screen::putCell(offsetOf(at.row, Column{at.column.value + i}), c, Field);
        }
        FieldRequest request;
        // The span covers the whole array and points into the caller's buffer, so the buffer must
        // live as long as the request is used.
        request.text = std::span<char>(buffer.data(), buffer.size());
        request.width = width;
        request.at = at;
        // The current attribute is the colour the editor paints ordinary cells with. A test that
        // wants another one has to set it after this call.
        Screen::attribute = Field;
        return request;
    }

    // Reads cells from the live screen and turns a zero character into a blank. A cut and a real
    // blank therefore look alike here; a test that must tell them apart reads the cell itself.
    static std::string shown(Position at, int width) {
        std::string s;
        for (int i = 0; i < width; ++i) {
            const std::uint8_t c = Screen::cellAt(at.row, Column{at.column.value + i}).character;
            s.push_back(c == 0 ? ' ' : static_cast<char>(c));
        }
        return s;
    }
    // Stops at the first zero, so text that still stands behind a cut does not show in the result.
    template <std::size_t N> static std::string textOf(const std::array<char, N> &buffer) {
        return std::string(buffer.data());
    }

    // The front is the next key. What is left after an edit shows which keys the editor returned
    // without reading.
    std::deque<KeyCode> keys_;
    // Gets one entry for each key asked for and is not emptied between two edits of the same test,
    // so indexes run on.
    std::vector<SeenScreen> seen_;
};

const Position At{Row{8}, Column{22}};

// A text field keeps its last cell free: of 30 cells 29 can be typed into. The 29th x moves the
// column to 30, and the editor returns without waiting for another key.
TEST_F(FieldEditorTest, TypingIntoTheLastEditableCellMovesOnAsDown) {
    std::array<char, 30> buffer{};
    FieldRequest request = fieldOf(buffer, "", 30);
    type(std::string(29, 'x'));
    press(ch('y')); // must not be read: the field is full
    const KeyCode key = FieldEditor::editText(request);
    EXPECT_EQ(classifyKey(key), EditKey::Down);
    // The key handed back still carries the typed x although it classifies as Down, so a caller
    // that looks only at the character would not see the move.
    EXPECT_EQ(key.character, 'x');
    EXPECT_EQ(textOf(buffer), std::string(29, 'x'));
    EXPECT_EQ(request.column, 30);
    EXPECT_EQ(shown(At, 30), std::string(29, 'x') + "_");
    ASSERT_EQ(keys_.size(), 1u);
}

// Three Rights take the cursor from column 1 to 4, on D. Backspace steps back to 3 and puts a zero
// over C, which leaves AB, zero, DE in the buffer: the text ends after AB, but DE is still there
// and still on the screen.
TEST_F(FieldEditorTest, BackspaceCutsTheTextAndRightOverTheCutJoinsItAgain) {
    std::array<char, 30> buffer{};
    FieldRequest request = fieldOf(buffer, "ABCDE", 30);
    press({scan(Scan::Right), scan(Scan::Right), scan(Scan::Right), Backspace, Enter});
    EXPECT_EQ(FieldEditor::editText(request), EnterKey);
    EXPECT_EQ(shown(At, 6), "AB DE_");
    EXPECT_EQ(Screen::cellAt(At.row, Column{24}).character, 0); // the cut shows as a blank
    EXPECT_EQ(textOf(buffer), "AB");
    EXPECT_EQ(request.column, 3);

    // The second edit starts on the cut with the same buffer. Right turns the zero it passes into
    // a blank, and that makes DE part of the text again.
    request.column = 3;
    press({scan(Scan::Right), Enter});
    FieldEditor::editText(request);
    EXPECT_EQ(textOf(buffer), "AB DE");
}

// Ctrl-T cuts from the cursor to the end and puts fill characters on the screen. In column 1
// nothing stands before the cursor, so the whole field goes.
TEST_F(FieldEditorTest, CtrlTOnTheFirstCharacterEmptiesTheField) {
    std::array<char, 30> buffer{};
    FieldRequest request = fieldOf(buffer, "ABCDE", 30);
    press({CtrlT, Enter});
    FieldEditor::editText(request);
    EXPECT_EQ(textOf(buffer), "");
    EXPECT_EQ(shown(At, 30), std::string(30, '_'));
    EXPECT_EQ(request.column, 1);
}

TEST_F(FieldEditorTest, DeleteMovesTheRestLeftAndAtTheEndChangesNothing) {
    std::array<char, 30> buffer{};
    FieldRequest request = fieldOf(buffer, "ABCDE", 30);
    // Right puts the cursor on B in column 2, and Delete closes the gap: ACDE. The cell freed at
    // the end shows the fill again.
    press({scan(Scan::Right), scan(Scan::Delete), Enter});
    FieldEditor::editText(request);
    EXPECT_EQ(textOf(buffer), "ACDE");
    EXPECT_EQ(shown(At, 7), "ACDE___");

    request.column = 1;
    // Four Rights from column 1 lead to column 5, just behind the E of ACDE. Delete finds no
    // character there and must neither shorten the text nor leave a blank.
    press({scan(Scan::Right), scan(Scan::Right), scan(Scan::Right), scan(Scan::Right),
           scan(Scan::Delete), Enter});
    FieldEditor::editText(request);
    EXPECT_EQ(textOf(buffer), "ACDE");
    EXPECT_EQ(shown(At, 7), "ACDE___");
}

// Six cells hold five characters and the end. Typing 1 gives 1ABCD and 2 gives 12ABC: each insert
// drops the last character, so the closing zero and the fill in the last cell stay where they are.
TEST_F(FieldEditorTest, InsertInAFullFieldPushesTheLastCharacterOut) {
    std::array<char, 6> buffer{};
    FieldRequest request = fieldOf(buffer, "ABCDE", 6);
    press({scan(Scan::Insert)});
    type("12");
    press(Enter);
    FieldEditor::editText(request);
    EXPECT_EQ(textOf(buffer), "12ABC");
    EXPECT_EQ(shown(At, 6), "12ABC_");
}

// The word stands outside the field, at row 9 from column 66, so the editor has to clear it itself
// before it returns; repainting the field would not reach it.
TEST_F(FieldEditorTest, InsertIndicatorShowsWhileOnAndIsErasedOnReturn) {
    std::array<char, 30> buffer{};
    FieldRequest request = fieldOf(buffer, "", 30);
    press({scan(Scan::Insert), ch('a'), Enter});
    FieldEditor::editText(request);
    const SeenScreen &whileOn = seen_.at(1); // when the a was read
    std::string word;
    for (int i = 0; i < 6; ++i) {
        const Cell cell = whileOn.at(Row{9}, Column{66 + i});
        word.push_back(static_cast<char>(cell.character));
        EXPECT_EQ(cell.attribute, Highlight);
    }
    EXPECT_EQ(word, "Insert");
    EXPECT_EQ(shown({Row{9}, Column{66}}, 6), "      ");
}

TEST_F(FieldEditorTest, LeftInTheFirstColumnIsUpAndRightInTheLastIsDown) {
    struct Case {
        const char *name;
        std::vector<KeyCode> keys;
        EditKey expected;
    };
    // With five cells the last editable column is 4: three Rights go from 1 to 4 and the fourth
    // leaves the field. In the last case Home must be dealt with inside the editor, because the
    // key handed back has to be End.
    const std::vector<Case> cases{
        {"left in column 1", {scan(Scan::Left)}, EditKey::Up},
        {"right from the last editable cell", std::vector<KeyCode>(4, scan(Scan::Right)),
         EditKey::Down},
        {"tab", {Tab}, EditKey::Enter},
        {"alt-p", {scan(Scan::AltP)}, EditKey::ProcessorSetUp},
        {"f10 ignored, then end",
         {scan(Scan::F10), scan(Scan::Home), scan(Scan::End)},
         EditKey::End},
    };
    for (const Case &c : cases) {
        std::array<char, 5> buffer{};
        FieldRequest request = fieldOf(buffer, "AB", 5);
        for (KeyCode k : c.keys)
            press(k);
        // A key that fails to leave the editor does not hang the test: the queue runs dry, the
        // backend gives Escape, and the comparison fails under the case's name.
        EXPECT_EQ(classifyKey(FieldEditor::editText(request)), c.expected) << c.name;
        // Keys that a failed case left unread would otherwise be played into the next one.
        keys_.clear();
    }
}

// The cursor cell is painted in the highlight while the editor waits, so leaving has to paint it
// back. D is the fourth character, at screen column 22 + 3 = 25, while the returned column is
// already 5.
TEST_F(FieldEditorTest, LeavingByRightRepaintsTheLastCellInTheFieldColour) {
    std::array<char, 5> buffer{};
    FieldRequest request = fieldOf(buffer, "ABCD", 5);
    press({scan(Scan::Right), scan(Scan::Right), scan(Scan::Right), scan(Scan::Right)});
    EXPECT_EQ(FieldEditor::editText(request), DownKey);
    EXPECT_EQ(request.column, 5);
    EXPECT_EQ(Screen::cellAt(At.row, Column{25}), (Cell{'D', Field}));

    std::array<char, 3> digits{};
    // In a number field of two cells Right leaves from the first cell already, so the cell to be
    // painted back is the one holding 1.
    FieldRequest number = fieldOf(digits, "12", 2);
    press(scan(Scan::Right));
    EXPECT_EQ(FieldEditor::editNumber(number), DownKey);
    EXPECT_EQ(Screen::cellAt(At.row, Column{22}), (Cell{'1', Field}));
}

TEST_F(FieldEditorTest, EscapeSetsTheDoneFlag) {
    std::array<char, 30> buffer{};
    FieldRequest request = fieldOf(buffer, "AB", 30);
    bool done = false;
    // The editor sets the flag through this pointer, so the bool must outlive the call. The caller
    // gets both signs of an Escape: the key and the flag.
    request.done = &done;
    press(Escape);
    EXPECT_EQ(FieldEditor::editText(request), EscapeKey);
    EXPECT_TRUE(done);
}

TEST_F(FieldEditorTest, CursorCellIsHighlightedAndRepaintedInTheFieldColour) {
    std::array<char, 30> buffer{};
    FieldRequest request = fieldOf(buffer, "AB", 30);
    press({scan(Scan::Right), Enter});
    FieldEditor::editText(request);
    // While the Enter was awaited the cursor stood on B, painted in the highlight.
    const SeenScreen &waiting = seen_.at(1);
    EXPECT_EQ(waiting.cursor, (Position{At.row, Column{23}}));
    EXPECT_EQ(waiting.at(At.row, Column{23}), (Cell{'B', Highlight}));
    EXPECT_EQ(waiting.at(At.row, Column{22}), (Cell{'A', Field}));
    // No cell may keep the highlight after the return, neither A, which the cursor left, nor B, on
    // which Enter was pressed.
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(Screen::cellAt(At.row, Column{At.column.value + i}).attribute, Field) << i;
}

TEST_F(FieldEditorTest, CtrlRightStopsAfterTheNextSeparator) {
    std::array<char, 66> buffer{};
    FieldRequest request = fieldOf(buffer, "C:\\WORK<N>", 66, {Row{6}, Column{10}});
    // Columns count from 1: the backslash is 3, < is 8 and N is 9. The colon and the backslash are
    // passed over, so the first stop is the one behind <.
    press({scan(Scan::CtrlRight), Enter});
    FieldEditor::editText(request);
    EXPECT_EQ(request.column, 9); // on the N

    // From the N the scan passes ">" (not a separator going right) and ends the text:
    // the first fill cell becomes a blank and the cursor stands after it.
    request.column = 9;
    press({scan(Scan::CtrlRight), ch('X'), Enter});
    FieldEditor::editText(request);
    EXPECT_EQ(textOf(buffer), "C:\\WORK<N> X");
}

// In "AB,CD EF" the comma is column 3 and the blank column 6. From F in column 8 the scan crosses
// the blank and stops on D in column 5, not on the first letter of a word.
TEST_F(FieldEditorTest, CtrlLeftStopsOnTheLastCharacterBeforeTheSeparatorCrossed) {
    std::array<char, 30> buffer{};
    FieldRequest request = fieldOf(buffer, "AB,CD EF", 30);
    request.column = 8; // on F
    press({scan(Scan::CtrlLeft), Enter});
    FieldEditor::editText(request);
    EXPECT_EQ(request.column, 5); // on D

    // Starts from column 5, which the first edit left in the request. Crossing the comma leads to
    // B in column 2; no separator stands before that, so the scan ends in column 1 and further
    // presses do not go below it.
    press({scan(Scan::CtrlLeft), scan(Scan::CtrlLeft), scan(Scan::CtrlLeft), Enter});
    FieldEditor::editText(request);
    EXPECT_EQ(request.column, 1); // stops on the field's first cell
}

// Without a separator the scan runs to the end of the text. The field is full, so the cursor stops
// on E in column 5, and no blank is added as in a field with room behind its text.
TEST_F(FieldEditorTest, CtrlRightStopsOnTheLastEditableCellOfAnOrdinaryField) {
    std::array<char, 6> buffer{};
    FieldRequest request = fieldOf(buffer, "ABCDE", 6);
    press({scan(Scan::CtrlRight), Enter});
    FieldEditor::editText(request);
    EXPECT_EQ(request.column, 5);
    EXPECT_EQ(textOf(buffer), "ABCDE");
}

// Every key that carries a character is an answer of its kind, and the field shows
// what it stores: a byte from 0x80 up (é as 0x82), Backspace, Ctrl-T and Ctrl-A too.
TEST_F(FieldEditorTest, SingleKeyAnswers) {
    const KeyCode eAcute{0x82, 0};
    const KeyCode CtrlA{0x01, 0x1E};
    struct Case {
        AnswerKind kind;
        KeyCode typed;
        std::uint8_t answer;
    };
    // In these cases a letter is stored as a capital. A key outside the kind's own set becomes its
    // default: C where W, E and S are kept, Y where N and T are kept, N where Y and T are kept.
    // Any has no default and stores Backspace or Ctrl-T as the character it carries.
    const std::vector<Case> cases{
        {AnswerKind::WordOption, ch('x'), 'C'}, {AnswerKind::WordOption, ch('w'), 'W'},
        {AnswerKind::WordOption, ch('e'), 'E'}, {AnswerKind::WordOption, ch('s'), 'S'},
        {AnswerKind::YesDefault, ch('x'), 'Y'}, {AnswerKind::YesDefault, ch('n'), 'N'},
        {AnswerKind::YesDefault, ch('t'), 'T'}, {AnswerKind::NoDefault, ch('x'), 'N'},
        {AnswerKind::NoDefault, ch('y'), 'Y'},  {AnswerKind::NoDefault, ch('t'), 'T'},
        {AnswerKind::Any, ch('q'), 'Q'},        {AnswerKind::Any, ch('7'), '7'},
        {AnswerKind::WordOption, eAcute, 'C'},  {AnswerKind::WordOption, Backspace, 'C'},
        {AnswerKind::WordOption, CtrlT, 'C'},   {AnswerKind::WordOption, CtrlA, 'C'},
        {AnswerKind::YesDefault, eAcute, 'Y'},  {AnswerKind::YesDefault, Backspace, 'Y'},
        {AnswerKind::NoDefault, eAcute, 'N'},   {AnswerKind::NoDefault, Backspace, 'N'},
        {AnswerKind::NoDefault, CtrlT, 'N'},    {AnswerKind::NoDefault, CtrlA, 'N'},
        {AnswerKind::Any, eAcute, 0x82},        {AnswerKind::Any, Backspace, Char::Backspace},
        {AnswerKind::Any, CtrlT, Char::CtrlT},  {AnswerKind::Any, CtrlA, 0x01},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "kind " << static_cast<int>(c.kind) << " key " << int{c.typed.character});
        std::array<char, 2> buffer{};
        // The field starts with W, so a default of C, Y or N on the screen can only come from the
        // key just pressed.
        FieldRequest request = fieldOf(buffer, "W", 1, {Row{9}, Column{28}});
        request.form = EditForm::SingleKey;
        request.answer = c.kind;
        press(c.typed);
        const KeyCode key = FieldEditor::editText(request);
        EXPECT_EQ(key.character, c.answer);
        // Whatever was typed, the result must classify as an answer. Backspace and Ctrl-T do no
        // editing in this form.
        EXPECT_TRUE(isAnswerKey(classifyKey(key)));
        const Cell cell = Screen::cellAt(Row{9}, Column{28});
        EXPECT_EQ(cell.character, c.answer);
        EXPECT_EQ(cell.attribute, Field);
    }
}

// Characters from 0x80 up are typed into the texts that are searched for in UTF-8
// files and ignored by every other field, as control characters are by all of them.
TEST_F(FieldEditorTest, HighCharactersAreTypedOnlyWhereTheFieldTakesThem) {
    struct Case {
        const char *name;
        HighCharacters high;
        PromptMode prompt;
        std::string expected;
    };
    // The expected texts are split after \x82 because b is a hexadecimal digit: written together,
    // the escape would swallow it. Two cases differ only in prompt mode and expect the same text,
    // so it is the high setting that decides.
    const std::vector<Case> cases{
        {"search string", HighCharacters::Typed, PromptMode::Off,
         "a\x82"
         "b\x90\xAB"},
        {"find line", HighCharacters::Typed, PromptMode::On,
         "a\x82"
         "b\x90\xAB"},
        {"other field", HighCharacters::Ignored, PromptMode::Off, "ab"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::array<char, 30> buffer{};
        FieldRequest request = fieldOf(buffer, "", 30);
        request.high = c.high;
        request.prompt = c.prompt;
        // a, é, b, É, Ctrl-A, ½
        press({ch('a'), KeyCode{0x82, 0}, ch('b'), KeyCode{0x90, 0}, KeyCode{0x01, 0x1E},
               KeyCode{0xAB, 0}, Enter});
        FieldEditor::editText(request);
        EXPECT_EQ(textOf(buffer), c.expected);
        // The fill directly behind the text shows that an ignored key neither moves the cursor nor
        // leaves a gap: the third case shows ab_.
        EXPECT_EQ(shown(At, static_cast<int>(c.expected.size()) + 1), c.expected + "_");
        keys_.clear();
    }
}

TEST_F(FieldEditorTest, SingleKeyHandsBackMovesAndCommands) {
    struct Case {
        KeyCode key;
        KeyCode expected;
    };
    // Tab, Left and Right come back as the keys for Enter, Up and Down, since one cell leaves
    // nowhere to move. F5, Home and Escape come back as they were pressed.
    const std::vector<Case> cases{
        {Tab, EnterKey},
        {scan(Scan::Left), UpKey},
        {scan(Scan::Right), DownKey},
        {scan(Scan::AltP), ProcessorSetUpKey},
        {scan(Scan::F5), scan(Scan::F5)},
        {scan(Scan::Home), scan(Scan::Home)},
        {Escape, Escape},
    };
    for (const Case &c : cases) {
        std::array<char, 2> buffer{};
        FieldRequest request = fieldOf(buffer, "N", 1, {Row{9}, Column{28}});
        request.form = EditForm::SingleKey;
        bool done = false;
        request.done = &done;
        press(c.key);
        EXPECT_EQ(FieldEditor::editText(request), c.expected);
        // Unlike the text form, the single-key form leaves the flag alone even on Escape; the
        // caller has to look at the key.
        EXPECT_FALSE(done);
        EXPECT_EQ(Screen::cellAt(Row{9}, Column{28}).character, 'N');
    }
}

TEST_F(FieldEditorTest, NumberEditorTakesDigitsCommasAndDOnly) {
    std::array<char, 12> buffer{};
    const Position at{Row{15}, Column{60}};
    FieldRequest request = fieldOf(buffer, "", 11, at);
    // x, a and Z are dropped without moving the cursor. The underscore is taken: it uses up a
    // cell, stored as a blank and shown as the fill, so the 5 lands in the eighth place of both
    // buffer and screen.
    type("1x,0a4D8_Z5");
    press(Enter);
    EXPECT_EQ(FieldEditor::editNumber(request), EnterKey);
    EXPECT_EQ(textOf(buffer), "1,04D8 5");
    EXPECT_EQ(shown(at, 8), "1,04D8_5");
}

// Typing overwrites: 3 over the 0 of 01 gives 31. Unlike a text field, a number field can be
// filled to its last cell, and the buffer has one place more for the closing zero.
TEST_F(FieldEditorTest, NumberEditorReturnsAfterTheLastCharacterAsEnter) {
    std::array<char, 3> buffer{};
    const Position at{Row{15}, Column{32}};
    FieldRequest request = fieldOf(buffer, "01", 2, at);
    type("3");
    press(Enter);
    EXPECT_EQ(FieldEditor::editNumber(request), EnterKey);
    EXPECT_EQ(textOf(buffer), "31"); // what is not overwritten stays
    EXPECT_EQ(keys_.size(), 0u);

    request.column = 1;
    type("12");
    // The 2 fills the second and last cell and ends the edit as Enter, so this key must stay in
    // the queue.
    press(ch('9'));
    EXPECT_EQ(FieldEditor::editNumber(request), EnterKey);
    EXPECT_EQ(textOf(buffer), "12");
    EXPECT_EQ(keys_.size(), 1u); // the 9 is left for whoever reads next
}

// The one-digit prompts (the processor number, the sort option) are fields of a single
// cell: Right leaves them as Down, so nothing is ever typed beside the field.
TEST_F(FieldEditorTest, RightInAOneCellFieldMovesOnAndTheCursorStaysInIt) {
    struct Case {
        const char *name;
        bool number;
    };
    for (const Case c : {Case{"number editor", true}, Case{"text editor", false}}) {
        std::array<char, 2> buffer{};
        const Position at{Row{23}, Column{13}};
        FieldRequest request = fieldOf(buffer, "", 1, at);
        // Only the first Right is read. If the editor stayed, the second Right and the 5 would
        // show up as a moved cursor or a changed cell.
        press({scan(Scan::Right), scan(Scan::Right), ch('5')});
        const KeyCode key =
            c.number ? FieldEditor::editNumber(request) : FieldEditor::editText(request);
        EXPECT_EQ(classifyKey(key), EditKey::Down) << c.name;
        EXPECT_EQ(Screen::cursor().column.value, 13) << c.name;
        EXPECT_EQ(buffer[0], '\0') << c.name;
        EXPECT_EQ(buffer[1], '\0') << c.name;
        EXPECT_EQ(shown({Row{23}, Column{14}}, 2), "  ") << c.name;
        keys_.clear();
    }
}

TEST_F(FieldEditorTest, NumberEditorDeleteLeavesBlanksSoTheFieldKeepsItsLength) {
    std::array<char, 12> buffer{};
    const Position at{Row{15}, Column{60}};
    FieldRequest request = fieldOf(buffer, "123456", 11, at);
    // The cursor is on 3 when Delete comes. It does not close the gap as in a text field but
    // blanks everything from there on, so 12 is followed by nine blanks up to the width of 11.
    press({scan(Scan::Right), scan(Scan::Right), scan(Scan::Delete), Enter});
    FieldEditor::editNumber(request);
    EXPECT_EQ(textOf(buffer), std::string("12") + std::string(9, ' '));
    EXPECT_EQ(shown(at, 11), "12_________");
}

// A date part has no fill characters, yet what Delete blanked must not stay on the
// screen: the cells show the blanks that the text now holds.
TEST_F(FieldEditorTest, NumberEditorDeleteInADatePartShowsTheBlanks) {
    std::array<char, 3> buffer{};
    const Position at{Row{15}, Column{28}};
    FieldRequest request = fieldOf(buffer, "80", 2, at);
    press({scan(Scan::Delete), Enter});
    FieldEditor::editNumber(request);
    EXPECT_EQ(textOf(buffer), "  ");
    EXPECT_EQ(shown(at, 2), "  ");
}

TEST_F(FieldEditorTest, NumberEditorIgnoresOtherCommandKeys) {
    std::array<char, 3> buffer{};
    FieldRequest request = fieldOf(buffer, "80", 2, {Row{15}, Column{28}});
    // The first five keys must be passed over and only F6 handed back. End is among them, although
    // the text editor returns on it.
    press({scan(Scan::F2), scan(Scan::F3), scan(Scan::F8), scan(Scan::End), scan(Scan::Home),
           scan(Scan::F6)});
    EXPECT_EQ(FieldEditor::editNumber(request), scan(Scan::F6));
    EXPECT_EQ(textOf(buffer), "80");
}

TEST_F(FieldEditorTest, PromptModeShowsNoHighlightButTheInsertIndicator) {
    std::array<char, 30> buffer{};
    FieldRequest request = fieldOf(buffer, "AB", 30);
    request.prompt = PromptMode::On;
    // Set after fieldOf, which drew the cells in the field colour. B can then show the prompt
    // attribute only if the editor repainted it when the cursor came.
    Screen::attribute = FixedAttribute::Prompt;
    press({scan(Scan::Right), scan(Scan::Insert), Enter});
    FieldEditor::editText(request);
    // The third key asked for is Enter, so this is the screen after both Right and Insert.
    const SeenScreen &waiting = seen_.at(2);
    EXPECT_EQ(waiting.at(At.row, Column{23}), (Cell{'B', FixedAttribute::Prompt}));
    EXPECT_EQ(waiting.at(Row{9}, Column{66}), (Cell{'I', Highlight}));
    EXPECT_EQ(shown({Row{9}, Column{66}}, 6), "      ");
}

// The two-row Directories field: one text, 52 characters on row 4, 71 on row 5.
class DirectoriesFieldTest : public FieldEditorTest {
protected:
    // Text index 0 to 51 belongs to row 4 from column 23, index 52 to 122 to row 5 from column 4.
    // The edit starts on the first row; a test that begins elsewhere changes column or part
    // itself.
    FieldRequest directories(std::string_view text) {
        buffer_.fill('\0');
        for (std::size_t i = 0; i < text.size(); ++i)
            buffer_[i] = text[i];
        for (int i = 0; i < 53; ++i)
            Screen::putCell(offsetOf(Row{4}, Column{23 + i}), cellChar(i), Field);
        // Row 5 is drawn with 72 cells for 71 characters. The last one is always the fill, as no
        // text index belongs to it.
        for (int i = 0; i < 72; ++i)
            Screen::putCell(offsetOf(Row{5}, Column{4 + i}), i < 71 ? cellChar(52 + i) : '_',
                            Field);
        FieldRequest request;
        request.text = std::span<char>(buffer_.data(), buffer_.size());
        request.width = DirectoriesFirstRowWidth;
        request.at = DirectoriesFirstRowAt;
        request.part = TwoRowPart::FirstRow;
        Screen::attribute = Field;
        return request;
    }
    // Shows any zero as the fill. The index must lie inside the buffer; the drawing loops go no
    // further than 52 + 70 = 122.
    std::uint8_t cellChar(int index) const {
        const char c = buffer_[static_cast<std::size_t>(index)];
        return c == '\0' ? std::uint8_t{'_'} : static_cast<std::uint8_t>(c);
    }
    // Both rows and the closing zero: 52 + 71 + 1 = 124. It is a member because the request's span
    // points into it after directories has returned.
    std::array<char, 124> buffer_{};
};

TEST_F(DirectoriesFieldTest, CtrlRightCrossesOntoTheSecondRowAndCtrlLeftBack) {
    const std::string first = std::string(51, 'A') + ",";
    FieldRequest request = directories(first + "BBB CC");
    request.column = 40;
    press({scan(Scan::CtrlRight), Enter});
    FieldEditor::editText(request);
    // The scan goes on on the second row and stops after its first separator.
    EXPECT_EQ(request.part, TwoRowPart::SecondRow);
    // On row 5 BBB fills columns 1 to 3 and the blank column 4, so the stop is column 5. Seen over
    // both rows that is 52 + 4 = 56, counted from 0.
    EXPECT_EQ(request.column, 5);
    EXPECT_EQ(request.textPosition, 56);

    // The request still says second row, so this is the second B. Going left, the first separator
    // is the comma in column 52 of row 4, and the stop is the A before it.
    request.column = 2;
    press({scan(Scan::CtrlLeft), Enter});
    FieldEditor::editText(request);
    EXPECT_EQ(request.part, TwoRowPart::FirstRow);
    EXPECT_EQ(request.column, 51); // before the comma that ends the first row
}

// A one-row field turns this Left into Up. Here the caller gets the Left itself and decides where
// the cursor goes.
TEST_F(DirectoriesFieldTest, LeftOnTheFirstCellOfARowIsHandedBackAsLeft) {
    FieldRequest request = directories("C:\\<N>");
    press(scan(Scan::Left));
    EXPECT_EQ(FieldEditor::editText(request), LeftKey);
}

TEST_F(DirectoriesFieldTest, CtrlTOnTheFirstRowEmptiesTheSecondRowToo) {
    FieldRequest request = directories(std::string(52, 'A') + "SECOND");
    // Column 10 is the tenth A, so nine remain. The cut runs through the rest of row 4 and all of
    // row 5, in the buffer as well as on the screen.
    request.column = 10;
    press({CtrlT, Enter});
    FieldEditor::editText(request);
    EXPECT_EQ(std::string(buffer_.data()), std::string(9, 'A'));
    // Nothing survives behind the fill: passing the cut with Right brings back blanks only.
    EXPECT_EQ(std::string(buffer_.data() + 52, 6), std::string(6, '\0'));
    EXPECT_EQ(shown({Row{5}, Column{4}}, 72), std::string(72, '_'));
    EXPECT_EQ(shown({Row{4}, Column{23}}, 53), std::string(9, 'A') + std::string(44, '_'));
}

TEST_F(DirectoriesFieldTest, InsertOnTheFirstRowPushesTextOntoTheSecond) {
    FieldRequest request = directories(std::string(52, 'A') + "B");
    // x takes the first place and every character moves up by one: the last A goes from index 51
    // to 52, the start of row 5, and B from 52 to 53.
    press({scan(Scan::Insert), ch('x'), Enter});
    FieldEditor::editText(request);
    EXPECT_EQ(std::string(buffer_.data()), "x" + std::string(52, 'A') + "B");
    EXPECT_EQ(shown({Row{5}, Column{4}}, 3), "AB_");
}

} // namespace
} // namespace console
