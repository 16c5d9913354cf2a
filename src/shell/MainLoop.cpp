// The start-up steps and the main loop. Each pass resets what a pass starts from,
// shows the menu (or, in a replay, goes straight to the run), prepares the run,
// writes the settings and dispatches the menu's command. State owned by the search,
// the catalogs and the viewer is reset by their own prepareRun and runSearch.
#include "shell/MainLoop.hpp"

#include "catalog/Browser.hpp"
#include "console/Colours.hpp"
#include "console/ProgramFlags.hpp"
#include "console/Screen.hpp"
#include "console/SettingsImage.hpp"
#include "help/Help.hpp"
#include "menu/Criteria.hpp"
#include "menu/Menu.hpp"
#include "platform/Drives.hpp"
#include "platform/Memory.hpp"
#include "search/SearchRun.hpp"
#include "shell/BufferSizeDialog.hpp"
#include "shell/CommandTail.hpp"
#include "shell/Exits.hpp"
#include "shell/Settings.hpp"
#include "shell/StartLocation.hpp"
#include "viewer/ViewerState.hpp"

#include <string>

namespace shell {

namespace {

// The program's own block: 0x3000 paragraphs of 16 bytes.
constexpr std::size_t ProgramParagraphs = 0x3000;
constexpr std::size_t DefaultBlockSize = 32768;

// The directory part of the current item path as it was when the last run began, so
// that a replay starts from the same place.
std::string SavedItemDirectory;

std::string directoryPartOf(std::string_view itemPath) {
    if (itemPath.size() >= 2 && itemPath[1] == ':')
        return std::string(itemPath.substr(2));
    return std::string(itemPath);
}

[[noreturn]] void refuseOldSystem() {
    console::Screen::clear(console::ClearForm::Catalog);
    console::Screen::attribute = console::FixedAttribute::Plain;
    console::Screen::writeMessage("Sorry, DOS version must be 2.0 or Later");
    catalog::browse(catalog::BrowseEntry::Message);
    endWithBlankLine();
}

void recordStartLocation() {
    const platform::DriveNumber drive = platform::currentDrive();
    Start.driveLetter = drive.letter();
    auto directory = platform::currentDirectory(drive);
    Start.directory = "\\";
    if (directory)
        Start.directory += *directory;
    console::Screen::setItemPath(joinedStartLocation());
}

void setRunStateDefaults() {
    menu::TheCriteria.directoriesOnly = false;
    menu::BeforeFirstSearch = true;
    menu::TheCriteria.hasSecondString = false;
    menu::TheCriteria.bothStrings = false;
    menu::CarriedSubdirectories = false;
    console::Replaying = false;
    console::ProcessorRan = false;
}

void resetPass() {
    console::StopRequested = false;
    console::Screen::lineBreak = true;
    console::Screen::attribute = console::CatalogColours.normal;
    console::DocumentationNotFound = false;
    console::NoFilesShown = false;
    viewer::FindActive = false;
    console::Screen::setCursorShape(console::CursorShape::Hidden);
    console::Screen::clear(console::ClearForm::Catalog);
}

void restoreSavedItemDirectory() {
    const std::string_view itemPath = console::Screen::itemPath();
    std::string restored(itemPath.substr(0, itemPath.size() >= 2 ? 2 : 0));
    restored += SavedItemDirectory;
    console::Screen::setItemPath(restored);
}

// Menu visits until the run is prepared; a failed preparation (an invalid drive, a
// list file that cannot be read) has shown its message and brings the menu back.
menu::MenuCommand menuUntilPrepared() {
    // A pass starts from the first command value; a replay keeps it and runs.
    menu::MenuCommand command = menu::MenuCommand::SearchFiles;
    bool showMenu = !console::Replaying;
    for (;;) {
        if (showMenu) {
            command = menu::runMenu();
            console::SilentPass = false;
            // The menu showed the cursor for its fields; the screens that follow it
            // (the invalid-drive message among them) show none, as a catalog does.
            console::Screen::setCursorShape(console::CursorShape::Hidden);
        }
        if (search::prepareRun())
            return command;
        // The replay cannot go on either: from here on the user is back on the menu,
        // and Escape there must end Korvex rather than start the run again.
        console::Replaying = false;
        showMenu = true;
    }
}

enum class AfterDispatch { NextPass, RunSearch };

AfterDispatch dispatch(menu::MenuCommand command) {
    switch (command) {
    case menu::MenuCommand::ShowDocumentation:
        return help::showDocumentation() == help::DocumentationResult::Shown
                   ? AfterDispatch::NextPass
                   : AfterDispatch::RunSearch;
    case menu::MenuCommand::BufferSize:
        bufferSizeDialog();
        return AfterDispatch::NextPass;
    case menu::MenuCommand::NextColourScheme:
        return AfterDispatch::NextPass;
    case menu::MenuCommand::ShowHelp:
        help::showHelp(menu::currentHelpTopic());
        return AfterDispatch::NextPass;
    case menu::MenuCommand::SearchFiles:
    case menu::MenuCommand::SearchDirectories:
    case menu::MenuCommand::ExitProgram:
        return AfterDispatch::RunSearch;
    }
    return AfterDispatch::RunSearch;
}

void runPass() {
    resetPass();
    if (console::Replaying)
        restoreSavedItemDirectory();
    const menu::MenuCommand command = menuUntilPrepared();
    if (!console::Replaying) {
        saveSettings();
        if (command == menu::MenuCommand::ExitProgram)
            escapeExit();
    }
    SavedItemDirectory = directoryPartOf(console::Screen::itemPath());
    if (dispatch(command) == AfterDispatch::RunSearch)
        search::runSearch();
}

} // namespace

void startKorvex(std::string_view commandTail) {
    if (!platform::shrinkProgramBlock(ProgramParagraphs))
        refuseOldSystem();
    recordStartLocation();
    menu::initialiseCriteria(joinedStartLocation());
    search::setStartLocation(joinedStartLocation());
    console::ViewerBlockSize = DefaultBlockSize;
    loadSettings();
    copyProcessorsIntoImage(console::ProcessorTable, console::SettingsImage);
    console::deriveColours();
    setRunStateDefaults();
    applyCommandTail(commandTail);
}

void runMainLoop() {
    for (;;)
        runPass();
}

} // namespace shell
