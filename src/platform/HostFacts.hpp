// What a host directory entry looks like to a DOS caller: its attribute byte, packed
// date and time, and size, following the host's attribute table (hidden dot-files,
// read-only without the owner write bit or on a read-only mount, system for links to
// directories, FIFOs, sockets, devices and mounts of kernel pseudo-filesystems, archive
// for regular files). A link to a file is that file; a dangling link has no facts.
//
// Only the entry itself is stat'ed (and, for a link, its target): nothing is opened.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <sys/types.h>

namespace platform {

struct HostFacts {
    std::uint8_t attribute = 0;
    std::uint16_t time = 0;
    std::uint16_t date = 0;
    std::uint64_t size = 0;
};

// Where an entry sits: its directory open as a descriptor, that directory's host path
// (only needed for a mount point), device and read-only state.
struct EntryPlace {
    int dirFd = -1;
    const std::string *hostDirectory = nullptr;
    dev_t device = 0;
    bool readOnlyMount = false;
};

// nullopt when the entry vanished or is a dangling link.
std::optional<HostFacts> factsAt(const EntryPlace &place, const char *name);
// The same for a full host path (its parent's facts are looked up here).
std::optional<HostFacts> factsOfPath(const std::string &hostPath);

// The window within which what Korvex learned of the host (an entry's facts, that a
// directory's snapshot is still current) serves again without asking the host: about a
// second, and never across forgetHostFacts (DirectorySearch.hpp), which starts a new
// generation.
inline constexpr std::int64_t FactsLifetimeMilliseconds = 1000;
std::uint64_t factsGeneration();
// A monotonic clock of coarse resolution, cheap enough to read once an entry.
std::int64_t coarseMilliseconds();
// Whether something learned at `takenAt` in `generation` may still serve.
bool factsStillServe(std::uint64_t generation, std::int64_t takenAt);

// Whether a mount point lies directly in the directory with this identity, by the mount
// table as it was read within the facts window: the entries of any other directory are
// on its own filesystem, so a subdirectory the listing reports is a plain directory. For
// the thread that shows the screen.
bool holdsMountPoint(dev_t device, ino_t inode);

// Packs a host modification time in local time, clamped to 1980-01-01 00:00:00 ..
// 2107-12-31 23:59:58.
void packHostTime(std::time_t when, std::uint16_t &date, std::uint16_t &time);

} // namespace platform
