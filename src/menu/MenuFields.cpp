// Fields 1 to 12 and 23 of the menu, and the way into the range fields. The
// single-letter fields set their value to its default before the key is read, so that
// leaving them with Enter, an arrow or a command key gives the default whatever letter
// the screen showed; the screen shows the right letter again at the next drawing.
#include "menu/MenuFields.hpp"

#include "console/Colours.hpp"
#include "console/EditKey.hpp"
#include "console/Screen.hpp"
#include "menu/Criteria.hpp"
#include "menu/MenuNavigation.hpp"
#include "menu/MenuScreen.hpp"
#include "menu/RangeFields.hpp"

namespace menu {

using console::AnswerKind;
using console::Column;
using console::EditKey;
using console::FieldRequest;
using console::KeyCode;
using console::MenuColours;
using console::Position;
using console::Row;
namespace FieldEditor = console::FieldEditor;

namespace {

int HelpTopic = 0;

template <std::size_t N>
FieldExit editTextField(Text<N> &text, int width, Position at,
                        console::HighCharacters high = console::HighCharacters::Ignored) {
    FieldRequest request;
    request.text = std::span<char>(text.data(), text.size());
    request.width = width;
    request.at = at;
    request.high = high;
    console::Screen::attribute = MenuColours.field;
    const KeyCode key = FieldEditor::editText(request);
    return {key, request.column};
}

// Keys that leave the menu for a while and come back to the same values: the search
// strings' rules and the Files patterns are not applied for them.
bool passesThrough(EditKey kind) {
    return kind == EditKey::F1 || kind == EditKey::F2 || kind == EditKey::F8 ||
           kind == EditKey::CtrlF7 || kind == EditKey::ProcessorSetUp;
}

FieldExit directoriesField() {
    drawRow23Hint();
    Text<124> edited = TheCriteria.directoryItems;
    FieldRequest request;
    request.text = std::span<char>(edited.data(), edited.size());
    request.width = console::DirectoriesFirstRowWidth;
    request.at = console::DirectoriesFirstRowAt;
    request.part = console::TwoRowPart::FirstRow;
    console::Screen::attribute = MenuColours.field;
    KeyCode key;
    for (;;) {
        key = FieldEditor::editText(request);
        const EditKey kind = console::classifyKey(key);
        const bool first = request.part == console::TwoRowPart::FirstRow;
        if (kind == EditKey::Down && first && request.column == request.width) {
            // The first row is full or passed: the text goes on on the second row.
            request.part = console::TwoRowPart::SecondRow;
            request.position = console::DirectoriesSecondRowStart;
            request.width = console::DirectoriesSecondRowWidth;
            request.at = console::DirectoriesSecondRowAt;
            request.column = 1;
            continue;
        }
        if (kind == EditKey::Left) {
            if (!first) {
                request.part = console::TwoRowPart::FirstRow;
                request.position = 0;
                request.width = console::DirectoriesFirstRowWidth;
                request.at = console::DirectoriesFirstRowAt;
                request.column = console::DirectoriesFirstRowWidth - 1;
            } else {
                request.column = 1;
            }
            continue;
        }
        break;
    }
    TheCriteria.directoryItems = edited;
    // The position in the whole text, 1 on the first cell of the first row.
    return {key, request.position + request.column};
}

FieldExit filesField() {
    const FieldExit exit = editTextField(TheCriteria.filesText, 66, positionOf(MenuField::Files));
    const EditKey kind = console::classifyKey(exit.key);
    if (kind != EditKey::F1 && kind != EditKey::F2 && kind != EditKey::ProcessorSetUp)
        TheCriteria.filePatterns = buildFilePatterns(
            std::string_view(TheCriteria.filesText.data(), TheCriteria.filesText.size()));
    return exit;
}

FieldExit firstStringField() {
    Criteria &c = TheCriteria;
    const FieldExit exit =
        editTextField(c.pattern1.text, StringFieldWidth, positionOf(MenuField::String1),
                      console::HighCharacters::Typed);
    const EditKey kind = console::classifyKey(exit.key);
    if (passesThrough(kind))
        return exit;
    if (textOf(c.pattern1.text).empty()) {
        c.contentSearch = false;
        c.hasSecondString = false;
        c.pattern2.text.fill('\0');
        const Position second = positionOf(MenuField::String2);
        drawRun(second.row, second.column, '_', StringFieldWidth, MenuColours.field);
        c.bothStrings = false;
        const Position both = positionOf(MenuField::BothStrings);
        drawText(both.row, both.column, "N", MenuColours.field);
        if (kind != EditKey::Up)
            setNextField(MenuField::DateQuestion);
        return exit;
    }
    // A string that is shown is searched for, even when the cursor was brought back to
    // the field's first position before it was left.
    c.contentSearch = true;
    return exit;
}

FieldExit secondStringField() {
    Criteria &c = TheCriteria;
    const FieldExit exit =
        editTextField(c.pattern2.text, StringFieldWidth, positionOf(MenuField::String2),
                      console::HighCharacters::Typed);
    if (!passesThrough(console::classifyKey(exit.key)))
        c.hasSecondString = !textOf(c.pattern2.text).empty();
    return exit;
}

// A single-letter field: the value is set to its default, one key is read, and a
// letter is stored by `store`; a letter counts as Enter.
template <typename Store> FieldExit letterField(MenuField field, AnswerKind kind, Store store) {
    const KeyCode key = readAnswer(positionOf(field), kind);
    if (console::isAnswerKey(console::classifyKey(key))) {
        store(static_cast<char>(key.character));
        return {console::EnterKey, 1};
    }
    return {key, 1};
}

FieldExit wordOptionField(MenuField field, SearchPattern &pattern) {
    pattern.word = WordOption::Contains;
    return letterField(field, AnswerKind::WordOption,
                       [&](char c) { pattern.word = static_cast<WordOption>(c); });
}

FieldExit ignoreCaseField(MenuField field, SearchPattern &pattern) {
    pattern.ignoreCase = true;
    return letterField(field, AnswerKind::YesDefault, [&](char c) {
        if (c == 'N')
            pattern.ignoreCase = false;
    });
}

FieldExit skipSpacesField(MenuField field, SearchPattern &pattern) {
    pattern.skipSpaces = false;
    return letterField(field, AnswerKind::NoDefault, [&](char c) {
        if (c == 'Y')
            pattern.skipSpaces = true;
    });
}

FieldExit bothStringsField() {
    TheCriteria.bothStrings = false;
    return letterField(MenuField::BothStrings, AnswerKind::NoDefault, [](char c) {
        if (c == 'Y')
            TheCriteria.bothStrings = true;
    });
}

FieldExit helpKeysField() {
    const KeyCode key = readAnswer(positionOf(MenuField::HelpKeys), AnswerKind::Any);
    if (!console::isAnswerKey(console::classifyKey(key)))
        return {key, 1};
    if (key.character == 'Y')
        return {KeyCode{0, console::Scan::F1}, 1};
    return {console::EnterKey, 1};
}

} // namespace

KeyCode readAnswer(Position at, AnswerKind kind) {
    std::array<char, 2> unused{};
    FieldRequest request;
    request.text = std::span<char>(unused.data(), unused.size());
    request.width = 1;
    request.at = at;
    request.form = console::EditForm::SingleKey;
    request.answer = kind;
    console::Screen::attribute = MenuColours.field;
    return FieldEditor::editText(request);
}

KeyCode editRangeNumber(std::span<char> text, int width, Position at) {
    FieldRequest request;
    request.text = text;
    request.width = width;
    request.at = at;
    bool escaped = false; // the key that ended the field says it; the menu acts on the key
    request.done = &escaped;
    console::Screen::attribute = MenuColours.field;
    return FieldEditor::editNumber(request);
}

int enteredHelpTopic() {
    return HelpTopic;
}

FieldExit runField(MenuField field) {
    HelpTopic = helpTopicOf(field);
    const Position at = positionOf(field);
    console::Screen::setCursor(at.row, at.column);
    console::Screen::setCursorShape(console::CursorShape::Normal);
    Criteria &c = TheCriteria;
    switch (field) {
    case MenuField::Directories:
        return directoriesField();
    case MenuField::Files:
        return filesField();
    case MenuField::Exclude:
        return editTextField(c.excludeText, ExcludeFieldWidth, at);
    case MenuField::String1:
        return firstStringField();
    case MenuField::WordOption1:
        return wordOptionField(field, c.pattern1);
    case MenuField::IgnoreCase1:
        return ignoreCaseField(field, c.pattern1);
    case MenuField::SkipSpaces1:
        return skipSpacesField(field, c.pattern1);
    case MenuField::String2:
        return secondStringField();
    case MenuField::WordOption2:
        return wordOptionField(field, c.pattern2);
    case MenuField::IgnoreCase2:
        return ignoreCaseField(field, c.pattern2);
    case MenuField::SkipSpaces2:
        return skipSpacesField(field, c.pattern2);
    case MenuField::BothStrings:
        return bothStringsField();
    case MenuField::HelpKeys:
        return helpKeysField();
    case MenuField::DateQuestion:
    case MenuField::FromYear:
    case MenuField::FromMonth:
    case MenuField::FromDay:
    case MenuField::ToYear:
    case MenuField::ToMonth:
    case MenuField::ToDay:
    case MenuField::SizeQuestion:
    case MenuField::SizeFrom:
    case MenuField::SizeTo:
        return runRangeField(field);
    }
    return {console::EnterKey, 1};
}

} // namespace menu
