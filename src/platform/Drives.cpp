// The drive table, the current drive and the current directory of each drive, with
// the directory services that use them. Korvex keeps its current directories here as
// host names plus the 8.3 names they appear under, so the process's own working
// directory never changes and a relative path costs no walk from the root (the
// resolution itself is PathResolution's).
#include "platform/Drives.hpp"

#include "platform/Files.hpp"
#include "platform/HostFacts.hpp"
#include "platform/PathResolution.hpp"

#include <array>
#include <cassert>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <limits>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

constexpr std::size_t DriveCount = 26;
constexpr std::size_t DirectoryPathLimit = 64;

// When a walk changed into a child of the current directory by its name, and under
// which facts generation: the way back to the parent is then the location it left.
struct WalkedDown {
    std::uint64_t generation = 0;
    std::int64_t atMilliseconds = 0;
};

struct DriveState {
    bool mapped = false;
    std::string root;
    DirectoryLocation current;
    std::string currentHost;            // the host path of `current`, kept with it
    std::vector<WalkedDown> walkedDown; // one for each level below where the walk began
};

struct DriveTable {
    std::array<DriveState, DriveCount> drives;
    DriveNumber current{2};
};

DriveTable &table() {
    static DriveTable t;
    return t;
}

bool validDrive(DriveNumber drive) {
    return drive.value >= 0 && drive.value < static_cast<int>(DriveCount) &&
           table().drives[static_cast<std::size_t>(drive.value)].mapped;
}

DriveState &stateOf(DriveNumber drive) {
    return table().drives[static_cast<std::size_t>(drive.value)];
}

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string canonicalRoot(const std::string &path) {
    std::string root = path;
    if (char *real = realpath(path.c_str(), nullptr)) {
        root = real;
        std::free(real);
    }
    while (root.size() > 1 && root.back() == '/') {
        root.pop_back();
    }
    return root;
}

} // namespace

// Where a DOS path without a leading backslash starts.
const DirectoryLocation &currentLocation(DriveNumber drive) {
    return stateOf(drive).current;
}

const std::string &currentHostPath(DriveNumber drive) {
    return stateOf(drive).currentHost;
}

const std::string &driveRoot(DriveNumber drive) {
    return stateOf(drive).root;
}

void configureDrives(std::vector<DriveMapping> drives) {
    DriveTable &t = table();
    t = DriveTable{};
    releaseReadingDirectory();
    for (DriveMapping &mapping : drives) {
        const DriveNumber drive = DriveNumber::fromLetter(mapping.letter);
        if (drive.value < 0 || drive.value >= static_cast<int>(DriveCount)) {
            continue;
        }
        DriveState &state = stateOf(drive);
        state.mapped = true;
        state.root = canonicalRoot(mapping.hostRoot);
        state.currentHost = state.root;
    }
    if (!validDrive(t.current)) {
        for (std::size_t i = 0; i < DriveCount; ++i) {
            if (t.drives[i].mapped) {
                t.current = DriveNumber{static_cast<int>(i)};
                break;
            }
        }
    }
}

std::vector<DriveMapping> defaultDriveTable() {
    std::string home;
    if (const char *value = std::getenv("HOME"); value != nullptr && value[0] == '/') {
        home = value;
    } else if (const passwd *entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir) {
        home = entry->pw_dir;
    }
    if (home.empty()) {
        home = "/";
    }
    return {DriveMapping{'C', home}, DriveMapping{'Z', "/"}};
}

std::optional<DriveMapping> parseDriveOption(std::string_view text) {
    if (text.size() < 4 || !isLetter(text[0]) || text[1] != ':' || text[2] != '=') {
        return std::nullopt;
    }
    std::string path(text.substr(3));
    if (path.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    if (path.front() != '/') {
        char buffer[PATH_MAX];
        if (getcwd(buffer, sizeof buffer) == nullptr) {
            return std::nullopt;
        }
        path = joinHostPath(buffer, path);
    }
    const char letter = static_cast<char>(text[0] >= 'a' ? text[0] - 'a' + 'A' : text[0]);
    return DriveMapping{letter, path};
}

namespace {

struct LocatedDirectory {
    DriveNumber drive;
    DirectoryLocation location;
};

// The mapped drive whose root is the longest prefix of an absolute host directory, and
// the directory below that root by its host and 8.3 names.
Result<LocatedDirectory> locateHostDirectory(const std::string &hostDirectory) {
    DriveTable &t = table();
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < DriveCount; ++i) {
        const DriveState &state = t.drives[i];
        if (!state.mapped) {
            continue;
        }
        const std::string &root = state.root;
        const bool holds =
            root == "/" || hostDirectory == root ||
            (hostDirectory.size() > root.size() &&
             hostDirectory.compare(0, root.size(), root) == 0 && hostDirectory[root.size()] == '/');
        if (holds && (!best || root.size() > t.drives[*best].root.size())) {
            best = i;
        }
    }
    if (!best) {
        return DosError::InvalidDrive;
    }
    const DriveNumber drive{static_cast<int>(*best)};
    DirectoryLocation location;
    std::string_view rest = std::string_view(hostDirectory).substr(t.drives[*best].root.size());
    while (!rest.empty()) {
        while (!rest.empty() && rest.front() == '/') {
            rest.remove_prefix(1);
        }
        if (rest.empty()) {
            break;
        }
        const std::string_view name = rest.substr(0, rest.find('/'));
        rest.remove_prefix(name.size());
        const auto snapshot = snapshotOf(hostPathOf(drive, location));
        if (!snapshot) {
            return DosError::PathNotFound;
        }
        const auto index = (*snapshot)->findHostName(name);
        if (!index) {
            return DosError::PathNotFound;
        }
        location.push(std::string(name), (*snapshot)->entry(*index).name);
    }
    if (dosFormLength(location) > DirectoryPathLimit) {
        return DosError::PathNotFound;
    }
    return LocatedDirectory{drive, std::move(location)};
}

} // namespace

Status locateStartDirectory() {
    char buffer[PATH_MAX];
    if (getcwd(buffer, sizeof buffer) == nullptr) {
        return DosError::InvalidDrive;
    }
    auto located = locateHostDirectory(std::string(buffer));
    if (!located) {
        return located.error();
    }
    table().current = located->drive;
    DriveState &state = stateOf(located->drive);
    state.currentHost = hostPathOf(located->drive, located->location);
    state.current = std::move(located->location);
    state.walkedDown.clear();
    releaseReadingDirectory();
    return Status::success();
}

std::optional<std::string> dosPathOfHostFile(std::string_view hostFilePath) {
    const std::size_t slash = hostFilePath.rfind('/');
    if (slash == std::string_view::npos || slash + 1 == hostFilePath.size()) {
        return std::nullopt;
    }
    const std::string directory(slash == 0 ? std::string_view("/") : hostFilePath.substr(0, slash));
    const std::string_view name = hostFilePath.substr(slash + 1);
    auto located = locateHostDirectory(directory);
    if (!located) {
        return std::nullopt;
    }
    const auto snapshot = snapshotOf(hostPathOf(located->drive, located->location));
    if (!snapshot) {
        return std::nullopt;
    }
    const auto index = (*snapshot)->findHostName(name);
    if (!index) {
        return std::nullopt;
    }
    std::string dosPath{located->drive.letter(), ':', '\\'};
    const std::string below = dosFormOf(located->location);
    if (!below.empty()) {
        dosPath += below;
        dosPath += '\\';
    }
    dosPath += (*snapshot)->entry(*index).name.view();
    return dosPath;
}

DriveNumber currentDrive() {
    return table().current;
}

Status selectDrive(DriveNumber drive) {
    if (!validDrive(drive)) {
        return DosError::InvalidDrive;
    }
    table().current = drive;
    return Status::success();
}

bool isDriveMapped(DriveNumber drive) {
    return validDrive(drive);
}

Result<std::string> currentDirectory(DriveNumber drive) {
    if (!validDrive(drive)) {
        return DosError::InvalidDrive;
    }
    return dosFormOf(stateOf(drive).current);
}

namespace {

// Whether `below` ("SRC\LIB", the path after "C:\") names the parent of `location`.
bool namesParent(const DirectoryLocation &location, std::string_view below) {
    const std::size_t levels = location.dosNames.size() - 1;
    std::size_t at = 0;
    for (std::size_t i = 0; i < levels; ++i) {
        const std::string_view name = location.dosNames[i].view();
        if (i > 0) {
            if (at >= below.size() || below[at] != '\\') {
                return false;
            }
            ++at;
        }
        if (below.substr(at, name.size()) != name) {
            return false;
        }
        at += name.size();
    }
    return at == below.size();
}

// One level up from the current directory: its host path loses its last name (hostPathOf
// of the location left would give the same).
void leaveChild(DriveNumber drive, DriveState &state) {
    const std::size_t nameLength = state.current.hostNames.back().size();
    state.current.pop();
    if (state.current.atRoot()) {
        state.currentHost = driveRoot(drive);
    } else {
        state.currentHost.resize(state.currentHost.size() - nameLength - 1);
    }
    assert(state.currentHost == hostPathOf(drive, state.current));
}

// A walk that went down into a child by its name comes back to the directory it left:
// while the facts it stood on then still serve, that location is taken back as it was,
// rather than its path resolved again from the root (as Listed would take it anyway, on
// the snapshots found current a moment ago).
bool backToParent(std::string_view dosPath) {
    if (dosPath.size() < 3 || !isLetter(dosPath[0]) || dosPath[1] != ':' || dosPath[2] != '\\') {
        return false;
    }
    const DriveNumber drive = DriveNumber::fromLetter(dosPath[0]);
    if (!validDrive(drive)) {
        return false;
    }
    DriveState &state = stateOf(drive);
    if (state.walkedDown.empty()) {
        return false;
    }
    const WalkedDown last = state.walkedDown.back();
    if (state.current.atRoot() || !factsStillServe(last.generation, last.atMilliseconds) ||
        !namesParent(state.current, dosPath.substr(3))) {
        state.walkedDown.clear();
        return false;
    }
    state.walkedDown.pop_back();
    leaveChild(drive, state);
    releaseReadingDirectory();
    return true;
}

// A name alone: a child of the current directory.
bool isChildName(std::string_view dosPath) {
    return !dosPath.empty() && dosPath != "." && dosPath != ".." &&
           dosPath.find_first_of(":\\") == std::string_view::npos;
}

// The walk enters a child it listed by its name: the current location grows by it in
// place, as changeDirectory's resolving from it would make it.
Status enterChild(std::string_view name) {
    const DriveNumber drive = currentDrive();
    if (!validDrive(drive)) {
        return DosError::PathNotFound;
    }
    DriveState &state = stateOf(drive);
    Status entered =
        descendInPlace(drive, state.current, state.currentHost, name, Freshness::Recent);
    if (!entered) {
        entered = descendInPlace(drive, state.current, state.currentHost, name, Freshness::Checked);
    }
    if (!entered) {
        return entered;
    }
    if (dosFormLength(state.current) > DirectoryPathLimit) {
        leaveChild(drive, state);
        return DosError::PathNotFound;
    }
    state.walkedDown.push_back(WalkedDown{factsGeneration(), coarseMilliseconds()});
    releaseReadingDirectory();
    return Status::success();
}

} // namespace

Status changeDirectory(std::string_view dosPath, DirectoryCheck check) {
    if (check == DirectoryCheck::Listed && backToParent(dosPath)) {
        return Status::success();
    }
    if (check == DirectoryCheck::Listed && isChildName(dosPath)) {
        return enterChild(dosPath);
    }
    // The names on the way may come from snapshots found current a moment ago (the walk
    // changes back to a parent by its full path), but whether the directory is there
    // is asked of the host now: a directory removed a moment ago is never made current.
    // Nor is a directory that a program made a moment ago refused for not being in them.
    auto resolved = resolveDirectory(dosPath, Freshness::Recent);
    if (!resolved) {
        resolved = resolveDirectory(dosPath, Freshness::Checked);
    }
    if (!resolved) {
        return resolved.error();
    }
    if (dosFormLength(resolved->location) > DirectoryPathLimit) {
        return DosError::PathNotFound;
    }
    if (check == DirectoryCheck::AskHost) {
        if (const Status there = confirmDirectory(resolved->hostPath); !there) {
            return there.error();
        }
    }
    DriveState &state = stateOf(resolved->drive);
    state.current = std::move(resolved->location);
    state.currentHost = std::move(resolved->hostPath);
    // Not a step down by a child's name (enterChild took those): no way back is kept.
    state.walkedDown.clear();
    releaseReadingDirectory();
    return Status::success();
}

Status removeDirectory(std::string_view dosPath) {
    auto resolved = resolveDirectory(dosPath);
    if (!resolved) {
        return resolved.error();
    }
    struct stat target {};
    if (stat(resolved->hostPath.c_str(), &target) != 0) {
        return dosErrorFromErrno(errno, MissingPart::DirectoryOnTheWay);
    }
    for (std::size_t i = 0; i < DriveCount; ++i) {
        const DriveNumber drive{static_cast<int>(i)};
        if (!validDrive(drive)) {
            continue;
        }
        struct stat current {};
        const std::string currentPath = hostPathOf(drive, stateOf(drive).current);
        if (stat(currentPath.c_str(), &current) == 0 && current.st_dev == target.st_dev &&
            current.st_ino == target.st_ino) {
            return DosError::CurrentDirectory;
        }
    }
    if (resolved->location.atRoot()) {
        return DosError::AccessDenied;
    }
    if (rmdir(resolved->hostPath.c_str()) != 0) {
        const int error = errno;
        if (error == EEXIST || error == EBUSY) {
            return DosError::AccessDenied;
        }
        return dosErrorFromErrno(error, MissingPart::DirectoryOnTheWay);
    }
    DirectoryLocation parent = resolved->location;
    parent.pop();
    invalidateSnapshot(hostPathOf(resolved->drive, parent));
    return Status::success();
}

Result<std::uint64_t> freeSpace(DriveNumber drive) {
    if (!validDrive(drive)) {
        return DosError::InvalidDrive;
    }
    struct statvfs fs {};
    const std::string current = hostPathOf(drive, stateOf(drive).current);
    if (statvfs(current.c_str(), &fs) != 0 && statvfs(driveRoot(drive).c_str(), &fs) != 0) {
        return dosErrorFromErrno(errno, MissingPart::DirectoryOnTheWay);
    }
    const std::uint64_t blocks = fs.f_bavail;
    const std::uint64_t blockSize = fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize;
    if (blockSize != 0 && blocks > std::numeric_limits<std::uint64_t>::max() / blockSize) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    return blocks * blockSize;
}

Result<std::string> hostPath(std::string_view dosPath) {
    auto resolved = resolvePath(dosPath, LastComponent::MayBeMissing);
    if (!resolved) {
        return resolved.error();
    }
    return std::move(resolved->hostPath);
}

std::string currentHostDirectory() {
    const DriveNumber drive = table().current;
    if (!validDrive(drive)) {
        return "/";
    }
    return stateOf(drive).currentHost;
}

} // namespace platform
