// The catalog page painter: draws a stored page one line per row from the top of a
// cleared screen. Each line's first byte, its kind mark, is drawn in column 0 in the
// hidden colour (foreground equals background), where the browser reads it back; the
// rest of the line takes the colour of its kind. A totals line's second byte is not
// drawn, and a "*" after it marks a line whose file was deleted or moved. Nothing is
// drawn while a run replays silently; a run that has found nothing shows its message
// instead of the page and raises NoFilesShown for the browser.
#include "console/Colours.hpp"
#include "console/ProgramFlags.hpp"
#include "console/Screen.hpp"

#include <cstddef>

namespace console {

namespace {

constexpr std::uint8_t FileMark = 220;
constexpr std::uint8_t HeaderMark = 221;
constexpr std::uint8_t TotalsMark = 219;
constexpr std::uint8_t FreeSpaceMark = 222;
constexpr std::uint8_t EndOfPage = 13;
constexpr int PageLines = 24;

constexpr std::string_view NoFilesMessage = "No files found";
// One row of 79 characters, so that no word is cut by the wrap at column 80.
constexpr std::string_view DocumentationMissingMessage =
    "Could not find Korvex.DOC on this drive. Start Korvex where Korvex.DOC is kept.";

// Writes one character at the painter's position and advances as a message does: from
// column 79 the next character goes to column 0 of the next row.
struct PaintCursor {
    int row = 0;
    int column = 0;

    void put(std::uint8_t character, std::uint8_t attr) {
        if (row < ScreenRows)
            Screen::putCell(offsetOf(Row{row}, Column{column}), character, attr);
        if (column == ScreenColumns - 1) {
            ++row;
            column = 0;
            return;
        }
        ++column;
    }
    void lineBreak() {
        ++row;
        column = 0;
    }
};

} // namespace

bool Screen::paintCatalogPage(const CatalogPaintRequest &request) {
    // A printed page is written from its stored text; nobody sees its screen. Only the
    // message that stands in for a page is painted, to be printed from the screen.
    if (PrintCatalog && request.filesSelected != 0 && !Replaying) {
        NoFilesShown = false;
        return false;
    }
    clear(ClearForm::Catalog);
    NoFilesShown = false;
    if (Replaying)
        return false;
    if (request.filesSelected == 0) {
        std::string_view message = request.noFilesMessage;
        if (message.empty())
            message = DocumentationNotFound ? DocumentationMissingMessage : NoFilesMessage;
        attribute = CatalogColours.normal;
        writeMessage(message);
        NoFilesShown = true;
        return true;
    }

    const std::span<const std::uint8_t> text = request.pageText;
    PaintCursor at;
    std::size_t pos = 0;
    for (int line = 0; line < PageLines; ++line) {
        if (pos >= text.size() || text[pos] == EndOfPage)
            break;
        const std::uint8_t mark = text[pos++];
        std::uint8_t colour = CatalogColours.normal;
        switch (mark) {
        case FileMark:
            break;
        case HeaderMark:
            colour = request.directoryCatalog ? CatalogColours.normal : CatalogColours.directory;
            break;
        case TotalsMark:
            if (pos < text.size() && text[pos] != 0 && text[pos] != EndOfPage)
                ++pos;
            colour = (pos < text.size() && text[pos] == '*') ? CatalogColours.removed
                                                             : CatalogColours.totals;
            break;
        case FreeSpaceMark:
            colour = CatalogColours.freeSpace;
            break;
        default:
            break; // not a line the store writes; shown plainly
        }
        at.put(mark, CatalogColours.hidden);
        bool pageEnds = false;
        while (pos < text.size() && text[pos] != 0) {
            if (text[pos] == EndOfPage) {
                pageEnds = true;
                break;
            }
            at.put(text[pos++], colour);
        }
        if (pageEnds || pos >= text.size())
            break;
        ++pos; // the line's NUL
        at.lineBreak();
    }
    setCursor(Row{at.row < ScreenRows ? at.row : ScreenRows - 1}, Column{0});
    return false;
}

} // namespace console
