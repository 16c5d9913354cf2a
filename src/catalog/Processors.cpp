// The external processors: launching the file under the pointer through the command
// interpreter that COMSPEC names, the list screen, and the Alt-P set-up on the menu.
//
// A launch lends the terminal to the program (the console's suspend) and takes it back
// when the program ends; the browser then repaints the catalog and sets ProcessorRan.
// The messages of a launch that did not happen are written where the cursor stands by
// the system's string output and wait for a key, so that the repaint after them does
// not wipe them before they are read.
#include "catalog/Processors.hpp"

#include "catalog/BrowserState.hpp"
#include "catalog/CatalogHooks.hpp"
#include "catalog/ProcessorCommand.hpp"
#include "console/Backend.hpp"
#include "console/Colours.hpp"
#include "console/FieldEditor.hpp"
#include "console/KeyCode.hpp"
#include "console/KeyScriptBackend.hpp"
#include "console/Keyboard.hpp"
#include "console/Screen.hpp"
#include "console/SettingsImage.hpp"
#include "menu/MenuScreen.hpp"
#include "platform/Launch.hpp"
#include "platform/Process.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace catalog {

namespace {

using console::Column;
using console::Row;

constexpr std::string_view TooLongForArea =
    " Path too long for this processor - Press any key to continue";

constexpr Row SetUpRow{23};
constexpr Column NumberColumn{13};
constexpr Column EntryColumn{26};
constexpr int EntryFieldWidth = static_cast<int>(console::ProcessorWidth);

void waitForKey() {
    (void)console::Keyboard::read();
}

void alertLine(std::string_view text) {
    std::string line(text.substr(0, 79));
    line.resize(79, ' ');
    console::Screen::setCursor(Row{24}, Column{0});
    console::Screen::attribute = console::FixedAttribute::Alert;
    console::Screen::lineBreak = false;
    console::Screen::writeMessage(line);
    waitForKey();
}

void systemLine(std::string_view text) {
    platform::writeString(text);
    platform::writeString("\r\n");
}

// A key script has no terminal to hand over: the program then reads nothing.
platform::ChildTerminal childTerminal() {
    if (dynamic_cast<console::KeyScriptBackend *>(&console::backend()) != nullptr)
        return platform::ChildTerminal::None;
    return platform::ChildTerminal::HandedOver;
}

platform::Status runInterpreter(const std::string &comspec, const std::string &tail) {
    console::Screen::present();
    console::backend().suspend();
    const platform::Status status = platform::launchProgram(comspec, tail, childTerminal());
    console::backend().resume();
    return status;
}

void launch(int number) {
    announceTreeChange();
    const std::string_view command = processorCommand(number);
    if (isBlankCommand(command))
        return;
    const auto area = commandArea(command, currentFilePath());
    if (!area) {
        alertLine(TooLongForArea);
        return;
    }
    const ComspecLookup comspec = findComspec(platform::environment());
    switch (comspec.state) {
    case ComspecState::Missing:
        systemLine("A COMSPEC environment variable could not be located");
        waitForKey();
        return;
    case ComspecState::TooLong:
        systemLine("The COMSPEC environment variable was too long");
        waitForKey();
        return;
    case ComspecState::Found:
        break;
    }
    const platform::Status status = runInterpreter(comspec.value, "/C " + *area);
    if (status)
        return;
    const std::uint16_t code = platform::codeOf(status.error());
    systemLine("Error during EDIT function: " + std::to_string(code) +
               std::string(launchErrorText(code)));
    waitForKey();
}

// The entry as the set-up stores it: 53 characters, NULs as blanks so that the
// settings file stays text.
void storeEntry(std::size_t n, std::string_view field) {
    console::ProcessorCommand &entry = console::ProcessorTable[n];
    for (std::size_t i = 0; i < console::ProcessorWidth; ++i) {
        const char c = i < field.size() ? field[i] : ' ';
        entry[i] = c == '\0' ? ' ' : c;
    }
    entry[console::ProcessorWidth] = '\0';
    std::copy_n(entry.begin(), console::ProcessorWidth,
                console::SettingsImage.begin() +
                    static_cast<std::ptrdiff_t>(console::SettingsOffset::processor(n)));
}

void editEntry(std::size_t n) {
    std::array<char, console::ProcessorWidth + 1> field{};
    std::copy_n(console::ProcessorTable[n].begin(), console::ProcessorWidth, field.begin());
    console::Screen::attribute = console::MenuColours.highlight;
    console::Screen::setCursor(SetUpRow, EntryColumn);
    console::Screen::writeCount(std::string_view(field.data(), console::ProcessorWidth - 1),
                                EntryFieldWidth - 1);
    console::FieldRequest request;
    request.text = field;
    request.width = EntryFieldWidth;
    request.at = console::Position{SetUpRow, EntryColumn};
    console::Screen::attribute = console::MenuColours.highlight;
    // Whatever key ends the editing, the field as it stands is kept.
    (void)console::FieldEditor::editText(request);
    storeEntry(n, std::string_view(field.data(), console::ProcessorWidth));
}

void endSetUp() {
    menu::drawRow23Hint();
    console::Screen::setCursor(Row{4}, Column{25});
}

} // namespace

void launchProcessor(int number) {
    console::Screen::setCursorShape(console::CursorShape::Normal);
    launch(number);
    console::Screen::setCursorShape(console::CursorShape::Hidden);
}

void showProcessors() {
    console::Screen::clear(console::ClearForm::Catalog);
    console::Screen::attribute = console::CatalogColours.normal;
    for (std::size_t n = 0; n < console::ProcessorCount; ++n) {
        const std::string label = std::to_string(n) + "= ";
        console::Screen::lineBreak = false;
        console::Screen::writeMessage(label);
        const console::ProcessorCommand &entry = console::ProcessorTable[n];
        console::Screen::writeMessage(std::string_view(entry.data(), console::ProcessorWidth));
    }
    waitForKey();
}

void setUpProcessor() {
    console::Screen::attribute = console::MenuColours.normal;
    // Up to the menu frame's right edge, which stays.
    console::Screen::setCursor(SetUpRow, Column{3});
    console::Screen::putChars(' ', 76);
    std::string prompt = "Edit Number _  Processor ";
    prompt.append(console::ProcessorWidth, '_');
    console::Screen::attribute = console::MenuColours.highlight;
    console::Screen::setCursor(SetUpRow, Column{1});
    console::Screen::writeText(prompt);

    std::array<char, 2> number{};
    console::FieldRequest request;
    request.text = number;
    request.width = 1;
    request.at = console::Position{SetUpRow, NumberColumn};
    bool escaped = false;
    request.done = &escaped;
    console::Screen::attribute = console::MenuColours.highlight;
    const console::KeyCode key = console::FieldEditor::editNumber(request);
    if (key.character == 0 && key.scan == console::Scan::F1) {
        endSetUp();
        return;
    }
    const char typed = number[0];
    if (!escaped && (typed == 'D' || typed == 'd')) {
        showProcessors();
        menu::drawMenu();
        menu::drawMenuValues();
        return;
    }
    if (!escaped && typed >= '0' && typed <= '9')
        editEntry(static_cast<std::size_t>(typed - '0'));
    endSetUp();
}

} // namespace catalog
