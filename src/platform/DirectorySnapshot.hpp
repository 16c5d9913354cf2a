// A directory as Korvex sees it: its host names in ascending byte order, the kind of
// each entry as the directory reports it, and the 8.3 name each one appears under.
// Read once and shared by every search and every path lookup over the directory; read
// again when the directory's modification time or inode changes, or when Korvex itself
// changed it (invalidateSnapshot).
//
// Names are assigned so that a name, once given, keeps naming the same host file for
// the rest of the run: on a re-read every host name seen before keeps its 8.3 name, and
// the names of vanished files stay reserved (they resolve to nothing). New names then
// follow the rules of Names: upper-case 8.3 host names first, then the other valid 8.3
// names (the first twin in byte order wins), then aliases in byte order, re-hashed with
// a salt while they collide.
//
// Whole snapshots are kept for the directories used most recently (and for those read
// ahead that the walk has not come to yet, while they serve); a directory left long ago
// keeps only a ledger of the names it gave (by a hash of each host name), which
// its next snapshot honours in the same way. Callers hold snapshots through shared
// pointers, so a search continues over the snapshot it began with even when the
// directory is re-read or let go meanwhile.
#pragma once

#include "platform/HostFacts.hpp"
#include "platform/Names.hpp"
#include "platform/Result.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace platform {

enum class EntryKind : std::uint8_t { Regular, Directory, Link, Special, Unknown };

// In a listing not installed yet, `name` is the entry's first choice (firstChoiceOf);
// in a snapshot, the 8.3 name it was given. `form` is that of the first choice either
// way; nameHash is hashShortName(name), cut to the bits the name tables use.
struct SnapshotEntry {
    std::uint32_t nameOffset = 0;
    std::uint32_t nameLength = 0;
    ShortName name;
    EntryKind kind = EntryKind::Unknown;
    NameForm form = NameForm::Alias;
    std::uint32_t nameHash = 0;
};

// What a search learned about an entry, and when (see forgetHostFacts).
struct CachedFacts {
    enum class Known : std::uint8_t { Nothing, Present, Absent };
    HostFacts facts;
    std::uint64_t generation = 0;
    std::int64_t takenAtMilliseconds = 0;
    Known known = Known::Nothing;
};

// One name a let-go snapshot had given: a 64-bit hash of the host name (hostKey) and
// the packed 8.3 name.
struct LedgerEntry {
    std::uint64_t key = 0;
    std::uint64_t packedName = 0;
    ShortName name() const { return unpackShortName(packedName); }
};

class DirectorySnapshot {
public:
    std::size_t size() const { return entries_.size(); }
    const SnapshotEntry &entry(std::size_t index) const { return entries_[index]; }
    std::string_view hostName(std::size_t index) const {
        const SnapshotEntry &e = entries_[index];
        return std::string_view(names_).substr(e.nameOffset, e.nameLength);
    }
    // The same, NUL-terminated, for the host's calls.
    const char *hostNameText(std::size_t index) const {
        return &names_[entries_[index].nameOffset];
    }

    // The entry whose 8.3 name or alias is the key; a reserved name finds nothing.
    std::optional<std::size_t> findShortName(const ShortName &key) const;
    // Whether the name belongs to a file that vanished (it must not resolve elsewhere).
    bool isReserved(const ShortName &key) const;
    // The entry whose host name equals the text without regard to ASCII case; nothing
    // when two host names match.
    std::optional<std::size_t> findLongName(std::string_view typed) const;
    // The entry with exactly this host name.
    std::optional<std::size_t> findHostName(std::string_view hostName) const;

    // The facts cache of an entry, shared by every search over this snapshot.
    CachedFacts &cachedFacts(std::size_t index) const {
        if (facts_.empty()) {
            facts_.resize(entries_.size());
        }
        return facts_[index];
    }

    // Facts of the directory itself, taken when it was read.
    dev_t device() const { return device_; }
    ino_t inode() const { return inode_; }
    bool readOnlyMount() const { return readOnlyMount_; }

private:
    friend class SnapshotBuilder;
    std::string names_;
    std::vector<SnapshotEntry> entries_;
    std::vector<std::uint32_t> shortSlots_; // open addressing over entries_ and reserved_
    std::vector<ShortName> reserved_;
    mutable std::vector<std::uint32_t> longSlots_; // built on the first long-name lookup
    mutable std::vector<CachedFacts> facts_;       // allocated on the first stat
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::int64_t modifiedSeconds_ = 0;
    std::int64_t modifiedNanoseconds_ = 0;
    bool racy_ = false;
    bool readOnlyMount_ = false;
    // Once the cache let it go: the ledger of the names it gave, made by the first thread
    // that settles it, which frees its entries then; what is left goes when the cache
    // has taken the ledger.
    std::mutex settleMutex_;
    std::vector<LedgerEntry> settledLedger_;
    std::atomic<bool> settled_{false};
};

using SnapshotPointer = std::shared_ptr<const DirectorySnapshot>;

// How sure a lookup must be that a snapshot is still current. Checked stats the
// directory now (what a change of the tree must rely on: create, delete, rename).
// Recent also takes a snapshot that was found current within the facts window
// (HostFacts.hpp), as a reading caller may: a walk opens each file it searches and
// changes into each directory by its path, and would otherwise stat every directory on
// the way each time. Korvex's own changes and forgetHostFacts end the window at once,
// and a snapshot of a directory that changed moments before it was read is always
// checked.
enum class Freshness { Checked, Recent };

// A directory held open, so that its entries are stat'ed and its files opened by their
// names alone. Shared: whoever still uses it keeps it open.
class DirectoryHandle {
public:
    explicit DirectoryHandle(int fd) : fd_(fd) {}
    ~DirectoryHandle();
    DirectoryHandle(const DirectoryHandle &) = delete;
    DirectoryHandle &operator=(const DirectoryHandle &) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};
using HandlePointer = std::shared_ptr<const DirectoryHandle>;

// Opens a host directory; the DOS code of the failure when it cannot.
Result<HandlePointer> openDirectoryHandle(const std::string &hostDirectory);

// The snapshot of the directory open as `handle`, whose host path is hostDirectory. The
// handle is freshly opened: a re-read takes the entries from the descriptor itself, and
// the handle is then held with the snapshot (see heldHandle).
Result<SnapshotPointer> snapshotAt(const HandlePointer &handle, const std::string &hostDirectory);
// The handle of the snapshot's directory, while that is the directory read (or opened)
// last; null otherwise. Each directory a walk enters is thus opened once.
HandlePointer heldHandle(const DirectorySnapshot &snapshot);
// Offers a handle opened on the snapshot's directory to the searches that follow.
void holdHandle(const SnapshotPointer &snapshot, HandlePointer handle);
// Korvex no longer holds a directory open (a launched program may want to unmount it).
void releaseHeldHandle();
// Whether a snapshot of a directory that changed moments before it was read (and so may
// have changed again since, unseen) serves. Accepted only for a caller that asks the host
// about each entry it finds there (an open of a file found by its name), and never takes
// a name it does not find for missing; the host is then asked (one stat) whether the
// directory at that path is still the one read.
enum class JustChanged { Refused, Accepted };
// The directory's snapshot if it was found current within the facts window (as
// Freshness::Recent would take it), else null; asks nothing of the host.
SnapshotPointer recentSnapshot(const std::string &hostDirectory,
                               JustChanged justChanged = JustChanged::Refused);
// The same by host path: a fresh snapshot costs one stat (none while Recent serves), a
// stale one an open.
Result<SnapshotPointer> snapshotOf(const std::string &hostDirectory,
                                   Freshness freshness = Freshness::Checked);
// Asks the host whether the directory is there now: 3 when it is missing or is not a
// directory. A snapshot of it that this answer shows current is found current again, and
// a snapshot read next by the same path takes its identity from this answer.
Status confirmDirectory(const std::string &hostDirectory);
// Korvex changed the directory: the next use reads it again.
void invalidateSnapshot(const std::string &hostDirectory);
// Korvex is about to create a host name: a vanished file's reservation of its 8.3 name
// gives way, so that the name the user typed names the new file at once.
void releaseReservedName(const std::string &hostDirectory, std::string_view createdHostName);

} // namespace platform
