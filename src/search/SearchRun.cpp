// The search run: directory items in, catalog out. See SearchRun.hpp.
#include "search/SearchRun.hpp"

#include "catalog/Browser.hpp"
#include "catalog/CatalogPageStore.hpp"
#include "console/Colours.hpp"
#include "console/ProgramFlags.hpp"
#include "console/Screen.hpp"
#include "menu/Criteria.hpp"
#include "platform/Drives.hpp"
#include "search/CatalogLines.hpp"
#include "search/DirectoryItems.hpp"
#include "search/ListFile.hpp"
#include "search/RunState.hpp"
#include "search/SearchHooks.hpp"
#include "search/SortKeys.hpp"
#include "search/Walk.hpp"

#include <array>
#include <optional>

namespace search {

// Turns the directory items of the menu field, or of a list file, into a catalog. prepareRun
// resets the run and the page store and leaves the first item in Items.current with its drive
// selected; runSearch enters that item's directory, hands it to the walk and reads the next item,
// until none is left or the run ends early. Both work on the shared Items and TheRun, so runSearch
// needs a prepareRun that returned true. StopRequested is tested after the walk and between the
// closing steps, and once set it leaves out whatever would still be written.
SearchHooks Hooks;
RunState TheRun;

namespace {

using console::StopRequested;

struct RunItems {
    ItemReader reader;
    // Lets the reader's drive be set from the start location only once; later runs go on with the
    // drive the reader holds.
    bool readerReady = false;
    std::optional<std::string> listText; // a directory list file's text
    ItemText current;
};
RunItems Items;
std::string StartLocation;

// The current directory of every drive as the last run that was not a replay began,
// so that a replay resolves relative items exactly as that run did.
struct DriveSnapshot {
    platform::DriveNumber current;
    // Indexed by drive number and kept without drive and leading backslash, "WORK\SRC" for
    // C:\WORK\SRC. Empty when the drive was not mapped or its directory could not be read.
    std::array<std::optional<std::string>, 26> directories;
};
DriveSnapshot SavedDrives;

void saveDrives() {
    SavedDrives.current = platform::currentDrive();
    for (int d = 0; d < 26; ++d) {
        auto &slot = SavedDrives.directories[static_cast<std::size_t>(d)];
        // Cleared first, so that a drive unmapped since the last save does not keep its old
        // directory.
        slot.reset();
        const platform::DriveNumber drive{d};
        if (!platform::isDriveMapped(drive))
            continue;
        if (auto dir = platform::currentDirectory(drive))
            slot = *dir;
    }
}

// Drives without a saved directory are left as they are, and a directory that cannot be entered
// again is passed over. The saved drive is selected last, so the run starts on it whatever the
// directory changes did.
void restoreDrives() {
    for (int d = 0; d < 26; ++d) {
        const auto &slot = SavedDrives.directories[static_cast<std::size_t>(d)];
        if (!slot)
            continue;
        const platform::DriveNumber drive{d};
        (void)platform::changeDirectory(std::string{drive.letter()} + ":\\" + *slot);
    }
    (void)platform::selectDrive(SavedDrives.current);
}

std::string currentLocation() {
    const platform::DriveNumber drive = platform::currentDrive();
    std::string path{drive.letter()};
    path += ":\\";
    // When the directory cannot be read the root stands in, so the result has at least the three
    // characters of "C:\".
    if (auto dir = platform::currentDirectory(drive))
        path += *dir;
    return path;
}

// The menu's flag carries the subdirectories setting from one read to the next. It is copied into
// the reader before an item is read and back afterwards, so a change made while reading reaches
// the menu too.
void syncIndicatorIn() {
    Items.reader.subdirectories =
        menu::CarriedSubdirectories ? Subdirectories::Included : Subdirectories::Excluded;
}
void syncIndicatorOut() {
    menu::CarriedSubdirectories = Items.reader.subdirectories == Subdirectories::Included;
}

// The next item from the list file or the field; nullopt when none is left.
std::optional<ItemText> readItem() {
    syncIndicatorIn();
    std::optional<ItemText> item;
    if (Items.listText) {
        item = nextListItem(*Items.listText, Items.reader);
    } else {
        item = nextFieldItem(menu::textOf(menu::TheCriteria.directoryItems), Items.reader);
    }
    syncIndicatorOut();
    return item;
}

// A screen message about an item: "Invalid drive - " or "Invalid directory - " and the
// path, waited for in the browser's key loop. The run ends without a summary.
void showItemMessage(std::string_view text, std::string_view path) {
    console::Screen::setItemPath(path);
    console::Screen::clear(console::ClearForm::Catalog);
    console::Screen::attribute = console::CatalogColours.normal;
    console::Screen::lineBreak = false;
    console::Screen::appendItemPath = true;
    console::Screen::writeMessage(text);
    catalog::browse(catalog::BrowseEntry::Message);
    console::Replaying = false; // a replay that cannot start again shows the menu
}

// The path must not be empty, and its letter must be upper case. The current drive is read back,
// so a selection that reported success without taking effect still counts as failed.
bool selectItemDrive(const ItemText &item) {
    const char letter = item.path[0];
    if (letter < 'A' || letter > 'Z')
        return false;
    const auto drive = platform::DriveNumber::fromLetter(letter);
    if (!platform::selectDrive(drive))
        return false;
    return platform::currentDrive() == drive;
}

// The DOS path to make current for an item's directory (or a wildcard item's parent).
std::string directoryToEnter(std::string_view path) {
    std::string dir(path);
    if (dir.size() == 2 && dir[1] == ':')
        return dir + "\\"; // a drive letter alone names the root
    // "C:\SRC\" becomes "C:\SRC", while "C:\" keeps its backslash because there it names the root.
    if (dir.size() > 3 && dir.back() == '\\')
        dir.pop_back();
    return dir;
}

void writeSummaryLine() {
    LineBuffer line{};
    blankLine(line, 77);
    writeDirectoryCount(line, TheRun.totals.directories, TheRun.listEvery);
    const bool written = writeTotalsLine(line, TheRun.kind, TheRun.totals.files,
                                         TheRun.totals.total, TheRun.listEvery);
    if (!written)
        return;
    auto &store = catalog::ThePageStore;
    // The stop test follows the counting, so a run stopped at this point adds no summary line.
    store.countTotalsLine();
    if (StopRequested)
        return;
    std::copy(line.begin(), line.end(), store.lineBuffer().begin());
    store.appendLineBuffer(catalog::CompletesLine::Yes);
}

void writeFreeSpace() {
    const auto free = platform::freeSpace(platform::currentDrive());
    LineBuffer line{};
    // Free space that cannot be read is shown as 0.
    writeFreeSpaceLine(line, free ? *free : 0);
    auto &store = catalog::ThePageStore;
    store.makeRoomForFreeSpaceLine();
    if (StopRequested)
        return;
    std::copy(line.begin(), line.end(), store.lineBuffer().begin());
    store.appendLineBuffer(catalog::CompletesLine::Yes);
}

void writeEndOfRun() {
    // The last directory's block may still be open, and its totals belong above the summary.
    writePendingTotals();
    if (StopRequested)
        return;
    writeSummaryLine();
    if (StopRequested)
        return;
    writeFreeSpace();
}

bool everyDirectoryListed() {
    const auto &c = menu::TheCriteria;
    if (TheRun.kind != RunKind::Directories || c.contentSearch || c.dateRange.active ||
        c.sizeRange.active || c.filePatterns.empty())
        return false;
    // The emptiness test above must come first, since front() needs a pattern to exist.
    const std::string_view first(c.filePatterns.front().data());
    return first.starts_with("*.*");
}

// A pattern without "." gets ".*" where it fits, so that it matches any extension; the
// pattern keeps it for later runs. (The directory search appends it anyway.)
void completePatterns() {
    for (auto &pattern : menu::TheCriteria.filePatterns) {
        const std::string_view spec(pattern.data());
        // The terminator moves to index size + 2, which may be at most MaxPatternLength. "MAIN"
        // has size 4, so indexes 4, 5 and 6 take '.', '*' and the terminator, giving "MAIN.*"; a
        // later run finds the dot and leaves it alone.
        if (spec.find('.') != std::string_view::npos || spec.size() + 2 > menu::MaxPatternLength)
            continue;
        pattern[spec.size()] = '.';
        pattern[spec.size() + 1] = '*';
        pattern[spec.size() + 2] = '\0';
    }
}

} // namespace

void setStartLocation(std::string location) {
    StartLocation = std::move(location);
}
std::string_view startLocation() {
    return StartLocation;
}

void useOnlyItem(std::string_view path) {
    Items.listText.reset();
    Items.current.path = std::string(path);
    // Marked as last so that runSearch ends after this item and does not go on to the field's
    // items.
    Items.current.end = ItemEnd::Last;
    Items.reader.subdirectories = Subdirectories::Included;
    syncIndicatorOut();
    (void)selectItemDrive(Items.current);
}

bool prepareRun() {
    if (StartLocation.empty())
        StartLocation = currentLocation();
    if (!Items.readerReady) {
        Items.reader.drive = StartLocation[0];
        Items.readerReady = true;
    }
    if (console::Replaying) {
        // Must happen before the first item is read and its drive selected, because relative items
        // depend on the current directories.
        restoreDrives();
    } else {
        saveDrives();
    }
    const auto &c = menu::TheCriteria;
    // Replaces every field, so kind, sorting and listEvery have to be set after this.
    TheRun = RunState{};
    TheRun.kind = c.directoriesOnly ? RunKind::Directories : RunKind::Files;
    auto &store = catalog::ThePageStore;
    store.resetHistory(TheRun.kind == RunKind::Directories ? catalog::CatalogKind::Directories
                                                           : catalog::CatalogKind::Files);
    Items.listText.reset();
    Items.reader.position = 0;
    const std::string_view field = menu::textOf(c.directoryItems);
    // A leading '|' makes the rest of the field a file name: "|DIRS.LST" loads DIRS.LST. Without
    // it listText stays empty, and readItem takes the items from the field itself.
    if (!field.empty() && field[0] == '|') {
        Items.listText = loadListFile(field.substr(1), StartLocation);
        if (!Items.listText)
            return false;
    }
    store.clearPage();
    TheRun.sorting =
        (CurrentSortOption != SortOption::None && !c.directoriesOnly) ? Sorting::On : Sorting::Off;
    auto first = readItem();
    if (!first) {
        Items.listText.reset();
        showItemMessage("Invalid directory - ", std::string{Items.reader.drive} + ":");
        return false;
    }
    Items.current = *first;
    console::Screen::setItemPath(Items.current.path);
    if (!selectItemDrive(Items.current)) {
        Items.listText.reset();
        showItemMessage("Invalid drive - ", Items.current.path);
        return false;
    }
    return true;
}

void runSearch() {
    TheRun.listEvery = everyDirectoryListed() ? ListEvery::On : ListEvery::Off;
    completePatterns();
    console::Screen::attribute = console::CatalogColours.normal;
    console::Screen::clear(console::ClearForm::Catalog);
    console::Screen::setCursorShape(console::CursorShape::Hidden);
    while (true) {
        const auto wildcard = splitWildcardItem(Items.current.path);
        const std::string target =
            directoryToEnter(wildcard ? wildcard->parent : Items.current.path);
        // A wildcard item whose parent is only a drive, such as "C:", skips the directory change
        // and is walked from that drive's current directory.
        if (!(wildcard && wildcard->parent.size() == 2) && !platform::changeDirectory(target)) {
            Items.listText.reset();
            showItemMessage("Invalid directory - ",
                            wildcard ? wildcard->parent : Items.current.path);
            return;
        }
        WalkRequest request;
        // Read back from the platform after the change, so the walk gets the full path of the
        // directory really entered.
        request.directoryPath = currentLocation();
        request.subdirectories = Items.reader.subdirectories;
        if (wildcard)
            request.wildcardComponent = wildcard->component;
        console::Screen::setItemPath(request.directoryPath);
        walkItem(request);
        if (StopRequested) {
            Items.listText.reset();
            return;
        }
        // A directories run ends after its first item, even when more are listed.
        if (TheRun.kind == RunKind::Directories || Items.current.end == ItemEnd::Last)
            break;
        auto next = readItem();
        if (!next)
            break;
        Items.current = *next;
        console::Screen::setItemPath(Items.current.path);
        if (!selectItemDrive(Items.current)) {
            Items.listText.reset();
            showItemMessage("Invalid drive - ", Items.current.path);
            return;
        }
        // Reached only from the second item on, once its drive is selected; a replay saves
        // nothing.
        if (!console::Replaying && Hooks.saveSettings != nullptr)
            Hooks.saveSettings();
    }
    Items.listText.reset();
    const std::string_view start = StartLocation;
    // "C:\WORK" is passed as "\WORK", so the drive of the last item stays current and
    // writeFreeSpace reports on that one. A failure is ignored, as that drive may have no such
    // directory.
    if (start.size() >= 2)
        (void)platform::changeDirectory(start.substr(2));
    writeEndOfRun();
    if (StopRequested)
        return;
    showCurrentPage();
    // Taken before browsing, because the browser may set Replaying for a new replay, which must
    // not be mistaken for the one that just ended.
    const bool replayed = console::Replaying;
    if (!replayed)
        console::IgnoreNextPageDown = true;
    catalog::browse(catalog::BrowseEntry::Page);
    // A replay that ran past the run's end shows the menu; a replay that the final page
    // itself started (a launch there, then PageDown) goes ahead.
    if (replayed)
        console::Replaying = false;
}

} // namespace search
