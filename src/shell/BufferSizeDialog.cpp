// The buffer-size dialog: an explanation of the viewer's block in twenty rows, the size
// in use, the question, and the size in effect after the answer.
#include "shell/BufferSizeDialog.hpp"

#include "catalog/Browser.hpp"
#include "console/Colours.hpp"
#include "console/Keyboard.hpp"
#include "console/Screen.hpp"
#include "console/SettingsImage.hpp"
#include "shell/Settings.hpp"

#include <array>
#include <string_view>

namespace shell {

namespace {

// Rows 1 to 19 under the blank row 0; none reaches column 79, so none wraps.
constexpr std::array<std::string_view, 19> Explanation = {
    " The viewer does not hold a whole file in memory. It reads one block of the",
    " file into its buffer and shows that block 23 lines per page.",
    "",
    " When you scroll past either end of the block in the buffer, the viewer reads",
    " the next or the previous block from the disk. Moving back and forth in a long",
    " file therefore makes the viewer read blocks again, each time you cross from",
    " one block into the next.",
    " Korvex normally uses a 32K buffer, so that most text files fit in one block",
    " and there is little switching at all.",
    "",
    " A smaller buffer of 8K means more switching between blocks, but each switch",
    " reads less. On a slow machine, a slow disk or a network share the pauses are",
    " then shorter, at the price of more of them.",
    " Choose the size that feels better on this machine; you can come back here",
    " with Ctrl-F7 on the menu at any time.",
    " Your last selection is saved in Korvex.INI, kept as korvex/korvex.ini in",
    " $XDG_CONFIG_HOME (~/.config/korvex/korvex.ini when that is not set), and",
    " Korvex uses it again the next time it runs.",
    " Press 1 or 2 below to choose a size, or 0 to keep the one in use now.",
};

// Chooses the text from ViewerBlockSize alone, so calling it before and after the key shows the
// old and the new size. A value other than 8192 reads as 32K.
std::string_view currentSizeLine() {
    return console::ViewerBlockSize == 8192 ? " Korvex is now using an 8K buffer"
                                            : " Korvex is now using a 32K buffer";
}

} // namespace

// Draws the rows from top to bottom, takes one key, stores the choice and then hands control to
// the browser's key loop. The rows depend on each writeMessage call following the one before, so a
// line added to Explanation pushes the question and the answer row down.
void bufferSizeDialog() {
    console::Screen::clear(console::ClearForm::Menu);
    console::Screen::writeMessage("");
    for (std::string_view line : Explanation)
        console::Screen::writeMessage(line);
    // Comes right under the nineteen explanation lines, on row 20, which leaves row 21 for the
    // question.
    console::Screen::writeMessage(currentSizeLine());

    // The attribute is shared by later writes, so it goes back to Plain straight after the
    // question; otherwise the closing size line would take the question's colour.
    console::Screen::attribute = console::FixedAttribute::DialogQuestion;
    console::Screen::writeMessage(" Enter 1 for 8K, 2 for 32K or 0 for no change ");
    console::Screen::attribute = console::FixedAttribute::Plain;

    // The answer is typed at the start of the next row, where the cursor shows.
    console::Screen::setCursorShape(console::CursorShape::Normal);
    // One key decides and there is no second try: 0, Escape or a mistyped letter matches neither
    // branch and leaves the size as it is.
    const console::KeyCode key = console::Keyboard::read();
    if (key.character == '1') {
        // The choice is held twice, as the character '1' or '2' in the settings image and as a
        // byte count in ViewerBlockSize. Both change together, so the image and the size shown on
        // the screen agree.
        console::SettingsImage[console::SettingsOffset::BufferSize] = '1';
        console::ViewerBlockSize = 8192;
    } else if (key.character == '2') {
        console::SettingsImage[console::SettingsOffset::BufferSize] = '2';
        console::ViewerBlockSize = 32768;
    }

    // Written after the branches so that it reports the size now in effect.
    console::Screen::writeMessage(currentSizeLine());
    saveSettings();
    console::Screen::setCursorShape(console::CursorShape::Hidden);
    catalog::browse(catalog::BrowseEntry::EscapeMessage);
}

} // namespace shell
