// Drives and directories: the drive table (letter -> host root), the current drive, a
// current directory per drive kept by Korvex itself (the process's own working
// directory never changes), and the translation of DOS paths to host paths.
//
// DOS paths are CP437 byte strings: "C:\SRC\X.TXT", "\SRC", "X.TXT", "..\Y"; a path
// without a drive letter is on the current drive, one without a leading backslash is
// relative to that drive's current directory. Each component is resolved through the
// directory's 8.3 names and aliases, then as a case-blind long name (see Names).
#pragma once

#include "platform/DosTypes.hpp"
#include "platform/Result.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct DriveMapping {
    char letter = 'C';    // 'A'..'Z'
    std::string hostRoot; // absolute host path, no trailing slash except "/"
};

// Replaces the drive table. Called once at start-up, before anything else here.
void configureDrives(std::vector<DriveMapping> drives);
// The default table: C: = $HOME, Z: = /.
std::vector<DriveMapping> defaultDriveTable();
// Parses "X:=PATH" of --drive; nullopt when malformed.
std::optional<DriveMapping> parseDriveOption(std::string_view text);

// The start location: the drive whose root is the longest prefix of the process's
// working directory, made current with the rest of the path as its current
// directory. Fails when no drive holds the working directory.
Status locateStartDirectory();

// The DOS path ("C:\KORVEX\KORVEX.DOC") under which an existing host file appears on
// the mapped drive whose root holds it most closely; nullopt when no drive holds it,
// a directory on the way is deeper than a DOS path allows, or the file is missing.
std::optional<std::string> dosPathOfHostFile(std::string_view hostFilePath);

DriveNumber currentDrive();
// Selecting an unmapped letter leaves the current drive unchanged; callers read the
// current drive back, as on DOS, or look at the answer.
Status selectDrive(DriveNumber drive);
bool isDriveMapped(DriveNumber drive);

// The drive's current directory in DOS form: no drive letter, no leading backslash,
// at most 64 characters ("" at the root, "SRC\LIB" below it).
Result<std::string> currentDirectory(DriveNumber drive);
// How a change of directory learns that the directory is there. AskHost: a stat of it
// now, whatever was read of it or of its parent a moment ago (F10, Enter, the actions).
// Listed: a directory just listed by a search (or the one a walk came from) is taken on
// that search's word; a walk asks the host about it when it reads it next.
enum class DirectoryCheck { AskHost, Listed };
// Changes the current directory of the path's drive (its letter, or the current
// drive). Fails with 3 for a missing directory or one deeper than 64 characters.
Status changeDirectory(std::string_view dosPath, DirectoryCheck check = DirectoryCheck::AskHost);
// 5 while it holds entries, 16 when it is the current directory of a drive.
Status removeDirectory(std::string_view dosPath);
// Bytes the user may still write on the drive's filesystem.
Result<std::uint64_t> freeSpace(DriveNumber drive);

// The host path that a DOS path names (the last component may be missing: the host
// path then ends in the name as typed, upper-cased 8.3 names as they would be created).
Result<std::string> hostPath(std::string_view dosPath);
// The host path of the current directory of the current drive (for --cwd-file and for
// a launched child's working directory).
std::string currentHostDirectory();
// The drive a DOS path is on.
DriveNumber driveOfPath(std::string_view dosPath);

} // namespace platform
