// DOS paths to host paths: parsing a path into its drive, start and components, and
// looking each component up in its directory's snapshot (see PathResolution.hpp).
#include "platform/PathResolution.hpp"

#include "platform/Drives.hpp"

#include <algorithm>
#include <cassert>
#include <span>
#include <sys/stat.h>

namespace platform {

namespace {

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

struct ParsedPath {
    DriveNumber drive;
    bool absolute = false;
    bool endsWithSeparator = false;
    std::vector<std::string_view> components;
};

ParsedPath parseDosPath(std::string_view path) {
    ParsedPath parsed;
    parsed.drive = currentDrive();
    if (path.size() >= 2 && path[1] == ':' && isLetter(path[0])) {
        parsed.drive = DriveNumber::fromLetter(path[0]);
        path.remove_prefix(2);
    }
    parsed.absolute = !path.empty() && path.front() == '\\';
    parsed.endsWithSeparator = path.empty() || path.back() == '\\';
    parsed.components.reserve(static_cast<std::size_t>(std::count(path.begin(), path.end(), '\\')) +
                              1);
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        if (end > start) {
            parsed.components.push_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return parsed;
}

bool isDotComponent(std::string_view c) {
    return c == "." || c == "..";
}

// The entry a typed component names in a snapshot.
std::optional<std::size_t> lookupComponent(const DirectorySnapshot &snapshot,
                                           std::string_view typed) {
    if (typed.empty()) {
        return std::nullopt;
    }
    // An 8.3 key holds no wildcard: only a name that is not one is tested for them.
    if (const auto key = shortNameKey(typed)) {
        if (const auto index = snapshot.findShortName(*key)) {
            return index;
        }
        if (snapshot.isReserved(*key)) {
            return std::nullopt; // the file shown under this name is gone
        }
    } else if (hasWildcard(typed)) {
        return std::nullopt;
    }
    return snapshot.findLongName(typed);
}

bool isDirectoryEntry(EntryKind kind, const std::string &hostPath) {
    switch (kind) {
    case EntryKind::Directory:
        return true;
    case EntryKind::Regular:
    case EntryKind::Special:
        return false;
    case EntryKind::Link:
    case EntryKind::Unknown:
        break;
    }
    struct stat info {};
    return stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// One component down from `location`, whose host path `directory` is kept with it.
Status descend(DriveNumber drive, DirectoryLocation &location, std::string &directory,
               std::string_view component, Freshness freshness) {
    if (component == ".") {
        return Status::success();
    }
    if (component == "..") {
        if (!location.atRoot()) {
            location.pop();
            directory = hostPathOf(drive, location);
        }
        return Status::success();
    }
    const auto snapshot = snapshotOf(directory, freshness);
    if (!snapshot) {
        return snapshot.error() == DosError::FileNotFound ? DosError::PathNotFound
                                                          : snapshot.error();
    }
    const auto index = lookupComponent(**snapshot, component);
    if (!index) {
        return DosError::PathNotFound;
    }
    const std::string_view hostName = (*snapshot)->hostName(*index);
    const SnapshotEntry &entry = (*snapshot)->entry(*index);
    // The path grows in place: the walk descends this way into every directory.
    const std::size_t parentLength = directory.size();
    if (directory.empty() || directory.back() != '/') {
        directory.push_back('/');
    }
    directory.append(hostName);
    if (!isDirectoryEntry(entry.kind, directory)) {
        directory.resize(parentLength);
        return DosError::PathNotFound;
    }
    location.push(std::string(hostName), entry.name);
    return Status::success();
}

// A name that may be created: no wildcard, no control character, none of the
// characters DOS refuses in names, no byte that is not ASCII.
bool isCreatableName(std::string_view typed) {
    if (typed.empty() || isDotComponent(typed)) {
        return false;
    }
    constexpr std::string_view refused = "*?\"/:<>|+=;,[]";
    for (char c : typed) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F || refused.find(c) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string dosFormOf(const DirectoryLocation &location) {
    std::string form;
    for (const ShortName &name : location.dosNames) {
        if (!form.empty()) {
            form.push_back('\\');
        }
        form.append(name.view());
    }
    return form;
}

std::size_t dosFormLength(const DirectoryLocation &location) {
    std::size_t length = 0;
    for (const ShortName &name : location.dosNames) {
        length += (length == 0 ? 0 : 1) + name.length;
    }
    return length;
}

void joinHostPathInto(std::string &path, std::string_view directory, std::string_view name) {
    path.assign(directory);
    if (path.empty() || path.back() != '/') {
        path.push_back('/');
    }
    path.append(name);
}

std::string joinHostPath(const std::string &directory, std::string_view name) {
    // Made at its full length at once: a copy of the directory grown by the name would
    // be allocated twice.
    std::string path;
    path.reserve(directory.size() + 1 + name.size());
    joinHostPathInto(path, directory, name);
    return path;
}

std::string hostPathOf(DriveNumber drive, const DirectoryLocation &location) {
    std::string path = driveRoot(drive);
    for (const std::string &name : location.hostNames) {
        if (path.back() != '/') {
            path.push_back('/');
        }
        path.append(name);
    }
    return path;
}

std::string createdHostName(std::string_view typed) {
    if (const auto key = shortNameKey(typed)) {
        return std::string(key->view());
    }
    return std::string(typed);
}

Status descendInPlace(DriveNumber drive, DirectoryLocation &location, std::string &hostPath,
                      std::string_view component, Freshness freshness) {
    assert(!isDotComponent(component) && component.find_first_of(":\\") == std::string_view::npos);
    return descend(drive, location, hostPath, component, freshness);
}

Result<ResolvedDirectory> resolveDirectory(std::string_view dosPath, Freshness freshness) {
    const ParsedPath parsed = parseDosPath(dosPath);
    if (!isDriveMapped(parsed.drive)) {
        return DosError::PathNotFound;
    }
    ResolvedDirectory resolved{
        parsed.drive, parsed.absolute ? DirectoryLocation{} : currentLocation(parsed.drive), {}};
    resolved.location.reserve(resolved.location.hostNames.size() + parsed.components.size());
    resolved.hostPath = parsed.absolute ? driveRoot(parsed.drive) : currentHostPath(parsed.drive);
    std::span<const std::string_view> rest(parsed.components);
    if (parsed.absolute && freshness == Freshness::Recent) {
        // The walk changes back to each parent by its full path: a path that names the
        // drive's current directory or one above it by the names they were given is taken
        // as kept, not looked up again. (A path below it is looked up from the root, which
        // keeps the snapshots of the directories on the way among those used last.)
        const DirectoryLocation &current = currentLocation(parsed.drive);
        std::size_t kept = 0;
        while (kept < rest.size() && kept < current.dosNames.size() &&
               rest[kept] == current.dosNames[kept].view()) {
            ++kept;
        }
        if (kept == rest.size()) {
            for (std::size_t i = 0; i < kept; ++i) {
                resolved.location.push(current.hostNames[i], current.dosNames[i]);
            }
            resolved.hostPath = kept == current.dosNames.size()
                                    ? currentHostPath(parsed.drive)
                                    : hostPathOf(parsed.drive, resolved.location);
            rest = {};
        }
    }
    for (std::string_view component : rest) {
        if (const Status status =
                descend(parsed.drive, resolved.location, resolved.hostPath, component, freshness);
            !status) {
            return status.error();
        }
    }
    return resolved;
}

Result<ResolvedPath> resolvePath(std::string_view dosPath, LastComponent mode,
                                 Freshness freshness) {
    const ParsedPath parsed = parseDosPath(dosPath);
    if (!isDriveMapped(parsed.drive)) {
        return DosError::PathNotFound;
    }
    ResolvedPath resolved;
    if (parsed.components.empty() || parsed.endsWithSeparator ||
        isDotComponent(parsed.components.back())) {
        auto directory = resolveDirectory(dosPath, freshness);
        if (!directory) {
            return directory.error();
        }
        resolved.hostPath = directory->hostPath;
        resolved.parent = std::move(*directory);
        resolved.exists = true;
        resolved.namesDirectory = true;
        resolved.kind = EntryKind::Directory;
        return resolved;
    }
    resolved.parent.drive = parsed.drive;
    resolved.parent.location =
        parsed.absolute ? DirectoryLocation{} : currentLocation(parsed.drive);
    resolved.parent.hostPath =
        parsed.absolute ? driveRoot(parsed.drive) : currentHostPath(parsed.drive);
    for (std::size_t i = 0; i + 1 < parsed.components.size(); ++i) {
        if (const Status status =
                descend(parsed.drive, resolved.parent.location, resolved.parent.hostPath,
                        parsed.components[i], freshness);
            !status) {
            return status.error();
        }
    }
    const auto snapshot = snapshotOf(resolved.parent.hostPath, freshness);
    if (!snapshot) {
        return snapshot.error() == DosError::FileNotFound ? DosError::PathNotFound
                                                          : snapshot.error();
    }
    const std::string_view typed = parsed.components.back();
    if (const auto index = lookupComponent(**snapshot, typed)) {
        resolved.exists = true;
        resolved.hostName = std::string((*snapshot)->hostName(*index));
        resolved.dosName = (*snapshot)->entry(*index).name;
        resolved.kind = (*snapshot)->entry(*index).kind;
    } else if (mode == LastComponent::MustExist) {
        return DosError::FileNotFound;
    } else if (!isCreatableName(typed)) {
        return DosError::PathNotFound;
    } else {
        resolved.hostName = createdHostName(typed);
    }
    resolved.hostPath = joinHostPath(resolved.parent.hostPath, resolved.hostName);
    return resolved;
}

Result<ReadTarget> resolveForReading(std::string_view dosPath) {
    const ParsedPath parsed = parseDosPath(dosPath);
    if (parsed.absolute || parsed.components.size() != 1 || parsed.endsWithSeparator ||
        isDotComponent(parsed.components.back()) || !isDriveMapped(parsed.drive)) {
        auto resolved = resolvePath(dosPath, LastComponent::MustExist, Freshness::Recent);
        if (!resolved) {
            return resolved.error();
        }
        return ReadTarget{std::move(resolved->hostPath), resolved->namesDirectory, resolved->kind,
                          nullptr, 0};
    }
    const std::string &directory = currentHostPath(parsed.drive);
    // The open that follows asks the host whether the file is there: a directory that
    // changed moments before the walk read it is not read again for each file found in
    // it, only for a name it does not hold.
    Result<SnapshotPointer> snapshot = recentSnapshot(directory, JustChanged::Accepted);
    std::optional<std::size_t> index;
    if (*snapshot) {
        index = lookupComponent(**snapshot, parsed.components.back());
    }
    if (!index) {
        snapshot = snapshotOf(directory, Freshness::Recent);
        if (!snapshot) {
            return snapshot.error() == DosError::FileNotFound ? DosError::PathNotFound
                                                              : snapshot.error();
        }
        index = lookupComponent(**snapshot, parsed.components.back());
    }
    if (!index) {
        return DosError::FileNotFound;
    }
    ReadTarget target{joinHostPath(directory, (*snapshot)->hostName(*index)), false,
                      (*snapshot)->entry(*index).kind, *snapshot, 0};
    target.nameOffset = target.hostPath.size() - (*snapshot)->hostName(*index).size();
    return target;
}

DriveNumber driveOfPath(std::string_view dosPath) {
    return parseDosPath(dosPath).drive;
}

} // namespace platform
