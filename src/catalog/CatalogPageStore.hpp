// The catalog page store: the text of the last 20 catalog screens of a search run,
// 24 lines of at most 79 characters each. The walk and the run totals append lines to
// the current page; when a page is full the store hands it to the browser inside the
// same call (the page-full handler) and the walk goes on only when that call returns.
// The browser reads the file or directory under its pointer back from this text, and
// the file actions overwrite characters of a stored line in place; the stored text is
// the catalog, there is no other record of what was found.
//
// Page text: each line is its CP437 bytes followed by NUL; a CR after the NUL of the
// last line ends the page; trailing blanks are never stored. The first byte of every
// line is its LineMark.
//
// Call order of a run: resetHistory, then for each directory of a file catalog the
// walk appends the HeaderMark (open) and calls addCatalogLine with the header text,
// then (with HeaderEmitted set) fills lineBuffer() and calls addCatalogLine for each
// file line; totals lines call countTotalsLine before they are built and appended.
// A directory catalog calls addCatalogLine per directory, which prepares its line in
// the buffer; its totals step counts the line with countTotalsLine, completes and
// appends the buffer. After every call that may browse, the caller tests StopRequested.
#pragma once

#include "console/Geometry.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace catalog {

inline constexpr int PageSlotCount = 20;
inline constexpr int PageRowCount = 24;
inline constexpr std::size_t PageBytes = 1920;
inline constexpr std::size_t LineBufferBytes = 80;
// Drive letter, colon, backslash and a path of at most 64 characters.
inline constexpr std::size_t DirectoryTextLimit = 67;
// A directory-catalog line's file count ends in this column, over whatever of a long
// directory reaches it: a directory read that far is no longer whole.
inline constexpr std::size_t DirectoryCountEndColumn = 48;
// Characters of a stored line, its mark included.
inline constexpr std::size_t LineTextLimit = 79;

// The kind of each stored line, as its first byte.
enum class LineMark : std::uint8_t {
    FileMark = 220,      // a found file
    HeaderMark = 221,    // a directory header (file catalog) or directory line
    TotalsMark = 219,    // a totals line, or a line whose file was deleted or moved
    FreeSpaceMark = 222, // the free-space line that ends a catalog
};
constexpr std::uint8_t byteOf(LineMark mark) {
    return static_cast<std::uint8_t>(mark);
}
constexpr char charOf(LineMark mark) {
    return static_cast<char>(byteOf(mark));
}

// Ends the directory of a continuation header; shown as a blank.
inline constexpr std::uint8_t ContinuationByte = 255;
inline constexpr std::uint8_t EndOfPageByte = 13;

enum class CatalogKind { Files, Directories };
enum class CompletesLine { No, Yes };
// What PageDown found: a stored page to show, or a fresh slot the walk must fill.
enum class PageMove { ShowStoredPage, ContinueWalk };
// Whether PageUp, Home or End changed the page shown.
enum class HistoryMove { Moved, Unchanged };

using CatalogPage = std::array<std::uint8_t, PageBytes>;
// One catalog line being built: up to 79 characters, then NUL.
using CatalogLineBuffer = std::array<std::uint8_t, LineBufferBytes>;

class CatalogPageStore {
public:
    // Shows the full current page and browses it. Returns after the browser has moved
    // to the slot for the next page (nextPage answered ContinueWalk) or with
    // StopRequested set. The store blanks the new page itself afterwards.
    using PageFullHandler = void (*)(CatalogPageStore &store);
    // The current directory as drive letter, colon and path ("C:\SRC", "C:\").
    using DirectorySource = std::string (*)();

    CatalogPageStore();

    // The program's store uses the browser and the platform's current directory; a
    // test installs its own.
    void setPageFullHandler(PageFullHandler handler) { pageFull_ = handler; }
    void setDirectorySource(DirectorySource source) { directorySource_ = source; }

    // Before every search run. Keeps runPageCount and maxRunPageCount while Replaying.
    void resetHistory(CatalogKind kind);
    CatalogKind kind() const { return kind_; }

    void clearPage();
    CatalogLineBuffer &lineBuffer() { return lineBuffer_; }
    const CatalogLineBuffer &lineBuffer() const { return lineBuffer_; }
    // Blanks the first count bytes (77, 78 or 79) of the line buffer; NUL follows.
    void clearLineBuffer(std::size_t count);
    // The line buffer up to its NUL.
    std::string_view lineBufferText() const;

    // Appends a piece of a line to the current page; an open piece is continued by the
    // next one. Trailing blanks are dropped and the page always ends in CR.
    void appendText(std::string_view text, CompletesLine completes);
    void appendMark(LineMark mark);
    void appendLineBuffer(CompletesLine completes) { appendText(lineBufferText(), completes); }

    // The walk's entry for a header or file line of a file catalog (a file line is
    // taken from the line buffer while HeaderEmitted is set), and for the start of a
    // directory line of a directory catalog. May browse a full page first.
    void addCatalogLine(std::string_view text);
    // Starts a directory-catalog line in the line buffer: mark, then the directory.
    void prepareDirectoryLine();
    // Counts a totals line (or a directory-catalog line) against the page before it is
    // built; may browse a full page first. The new page gets no continuation header.
    void countTotalsLine();
    // Before the free-space line, which no count includes: when the page already holds
    // 24 lines it is browsed first, so that the line opens the next page instead of
    // falling off the screen.
    void makeRoomForFreeSpaceLine();

    void shiftHistory();
    PageMove nextPage();
    HistoryMove previousPage();
    HistoryMove firstPage();
    HistoryMove lastPage();
    // PageDown after a launch on the furthest page: back to the first slot, page 1.
    void startReplay();

    // Where the line shown on a screen row begins in the current slot; nothing when
    // the page holds fewer lines.
    std::optional<std::size_t> lineStart(console::Row row) const;
    // The directory whose header governs a row; "" when the page holds none (or a
    // text too long to be a directory, which is never cut short into another one).
    std::string headerText(console::Row row) const;
    // A file catalog's header directory read from the header mark at `mark` on, as
    // headerText reads it: for a caller that has found the governing mark itself.
    std::string headerDirectoryAt(std::size_t mark) const;

    std::span<const std::uint8_t, PageBytes> currentPage() const {
        return slots_[idx(currentSlot_)];
    }
    // For marking a line in place; a line never changes its length.
    std::span<std::uint8_t, PageBytes> currentPageBytes() { return slots_[idx(currentSlot_)]; }
    std::span<const std::uint8_t, PageBytes> slot(int k) const { return slots_[idx(k)]; }

    int currentSlot() const { return currentSlot_; }
    int newestSlot() const { return newestSlot_; }
    int firstPageNumber() const { return firstPageNumber_; }
    int currentPageNumber() const { return currentPageNumber_; }
    int highestPageNumber() const { return highestPageNumber_; }
    int runPageCount() const { return runPageCount_; }
    int maxRunPageCount() const { return maxRunPageCount_; }
    std::size_t fillPosition() const { return fillPosition_; }
    int fileLineCount() const { return fileLineCount_; }
    int dirLineCount() const { return dirLineCount_; }

private:
    // Where slot k is kept: the slots turn in a ring, so that dropping the oldest page
    // moves no page text.
    std::size_t idx(int k) const {
        return (ringStart_ + static_cast<std::size_t>(k)) % static_cast<std::size_t>(PageSlotCount);
    }
    void pageFullStep();
    std::optional<std::size_t> afterNuls(int count) const;

    std::array<CatalogPage, PageSlotCount> slots_{};
    std::size_t ringStart_ = 0; // where slot 0 is kept
    CatalogLineBuffer lineBuffer_{};
    CatalogKind kind_ = CatalogKind::Files;
    int currentSlot_ = 0;
    int newestSlot_ = 0;
    int firstPageNumber_ = 1;
    int currentPageNumber_ = 1;
    int highestPageNumber_ = 1;
    int runPageCount_ = 1;
    int maxRunPageCount_ = 1;
    std::size_t fillPosition_ = 0;
    int fileLineCount_ = 0;
    int dirLineCount_ = 0;
    PageFullHandler pageFull_ = nullptr;
    DirectorySource directorySource_ = nullptr;
};

// The program's one store.
extern CatalogPageStore ThePageStore;

} // namespace catalog
