// The Escape exit.
#include "shell/Exits.hpp"

#include "console/Colours.hpp"
#include "console/Screen.hpp"
#include "platform/Drives.hpp"
#include "platform/Process.hpp"
#include "shell/StartLocation.hpp"

#include <string>

namespace shell {

void escapeExit() {
    // Relies on recordStartLocation having filled Start during start-up.
    const platform::DriveNumber startDrive = platform::DriveNumber::fromLetter(Start.driveLetter);
    const platform::DriveNumber current = platform::currentDrive();
    if (current != startDrive) {
        // The other drive gets the start directory's path too, when it has one.
        std::string onCurrent(1, current.letter());
        onCurrent += ':';
        // The directory begins with a backslash, so the path is absolute: start C:\WORK with D:
        // current gives D:\WORK.
        onCurrent += Start.directory;
        (void)platform::changeDirectory(onCurrent);
        (void)platform::selectDrive(startDrive);
    }
    (void)platform::changeDirectory(joinedStartLocation());
    endWithBlankLine();
}

// Reads nothing from Start itself, so refuseOldSystem can call it before the start location is
// recorded.
void endWithBlankLine() {
    console::Screen::attribute = console::FixedAttribute::Plain;
    console::Screen::writeMessage("                ");
    // resetPass hid the cursor, so it is restored before the process ends.
    console::Screen::setCursorShape(console::CursorShape::Normal);
    platform::endProcess(platform::ExitStatus::Normal);
}

} // namespace shell
