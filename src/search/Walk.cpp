// The directory walk; see Walk.hpp.
#include "search/Walk.hpp"

#include "catalog/Browser.hpp"
#include "catalog/BrowserState.hpp"
#include "catalog/CatalogPageStore.hpp"
#include "console/Colours.hpp"
#include "console/KeyCode.hpp"
#include "console/Keyboard.hpp"
#include "console/ProgramFlags.hpp"
#include "console/Screen.hpp"
#include "menu/Criteria.hpp"
#include "platform/DirectorySearch.hpp"
#include "platform/DirectorySnapshot.hpp"
#include "platform/Drives.hpp"
#include "platform/PathResolution.hpp"
#include "search/CatalogLines.hpp"
#include "search/ContentSearch.hpp"
#include "search/Exclusion.hpp"
#include "search/ListFile.hpp"
#include "search/ReadAhead.hpp"
#include "search/RunState.hpp"
#include "search/SearchRun.hpp"
#include "search/SortKeys.hpp"
#include "search/WalkOrder.hpp"

#include <algorithm>
#include <cassert>
#include <optional>
#include <vector>

namespace search {

namespace {

using console::StopRequested;

// The walk's frames, and how many directories it has entered in this walk item.
struct WalkPosition {
    std::vector<WalkFrame> trail;
    std::uint64_t entered = 0;
};
WalkPosition Position;

// The trail gets a frame for the directory while the walk is in it.
class FrameScope {
public:
    explicit FrameScope(WalkFrame frame) {
        Position.trail.push_back(std::move(frame));
        ++Position.entered;
    }
    ~FrameScope() { Position.trail.pop_back(); }
    FrameScope(const FrameScope &) = delete;
    FrameScope &operator=(const FrameScope &) = delete;
    WalkFrame &frame() { return Position.trail.back(); }
};

void copyToStore(const LineBuffer &line) {
    auto &target = catalog::ThePageStore.lineBuffer();
    std::transform(line.begin(), line.end(), target.begin(),
                   [](char c) { return static_cast<std::uint8_t>(c); });
}

void copyFromStore(LineBuffer &line) {
    const auto &source = catalog::ThePageStore.lineBuffer();
    std::transform(source.begin(), source.end(), line.begin(),
                   [](std::uint8_t c) { return static_cast<char>(c); });
}

// Progress display: the paths and dots in the normal catalog colour, the F marks in
// the totals colour. The console shows them; drawing never waits for the terminal.
void writeProgress(std::string_view text, std::uint8_t attribute) {
    const std::uint8_t saved = console::Screen::attribute;
    console::Screen::attribute = attribute;
    console::Screen::lineBreak = false;
    console::Screen::writeMessage(text);
    console::Screen::attribute = saved;
}

void showProgressPath(std::string_view path) {
    if (TheRun.kind == RunKind::Directories) {
        writeProgress("`", console::CatalogColours.normal);
        return;
    }
    if (console::Replaying)
        return;
    console::Screen::newLine();
    writeProgress(path, console::CatalogColours.normal);
}

void showDot() {
    writeProgress(".", console::CatalogColours.normal);
}

void showFoundMark() {
    if (console::Replaying)
        return;
    writeProgress("F", console::CatalogColours.totals);
}

// The exclusion text typed in the menu, as the walk tests it.
std::string typedExclusion() {
    const auto &raw = menu::TheCriteria.excludeText;
    return prepareExclusionText(std::string_view(raw.data(), raw.size()));
}

bool exclusionInListFile() {
    const std::string_view typed = menu::textOf(menu::TheCriteria.excludeText);
    return !typed.empty() && typed[0] == '|';
}

// The exclusion text is prepared on the first file test of a run.
void prepareExclusion() {
    const std::string_view typed = menu::textOf(menu::TheCriteria.excludeText);
    if (exclusionInListFile()) {
        auto text = loadListFile(typed.substr(1), startLocation());
        if (!text) {
            TheRun.exclusion = ExclusionStatus::Failed;
            StopRequested = true;
            return;
        }
        const auto end = text->find(EndOfFileMark);
        TheRun.exclusionText = prepareExclusionText(std::string_view(*text).substr(0, end));
    } else {
        TheRun.exclusionText = typedExclusion();
    }
    TheRun.exclusion = ExclusionStatus::Ready;
}

enum class StringNumber { First, Second };

// The file's verdict from the read-ahead when it has one (shown as searchFile shows
// its own search), else the file searched here.
SearchHit judgeContent(const FoundFile &file, const menu::SearchPattern &pattern,
                       StringNumber which) {
    AheadAnswer answer = AheadAnswer::NotAhead;
    if (jobsInUse() > 1 && !Position.trail.empty()) {
        // Made in place for each file asked about: the read-ahead only looks at it.
        static std::string dosPath;
        makeChildPath(dosPath, Position.trail.back().path, nameOf(file));
        answer =
            which == StringNumber::First ? takeFirstVerdict(dosPath) : takeSecondVerdict(dosPath);
    }
    switch (answer) {
    case AheadAnswer::Hit:
        showSearchMark();
        return SearchHit::Hit;
    case AheadAnswer::NoHit:
        showSearchMark();
        return SearchHit::NoHit;
    case AheadAnswer::Stopped:
        return SearchHit::NoHit;
    case AheadAnswer::NotAhead:
        break;
    }
    return searchFile(nameOf(file), pattern);
}

bool searchFor(const FoundFile &file, const menu::SearchPattern &pattern, StringNumber which) {
    pollKeyboard();
    if (StopRequested)
        return false;
    const SearchHit hit = judgeContent(file, pattern, which);
    return hit == SearchHit::Hit && !StopRequested;
}

bool passesContent(const FoundFile &file) {
    const auto &c = menu::TheCriteria;
    const bool eitherString = c.hasSecondString && !c.bothStrings;
    const bool bothStrings = c.hasSecondString && c.bothStrings;
    if (searchFor(file, c.pattern1, StringNumber::First))
        return bothStrings ? searchFor(file, c.pattern2, StringNumber::Second) : true;
    if (StopRequested)
        return false;
    return eitherString && searchFor(file, c.pattern2, StringNumber::Second);
}

// The block of a directory begins with its first selected file: the previous
// directory's totals, then its header line (files run) or its pending directory line.
void startBlock(std::string_view path) {
    writePendingTotals();
    if (StopRequested)
        return;
    TheRun.dirTotal = DirTotal{};
    auto &store = catalog::ThePageStore;
    if (TheRun.kind == RunKind::Files) {
        store.appendMark(catalog::LineMark::HeaderMark);
        store.addCatalogLine(path);
    } else {
        store.addCatalogLine(path);
        copyFromStore(TheRun.pendingDirectoryLine);
    }
    TheRun.blockPending = true;
    addCount(TheRun.totals.directories);
}

void countFile(const FoundFile &file) {
    addCount(TheRun.totals.files);
    TheRun.totals.total.add(file.size);
    addCount(TheRun.dirTotal.files);
    TheRun.dirTotal.total.add(file.size);
    console::HeaderEmitted = true;
}

void emitFileLine(const FoundFile &file) {
    countFile(file);
    showFoundMark();
    LineBuffer line{};
    formatFileLine(file, line);
    copyToStore(line);
    catalog::ThePageStore.addCatalogLine({});
}

// The documentation search: the first file found is shown in the viewer from the
// directory where it was found, and the run ends without a catalog.
void viewFoundDocumentation(const FoundFile &file, std::string_view path) {
    const std::string_view name = nameOf(file);
    catalog::setCurrentFileName(name);
    std::string full(path);
    if (full.empty() || full.back() != '\\')
        full.push_back('\\');
    full += name;
    catalog::setCurrentFilePath(full);
    console::ViewDocumentation = true;
    catalog::browse(catalog::BrowseEntry::Page);
    console::StopRequested = true;
}

// A selected file: listed at once, or collected for the directory's sort.
void takeSelected(const FoundFile &file, std::optional<SortArray> &sorted, std::string_view path) {
    if (console::DocumentationNotFound) {
        viewFoundDocumentation(file, path);
        return;
    }
    if (TheRun.kind == RunKind::Directories) {
        countFile(file);
        return;
    }
    if (sorted) {
        (void)sorted->insert(file);
        return;
    }
    emitFileLine(file);
}

// The exact entry of a sorted name, looked up again for fresh directory data.
std::optional<FoundFile> findExactly(std::string_view name) {
    std::string pattern(name);
    if (pattern.find('.') == std::string::npos)
        pattern.push_back('.'); // a bare name would also match its extensions
    platform::DirectorySearch search;
    for (platform::Status s = search.findFirst(pattern, platform::SearchMask::Files); s;
         s = search.findNext()) {
        if (nameOf(search.entry()) == name)
            return search.entry();
    }
    return std::nullopt;
}

// The sorted entries as file lines. An entry is looked up again by its exact name
// once the user may have acted on the directory (a page was browsed since the
// directory's files were collected; never in a printed catalog, which nobody browses);
// one that is gone is skipped.
void emitSortedFiles(SortArray &sorted, int pageWhenCollected) {
    for (const SortKey &key : sorted.sortedKeys()) {
        const FoundFile *file = &key.entry;
        std::optional<FoundFile> again;
        if (catalog::ThePageStore.runPageCount() != pageWhenCollected && !console::PrintCatalog) {
            again = findExactly(key.fileName());
            file = again ? &*again : nullptr;
        }
        if (file == nullptr)
            continue;
        emitFileLine(*file);
        if (StopRequested)
            return;
    }
}

// isSelected over the search's entry; a selected entry has its details completed (one
// that vanished meanwhile is not selected).
Selection selectEntry(platform::DirectorySearch &search) {
    if (isSelected(search.entry()) == Selection::NotSelected)
        return Selection::NotSelected;
    if (search.detailsPending())
        offerFactsAhead(search);
    if (!search.completeEntry())
        return Selection::NotSelected;
    return Selection::Selected;
}

// A search kept from one directory to the next, so that its buffers serve each one
// (a search made afresh allocates them again), for one use at a time: it lets go of the
// directory it searched when that use ends. One for each kind of use.
struct KeptSearch {
    platform::DirectorySearch search;
    bool inUse = false;
};
enum class SearchUse { Files, Subdirectories };
template <SearchUse> KeptSearch &keptSearch() {
    static KeptSearch kept;
    return kept;
}

class ReusedSearch {
public:
    explicit ReusedSearch(KeptSearch &kept) : search(kept.search), kept_(kept) {
        assert(!kept_.inUse);
        kept_.inUse = true;
    }
    ~ReusedSearch() {
        search.release();
        kept_.inUse = false;
    }
    ReusedSearch(const ReusedSearch &) = delete;
    ReusedSearch &operator=(const ReusedSearch &) = delete;
    platform::DirectorySearch &search;

private:
    KeptSearch &kept_;
};

// One Files pattern over the current directory (steps 3.1 to 3.3 of a directory).
void walkPattern(std::string_view spec, std::string_view path, bool &blockStarted,
                 std::optional<SortArray> &sorted) {
    // A pattern names files of the directory walked: one with a directory part would
    // list another directory's files under this one's header.
    if (spec.find_first_of("\\:") != std::string_view::npos) {
        showProgressPath(path);
        return;
    }
    const ReusedSearch reused(keptSearch<SearchUse::Files>());
    platform::DirectorySearch &search = reused.search;
    if (!search.findFirst(spec, platform::SearchMask::Files, detailForTests())) {
        showProgressPath(path);
        return;
    }
    bool entryPending = true; // the current entry is still to be taken
    if (!console::HeaderEmitted) {
        showProgressPath(path);
        pollKeyboard();
        if (StopRequested)
            return;
        // Until the directory's first file is selected, entries are tested quietly.
        while (selectEntry(search) == Selection::NotSelected) {
            if (StopRequested)
                return;
            if (!search.findNext())
                return;
        }
        if (StopRequested)
            return;
        if (!blockStarted) {
            startBlock(path);
            if (StopRequested)
                return;
            blockStarted = true;
        }
        if (TheRun.kind == RunKind::Files) {
            pollKeyboard();
            if (StopRequested)
                return;
            showDot();
        }
        takeSelected(search.entry(), sorted, path);
        if (StopRequested)
            return;
        entryPending = false;
    }
    while (true) {
        if (!entryPending && !search.findNext())
            return;
        entryPending = false;
        if (TheRun.kind == RunKind::Files) {
            pollKeyboard();
            if (StopRequested)
                return;
            showDot();
        }
        if (selectEntry(search) == Selection::Selected) {
            takeSelected(search.entry(), sorted, path);
        }
        if (StopRequested)
            return;
    }
}

void walkDirectory(const std::string &path, LevelKind kind, Subdirectories below,
                   const std::optional<std::string> &wildcardComponent) {
    FrameScope scope(WalkFrame{path, kind, below, {}, 0, false});
    aheadOfDirectory();
    // The names are read when the directory is entered, before its files (or taken as the
    // read-ahead listed them from the same snapshot).
    auto ahead = kind == LevelKind::Plain ? subdirectoriesAhead(path) : std::nullopt;
    scope.frame().subdirectories =
        ahead ? std::move(*ahead)
              : readSubdirectories("", kind == LevelKind::WildcardParent ? wildcardComponent
                                                                         : std::nullopt);
    aheadAfterEntering();
    console::HeaderEmitted = false;
    console::Screen::setItemPath(path);
    if (kind == LevelKind::Plain) {
        bool blockStarted = false;
        std::optional<SortArray> sorted;
        if (TheRun.sorting == Sorting::On && TheRun.kind == RunKind::Files)
            sorted.emplace(CurrentSortOption, CurrentSortDirection);
        const int pageWhenCollected = catalog::ThePageStore.runPageCount();
        for (const auto &pattern : menu::TheCriteria.filePatterns) {
            const std::string_view spec(pattern.data());
            walkPattern(spec, path, blockStarted, sorted);
            if (StopRequested)
                return;
        }
        if (!blockStarted && TheRun.kind == RunKind::Directories &&
            TheRun.listEvery == ListEvery::On) {
            startBlock(path);
            if (StopRequested)
                return;
            blockStarted = true;
        }
        scope.frame().filesDone = true;
        if (sorted) {
            emitSortedFiles(*sorted, pageWhenCollected);
            if (StopRequested)
                return;
        }
    }
    if (!descendsFrom(scope.frame()))
        return;
    // The frame is looked up afresh each time: deeper levels grow the trail.
    const std::size_t level = Position.trail.size() - 1;
    // Whether `path` is the current directory: a child is then entered by its name alone,
    // looked up where the walk stands rather than from the root again.
    bool standingHere = true;
    // Each child is looked up in this directory's snapshot, which is held while the walk
    // is below it: the cache keeps only the directories used last, and would otherwise
    // let a parent go while the walk is deep in a large subtree and read it again to
    // enter the next child.
    const platform::SnapshotPointer held =
        Position.trail[level].subdirectories.empty()
            ? nullptr
            : platform::recentSnapshot(platform::currentHostPath(platform::currentDrive()));
    while (Position.trail[level].next < Position.trail[level].subdirectories.size()) {
        WalkFrame &frame = Position.trail[level];
        const std::string &name = frame.subdirectories[frame.next++];
        const std::string child = childPath(path, name);
        pollKeyboard();
        if (StopRequested)
            return;
        // The child was just listed and the walk comes back to where it stood: both are
        // taken on the listing's word (a child gone since is met when it is read).
        if (!platform::changeDirectory(standingHere ? std::string_view(name) : child,
                                       platform::DirectoryCheck::Listed))
            continue; // deeper than a DOS path allows, or gone: skipped
        walkDirectory(child, LevelKind::Plain, belowChildOf(frame), std::nullopt);
        if (StopRequested)
            return;
        standingHere =
            static_cast<bool>(platform::changeDirectory(path, platform::DirectoryCheck::Listed));
        console::Screen::setItemPath(path);
    }
}

} // namespace

Selection isSelected(const FoundFile &file) {
    if (passesCheaperTests(file) == Selection::NotSelected)
        return Selection::NotSelected;
    if (menu::TheCriteria.contentSearch && !passesContent(file))
        return Selection::NotSelected;
    return Selection::Selected;
}

void showCurrentPage() {
    const auto page = catalog::ThePageStore.currentPage();
    console::CatalogPaintRequest request;
    request.pageText = page;
    request.directoryCatalog = TheRun.kind == RunKind::Directories;
    request.filesSelected = TheRun.totals.files;
    // The painter chooses "No files found" or the documentation-missing message.
    (void)console::Screen::paintCatalogPage(request);
}

void pollKeyboard() {
    const auto key = console::Keyboard::peek();
    if (!key)
        return;
    if (key->character == console::Char::Escape) {
        showCurrentPage();
        catalog::browse(catalog::BrowseEntry::Page);
        StopRequested = true;
        return;
    }
    if (console::toUpper(key->character) == 'I' && TheRun.kind == RunKind::Files) {
        showCurrentPage();
        console::InterruptFlag = true;
        catalog::browse(catalog::BrowseEntry::Page);
        console::InterruptFlag = false;
    }
}

void writePendingTotals() {
    if (!TheRun.blockPending)
        return;
    const DirTotal total = TheRun.dirTotal;
    auto &store = catalog::ThePageStore;
    if (TheRun.kind == RunKind::Files) {
        if (total.files == 0)
            return; // a sorted block whose files all vanished before they were listed
        store.countTotalsLine();
        if (StopRequested)
            return;
        LineBuffer line{};
        blankLine(line, 77);
        (void)writeTotalsLine(line, RunKind::Files, total.files, total.total, ListEvery::Off);
        copyToStore(line);
        store.appendLineBuffer(catalog::CompletesLine::Yes);
        TheRun.blockPending = false;
        return;
    }
    if (total.files == 0 && TheRun.listEvery == ListEvery::Off)
        return;
    store.countTotalsLine();
    if (StopRequested)
        return;
    LineBuffer line = TheRun.pendingDirectoryLine;
    (void)writeTotalsLine(line, RunKind::Directories, total.files, total.total, TheRun.listEvery);
    copyToStore(line);
    store.appendLineBuffer(catalog::CompletesLine::Yes);
    TheRun.blockPending = false;
}

void walkItem(const WalkRequest &request) {
    Position.entered = 0;
    walkDirectory(request.directoryPath,
                  request.wildcardComponent ? LevelKind::WildcardParent : LevelKind::Plain,
                  request.subdirectories, request.wildcardComponent);
    dropReadAhead();
}

const std::vector<WalkFrame> &walkTrail() {
    return Position.trail;
}

std::uint64_t directoriesEntered() {
    return Position.entered;
}

bool descendsFrom(const WalkFrame &frame) {
    return frame.kind == LevelKind::WildcardParent || frame.below == Subdirectories::Included;
}

Subdirectories belowChildOf(const WalkFrame &frame) {
    // Below a wildcard item's parent the matching directories are walked as the item
    // asks: their own files only, or with their subdirectories.
    return frame.below;
}

void makeChildPath(std::string &path, std::string_view parent, std::string_view name) {
    path.assign(parent);
    if (path.empty() || path.back() != '\\')
        path.push_back('\\');
    path += name;
}

std::string childPath(std::string_view parent, std::string_view name) {
    std::string path;
    path.reserve(parent.size() + 1 + name.size());
    makeChildPath(path, parent, name);
    return path;
}

bool isEnterable(std::string_view path) {
    constexpr std::size_t DirectoryPathLimit = 64;
    // "C:\" and the path below the root.
    return path.size() <= 3 || path.size() - 3 <= DirectoryPathLimit;
}

namespace {

enum class HostPaths { Left, Wanted };

// The directory is named by its DOS prefix, or (hostDirectory) by its host path.
SubdirectoryList listSubdirectories(std::string_view prefix,
                                    std::optional<std::string> hostDirectory,
                                    const std::optional<std::string> &component,
                                    HostPaths hostPaths) {
    // (name, host path), the host path empty when it is not wanted.
    std::vector<std::pair<std::string, std::string>> found;
    const ReusedSearch reused(keptSearch<SearchUse::Subdirectories>());
    platform::DirectorySearch &search = reused.search;
    // Files are only passed over here: their details are never asked for.
    constexpr auto mask = platform::SearchMask::Directories;
    constexpr auto detail = platform::EntryDetail::Subdirectories;
    for (platform::Status s =
             hostDirectory ? search.findFirstIn(std::move(*hostDirectory), "*.*", mask, detail)
                           : search.findFirst(std::string(prefix) + "*.*", mask, detail);
         s; s = search.findNext()) {
        const std::string_view name = nameOf(search.entry());
        if (!isWalkedSubdirectory(search.entry().attribute, name))
            continue;
        if (component && !matchesWildcardComponent(name, *component))
            continue;
        found.emplace_back(std::string(name), hostPaths == HostPaths::Wanted
                                                  ? search.hostEntry().hostPath
                                                  : std::string());
    }
    // 8.3 names are unique within a directory: the order of the names alone decides.
    std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) {
        return std::lexicographical_compare(
            a.first.begin(), a.first.end(), b.first.begin(), b.first.end(), [](char x, char y) {
                return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
            });
    });
    SubdirectoryList list;
    list.names.reserve(found.size());
    if (hostPaths == HostPaths::Wanted)
        list.hostPaths.reserve(found.size());
    for (auto &[name, hostPath] : found) {
        list.names.push_back(std::move(name));
        if (hostPaths == HostPaths::Wanted)
            list.hostPaths.push_back(std::move(hostPath));
    }
    return list;
}

} // namespace

std::vector<std::string> readSubdirectories(std::string_view prefix,
                                            const std::optional<std::string> &component) {
    return listSubdirectories(prefix, std::nullopt, component, HostPaths::Left).names;
}

SubdirectoryList readSubdirectoriesWithHostPaths(std::string hostDirectory) {
    return listSubdirectories({}, std::move(hostDirectory), std::nullopt, HostPaths::Wanted);
}

// How much of each entry the selection tests need before a file is selected: with only
// the extension and the content to test, a file is stat'ed for its line once selected.
std::string exclusionForWorkers() {
    switch (TheRun.exclusion) {
    case ExclusionStatus::Ready:
        return TheRun.exclusionText;
    case ExclusionStatus::NotPrepared:
        return exclusionInListFile() ? std::string() : typedExclusion();
    case ExclusionStatus::Failed:
        return {};
    }
    return {};
}

platform::EntryDetail detailForTests() {
    const auto &c = menu::TheCriteria;
    if (c.contentSearch && !c.dateRange.active && !c.sizeRange.active)
        return platform::EntryDetail::NameAndKind;
    return platform::EntryDetail::Full;
}

Selection passesCheaperTests(const FoundFile &file) {
    if (TheRun.exclusion == ExclusionStatus::NotPrepared)
        prepareExclusion();
    if (TheRun.exclusion == ExclusionStatus::Failed)
        return Selection::NotSelected;
    const auto &c = menu::TheCriteria;
    if (isExcludedExtension(nameOf(file), TheRun.exclusionText))
        return Selection::NotSelected;
    if (c.dateRange.active && !menu::passesDateFilter(c.dateRange, file.date))
        return Selection::NotSelected;
    if (c.sizeRange.active && !menu::passesSizeFilter(c.sizeRange, file.size))
        return Selection::NotSelected;
    return Selection::Selected;
}

} // namespace search
