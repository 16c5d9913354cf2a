// The catalog browser: one painted page of ThePageStore with a pointer on a line, and
// the key loop that acts on it. It is a subroutine of whoever shows a page (the page
// store when a page is full, the walk on I or Escape, the run for its final page, the
// documentation display) and of the message screens. It returns with StopRequested
// clear when the walk may go on, or set when the catalog is left; F10 may end the
// process instead. The lines on screen are found by their invisible marks in column 0,
// the file or directory under the pointer by parsing the stored page.
#include "catalog/Browser.hpp"

#include "catalog/BrowserState.hpp"
#include "catalog/CatalogHooks.hpp"
#include "catalog/CatalogPageStore.hpp"
#include "catalog/CatalogPrint.hpp"
#include "catalog/FileActions.hpp"
#include "catalog/Processors.hpp"
#include "console/Colours.hpp"
#include "console/KeyCode.hpp"
#include "console/Keyboard.hpp"
#include "console/ProgramFlags.hpp"
#include "console/Screen.hpp"
#include "menu/Criteria.hpp"
#include "platform/Drives.hpp"
#include "platform/Process.hpp"
#include "viewer/Viewer.hpp"

#include <string>
#include <utility>

namespace catalog {

namespace {

using console::Column;
using console::Row;

// Stands in column 0 in place of the line's mark, so a scan for marks passes over the pointed line
// until erasePointer has put the mark back.
constexpr std::uint8_t PointerGlyph = 26;
constexpr int LastPageRow = PageRowCount - 1; // 23
constexpr Row KeyLineRow{24};
constexpr int HelpTopic = 30;

// Whether the browser goes on reading keys or returns to its caller.
enum class KeyOutcome { Stay, Return };
enum class Wrap { Off, On };

// The mark of the lines the pointer may stop on. In a directory catalog each directory line begins
// with the header mark, so that mark is the one to look for there.
std::uint8_t catalogMark() {
    return catalogKind() == CatalogKind::Files ? byteOf(LineMark::FileMark)
                                               : byteOf(LineMark::HeaderMark);
}

// Reads the screen and not the stored page, so it is right only after a paint. It moves the cursor
// to the row as a side effect.
std::uint8_t markAt(int row) {
    console::Screen::setCursor(Row{row}, Column{0});
    return console::Screen::readCell().character;
}

void putMarkCell(int row, std::uint8_t character, std::uint8_t attr) {
    console::Screen::putCell(console::offsetOf(Row{row}, Column{0}), character, attr);
}

// pointerRow must already be the wanted row. The mark there is overwritten, and pointerShown
// records that it has to be restored.
void drawPointer() {
    putMarkCell(pointerRow.value, PointerGlyph, console::CatalogColours.pointer);
    pointerShown = true;
}

// Puts the mark back in the hidden colour, so the line can be found again by later scans. Does
// nothing when no pointer is drawn, which keeps it from stamping a mark on some other row.
void erasePointer() {
    if (!pointerShown)
        return;
    putMarkCell(pointerRow.value, catalogMark(), console::CatalogColours.hidden);
    pointerShown = false;
}

// Leaves Screen::attribute changed, which is why both key line writers save it before the call and
// restore it afterwards.
void writeAtRow(Row row, Column column, std::string_view text, std::uint8_t attr) {
    console::Screen::setCursor(row, column);
    console::Screen::attribute = attr;
    console::Screen::lineBreak = false;
    console::Screen::writeMessage(text);
}

// The fixed text is 70 characters long, so the page number starts at column 71, one blank after
// "Page:".
void writeCatalogKeyLine() {
    std::string line = "Help:F1, Return:ESC, Exit:F10, Move:";
    line += '\x18';
    line += ' ';
    line += '\x19';
    line += ", Next:PGDN, List:ENTER   Page:";
    line.resize(78, ' ');
    const std::string number = std::to_string(ThePageStore.currentPageNumber());
    // Five blanks first, then the digits over as many of them. Each replacement is as long as what
    // it replaces, so the line stays 78 wide: page 12 fills columns 71 and 72.
    line.replace(71, 5, "     ");
    line.replace(71, std::min<std::size_t>(number.size(), 5), number.substr(0, 5));
    const std::uint8_t saved = console::Screen::attribute;
    writeAtRow(KeyLineRow, Column{0}, line, console::CatalogColours.status);
    console::Screen::attribute = saved;
}

void writeEscapeKeyLine() {
    std::string line(16, ' ');
    line += "Press ESCAPE to return to the menu";
    line.resize(79, ' ');
    const std::uint8_t saved = console::Screen::attribute;
    writeAtRow(KeyLineRow, Column{0}, line, console::CatalogColours.status);
    console::Screen::attribute = saved;
}

std::uint32_t runFilesSelected() {
    return Hooks.filesSelected != nullptr ? Hooks.filesSelected() : 1;
}

// Paints the current page again: after an action, a view, help or a history move.
void repaint() {
    // A run that ended with "No files found" needs a count of 0 to get the message back; the
    // hook's count is asked for only when a page with lines is shown.
    showCurrentPage(console::NoFilesShown ? 0 : runFilesSelected());
    console::Screen::setCursorShape(console::CursorShape::Hidden);
}

// Leaving the catalog: Escape, Enter in a directory catalog, the end of a documentation
// view, a failed F10.
enum class ClearScreen { Yes, No };
// Returns KeyOutcome::Return in every case, so a key handler can end with this call. The screen is
// kept only when the catalog is left in order to be replayed.
KeyOutcome leaveCatalog(ClearScreen clearScreen) {
    if (clearScreen == ClearScreen::Yes)
        console::Screen::clear(console::ClearForm::Catalog);
    console::ProcessorRan = false;
    console::ViewDocumentation = false;
    // A final page left before its PageDown must not swallow the next run's PageDown.
    console::IgnoreNextPageDown = false;
    // This flag is what tells the caller to give up the walk. A plain return without it means that
    // the walk goes on, as pageFullStep shows.
    console::StopRequested = true;
    if (clearScreen == ClearScreen::Yes)
        console::Screen::newLine();
    return KeyOutcome::Return;
}

// For a change of page: the old row means nothing on the new one, so the search for a line starts
// again at the top. The paint comes first because placePointer reads the marks from the screen.
void showWithPointerFromTop() {
    repaint();
    pointerRow = Row{0};
    placePointer();
    writeCatalogKeyLine();
}

// For an action on the same page: pointerRow is kept, so the pointer returns to its line or, if
// that line was removed, to the next one below.
void afterAction() {
    repaint();
    placePointer();
    writeCatalogKeyLine();
}

void clearToNormal() {
    console::Screen::attribute = console::CatalogColours.normal;
    console::Screen::clear(console::ClearForm::Catalog);
}

// Decides whether PageDown is swallowed, restarts the walk, shows a stored page or lets the walk
// continue. The order counts: the special cases must be settled before nextPage moves the page
// counters.
KeyOutcome pageDown() {
    // Only on the final page itself: paging back and forth through the history before
    // it goes on as usual.
    if (console::IgnoreNextPageDown && ThePageStore.currentSlot() == ThePageStore.newestSlot()) {
        // Cleared at once, so only the first PageDown on the final page is swallowed and a second
        // one goes on.
        console::IgnoreNextPageDown = false;
        return KeyOutcome::Stay;
    }
    // A launched program may have changed the tree, so going beyond the newest page restarts the
    // walk and pages through it unattended. Asked from page 3, the replay passes pages 1 to 3; the
    // third step raises the count to 4, above the maximum of 3, nextPage clears Replaying, and
    // page 4 waits for keys again.
    if (console::ProcessorRan && ThePageStore.runPageCount() >= ThePageStore.maxRunPageCount()) {
        console::ProcessorRan = false;
        console::Replaying = true;
        ThePageStore.startReplay();
        return leaveCatalog(ClearScreen::No);
    }
    // appendText writes into the current slot. After paging back, the store must therefore stand
    // on its newest page again before the caller goes on; StopRequested is left as it is.
    if (console::InterruptFlag) {
        (void)ThePageStore.lastPage();
        clearToNormal();
        return KeyOutcome::Return;
    }
    // Within the history the key loop goes on with the stored page. Past its end nextPage has
    // opened a new slot, and only the caller can fill it.
    switch (ThePageStore.nextPage()) {
    case PageMove::ShowStoredPage:
        showWithPointerFromTop();
        return KeyOutcome::Stay;
    case PageMove::ContinueWalk:
        clearToNormal();
        return KeyOutcome::Return;
    }
    return KeyOutcome::Stay;
}

// At either end of the history nothing is repainted, so the pointer keeps its line.
void historyMove(HistoryMove moved) {
    if (moved == HistoryMove::Unchanged)
        return;
    showWithPointerFromTop();
}

// In a file catalog the file is shown and the browser resumes. In a directory catalog the same
// keys choose the directory for the menu and leave, and wrap plays no part.
KeyOutcome viewUnderPointer(Wrap wrap) {
    if (!pointerShown)
        return KeyOutcome::Stay;
    if (catalogKind() == CatalogKind::Directories) {
        const std::string directory = directoryUnderPointer();
        if (directory.empty())
            return KeyOutcome::Stay;
        menu::setText(menu::TheSavedCriteria.directoryItems, directory);
        return leaveCatalog(ClearScreen::Yes);
    }
    if (!fileUnderPointer())
        return KeyOutcome::Stay;
    console::WrapLines = wrap == Wrap::On;
    viewer::viewFile(currentFileName(), currentFilePath());
    console::Screen::clear(console::ClearForm::Catalog);
    // While documentation is being shown, the end of a view also ends the catalog instead of
    // returning to the page.
    if (console::ViewDocumentation)
        return leaveCatalog(ClearScreen::Yes);
    afterAction();
    return KeyOutcome::Stay;
}

// The directory of a directory-catalog line as a processor takes it: with its
// trailing backslash.
bool directoryAsFilePath() {
    std::string directory = directoryUnderPointer();
    if (directory.empty())
        return false;
    // A root such as "C:\" already ends in a backslash and stays as it is; "C:\SRC" becomes
    // "C:\SRC\".
    if (directory.back() != '\\')
        directory += '\\';
    setCurrentFilePath(directory);
    return true;
}

// Number 0 comes from E, 10 from A, 11 from V, and the others from P and a digit. The path must be
// set before the launch. ProcessorRan then makes a PageDown on the newest page restart the walk.
void launch(int number) {
    if (!pointerShown)
        return;
    const bool found =
        catalogKind() == CatalogKind::Directories ? directoryAsFilePath() : fileUnderPointer();
    if (!found)
        return;
    launchProcessor(number);
    console::ProcessorRan = true;
    afterAction();
}

// Waits for a second key: D lists the processors, while a digit is turned into its value, so '3'
// launches number 3.
void processorKey() {
    const console::KeyCode next = console::Keyboard::read();
    if (console::toUpper(next.character) == 'D') {
        showProcessors();
        afterAction();
        return;
    }
    launch(static_cast<int>(next.character) - '0');
}

// The action takes no arguments: fileUnderPointer fills the shared name, directory and path first,
// and the action works from those. If the line can't be read, the action is not called.
void fileAction(void (*action)()) {
    if (!pointerShown || !fileUnderPointer())
        return;
    action();
    afterAction();
}

void deleteKey() {
    if (!pointerShown)
        return;
    if (catalogKind() == CatalogKind::Directories) {
        // The text is only tested here, so that a row without a directory line never reaches the
        // delete.
        if (directoryUnderPointer().empty())
            return;
        deleteDirectory();
        afterAction();
        return;
    }
    fileAction(deleteFile);
}

// On success this does not return, because the process ends in the chosen directory. Every other
// way out returns to the key loop or to the menu.
KeyOutcome leaveKorvexHere() {
    if (!pointerShown)
        return KeyOutcome::Stay;
    std::string target;
    if (catalogKind() == CatalogKind::Files) {
        if (!fileUnderPointer())
            return KeyOutcome::Stay;
        // For a file the target is the directory of its header. Only a directory catalog also
        // stores the target in the menu's criteria.
        target = std::string(pointerDirectory());
    } else {
        target = directoryUnderPointer();
        if (target.empty())
            return KeyOutcome::Stay;
        menu::setText(menu::TheSavedCriteria.directoryItems, target);
    }
    console::Screen::clear(console::ClearForm::Catalog);
    // Any failure returns to the menu: ending in another directory than the one
    // chosen would be a wrong answer reported as success.
    const bool changed = !target.empty() && platform::changeDirectory(target).ok() &&
                         platform::selectDrive(platform::driveOfPath(target)).ok();
    // The directory change may have succeeded before the drive selection failed, so the directory
    // is set back to Screen::itemPath() before leaving.
    if (!changed) {
        (void)platform::changeDirectory(console::Screen::itemPath());
        return leaveCatalog(ClearScreen::Yes);
    }
    // The browser hides the cursor while it runs; without this the command line would be left
    // without one.
    console::Screen::setCursorShape(console::CursorShape::Normal);
    platform::endProcess(platform::ExitStatus::Normal);
}

// A key with a character is judged by that alone, in either case of letter; the scan code counts
// only when the character is 0. Keys without a meaning stay in the loop.
KeyOutcome actOnKey(console::KeyCode key) {
    namespace Scan = console::Scan;
    if (key.character != 0) {
        switch (console::toUpper(key.character)) {
        case console::Char::Escape:
            return leaveCatalog(ClearScreen::Yes);
        case console::Char::Enter:
        case 'L':
            return viewUnderPointer(Wrap::Off);
        case 'W':
            return viewUnderPointer(Wrap::On);
        case 'D':
            deleteKey();
            return KeyOutcome::Stay;
        case 'C':
            // Copying and moving apply to file lines only; in a directory catalog the key is
            // ignored.
            if (catalogKind() == CatalogKind::Files)
                fileAction(copyFile);
            return KeyOutcome::Stay;
        case 'M':
            if (catalogKind() == CatalogKind::Files)
                fileAction(moveFile);
            return KeyOutcome::Stay;
        case 'P':
            processorKey();
            return KeyOutcome::Stay;
        case 'A':
            launch(10);
            return KeyOutcome::Stay;
        case 'E':
            launch(0);
            return KeyOutcome::Stay;
        case 'V':
            launch(11);
            return KeyOutcome::Stay;
        default:
            return KeyOutcome::Stay;
        }
    }
    switch (key.scan) {
    case Scan::Up:
        movePointer(PointerStep::Up);
        return KeyOutcome::Stay;
    case Scan::Down:
        movePointer(PointerStep::Down);
        return KeyOutcome::Stay;
    case Scan::PageDown:
        return pageDown();
    case Scan::PageUp:
        historyMove(ThePageStore.previousPage());
        return KeyOutcome::Stay;
    case Scan::Home:
        historyMove(ThePageStore.firstPage());
        return KeyOutcome::Stay;
    case Scan::End:
        historyMove(ThePageStore.lastPage());
        return KeyOutcome::Stay;
    case Scan::F1:
        if (Hooks.showHelp != nullptr)
            Hooks.showHelp(HelpTopic);
        afterAction();
        return KeyOutcome::Stay;
    case Scan::F8:
        // The order matters: the colours are derived from the new scheme, and the repaint must
        // then use them. The paint also overwrites column 0, so the pointer is placed again last.
        console::cycleScheme();
        console::deriveColours();
        repaint();
        writeCatalogKeyLine();
        placePointer();
        return KeyOutcome::Stay;
    case Scan::F10:
        return leaveKorvexHere();
    case Scan::AltF5:
        if (Hooks.sortOptionsDialog != nullptr)
            Hooks.sortOptionsDialog();
        afterAction();
        return KeyOutcome::Stay;
    default:
        return KeyOutcome::Stay;
    }
}

// No line can be acted on here, so the pointer counts as hidden and all keys but two are ignored.
// Escape sets StopRequested through leaveCatalog; PageDown returns with it unchanged.
void browseMessage(BrowseEntry entry) {
    pointerShown = false;
    if (entry == BrowseEntry::EscapeMessage)
        writeEscapeKeyLine();
    else
        writeCatalogKeyLine();
    for (;;) {
        const console::KeyCode key = console::Keyboard::read();
        if (key.character == console::Char::Escape) {
            (void)leaveCatalog(ClearScreen::Yes);
            return;
        }
        // The character must be 0 because the 3 on the numeric keypad shares its scan code with
        // PageDown.
        if (key.character == 0 && key.scan == console::Scan::PageDown)
            return;
    }
}

// A replayed page is answered with PageDown before any key is read. Otherwise the pointer is set
// up and keys are handled until one of them returns.
void browsePage() {
    if (console::Replaying) {
        // Stay comes back when the page is the final one and its PageDown was swallowed; the
        // browser then waits for keys there.
        if (pageDown() == KeyOutcome::Return)
            return;
    }
    if (console::NoFilesShown) {
        pointerShown = false;
    } else {
        if (console::ViewDocumentation) {
            // The name and path were set beforehand and are not read from a line of the page.
            viewer::viewFile(currentFileName(), currentFilePath());
            console::Screen::clear(console::ClearForm::Catalog);
            (void)leaveCatalog(ClearScreen::Yes);
            return;
        }
        console::Screen::setCursorShape(console::CursorShape::Hidden);
        pointerRow = Row{0};
        pointerShown = false;
        placePointer();
    }
    writeCatalogKeyLine();
    // The body is empty because reading the key and acting on it both happen in the condition.
    while (actOnKey(console::Keyboard::read()) == KeyOutcome::Stay) {
    }
}

} // namespace

// Writes what would be shown and then acts as if a key had been pressed: Escape after a message,
// PageDown after a page. It never reads the keyboard.
void printBrowse(BrowseEntry entry) {
    switch (entry) {
    case BrowseEntry::Message:
    case BrowseEntry::EscapeMessage:
        printLines(screenRowsAsShown());
        (void)leaveCatalog(ClearScreen::Yes);
        return;
    case BrowseEntry::Page:
        break;
    }
    // Nothing is written for a replayed or interrupted page; it is only passed over.
    if (console::Replaying || console::InterruptFlag) {
        (void)pageDown();
        return;
    }
    if (console::ViewDocumentation) {
        (void)leaveCatalog(ClearScreen::Yes);
        return;
    }
    if (printForm() != PrintForm::Catalog) {
        // "No files found" is no path; nothing is written for it.
        if (!console::NoFilesShown)
            printPagePaths();
    } else {
        if (console::NoFilesShown)
            printLines(screenRowsAsShown());
        else
            printPage(ThePageStore.currentPage());
    }
    // The flag marks the final page, so the process ends here with success; pages before it go on
    // to the PageDown below.
    if (console::IgnoreNextPageDown) {
        // The final page of the run: the whole catalog has been written.
        console::IgnoreNextPageDown = false;
        platform::endProcess(platform::ExitStatus::Normal);
    }
    (void)pageDown();
}

void showCurrentPage(std::uint32_t filesSelected) {
    console::CatalogPaintRequest request;
    request.pageText = ThePageStore.currentPage();
    request.directoryCatalog = catalogKind() == CatalogKind::Directories;
    request.filesSelected = filesSelected;
    (void)console::Screen::paintCatalogPage(request);
}

void browseFullPage() {
    showCurrentPage(runFilesSelected());
    browse(BrowseEntry::Page);
}

// Needs a freshly painted page, because a pointer already drawn would hide the mark of its own
// line. The search starts on pointerRow itself, so an unchanged line keeps its pointer.
void placePointer() {
    // Over "No files found" there is no line to point at, in either catalog.
    if (console::NoFilesShown) {
        pointerShown = false;
        return;
    }
    const std::uint8_t mark = catalogMark();
    const int lastRow = catalogKind() == CatalogKind::Files ? LastPageRow : LastPageRow - 1;
    for (int row = pointerRow.value; row <= lastRow; ++row) {
        if (markAt(row) == mark) {
            pointerRow = Row{row};
            drawPointer();
            return;
        }
    }
    // No file line from here down: the pointer is hidden, which blocks line actions, but
    // pointerRow is kept so that Up can still search above it.
    if (catalogKind() == CatalogKind::Files) {
        pointerShown = false;
        return;
    }
    pointerRow = Row{0};
    drawPointer();
}

// The pointer is erased first, which restores the mark on its row; the final test below relies on
// that. The search then leaves out the row it starts from.
void movePointer(PointerStep step) {
    const bool wasShown = pointerShown;
    erasePointer();
    const std::uint8_t mark = catalogMark();
    const int own = pointerRow.value;
    switch (step) {
    case PointerStep::Down:
        for (int row = own + 1; row <= LastPageRow; ++row) {
            if (markAt(row) == mark) {
                pointerRow = Row{row};
                drawPointer();
                return;
            }
        }
        break;
    case PointerStep::Up: {
        // In a file catalog the search ends at row 1, since row 0 holds no file line; a directory
        // catalog can have a directory there.
        const int topRow = catalogKind() == CatalogKind::Files ? 1 : 0;
        for (int row = own - 1; row >= topRow; --row) {
            if (markAt(row) == mark) {
                pointerRow = Row{row};
                drawPointer();
                return;
            }
        }
        break;
    }
    }
    // No further line in that direction: a visible pointer is drawn again where it was. A hidden
    // one appears only if its row now holds a line of the right kind.
    if (wasShown || markAt(own) == mark)
        drawPointer();
}

// Rows are turned into page offsets by counting the NULs that end the lines. Headers, totals and
// blank rows fail the test for the file mark and give nothing.
std::optional<CatalogFile> fileOfRow(Row row) {
    const auto start = ThePageStore.lineStart(row);
    if (!start || *start >= PageBytes ||
        ThePageStore.currentPage()[*start] != byteOf(LineMark::FileMark))
        return std::nullopt;
    return fileOfLine(*start, ThePageStore.headerText(row));
}

// Takes the name from columns 3 to 10 and the extension from 12 to 14. README and TXT under C:\SRC
// give the name "README.TXT" and the path "C:\SRC\README.TXT".
std::optional<CatalogFile> fileOfLine(std::size_t start, std::string directory) {
    const auto page = ThePageStore.currentPage();
    if (start >= page.size() || page[start] != byteOf(LineMark::FileMark))
        return std::nullopt;
    // Columns beyond the end of the page read as blanks, so a line near the end needs no bounds
    // checks of its own.
    auto at = [&](std::size_t column) -> std::uint8_t {
        const std::size_t pos = start + column;
        return pos < page.size() ? page[pos] : std::uint8_t{' '};
    };
    std::string name;
    for (std::size_t column = 3; column <= 10; ++column) {
        const std::uint8_t c = at(column);
        if (c == ' ' || c == 0 || c == EndOfPageByte)
            break;
        name.push_back(static_cast<char>(c));
    }
    if (name.empty())
        return std::nullopt;
    std::string extension;
    for (std::size_t column = 12; column <= 14; ++column)
        extension.push_back(static_cast<char>(at(column)));
    CatalogFile file;
    // The extension keeps its padding here, so a file without one is stored as "NAME.   "; only
    // the path is trimmed. At most 8 + 1 + 3 characters result, which is FileNameLimit.
    file.name = name + "." + extension;

    file.directory = std::move(directory);
    if (file.directory.empty())
        return std::nullopt;

    std::string &path = file.path;
    path.reserve(file.directory.size() + 13);
    // Blanks are dropped from the path only; file.directory keeps the text as it was given.
    if (file.directory.find(' ') == std::string::npos) {
        path = file.directory;
    } else {
        for (char c : file.directory)
            if (c != ' ')
                path.push_back(c);
    }
    // A root directory brings its own backslash, and a second one is not added.
    if (path.empty() || path.back() != '\\')
        path.push_back('\\');
    path += name;
    // A name without an extension is the name alone, as the file services take
    // "NAME.   ".
    std::size_t extensionLength = 3;
    // Trailing blanks and NULs are cut: "C  " leaves length 1 and gives "MAIN.C", while three
    // blanks leave 0 and the dot is omitted too.
    while (extensionLength > 0 &&
           (extension[extensionLength - 1] == ' ' || extension[extensionLength - 1] == '\0'))
        --extensionLength;
    if (extensionLength > 0)
        path += "." + extension.substr(0, extensionLength);
    if (path.size() > FilePathLimit)
        return std::nullopt; // cut short it could name another file
    return file;
}

// All three values are cleared first, so a failed read leaves them empty and no action can pick up
// the previous line's file. Row 0 is read as row 1, because the first file line can't stand above
// that.
bool fileUnderPointer() {
    setCurrentFileName("");
    setPointerDirectory("");
    setCurrentFilePath("");
    const Row row = pointerRow.value == 0 ? Row{1} : pointerRow;
    const std::optional<CatalogFile> file = fileOfRow(row);
    if (!file)
        return false;
    setCurrentFileName(file->name);
    setPointerDirectory(file->directory);
    setCurrentFilePath(file->path);
    return true;
}

std::string directoryUnderPointer() {
    // A directory catalog with no directory line left puts its pointer on row 0
    // without a test; a removed line there must not be read as a directory.
    const auto start = ThePageStore.lineStart(pointerRow);
    if (!start || ThePageStore.currentPage()[*start] != byteOf(LineMark::HeaderMark))
        return {};
    return ThePageStore.headerText(pointerRow);
}

void browse(BrowseEntry entry) {
    if (console::PrintCatalog) {
        printBrowse(entry);
        return;
    }
    switch (entry) {
    case BrowseEntry::Page:
        browsePage();
        return;
    case BrowseEntry::Message:
    case BrowseEntry::EscapeMessage:
        browseMessage(entry);
        return;
    }
}

} // namespace catalog
