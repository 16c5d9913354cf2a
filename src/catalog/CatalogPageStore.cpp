// The page store's line operations and history moves. A page's text never passes its
// 1920 bytes: a byte that would reach the last position is dropped, so the CR always
// has its place (24 lines of 79 characters and their NULs need exactly 1920).
#include "catalog/CatalogPageStore.hpp"

#include "catalog/Browser.hpp"
#include "console/ProgramFlags.hpp"
#include "platform/Drives.hpp"

#include <algorithm>
#include <cstring>

namespace catalog {

CatalogPageStore ThePageStore;

namespace {

constexpr std::uint8_t Blank = ' ';
constexpr std::uint8_t Nul = 0;

std::string platformDirectory() {
    const platform::DriveNumber drive = platform::currentDrive();
    std::string text{drive.letter(), ':', '\\'};
    if (auto path = platform::currentDirectory(drive))
        text += *path;
    return text;
}

} // namespace

CatalogPageStore::CatalogPageStore() {
    for (auto &page : slots_)
        page.fill(Blank);
    lineBuffer_.fill(Nul);
}

void CatalogPageStore::appendMark(LineMark mark) {
    const char c = charOf(mark);
    appendText(std::string_view(&c, 1), CompletesLine::No);
}

void CatalogPageStore::resetHistory(CatalogKind kind) {
    kind_ = kind;
    currentSlot_ = 0;
    newestSlot_ = 0;
    currentPageNumber_ = 1;
    firstPageNumber_ = 1;
    highestPageNumber_ = 1;
    fillPosition_ = 0;
    fileLineCount_ = 0;
    dirLineCount_ = 0;
    slots_[idx(0)].fill(Blank);
    clearLineBuffer(77);
    if (!console::Replaying) {
        runPageCount_ = 1;
        maxRunPageCount_ = 1;
    }
}

void CatalogPageStore::clearPage() {
    slots_[idx(currentSlot_)].fill(Blank);
}

void CatalogPageStore::clearLineBuffer(std::size_t count) {
    // The bytes behind the blanked stretch are NUL, so they end the text.
    const std::size_t n = std::min(count, LineBufferBytes - 1);
    std::fill_n(lineBuffer_.begin(), n, Blank);
    std::fill(lineBuffer_.begin() + static_cast<std::ptrdiff_t>(n), lineBuffer_.end(), Nul);
}

std::string_view CatalogPageStore::lineBufferText() const {
    const std::string_view whole(reinterpret_cast<const char *>(lineBuffer_.data()),
                                 lineBuffer_.size());
    return whole.substr(0, whole.find('\0'));
}

void CatalogPageStore::appendText(std::string_view text, CompletesLine completes) {
    CatalogPage &page = slots_[idx(currentSlot_)];
    // The last byte is kept for the CR (and a completing NUL before it).
    const std::size_t limit = PageBytes - 2;
    // The piece ends at its first NUL; what passes the limit is dropped.
    const std::string_view piece = text.substr(0, text.find('\0'));
    const std::size_t room = fillPosition_ < limit ? limit - fillPosition_ : 0;
    const std::size_t count = std::min(piece.size(), room);
    // One block copy: the piece's characters are the page's bytes.
    const std::span<std::uint8_t> target =
        std::span<std::uint8_t>(page).subspan(fillPosition_, count);
    if (count != 0)
        std::memcpy(target.data(), piece.data(), count); // an empty piece may have no data
    fillPosition_ += count;
    // Offset 0 is never examined: a piece that leaves only blanks after it (or a
    // one-byte piece on an empty page) keeps one blank, so a header opening a page has
    // its directory in column 2.
    while (fillPosition_ > 2 && page[fillPosition_ - 1] == Blank)
        --fillPosition_;
    if (fillPosition_ < 2)
        fillPosition_ = 2;
    if (completes == CompletesLine::Yes)
        page[fillPosition_++] = Nul;
    page[fillPosition_] = EndOfPageByte;
}

void CatalogPageStore::pageFullStep() {
    if (pageFull_ != nullptr)
        pageFull_(*this);
    else
        browseFullPage();
    fillPosition_ = 0;
    if (console::StopRequested)
        return;
    clearPage();
}

void CatalogPageStore::addCatalogLine(std::string_view text) {
    if (kind_ == CatalogKind::Directories) {
        prepareDirectoryLine();
        return;
    }
    ++fileLineCount_;
    if (fileLineCount_ >= PageRowCount) {
        pageFullStep();
        fileLineCount_ = 1;
        if (console::StopRequested)
            return;
        if (console::HeaderEmitted) {
            appendMark(LineMark::HeaderMark);
            const std::string directory =
                directorySource_ != nullptr ? directorySource_() : platformDirectory();
            appendText(directory, CompletesLine::No);
            std::string tail = " Continued";
            tail.insert(tail.begin(), {' ', static_cast<char>(ContinuationByte)});
            // A deep directory shortens the word, never the directory, so that the line
            // keeps to one row.
            const std::size_t used = std::min(2 + directory.size(), LineTextLimit - 2);
            tail.resize(std::min(tail.size(), LineTextLimit - used));
            appendText(tail, CompletesLine::Yes);
        }
    }
    if (!console::HeaderEmitted) {
        if (fillPosition_ == 0)
            appendMark(LineMark::HeaderMark);
        appendText(text, CompletesLine::Yes);
        return;
    }
    appendLineBuffer(CompletesLine::Yes);
}

void CatalogPageStore::prepareDirectoryLine() {
    clearLineBuffer(77);
    lineBuffer_[0] = byteOf(LineMark::HeaderMark);
    const std::string directory =
        directorySource_ != nullptr ? directorySource_() : platformDirectory();
    const std::size_t n = std::min(directory.size(), std::size_t{76});
    for (std::size_t i = 0; i < n; ++i)
        lineBuffer_[1 + i] = static_cast<std::uint8_t>(directory[i]);
}

void CatalogPageStore::countTotalsLine() {
    if (kind_ == CatalogKind::Directories) {
        ++dirLineCount_;
        if (dirLineCount_ < PageRowCount)
            return;
        pageFullStep();
        dirLineCount_ = 0;
        return;
    }
    ++fileLineCount_;
    if (fileLineCount_ < PageRowCount)
        return;
    pageFullStep();
    fileLineCount_ = 1;
}

void CatalogPageStore::makeRoomForFreeSpaceLine() {
    if (!afterNuls(PageRowCount))
        return;
    pageFullStep();
    fileLineCount_ = 0;
    dirLineCount_ = 0;
}

void CatalogPageStore::shiftHistory() {
    // Slot k takes the page of slot k + 1; the oldest page's place becomes the last slot.
    ringStart_ = idx(1);
    slots_[idx(PageSlotCount - 1)].fill(Blank);
    currentSlot_ = PageSlotCount - 2;
    newestSlot_ = PageSlotCount - 2;
}

PageMove CatalogPageStore::nextPage() {
    ++currentPageNumber_;
    if (currentPageNumber_ > highestPageNumber_)
        ++highestPageNumber_;
    ++runPageCount_;
    if (runPageCount_ > maxRunPageCount_) {
        // The replay has reached the page after the one the user asked from.
        console::Replaying = false;
        maxRunPageCount_ = runPageCount_;
    }
    if (currentSlot_ == PageSlotCount - 1) {
        shiftHistory();
        ++firstPageNumber_;
        currentSlot_ = PageSlotCount - 1;
        newestSlot_ = PageSlotCount - 1;
        return PageMove::ContinueWalk;
    }
    if (currentSlot_ < newestSlot_) {
        ++currentSlot_;
        return PageMove::ShowStoredPage;
    }
    ++currentSlot_;
    newestSlot_ = currentSlot_;
    return PageMove::ContinueWalk;
}

HistoryMove CatalogPageStore::previousPage() {
    if (currentSlot_ == 0)
        return HistoryMove::Unchanged;
    --currentSlot_;
    --currentPageNumber_;
    --runPageCount_;
    return HistoryMove::Moved;
}

HistoryMove CatalogPageStore::firstPage() {
    const bool moved = currentSlot_ != 0;
    currentSlot_ = 0;
    currentPageNumber_ = firstPageNumber_;
    runPageCount_ = 1;
    return moved ? HistoryMove::Moved : HistoryMove::Unchanged;
}

HistoryMove CatalogPageStore::lastPage() {
    const bool moved = currentSlot_ != newestSlot_;
    currentSlot_ = newestSlot_;
    currentPageNumber_ = highestPageNumber_;
    runPageCount_ = maxRunPageCount_;
    return moved ? HistoryMove::Moved : HistoryMove::Unchanged;
}

void CatalogPageStore::startReplay() {
    currentSlot_ = 0;
    newestSlot_ = 0;
    currentPageNumber_ = 1;
    firstPageNumber_ = 1;
    runPageCount_ = 1;
}

std::optional<std::size_t> CatalogPageStore::afterNuls(int count) const {
    const CatalogPage &page = slots_[idx(currentSlot_)];
    const std::string_view text(reinterpret_cast<const char *>(page.data()), page.size());
    std::size_t pos = 0;
    for (int passed = 0; passed < count; ++passed) {
        pos = text.find('\0', pos);
        if (pos == std::string_view::npos)
            return std::nullopt;
        ++pos;
    }
    return pos;
}

std::optional<std::size_t> CatalogPageStore::lineStart(console::Row row) const {
    if (row.value < 0)
        return std::nullopt;
    return afterNuls(row.value);
}

std::string CatalogPageStore::headerText(console::Row row) const {
    const CatalogPage &page = slots_[idx(currentSlot_)];
    std::string directory;
    if (kind_ == CatalogKind::Directories) {
        const auto start = afterNuls(std::max(row.value, 0));
        if (!start)
            return directory;
        for (std::size_t pos = *start + 1; pos < PageBytes; ++pos) {
            const std::uint8_t c = page[pos];
            if (c == Blank || c == Nul || c == EndOfPageByte || c == ContinuationByte)
                break;
            if (directory.size() >= DirectoryTextLimit)
                return {};
            directory.push_back(static_cast<char>(c));
        }
        // The count has overwritten the directory's end (and stands right after it):
        // acting on that text would name another directory.
        if (directory.size() >= DirectoryCountEndColumn)
            return {};
        return directory;
    }
    const std::size_t end = afterNuls(std::max(row.value, 0) + 1).value_or(0);
    // Backward from the first byte of the following line to the governing header.
    std::optional<std::size_t> mark;
    for (std::size_t pos = std::min(end, PageBytes - 1) + 1; pos-- > 0;) {
        if (page[pos] == byteOf(LineMark::HeaderMark)) {
            mark = pos;
            break;
        }
    }
    if (!mark)
        return directory;
    return headerDirectoryAt(*mark);
}

std::string CatalogPageStore::headerDirectoryAt(std::size_t mark) const {
    const CatalogPage &page = slots_[idx(currentSlot_)];
    std::string directory;
    for (std::size_t pos = mark + 1; pos < PageBytes; ++pos) {
        const std::uint8_t c = page[pos];
        if (c == Nul || c == ContinuationByte || c == EndOfPageByte)
            break;
        if (c == Blank || c == byteOf(LineMark::HeaderMark))
            continue;
        if (directory.size() >= DirectoryTextLimit)
            return {};
        directory.push_back(static_cast<char>(c));
    }
    return directory;
}

} // namespace catalog
