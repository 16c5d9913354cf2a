// The help screens: each page fills the screen in the menu's colours, title first in
// the highlight colour, and waits in helpKey; the topic's paging rules say what comes
// next.
#include "help/Help.hpp"

#include "console/Colours.hpp"
#include "console/Keyboard.hpp"
#include "console/Screen.hpp"
#include "help/HelpTopics.hpp"

#include <string>

namespace help {

namespace {

using console::Column;
using console::Row;
using console::Screen::attribute;

constexpr Row PromptRow{23};

std::string paddedPrompt(HelpPrompt prompt) {
    std::string text;
    std::size_t width = 0;
    switch (prompt) {
    case HelpPrompt::Paging:
        text = "  Press PageDown to Continue, PageUp to Back Up or ESCAPE to quit";
        width = 74;
        break;
    case HelpPrompt::ReturnToMenu:
        text = std::string(16, ' ') + "Press ESCAPE to return to the menu";
        width = 75;
        break;
    }
    // Pads with blanks so that the prompt's attribute covers a bar of fixed width: the paging text
    // grows from 65 to 74 characters, the other from 50 to 75. A text longer than its width would
    // be cut here.
    text.resize(width, ' ');
    return text;
}

// The index of a line is its screen row, and helpKey then writes on row 23, so a page may hold at
// most 23 lines.
void showPage(const HelpPage &page) {
    console::Screen::clear(console::ClearForm::Menu);
    console::Screen::setCursorShape(console::CursorShape::Hidden);
    int row = 0;
    for (const std::string_view line : page.lines) {
        console::Screen::setCursor(Row{row}, Column{0});
        if (row == 0) {
            attribute = console::MenuColours.highlight;
            std::string title(centringBlanks(line), ' ');
            title += line;
            console::Screen::writeText(title);
        } else {
            attribute = console::MenuColours.normal;
            console::Screen::writeText(line);
        }
        ++row;
    }
}

} // namespace

// Escape is recognised by its character and PageUp by its scan code; whatever is left, PageDown
// included, means continue. The shared screen attribute is back to normal before the key is read.
HelpAnswer helpKey(HelpPrompt prompt) {
    console::Screen::setCursor(PromptRow, Column{0});
    attribute = console::FixedAttribute::Prompt;
    console::Screen::writeText(paddedPrompt(prompt));
    attribute = console::MenuColours.normal;
    const console::KeyCode key = console::Keyboard::read();
    if (key.character == console::Char::Escape)
        return HelpAnswer::Quit;
    if (key.scan == console::Scan::PageUp)
        return HelpAnswer::Back;
    return HelpAnswer::Continue;
}

void showHelp(int topic) {
    const auto pages = pagesOf(topic);
    if (pages.empty())
        return;
    std::size_t page = 0;
    for (;;) {
        showPage(pages[page]);
        const HelpStep step = stepAfter(topic, page, helpKey(promptOf(topic, page)));
        switch (step.kind) {
        case StepKind::ShowPage:
            // Keeps the index valid if the paging rules name a page the topic lacks: page 1 of a
            // one-page topic shows page 0 again.
            page = step.page < pages.size() ? step.page : 0;
            continue;
        // The page is not drawn again; whichever key comes next ends the help.
        case StepKind::CloseAfterKey:
            (void)console::Keyboard::read();
            return;
        case StepKind::Close:
            return;
        }
    }
}

} // namespace help
