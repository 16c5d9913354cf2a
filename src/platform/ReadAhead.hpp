// Directories read ahead of the walk. A worker thread reads a directory by its host path
// into a PreparedListing: plain data (host names in byte order, the kind of each entry as
// the directory reports it, the facts of the entries the walk is expected to test, and
// the directory's identity and modification time), touching nothing shared. The thread
// that shows the screen then installs the listing into the snapshot cache, where it
// becomes the very snapshot the walk would have read itself at that moment: the 8.3 names
// and aliases are assigned there, on that thread, by the same rules and with the same
// ledger of names given before. What a name shows as by its own bytes alone (its 8.3
// form or first alias) the reader works out; installing settles only twins, collisions
// and the names given before.
//
// Worker-safe: readListing and readListingAt only. Everything else here belongs to the
// thread that shows the screen.
//
// A listing is a reading made at one moment, trusted as a snapshot found current at that
// moment is trusted: for a reader, within the facts window (HostFacts.hpp), and never
// across dropReadAhead, forgetHostFacts or a change Korvex makes itself. A listing of a
// directory that changed moments before it was read is installed as such a snapshot is
// kept: it is checked again on its next use.
#pragma once

#include "platform/DirectorySnapshot.hpp"
#include "platform/HostFacts.hpp"
#include "platform/Names.hpp"
#include "platform/Result.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace platform {

// Which entries a listing also stats, so that the walk finds their facts cached.
enum class FactsWanted : std::uint8_t {
    None,          // names and kinds only
    MatchingFiles, // files (and links, and entries of unknown kind) whose 8.3 form matches
    MatchingAll,   // the same, and directories too
};

// What a filesystem told about itself; passed on from a parent listing so that a child on
// the same device is not asked again.
struct MountFacts {
    dev_t device = 0;
    bool readOnly = false;
};

// Made on the thread that shows the screen (makeListingRequest), handed to a worker.
struct ListingRequest {
    std::string hostDirectory;
    // Matched against each entry's likely 8.3 form (its own name, or its first alias):
    // a guess that only decides what is stat'ed ahead, never what is listed.
    std::vector<WildcardPattern> patterns;
    FactsWanted facts = FactsWanted::None;
    std::optional<MountFacts> parentMount;
    std::uint64_t generation = 0; // of the facts, when the request was made
    // A walk that goes on below: the listings of the subdirectories are asked for in turn.
    // Their attributes need no stat: the walk takes a subdirectory's kind from the listing
    // (it stats the subdirectories itself only in a directory that holds a mount point).
    bool allDirectories = false;
};

struct PreparedListing {
    std::string hostDirectory;
    std::string names; // each host name followed by a NUL
    // Ascending by host name, each with its first choice of 8.3 name (firstChoiceOf): the
    // names themselves are given when the listing is installed.
    std::vector<SnapshotEntry> entries;
    // The facts read, by entry (Known::Nothing where none was wanted), stamped as read
    // with the listing; empty when none was wanted. A directory new to the cache takes
    // them as they are, so that the thread that installs it allocates nothing for them.
    std::vector<CachedFacts> facts;
    MountFacts mount;
    ino_t inode = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    bool racy = false;                   // changed moments before it was read
    std::int64_t readAtMilliseconds = 0; // coarseMilliseconds() before anything was read
    std::uint64_t generation = 0;        // copied from the request
    // The names worked out by the worker that read it, for a directory the cache knows
    // nothing of yet (prepareNames): the name table, and the entries whose name is not
    // their first choice (an alias that a collision moved on).
    struct Rename {
        std::uint32_t index = 0;
        std::uint32_t nameHash = 0;
        ShortName name;
    };
    bool namesPrepared = false;
    std::vector<std::uint32_t> preparedSlots;
    std::vector<Rename> renames;
};

// A request for the directory, stamped with the present facts generation. Main thread.
ListingRequest makeListingRequest(std::string hostDirectory, std::vector<WildcardPattern> patterns,
                                  FactsWanted facts,
                                  std::optional<MountFacts> parentMount = std::nullopt);

// The reading itself, of a directory open as dirFd whose fstat is `info`: names, kinds,
// identity and mount facts (statvfs only when the device is not knownMount's). The
// snapshot cache reads every directory through it too. Worker-safe.
Status readListingAt(int dirFd, const struct stat &info, std::optional<MountFacts> knownMount,
                     PreparedListing &listing);

// Gives the listing's entries their names as the cache would with no names given before
// in that directory, so that installing it then takes them as they are. Worker-safe.
void prepareNames(PreparedListing &listing);

// Reads the directory named by the request. Worker-safe: touches no global state (only
// the host, and the coarse monotonic clock). Fails with the DOS code of the host error.
Result<PreparedListing> readListing(const ListingRequest &request);

enum class InstallOutcome : std::uint8_t {
    Installed,  // the cache now holds it (or already held the same reading)
    Outdated,   // read before the last drop, or longer ago than the facts window
    NotCurrent, // the cache holds a later reading of the directory that differs
};

// Installs a listing as the directory's snapshot. Main thread. Asks nothing of the host:
// the walk then takes it as it would take a snapshot found current when the listing was
// read.
InstallOutcome installListing(PreparedListing &&listing);

// The walk's planner has read an installed directory (its subdirectories, the files it
// hands on) ahead of the walk: its snapshot is kept again as one installed ahead, until
// the walk itself searches it, rather than let go among the directories used last. Main
// thread.
void keepAheadOfWalk(const std::string &hostDirectory);

// Everything read ahead is dropped: listings not installed yet become Outdated, and every
// snapshot (read ahead or not) is checked against the host on its next use. Main thread;
// called after Korvex or a program it launched may have changed the tree.
void dropReadAhead();

// While threads read ahead, the snapshots the cache lets go are kept (a bounded number)
// for one of them to settle, rather than on the thread that shows the screen: the ledger
// of the names each gave is made there, and its entries freed (most of them were
// allocated by the thread that read it). Main thread, but settleLetGo, which any thread
// may call once it took the snapshot; the cache takes the ledger once it is made, or
// makes it itself when it needs it first, and frees what is left of the snapshot.
enum class LetGo { Freed, Kept };
void keepLetGoSnapshots(LetGo letGo);
std::vector<std::shared_ptr<DirectorySnapshot>> takeLetGoSnapshots();
void settleLetGo(DirectorySnapshot &letGo);

} // namespace platform
