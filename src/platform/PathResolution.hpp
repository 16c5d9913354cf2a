// DOS paths to host paths, inside the platform layer. A DOS path is split into its
// drive (its letter, or the current drive), its start (the root for a leading
// backslash, else the drive's current directory) and its components; each component is
// looked up in its directory's snapshot: by 8.3 name or alias first, then as a host
// name compared without regard to case (an ambiguous match is not found). "." stays,
// ".." never climbs above the drive's root, and a wildcard never names a file.
#pragma once

#include "platform/DirectorySnapshot.hpp"
#include "platform/DosTypes.hpp"
#include "platform/Names.hpp"
#include "platform/Result.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A directory of a drive, as host names from the root and the 8.3 names they appear
// under.
struct DirectoryLocation {
    std::vector<std::string> hostNames;
    std::vector<ShortName> dosNames;

    void push(std::string hostName, ShortName dosName) {
        hostNames.push_back(std::move(hostName));
        dosNames.push_back(dosName);
    }
    void pop() {
        hostNames.pop_back();
        dosNames.pop_back();
    }
    bool atRoot() const { return hostNames.empty(); }
    void reserve(std::size_t depth) {
        hostNames.reserve(depth);
        dosNames.reserve(depth);
    }
};

// The length of dosFormOf(location), without making it.
std::size_t dosFormLength(const DirectoryLocation &location);

// "SRC\LIB": no drive letter, no leading backslash.
std::string dosFormOf(const DirectoryLocation &location);
// The host root of a mapped drive, and its current directory (kept by Drives).
const std::string &driveRoot(DriveNumber drive);
const DirectoryLocation &currentLocation(DriveNumber drive);
// hostPathOf(drive, currentLocation(drive)), kept with it.
const std::string &currentHostPath(DriveNumber drive);
std::string hostPathOf(DriveNumber drive, const DirectoryLocation &location);
std::string joinHostPath(const std::string &directory, std::string_view name);
// The same into `path`, which keeps its buffer (a reader that opens file after file).
void joinHostPathInto(std::string &path, std::string_view directory, std::string_view name);

struct ResolvedDirectory {
    DriveNumber drive;
    DirectoryLocation location;
    std::string hostPath;
};

// A path that names a directory as a whole ("C:\SRC", "..", "C:", "\"); 3 when a
// component is missing or not a directory, or the drive is not mapped. `freshness`
// says how each directory on the way is trusted (DirectorySnapshot.hpp): Recent only
// for a caller that reads.
Result<ResolvedDirectory> resolveDirectory(std::string_view dosPath,
                                           Freshness freshness = Freshness::Checked);

// One directory down from `location` by a component typed in it (no separator, not "."
// nor ".."), `hostPath` (its host path) growing with it; both are left as they were when
// it fails, as resolveDirectory would for that component. For a walk that enters each
// child from where it stands: nothing of the path above is copied.
Status descendInPlace(DriveNumber drive, DirectoryLocation &location, std::string &hostPath,
                      std::string_view component, Freshness freshness);

enum class LastComponent { MustExist, MayBeMissing };

struct ResolvedPath {
    ResolvedDirectory parent;    // the directory that holds the last component
    std::string hostPath;        // the target's host path
    bool exists = false;         // the last component was found
    bool namesDirectory = false; // the path ends in "\", ".", ".." or a drive alone
    std::string hostName;        // the found host name, or the name a create would make
    ShortName dosName;           // the found 8.3 name (valid when exists)
    EntryKind kind = EntryKind::Unknown;
};

// A path to a file (or to a directory by its name). With MustExist a missing last
// component fails with 2; a missing directory on the way fails with 3 in both modes.
// A name that would be created must be a usable DOS name (3 otherwise).
Result<ResolvedPath> resolvePath(std::string_view dosPath, LastComponent mode,
                                 Freshness freshness = Freshness::Checked);

// What a reader needs of an existing entry: resolvePath(MustExist, Recent) without the
// parent's location, which a name in the current directory (as the content search
// opens every file) then need not copy.
struct ReadTarget {
    std::string hostPath;
    bool namesDirectory = false;
    EntryKind kind = EntryKind::Unknown;
    // For a name in the current directory: the snapshot it was found in, and where its
    // name begins in hostPath (so that it can be opened relative to its directory).
    SnapshotPointer directory;
    std::size_t nameOffset = 0;
};
Result<ReadTarget> resolveForReading(std::string_view dosPath);

// The name a created file gets on the host: upper case when it is a valid 8.3 name,
// else the name as typed.
std::string createdHostName(std::string_view typed);

} // namespace platform
