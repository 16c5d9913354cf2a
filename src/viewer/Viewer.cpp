// The viewer screen: FileLoader in view mode, the page painter, the moves, the hit
// search and the key loop. The page is known by the position of its first line (block
// and offset) and its line number; the position after its last painted line is kept
// for PageDown and the search. Lines are tested for the search strings through
// Hooks.lineHolds, which leaves the buffer on the block it found.
#include "viewer/Viewer.hpp"

#include "console/Backend.hpp"
#include "console/Colours.hpp"
#include "console/FieldEditor.hpp"
#include "console/KeyCode.hpp"
#include "console/Keyboard.hpp"
#include "console/ProgramFlags.hpp"
#include "console/Screen.hpp"
#include "console/SettingsImage.hpp"
#include "menu/Criteria.hpp"
#include "platform/Files.hpp"
#include "platform/Memory.hpp"
#include "platform/Process.hpp"
#include "viewer/FileLoader.hpp"
#include "viewer/LineIndex.hpp"
#include "viewer/LineReader.hpp"
#include "viewer/ViewBuffer.hpp"
#include "viewer/ViewerHooks.hpp"
#include "viewer/ViewerState.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace viewer {

// The hook table and the find state below live outside ViewerScreen, so they outlast one viewing:
// a find string typed in one file is still active when run() starts on the next.
ViewerHooks Hooks;

menu::SearchPattern FindPattern;
bool FindActive = false;
bool ShowFind = false;
bool ShowOriginal = false;

// ShowOriginal is left as it is here, because run() sets it afresh from the criteria at the start
// of a viewing.
void forgetFindString() {
    FindPattern = menu::SearchPattern{};
    FindActive = false;
    ShowFind = false;
}

namespace {

using console::Column;
using console::Row;
namespace Screen = console::Screen;

// Rows 1 to 23 carry text, between the header on row 0 and the hint on row 24.
constexpr int PageLines = 23;
// The limit is tested before the step, not after it: Right stops at 1000, but Tab from 999 still
// adds its 8 and lands on 1007.
constexpr int MaxColumnOffset = 1000;
constexpr std::uint8_t Prompt = console::FixedAttribute::Prompt;

constexpr std::string_view HintPlain =
    " Press '\\' to search for another string,  Press the Spacebar for the next hit";
constexpr std::string_view HintFind =
    " Press O for original strings, N for new one, B for both or \\ for new string";
constexpr std::string_view HintDocumentationStart = " Navigate: PGDN, PGUP, END, HOME, ";
constexpr std::string_view HintDocumentationEnd = ". Press Q or ESC to return to the menu.";
constexpr std::string_view FindLine =
    " Find:                               Word? C  Case? Y  Spaces? N  Go Top? Y";

// An offset means something only together with its block. here() pairs an offset with the block
// now in the buffer, and load() brings that block back and hands out the offset.
struct TextPosition {
    std::uint32_t block = 1;
    std::size_t offset = 0;
};

void putText(Row row, Column column, std::string_view text, std::uint8_t attr) {
    auto at = console::offsetOf(row, column);
    for (const char c : text)
        at = Screen::putCell(at, static_cast<std::uint8_t>(c), attr);
}

void fillRow(Row row, std::uint8_t attr) {
    auto at = console::offsetOf(row, Column{0});
    for (int c = 0; c < console::ScreenColumns; ++c)
        at = Screen::putCell(at, ' ', attr);
}

// A line number in its six columns; beyond six digits, in thousands with a k.
std::string sixColumns(std::uint32_t n) {
    std::string text = std::to_string(n);
    // 999999 still fits and is shown whole; 1234567 becomes 1234k, with the odd hundreds cut off
    // rather than rounded.
    if (text.size() > 6)
        text = std::to_string(n / 1000) + "k";
    text.resize(6, ' ');
    return text;
}

bool stringOneGiven() {
    return menu::TheCriteria.contentSearch;
}
bool stringTwoGiven() {
    return menu::TheCriteria.hasSecondString;
}

// The moves and the search paint nothing: they set pageStart_ and lines_.topLine, which must
// change together, and run() then calls drawPage(). That paints from pageStart_ and records
// following_ and linesPainted_, which the next PageDown or search starts from. The buffer is
// shared by all of these scans, so a position is loaded again before it is used.
class ViewerScreen {
public:
    ViewerScreen(ViewBuffer &buffer, std::string_view name) : buffer_(buffer), name_(name) {
        // The resize pads a short name and cuts a long one, so the name fills columns 28 to 39 and
        // stays clear of the quit hint at column 41.
        name_.resize(12, ' ');
    }
    void run();

private:
    enum class SearchStart { Top, AfterPage };
    enum class FindOutcome { Search, Cancelled, Emptied };

    ScanWindow window() const {
        return console::WrapLines ? ScanWindow::Wrapped : ScanWindow::Plain;
    }
    bool pageFixed() const { return lines_.totalLines <= 22; }
    TextPosition here(std::size_t offset) const { return {buffer_.blockNumber(), offset}; }
    std::size_t load(TextPosition p) {
        buffer_.loadBlock(p.block);
        return p.offset;
    }

    void drawPage();
    void drawHeader();
    // `next` is an offset into the block the buffer is on after the line was read, which need not
    // be the block the line began in. `rows` exceeds 1 only in the wrapped view.
    struct DrawnLine {
        std::size_t next = 0;
        int rows = 1;
    };
    DrawnLine drawLine(std::size_t offset, int row, std::uint8_t attr);
    std::uint8_t lineAttribute(std::size_t offset, const console::ViewerColourSet &colours);
    bool holds(const menu::SearchPattern &pattern, std::size_t offset) {
        return Hooks.lineHolds != nullptr && Hooks.lineHolds(pattern, buffer_, offset);
    }

    void goHome();
    void goEnd();
    void moveUp(std::uint32_t count);
    void moveDown();
    void pageDown();
    bool followingAtEnd();
    void search(SearchStart start);
    void searchOn();
    FindOutcome findPrompt();
    void ringBellIf(bool bell) {
        if (bell)
            platform::writeCharacter(7);
    }

    ViewBuffer &buffer_;
    std::string name_;
    // countLines() fills in the totals; topLine is the number of the line at pageStart_.
    LineState lines_;
    TextPosition pageStart_;
    // Set by drawPage() alone, so it describes the page last painted, not one that a move has just
    // chosen.
    TextPosition following_;
    std::uint32_t linesPainted_ = 0;
    // Counted in columns after tabs are expanded, not in bytes of the line.
    std::uint32_t columnOffset_ = 0;
    bool keepHighBit_ = true;
    bool goTop_ = true;
    // The page's text colour, and whether a wrapped line has taken row 24 from the hint.
    std::uint8_t textColour_ = 0;
    bool hintCovered_ = false;
    void paintCell(int row, int column, std::uint8_t glyph, std::uint8_t attr);
};

// A wrapped line that runs onto the hint row takes the whole row: the hint's text is
// blanked first, so none of it is left standing behind the line.
void ViewerScreen::paintCell(int row, int column, std::uint8_t glyph, std::uint8_t attr) {
    if (row >= console::ScreenRows)
        return;
    // The flag lets the row be blanked once per page. Without it each further cell on this row
    // would wipe the cells painted before it.
    if (row == console::ScreenRows - 1 && !hintCovered_) {
        fillRow(Row{row}, textColour_);
        hintCovered_ = true;
    }
    Screen::putCell(console::offsetOf(Row{row}, Column{column}), glyph, attr);
}

void ViewerScreen::drawHeader() {
    fillRow(Row{0}, Prompt);
    putText(Row{0}, Column{0}, "Line: ", Prompt);
    putText(Row{0}, Column{6}, sixColumns(lines_.topLine), Prompt);
    putText(Row{0}, Column{12}, "of ", Prompt);
    putText(Row{0}, Column{15}, sixColumns(lines_.totalLines), Prompt);
    putText(Row{0}, Column{22}, "File:", Prompt);
    putText(Row{0}, Column{28}, name_, Prompt);
    putText(Row{0}, Column{41}, "Quit: Q or ESC", Prompt);
    fillRow(Row{24}, Prompt);
    if (console::ViewDocumentation) {
        auto at = console::offsetOf(Row{24}, Column{0});
        for (const char c : HintDocumentationStart)
            at = Screen::putCell(at, static_cast<std::uint8_t>(c), Prompt);
        at = Screen::putCell(at, 0x18, Prompt);
        at = Screen::putCell(at, ' ', Prompt);
        at = Screen::putCell(at, 0x19, Prompt);
        for (const char c : HintDocumentationEnd)
            at = Screen::putCell(at, static_cast<std::uint8_t>(c), Prompt);
        return;
    }
    putText(Row{24}, Column{0}, FindActive ? HintFind : HintPlain, Prompt);
}

// The first match wins: string one, then string two, then the find string. search() uses this
// result as its hit test, taking any colour other than colours.text as a hit, so the flags that
// choose what is coloured also choose where a search stops.
std::uint8_t ViewerScreen::lineAttribute(std::size_t offset,
                                         const console::ViewerColourSet &colours) {
    const auto &c = menu::TheCriteria;
    if (ShowOriginal && stringOneGiven()) {
        if (holds(c.pattern1, offset))
            return colours.string1;
        if (stringTwoGiven() && holds(c.pattern2, offset))
            return colours.string2;
    }
    if (FindActive && ShowFind) {
        // The documentation view looks for the string anywhere in a word. The change is made on a
        // copy, so the word option the user chose stays in FindPattern.
        menu::SearchPattern find = FindPattern;
        if (console::ViewDocumentation)
            find.word = menu::WordOption::Contains;
        if (holds(find, offset))
            return colours.findString;
    }
    return colours.text;
}

// Characters pass through emit(), which counts the column, drops those left of columnOffset_ and
// moves to a new row in the wrapped view. The line is read to its end even when the rest cannot be
// shown, since the returned offset is where the next line starts.
ViewerScreen::DrawnLine ViewerScreen::drawLine(std::size_t offset, int row, std::uint8_t attr) {
    const bool wrap = console::WrapLines;
    LineReader reader(buffer_, offset, keepHighBit_ ? HighBit::Keep : HighBit::Strip);
    std::uint32_t logical = 0; // columns from the line's first character, shown or not
    int painted = 0;           // columns painted on the current row
    int currentRow = row;
    bool cut = false; // nothing more of the line can be shown: the rest is skipped
    auto emit = [&](std::uint8_t glyph) {
        // The column is counted even when it is not shown. With an offset of 8, columns 0 to 7 are
        // dropped and the ninth is the first painted, so tab stops stay in place while the view is
        // scrolled sideways.
        if (logical++ < columnOffset_)
            return;
        // The test stands before the painting, so a line exactly as wide as the screen takes one
        // row; it is the next character that wraps or cuts it.
        if (painted == console::ScreenColumns) {
            if (!wrap || currentRow + 1 >= console::ScreenRows) {
                cut = true;
                if (wrap)
                    ++currentRow;
                return;
            }
            ++currentRow;
            painted = 0;
        }
        paintCell(currentRow, painted, glyph, attr);
        ++painted;
    };
    // In the wrapped view, a word that will not fit the rest of the row starts the next.
    auto wrapWord = [&]() {
        // When the word does not fit, the row is filled with blanks, which leaves `painted` at the
        // row's end so that the next emit() opens a new row. These blanks bypass emit() and so do
        // not shift the tab stops.
        if (reader.breaksWithin(console::ScreenColumns - painted))
            return;
        while (painted < console::ScreenColumns && currentRow < console::ScreenRows)
            paintCell(currentRow, painted++, ' ', attr);
    };
    while (!cut) {
        const std::optional<ShownCharacter> shown = reader.next();
        if (!shown)
            break;
        // A decoded character skips the tests below. Its glyph number may equal a tab, a line feed
        // or 13, yet it must be painted, not acted on, and the 7-bit mask must not change it.
        if (shown->sequence) {
            emit(shown->byte);
            continue;
        }
        std::uint8_t b = shown->byte;
        if (b == '\t') {
            // At least one blank is put out, then more up to the next multiple of 8: from column 5
            // three blanks, from column 8 eight.
            do
                emit(' ');
            while (logical % 8 != 0 && !cut);
            continue;
        }
        // Only a line feed in the buffer ends the line, as the line scans see it: a 138
        // left there is part of a UTF-8 character and shows as the glyph of 10.
        if (b == LineFeed)
            break;
        // The mask comes before the test for 13, so a byte 141 that arrives here turns into 13 and
        // is dropped too.
        if (!keepHighBit_)
            b &= 0x7F;
        // Skipped without taking a column, so lines that end in 13 and 10 show no stray glyph.
        if (b == 13)
            continue;
        emit(b);
        // The second condition holds only if this blank was itself painted. Blanks scrolled off to
        // the left must not start a new row.
        if (wrap && b == ' ' && logical > columnOffset_)
            wrapWord();
    }
    if (cut)
        reader.skipRest();
    return {reader.offset(), currentRow - row + 1};
}

void ViewerScreen::drawPage() {
    // Derived again for each page, so that a scheme or highlight changed with F8 or F9 shows at
    // the next painting.
    const console::ViewerColourSet colours = console::deriveViewerColours();
    for (int r = 1; r < console::ScreenRows - 1; ++r)
        fillRow(Row{r}, colours.text);
    // The hint goes down before the text, so a wrapped line that reaches row 24 can take it over;
    // painted afterwards, the hint would hide the end of that line.
    drawHeader();
    textColour_ = colours.text;
    hintCovered_ = false;
    std::size_t offset = load(pageStart_);
    int row = 1;
    std::uint32_t count = 0;
    // The wrapped view may run onto the hint row; the plain view stops at row 23.
    const int lastRow = console::WrapLines ? console::ScreenRows - 1 : PageLines;
    while (count < PageLines && row <= lastRow) {
        offset = settleOffset(buffer_, offset);
        if (atEndOfText(buffer_, offset))
            break;
        // The colour is found before the line is drawn, because drawLine() moves the buffer on.
        // drawLine() then starts from the same offset, so the match test has to leave the buffer
        // on the block it was given.
        const std::uint8_t attr = lineAttribute(offset, colours);
        const DrawnLine line = drawLine(offset, row, attr);
        offset = line.next;
        row += line.rows;
        ++count;
    }
    // The settling runs before here() reads the block number, so block and offset agree even if it
    // brought in another block.
    following_ = here(settleOffset(buffer_, offset));
    linesPainted_ = count;
    Screen::present();
}

void ViewerScreen::goHome() {
    buffer_.rewindBuffer();
    pageStart_ = {1, 0};
    lines_.topLine = 1;
}

void ViewerScreen::goEnd() {
    countLines(buffer_, lines_);
    // The page starts one line above endTopLine. With 100 lines and an endTopLine of 79, for
    // example, top is 78 and the walk goes back 22 lines from the end of the text.
    const std::uint32_t top = lines_.endTopLine > 1 ? lines_.endTopLine - 1 : 1;
    if (top == 1 || pageFixed()) {
        goHome();
        return;
    }
    // textEnd() speaks of the block now in the buffer, so the last block has to be in place before
    // the walk back starts from it.
    buffer_.loadBlock(buffer_.blockCount());
    const BackLines back =
        backLines(buffer_, lines_, buffer_.textEnd(), lines_.totalLines - top, window());
    ringBellIf(back.bell);
    pageStart_ = here(back.offset);
    lines_.topLine = back.reachedTop ? 1 : top;
}

void ViewerScreen::moveUp(std::uint32_t count) {
    count = std::min(count, lines_.topLine - 1);
    if (pageFixed() || count == 0)
        return;
    const BackLines back = backLines(buffer_, lines_, load(pageStart_), count, window());
    ringBellIf(back.bell);
    pageStart_ = here(back.offset);
    // If the walk met the start of the file early, the subtraction would give a wrong number, so
    // the line is set to 1.
    lines_.topLine = back.reachedTop ? 1 : lines_.topLine - count;
}

// Loads the block of following_ as a side effect, so a caller that goes on from pageStart_ must
// load that again.
bool ViewerScreen::followingAtEnd() {
    const std::size_t offset = load(following_);
    if (atEndOfText(buffer_, offset))
        return true;
    if (!buffer_.isLastBlock())
        return false;
    const auto data = buffer_.bytes();
    // A mark among the next three bytes counts as the end, so a last empty line (13, 10, 26) does
    // not let the page move on.
    for (std::size_t i = offset; i < offset + 3 && i < data.size(); ++i)
        if (data[i] == EndMark)
            return true;
    return false;
}

void ViewerScreen::moveDown() {
    if (pageFixed() || followingAtEnd())
        return;
    // topLine is not raised here: nextLine() is given lines_ and keeps the count in it, as it does
    // for the copy in search().
    const NextLine next = nextLine(buffer_, lines_, load(pageStart_));
    pageStart_ = here(next.offset);
}

void ViewerScreen::pageDown() {
    if (pageFixed() || followingAtEnd())
        return;
    // A full page holds 23 lines; in the wrapped view the rows may run out sooner.
    pageStart_ = following_;
    lines_.topLine = std::min(lines_.topLine + linesPainted_, lines_.totalLines);
}

// Tests line after line until one has a hit colour, then puts that line near the top of the page.
// Without a hit it goes to the end of the file.
void ViewerScreen::search(SearchStart start) {
    std::size_t offset = 0;
    // The scan counts in a copy, so lines_ still describes the old page if the search is broken
    // off.
    LineState scan = lines_;
    if (start == SearchStart::Top) {
        buffer_.rewindBuffer();
        scan.topLine = 1;
    } else {
        offset = load(following_);
        // This is the number of the line at following_, the first one below the page.
        scan.topLine = lines_.topLine + linesPainted_;
    }
    const console::ViewerColourSet colours = console::deriveViewerColours();
    while (true) {
        // An ending signal is not kept waiting for the rest of a large file.
        if (console::backend().endPending())
            return;
        offset = settleOffset(buffer_, offset);
        if (atEndOfText(buffer_, offset)) {
            goEnd();
            return;
        }
        if (lineAttribute(offset, colours) != colours.text)
            break;
        const std::uint32_t before = scan.topLine;
        const NextLine next = nextLine(buffer_, scan, offset);
        // If neither the line number nor the offset moved, the loop would test the same line for
        // ever, so this too is taken as the end.
        if (next.endOfText || (scan.topLine == before && next.offset == offset)) {
            goEnd();
            return;
        }
        offset = next.offset;
    }
    if (pageFixed()) {
        goHome();
        return;
    }
    const std::uint32_t hitLine = scan.topLine;
    const std::uint32_t top = hitLine > 4 ? hitLine - 4 : 1;
    const BackLines back = backLines(buffer_, lines_, offset, hitLine - top, window());
    ringBellIf(back.bell);
    pageStart_ = here(back.offset);
    lines_.topLine = back.reachedTop ? 1 : top;
}

void ViewerScreen::searchOn() {
    // With no string at all, no line could take a hit colour and the search would just run to the
    // end, so it is not started.
    if (!(stringOneGiven() || FindActive) || lines_.topLine >= lines_.endTopLine)
        return;
    search(SearchStart::AfterPage);
}

ViewerScreen::FindOutcome ViewerScreen::findPrompt() {
    FindActive = true;
    fillRow(Row{24}, Prompt);
    putText(Row{24}, Column{0}, FindLine, Prompt);
    FindPattern.text.fill('\0');
    Screen::present();
    Screen::setCursorShape(console::CursorShape::Normal);
    // The attribute is shared by the whole screen. The loop below is left by break, not by return,
    // so that this value and the hidden cursor are restored whatever the outcome.
    const std::uint8_t savedAttribute = Screen::attribute;
    Screen::attribute = Prompt;
    struct Answer {
        int column;
        console::AnswerKind kind;
        char value;
    };
    // The columns are those of the four sample letters in FindLine; the two must be changed
    // together. The order matters as well, as the answers are read by index after the loop.
    std::array<Answer, 4> answers{{{43, console::AnswerKind::WordOption, 'C'},
                                   {52, console::AnswerKind::YesDefault, 'Y'},
                                   {63, console::AnswerKind::NoDefault, 'N'},
                                   {74, console::AnswerKind::YesDefault, 'Y'}}};
    FindOutcome outcome = FindOutcome::Search;
    std::size_t item = 0; // 0 the text, 1 to 4 the answers
    // Up goes back one item, from the first answer to the text itself, which is still there
    // because it was blanked before the loop. Answers already given are kept in the same way.
    while (item <= answers.size()) {
        if (item == 0) {
            bool cancelled = false;
            console::FieldRequest request;
            request.text = std::span<char>(FindPattern.text);
            request.width = static_cast<int>(FindPattern.text.size());
            request.at = {Row{24}, Column{7}};
            request.prompt = console::PromptMode::On;
            request.high = console::HighCharacters::Typed;
            request.done = &cancelled;
            Screen::setCursor(Row{24}, Column{7});
            (void)console::FieldEditor::editText(request);
            if (cancelled) {
                FindPattern.text.fill('\0');
                outcome = FindOutcome::Cancelled;
                break;
            }
            if (menu::textOf(FindPattern.text).empty()) {
                FindActive = false;
                outcome = FindOutcome::Emptied;
                break;
            }
            ++item;
            continue;
        }
        Answer &answer = answers[item - 1];
        std::array<char, 2> letter{answer.value, '\0'};
        console::FieldRequest request;
        request.text = std::span<char>(letter);
        request.width = 2;
        request.at = {Row{24}, Column{answer.column}};
        request.form = console::EditForm::SingleKey;
        request.answer = answer.kind;
        request.prompt = console::PromptMode::On;
        Screen::setCursor(Row{24}, Column{answer.column});
        const console::KeyCode key = console::FieldEditor::editText(request);
        if (key.character == 0 && key.scan == console::Scan::Up) {
            --item;
            continue;
        }
        // Enter and other codes up to the blank leave the answer as it stood.
        if (key.character > ' ')
            answer.value = static_cast<char>(key.character);
        ++item;
    }
    Screen::attribute = savedAttribute;
    Screen::setCursorShape(console::CursorShape::Hidden);
    if (outcome != FindOutcome::Search)
        return outcome;
    // The letter is cast straight to the enumeration, so its enumerators must have the answer
    // letters as their values.
    FindPattern.word = static_cast<menu::WordOption>(answers[0].value);
    // A yes to "Case?" means that case is ignored. Here and for "Go Top?" anything but N is a yes,
    // while "Spaces?" needs a Y.
    FindPattern.ignoreCase = answers[1].value != 'N';
    FindPattern.skipSpaces = answers[2].value == 'Y';
    goTop_ = answers[3].value != 'N';
    ShowFind = true;
    ShowOriginal = false;
    return outcome;
}

void ViewerScreen::run() {
    keepHighBit_ = true;
    columnOffset_ = 0;
    // Counting may leave another block in the buffer; goHome() below brings the first one back.
    countLines(buffer_, lines_);
    ShowOriginal = stringOneGiven();
    goHome();
    // The viewer opens at the first hit. If a string is set but no line holds it, search() ends in
    // goEnd() and the view opens at the end of the file.
    if (ShowOriginal || FindActive)
        search(SearchStart::Top);
    drawPage();
    while (true) {
        const console::KeyCode key =
            console::Keyboard::readWithClock(Row{0}, Column{57}, console::ClockStyle::Viewer);
        if (key.character == 0) {
            switch (key.scan) {
            case console::Scan::Up:
                moveUp(1);
                break;
            case console::Scan::Down:
                moveDown();
                break;
            case console::Scan::PageUp:
                moveUp(PageLines);
                break;
            case console::Scan::PageDown:
                pageDown();
                break;
            case console::Scan::Home:
                goHome();
                break;
            case console::Scan::End:
                goEnd();
                break;
            case console::Scan::Right:
                if (columnOffset_ < MaxColumnOffset)
                    ++columnOffset_;
                break;
            case console::Scan::Left:
                if (columnOffset_ >= 1)
                    --columnOffset_;
                break;
            case console::Scan::Tab: // Shift-Tab
                // The offset is unsigned, so a step of 8 from a smaller value goes to 0 rather
                // than wrapping.
                columnOffset_ = columnOffset_ >= 8 ? columnOffset_ - 8 : 0;
                break;
            case console::Scan::F1:
                if (Hooks.showHelp != nullptr)
                    Hooks.showHelp(20);
                break;
            case console::Scan::F8:
                console::cycleScheme();
                break;
            case console::Scan::F9:
                console::Highlight = console::Highlight == console::HighlightMode::Foreground
                                         ? console::HighlightMode::Background
                                         : console::HighlightMode::Foreground;
                break;
            default:
                continue; // any other key is ignored
            }
            drawPage();
            continue;
        }
        switch (console::toUpper(key.character)) {
        case console::Char::Escape:
        case 'Q':
            console::deriveColours();
            return;
        case console::Char::Enter:
            goHome();
            // Without a find string Enter is the same as Home.
            if (FindActive)
                search(SearchStart::Top);
            break;
        case console::Char::Tab:
            if (columnOffset_ < MaxColumnOffset)
                columnOffset_ += 8;
            break;
        case '0':
            columnOffset_ = 0;
            break;
        case '7':
            keepHighBit_ = false;
            break;
        case '8':
            keepHighBit_ = true;
            break;
        case '\\': {
            const FindOutcome outcome = findPrompt();
            if (outcome == FindOutcome::Search && goTop_)
                search(SearchStart::Top);
            else if (outcome != FindOutcome::Emptied)
                searchOn();
            break;
        }
        case console::Char::Space:
            searchOn();
            break;
        case 'O':
            // O, N and B choose which strings are tested, so they change both the colouring and
            // the lines at which the search stops.
            ShowOriginal = true;
            ShowFind = false;
            searchOn();
            break;
        case 'N':
            ShowFind = true;
            ShowOriginal = false;
            searchOn();
            break;
        case 'B':
            ShowFind = true;
            ShowOriginal = true;
            searchOn();
            break;
        default:
            continue;
        }
        drawPage();
    }
}

// Compares just the first nine characters, ignoring case, so longer names with that beginning
// match as well. A path with a directory in front does not.
bool isDocumentationName(std::string_view path) {
    constexpr std::string_view documentation = "KORVEX.DO";
    if (path.size() < documentation.size())
        return false;
    for (std::size_t i = 0; i < documentation.size(); ++i)
        if (console::toUpper(static_cast<std::uint8_t>(path[i])) !=
            static_cast<std::uint8_t>(documentation[i]))
            return false;
    return true;
}

// The view of an opened file, which it closes.
void viewOpened(std::string_view fileName, platform::DosHandle handle) {
    const std::size_t blockSize = console::ViewerBlockSize;
    // Rounded up to whole paragraphs of 16 bytes: for blocks of 8192, 8194 bytes are needed and
    // 513 paragraphs give 8208.
    auto memory = platform::allocateParagraphs((blockSize + SpareBytes + 15) / 16);
    if (!memory) {
        Screen::clear(console::ClearForm::Catalog);
        Screen::writeMessage("Sorry, not enough memory could be allocated");
        Screen::writeMessage("for this program");
        (void)platform::closeFile(handle);
        return;
    }
    // The seek to the end yields the size. It need not be undone, because ViewBuffer seeks to an
    // absolute position before it reads a block. An empty file or a failed seek shows nothing.
    auto size = platform::seekFile(handle, 0, platform::SeekOrigin::End);
    if (size && *size > 0) {
        // Source, buffer and screen are gone before the handle is closed and the memory released,
        // both of which they use.
        DosFileSource source(handle);
        ViewBuffer buffer(source, memory->bytes(), blockSize, *size);
        if (buffer.readNextBlock())
            ViewerScreen(buffer, fileName).run();
    }
    (void)platform::closeFile(handle);
}

} // namespace

void viewFile(std::string_view fileName, std::string_view dosPath) {
    Screen::setCursorShape(console::CursorShape::Hidden);
    auto opened = platform::openFile(dosPath, platform::OpenMode::Read);
    if (!opened) {
        Screen::clear(console::ClearForm::Catalog);
        // Only a documentation view reports silently: a catalog file that merely bears
        // the manual's name is reported like any other, and leaves the walk a walk.
        if (console::ViewDocumentation && isDocumentationName(fileName)) {
            // Leaves a flag instead of a message and a wait for a key.
            console::DocumentationNotFound = true;
            return;
        }
        Screen::writeMessage(dosPath);
        Screen::writeMessage(" Not Found");
        (void)console::Keyboard::read();
        return;
    }
    viewOpened(fileName, *opened);
}

bool viewInstalledFile(std::string_view fileName, std::string_view hostPath) {
    Screen::setCursorShape(console::CursorShape::Hidden);
    auto opened = platform::openInstalledFile(hostPath);
    if (!opened) {
        Screen::clear(console::ClearForm::Catalog);
        return false;
    }
    viewOpened(fileName, *opened);
    // True says that the file could be opened, not that anything was shown: an empty file gives
    // true as well.
    return true;
}

} // namespace viewer
