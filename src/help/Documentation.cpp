// F2 on the menu: Korvex.DOC in the viewer, its marked lines coloured (% as string #1,
// the at sign as string #2, $ as the find string). The copy in the start directory
// comes first, then the one beside Korvex's program file, then the one in the
// installation's share/korvex; failing those, the main loop's run searches the start
// drive for it, and the walk shows the first copy it finds. The patterns and flags set here for the
// colouring, and the run's criteria, are the user's again when the menu is next shown
// (restoreCriteria); only the word options are put back here.
#include "help/Help.hpp"

#include "catalog/Browser.hpp"
#include "catalog/BrowserState.hpp"
#include "console/ProgramFlags.hpp"
#include "console/Screen.hpp"
#include "menu/Criteria.hpp"
#include "platform/Drives.hpp"
#include "platform/Process.hpp"
#include "search/SearchRun.hpp"
#include "search/WalkOrder.hpp"
#include "viewer/Viewer.hpp"
#include "viewer/ViewerState.hpp"

#include <string>

namespace help {

namespace {

constexpr std::string_view DocumentationName = "Korvex.DOC";
constexpr std::string_view DocumentationPattern = "KORVEX.DOC";

struct WordOptions {
    menu::WordOption first, second, find;
};

WordOptions prepareHighlighting() {
    auto &c = menu::TheCriteria;
    const WordOptions saved{c.pattern1.word, c.pattern2.word, viewer::FindPattern.word};
    menu::setText(c.pattern1.text, "%");
    menu::setText(c.pattern2.text, "@");
    menu::setText(viewer::FindPattern.text, "$");
    c.pattern1.word = menu::WordOption::Contains;
    c.pattern2.word = menu::WordOption::Contains;
    viewer::FindPattern.word = menu::WordOption::Contains;
    c.contentSearch = true;
    c.hasSecondString = true;
    viewer::ShowOriginal = true;
    viewer::ShowFind = true;
    viewer::FindActive = true;
    return saved;
}

void restoreWordOptions(const WordOptions &saved) {
    menu::TheCriteria.pattern1.word = saved.first;
    menu::TheCriteria.pattern2.word = saved.second;
    viewer::FindPattern.word = saved.find;
}

// The browser in documentation mode opens CurrentFilePath in the viewer at once; the
// viewer sets DocumentationNotFound when it cannot open it.
bool viewThroughBrowser(std::string_view dosPath) {
    console::DocumentationNotFound = false;
    catalog::setCurrentFilePath(dosPath);
    console::ViewDocumentation = true;
    catalog::browse(catalog::BrowseEntry::Page);
    return !console::DocumentationNotFound;
}

// A copy installed with the program: by its DOS path when a drive maps that
// directory, else (or when that path is too long to be kept) by its host path.
bool viewCopyIn(const std::string &directory) {
    std::string hostPath = directory;
    if (hostPath.back() != '/')
        hostPath.push_back('/');
    hostPath += DocumentationName;
    if (const auto dosPath = platform::dosPathOfHostFile(hostPath)) {
        if (viewThroughBrowser(*dosPath))
            return true;
    }
    console::ViewDocumentation = true;
    const bool shown = viewer::viewInstalledFile(DocumentationName, hostPath);
    console::Screen::clear(console::ClearForm::Catalog);
    console::ViewDocumentation = false;
    return shown;
}

// The copy beside the program (a build tree keeps it there), then the one in the data
// directory of an installation: PREFIX/share/korvex for a program in PREFIX/bin.
bool viewInstalledCopy() {
    const std::string directory = platform::installationDirectory();
    if (directory.empty())
        return false;
    if (viewCopyIn(directory))
        return true;
    const std::size_t slash = directory.rfind('/');
    const std::string prefix =
        slash == std::string::npos ? std::string() : directory.substr(0, slash);
    return viewCopyIn(prefix + "/share/korvex");
}

// The run that follows searches only the root of the start drive, with its
// subdirectories, for Korvex.DOC alone. The user's ranges, exclusions and both-strings
// rule are left out of it (restoreCriteria brings them back): they select among the
// user's files and would hide the manual.
void prepareDriveSearch() {
    console::DocumentationNotFound = true;
    console::StopRequested = false;
    const std::string_view start = search::startLocation();
    search::useOnlyItem(search::childPath(start.substr(0, 2), ""));
    auto &c = menu::TheCriteria;
    std::array<char, menu::MaxPatternLength + 1> pattern{};
    for (std::size_t i = 0; i < DocumentationPattern.size(); ++i)
        pattern[i] = DocumentationPattern[i];
    c.filePatterns.assign(1, pattern);
    c.excludeText.fill('\0');
    c.dateRange.active = false;
    c.sizeRange.active = false;
    c.bothStrings = false;
}

} // namespace

DocumentationResult showDocumentation() {
    console::DocumentationNotFound = false;
    catalog::setCurrentFileName(DocumentationName);
    const WordOptions saved = prepareHighlighting();
    bool shown = viewThroughBrowser(search::childPath(search::startLocation(), DocumentationName));
    if (!shown)
        shown = viewInstalledCopy();
    restoreWordOptions(saved);
    if (shown)
        return DocumentationResult::Shown;
    prepareDriveSearch();
    return DocumentationResult::NotFound;
}

} // namespace help
