// Reading a directory into a snapshot (through ReadAhead's reading) and assigning its
// names; the cache of snapshots, with the handle of the directory read last held open.
// The name tables are open addressing over entry indices (one allocation each), so a
// directory of 100,000 entries costs a sort and a few passes, not 100,000 small
// allocations.
#include "platform/DirectorySnapshot.hpp"

#include "platform/DirectorySearch.hpp"
#include "platform/ReadAhead.hpp"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <list>
#include <mutex>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>

namespace platform {

namespace {

constexpr std::uint32_t EmptySlot = 0xFFFFFFFFU;
constexpr std::uint32_t ReservedBit = 0x80000000U;

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::uint64_t hashCaseBlind(std::string_view text) {
    std::uint64_t h = 0xCBF29CE484222325ULL;
    for (char c : text) {
        h ^= static_cast<unsigned char>(lowerAscii(c));
        h *= 0x100000001B3ULL;
    }
    return h ^ (h >> 29);
}

bool equalCaseBlind(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

std::size_t tableSizeFor(std::size_t count) {
    std::size_t size = 16;
    while (size < count * 2 + 1) {
        size *= 2;
    }
    return size;
}

// Host names are remembered by a 64-bit hash of their bytes once their directory's
// snapshot is let go: enough to know a name again, at a fraction of its size. (The
// cache knows directories by the same hash of their paths.) Eight bytes a step: every
// name of a let-go directory is hashed, and a path on each lookup.
std::uint64_t hostKey(std::string_view bytes) {
    constexpr std::uint64_t Multiplier = 0x9E3779B97F4A7C15ULL;
    std::uint64_t h = 0xCBF29CE484222325ULL ^ (bytes.size() * Multiplier);
    const auto step = [&h](std::uint64_t word) {
        h = (h ^ word) * 0xBF58476D1CE4E5B9ULL;
        h ^= h >> 29;
    };
    std::size_t at = 0;
    for (; at + sizeof(std::uint64_t) <= bytes.size(); at += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.substr(at, sizeof word).data(), sizeof word);
        step(word);
    }
    if (at < bytes.size()) {
        std::uint64_t word = 0;
        const std::string_view tail = bytes.substr(at);
        std::memcpy(&word, tail.data(), tail.size());
        step(word);
    }
    h ^= h >> 32;
    h *= 0x94D049BB133111EBULL;
    return h ^ (h >> 29);
}

// The names of files that vanished: those names stay reserved, and a file that comes
// back under its old host name gets its old name back.
using VanishedNames = std::unordered_map<std::uint64_t, ShortName>;

// A ledger holds the names a let-go snapshot had given, in its host-name order until it
// is consulted, then sorted by host key. Upper-case 8.3 host names that held their own
// name are left out: nothing can take that name from them.

bool keyBefore(const LedgerEntry &a, const LedgerEntry &b) {
    return a.key < b.key;
}

// What a directory's new snapshot must honour: the names given before. The ledger is
// sorted by its key when it is consulted: most ledgers are never consulted again.
struct NameHistory {
    const DirectorySnapshot *previous = nullptr;
    std::vector<LedgerEntry> *ledger = nullptr;
    VanishedNames *vanished = nullptr;
};

struct CachedDirectory {
    std::shared_ptr<DirectorySnapshot> snapshot; // null once let go
    std::vector<LedgerEntry> ledger;
    // A snapshot let go whose ledger another thread makes; taken into `ledger` (see
    // ledgerOf below) before the ledger is consulted, or once it is made.
    std::shared_ptr<DirectorySnapshot> letGo;
    std::unique_ptr<VanishedNames> vanished; // only once a name has vanished
    std::list<CachedDirectory *>::iterator recent;
    bool listed = false;
    bool aheadOfWalk = false; // installed from a listing read ahead, not used since
    // When the snapshot was last found current (see Freshness).
    std::uint64_t checkedGeneration = 0;
    std::int64_t checkedAtMilliseconds = 0;
    void markChecked() {
        checkedGeneration = factsGeneration();
        checkedAtMilliseconds = coarseMilliseconds();
    }
};

// Whole snapshots are kept for the directories used most recently; the others keep only
// their ledger (16 bytes a name that something could take from its file), so a walk
// over a large tree does not hold every directory it visited.
constexpr std::size_t KeptSnapshots = 64;
// ...and at most this many names in all, so that directories of thousands of names do not
// each keep their hundred kilobytes (a walk of a million files in directories of a
// thousand kept 64,000 names, most of its peak memory); above the entries the planner
// installs ahead of the walk, which stay until the walk comes to them.
constexpr std::size_t KeptEntries = 32768;
// The directories used last are kept whatever their size: a directory of a hundred
// thousand names is listed, then its names are resolved one by one (each through its
// parent), and reading it again for each would cost a hundred times its snapshot.
constexpr std::size_t RecentKeptWhole = 8;

// The directories the cache knows, by hostKey of their paths: open addressing over a
// deque, so that a directory never moves (the recency list and the walk's last lookup
// point to it) and a lookup costs one probe, not a walk through a bucket's nodes. A
// directory once known is never dropped.
class DirectoryTable {
public:
    CachedDirectory *find(std::uint64_t key) {
        if (slots_.empty()) {
            return nullptr;
        }
        for (std::size_t slot = slotOf(key);; slot = (slot + 1) & (slots_.size() - 1)) {
            const Slot &at = slots_[slot];
            if (at.index == EmptySlot) {
                return nullptr;
            }
            if (at.key == key) {
                return &directories_[at.index];
            }
        }
    }
    CachedDirectory &operator[](std::uint64_t key) {
        if (CachedDirectory *known = find(key)) {
            return *known;
        }
        if ((directories_.size() + 1) * 4 > slots_.size() * 3) {
            grow(); // at most three slots in four taken: about the size of a hash map's index
        }
        directories_.emplace_back();
        place(key, static_cast<std::uint32_t>(directories_.size() - 1));
        return directories_.back();
    }

private:
    struct Slot {
        std::uint64_t key = 0;
        std::uint32_t index = EmptySlot;
    };
    std::size_t slotOf(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> 32) & (slots_.size() - 1);
    }
    void place(std::uint64_t key, std::uint32_t index) {
        std::size_t slot = slotOf(key);
        while (slots_[slot].index != EmptySlot) {
            slot = (slot + 1) & (slots_.size() - 1);
        }
        slots_[slot] = Slot{key, index};
    }
    void grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(std::max<std::size_t>(64, old.size() * 2), Slot{});
        for (const Slot &at : old) {
            if (at.index != EmptySlot) {
                place(at.key, at.index);
            }
        }
    }
    std::deque<CachedDirectory> directories_;
    std::vector<Slot> slots_;
};

struct SnapshotCache {
    DirectoryTable directories;
    std::list<CachedDirectory *> recent; // most recent first
    std::size_t kept = 0;                // snapshots held by directories
    std::size_t keptEntries = 0;         // their entries
    // The filesystem of the directory read last: a directory on the same device is not
    // asked about its mount again.
    std::optional<MountFacts> lastMount;
    // The last confirmDirectory's answer, for the read of that directory that follows.
    struct Confirmed {
        std::string hostDirectory;
        struct stat info {};
        std::uint64_t generation = 0;
        std::int64_t takenAtMilliseconds = 0;
    };
    std::optional<Confirmed> confirmed;
    // The directory read or opened last, held open with its snapshot.
    std::weak_ptr<const DirectorySnapshot> heldFor;
    HandlePointer held;
    // Snapshots let go, kept for another thread to settle while one takes them.
    bool keepLetGo = false;
    std::vector<std::shared_ptr<DirectorySnapshot>> letGo;
    std::size_t letGoEntries = 0;
    // The directories whose let-go snapshot was kept, in that order: their ledgers are
    // taken once made, and what is left of the snapshots freed here, where they were
    // allocated.
    std::deque<CachedDirectory *> settling;
};

// At most this many entries of let-go snapshots wait to be taken (a few hundred KB);
// beyond, a snapshot is freed at once.
constexpr std::size_t LetGoEntriesKept = 2048;

SnapshotCache &snapshotCache() {
    static SnapshotCache cache;
    return cache;
}

} // namespace

// Builds one snapshot; a friend so that the snapshot's tables stay private.
class SnapshotBuilder {
public:
    static Result<std::shared_ptr<DirectorySnapshot>> read(int dirFd, const struct stat &info,
                                                           const NameHistory &history,
                                                           std::optional<MountFacts> knownMount);
    static std::shared_ptr<DirectorySnapshot> fromListing(PreparedListing &&listing,
                                                          const NameHistory &history);
    static bool isSameReading(const DirectorySnapshot &s, const PreparedListing &listing);
    static void takeFacts(const DirectorySnapshot &s, PreparedListing &listing);
    static std::vector<LedgerEntry> ledgerOf(const DirectorySnapshot &s);
    static std::vector<LedgerEntry> &ledgerOf(CachedDirectory &cached);
    static void settle(DirectorySnapshot &s);
    static bool isSettled(const DirectorySnapshot &s) {
        return s.settled_.load(std::memory_order_acquire);
    }
    static void prepareNames(PreparedListing &listing);
    static bool isFresh(const DirectorySnapshot &s, const struct stat &info);
    static bool isRacy(const DirectorySnapshot &s) { return s.racy_; }
    static bool isSameDirectory(const DirectorySnapshot &s, const struct stat &info) {
        return s.device_ == info.st_dev && s.inode_ == info.st_ino;
    }
    static void markStale(DirectorySnapshot &s) { s.racy_ = true; }

private:
    static void assignNames(DirectorySnapshot &s, const NameHistory &history);
    static std::optional<std::uint32_t> lookup(const DirectorySnapshot &s, const ShortName &key,
                                               std::uint64_t hash);
    static void insert(DirectorySnapshot &s, std::uint64_t hash, std::uint32_t value);
    static void reserve(DirectorySnapshot &s, const ShortName &name);
};

// `hash` is hashShortName(key), or as much of it as a SnapshotEntry keeps.
std::optional<std::uint32_t> SnapshotBuilder::lookup(const DirectorySnapshot &s,
                                                     const ShortName &key, std::uint64_t hash) {
    const std::size_t mask = s.shortSlots_.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t value = s.shortSlots_[slot];
        if (value == EmptySlot) {
            return std::nullopt;
        }
        const ShortName &held =
            (value & ReservedBit) ? s.reserved_[value & ~ReservedBit] : s.entries_[value].name;
        if (held == key) {
            return value;
        }
    }
}

void SnapshotBuilder::insert(DirectorySnapshot &s, std::uint64_t hash, std::uint32_t value) {
    const std::size_t mask = s.shortSlots_.size() - 1;
    std::size_t slot = hash & mask;
    while (s.shortSlots_[slot] != EmptySlot) {
        slot = (slot + 1) & mask;
    }
    s.shortSlots_[slot] = value;
}

void SnapshotBuilder::reserve(DirectorySnapshot &s, const ShortName &name) {
    const std::uint64_t hash = hashShortName(name);
    if (lookup(s, name, hash)) {
        return;
    }
    s.reserved_.push_back(name);
    insert(s, hash, static_cast<std::uint32_t>(s.reserved_.size() - 1) | ReservedBit);
}

void SnapshotBuilder::assignNames(DirectorySnapshot &s, const NameHistory &history) {
    const DirectorySnapshot *previous = history.previous;
    VanishedNames &vanished = *history.vanished;
    const std::size_t count = s.entries_.size();
    const std::size_t carried = (previous ? previous->size() : 0) +
                                (history.ledger ? history.ledger->size() : 0) + vanished.size();
    s.shortSlots_.assign(tableSizeFor(count + carried), EmptySlot);
    std::vector<bool> assigned(count, false);
    const auto give = [&](std::size_t i, const ShortName &name, std::uint64_t hash) {
        SnapshotEntry &entry = s.entries_[i];
        entry.name = name;
        entry.nameHash = static_cast<std::uint32_t>(hash);
        insert(s, hash, static_cast<std::uint32_t>(i));
        assigned[i] = true;
    };
    const auto pin = [&](std::size_t i, const ShortName &name) {
        give(i, name, hashShortName(name));
    };
    const auto reclaim = [&](std::size_t i) {
        if (vanished.empty()) {
            return;
        }
        if (auto owned = vanished.find(hostKey(s.hostName(i))); owned != vanished.end()) {
            pin(i, owned->second);
            vanished.erase(owned);
        }
    };

    // Names given before keep naming the same host name; names of vanished host names
    // stay reserved.
    if (previous != nullptr) {
        // Both lists are in host-name order: one merge pairs the old names with the new.
        std::size_t p = 0;
        const auto retire = [&](std::size_t index) {
            vanished.emplace(hostKey(previous->hostName(index)), previous->entry(index).name);
        };
        for (std::size_t i = 0; i < count; ++i) {
            const std::string_view host = s.hostName(i);
            while (p < previous->size() && previous->hostName(p) < host) {
                retire(p++);
            }
            if (p < previous->size() && previous->hostName(p) == host) {
                const SnapshotEntry &old = previous->entry(p++);
                give(i, old.name, old.nameHash);
            } else {
                reclaim(i);
            }
        }
        while (p < previous->size()) {
            retire(p++);
        }
    } else if (history.ledger != nullptr && !history.ledger->empty()) {
        std::sort(history.ledger->begin(), history.ledger->end(), keyBefore);
        const std::vector<LedgerEntry> &ledger = *history.ledger;
        std::vector<bool> matched(ledger.size(), false);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t key = hostKey(s.hostName(i));
            auto it = std::lower_bound(
                ledger.begin(), ledger.end(), key,
                [](const LedgerEntry &e, std::uint64_t wanted) { return e.key < wanted; });
            if (it != ledger.end() && it->key == key) {
                pin(i, it->name());
                matched[static_cast<std::size_t>(it - ledger.begin())] = true;
            } else {
                reclaim(i);
            }
        }
        for (std::size_t l = 0; l < ledger.size(); ++l) {
            if (!matched[l]) {
                vanished.emplace(ledger[l].key, ledger[l].name());
            }
        }
    }
    for (const auto &[host, name] : vanished) {
        reserve(s, name);
    }

    // Each entry not given a name yet still holds its first choice (the reading
    // worked it out). Upper-case 8.3 host names are themselves; then the first twin in
    // byte order. (An upper-case name that found its name taken finds it taken again.)
    const auto takeFirstChoices = [&](NameForm form) {
        for (std::size_t i = 0; i < count; ++i) {
            const SnapshotEntry &entry = s.entries_[i];
            if (assigned[i] || entry.form != form) {
                continue;
            }
            if (!lookup(s, entry.name, entry.nameHash)) {
                give(i, entry.name, entry.nameHash);
            }
        }
    };
    takeFirstChoices(NameForm::Itself);
    takeFirstChoices(NameForm::UpperCased);
    for (std::size_t i = 0; i < count; ++i) {
        if (assigned[i]) {
            continue;
        }
        const SnapshotEntry &entry = s.entries_[i];
        ShortName alias;
        std::uint64_t hash = 0;
        for (std::uint32_t salt = 0;; ++salt) {
            if (salt == 0 && entry.form == NameForm::Alias) {
                alias = entry.name;
                hash = entry.nameHash;
            } else {
                alias = aliasFor(s.hostName(i), salt);
                hash = hashShortName(alias);
            }
            if (!lookup(s, alias, hash)) {
                break;
            }
        }
        give(i, alias, hash);
    }
}

Result<std::shared_ptr<DirectorySnapshot>>
SnapshotBuilder::read(int dirFd, const struct stat &info, const NameHistory &history,
                      std::optional<MountFacts> knownMount) {
    PreparedListing listing;
    if (const Status status = readListingAt(dirFd, info, knownMount, listing); !status) {
        return status.error();
    }
    return fromListing(std::move(listing), history);
}

// As assignNames with no history, on a copy of the entries: the listing keeps its first
// choices for an install that finds history after all.
void SnapshotBuilder::prepareNames(PreparedListing &listing) {
    DirectorySnapshot named;
    named.names_ = std::move(listing.names);
    named.entries_ = listing.entries;
    VanishedNames none;
    assignNames(named, NameHistory{nullptr, nullptr, &none});
    for (std::size_t i = 0; i < listing.entries.size(); ++i) {
        const SnapshotEntry &given = named.entries_[i];
        if (!(given.name == listing.entries[i].name)) {
            listing.renames.push_back({static_cast<std::uint32_t>(i), given.nameHash, given.name});
        }
    }
    listing.names = std::move(named.names_);
    listing.preparedSlots = std::move(named.shortSlots_);
    listing.namesPrepared = true;
}

void prepareNames(PreparedListing &listing) {
    SnapshotBuilder::prepareNames(listing);
}

std::shared_ptr<DirectorySnapshot> SnapshotBuilder::fromListing(PreparedListing &&listing,
                                                                const NameHistory &history) {
    auto s = std::make_shared<DirectorySnapshot>();
    s->names_ = std::move(listing.names);
    s->entries_ = std::move(listing.entries);
    const bool noHistory = history.previous == nullptr &&
                           (history.ledger == nullptr || history.ledger->empty()) &&
                           history.vanished->empty();
    if (listing.namesPrepared && noHistory) {
        for (const PreparedListing::Rename &rename : listing.renames) {
            SnapshotEntry &entry = s->entries_[rename.index];
            entry.name = rename.name;
            entry.nameHash = rename.nameHash;
        }
        s->shortSlots_ = std::move(listing.preparedSlots);
    } else {
        assignNames(*s, history);
    }
    s->device_ = listing.mount.device;
    s->readOnlyMount_ = listing.mount.readOnly;
    s->inode_ = listing.inode;
    s->modifiedSeconds_ = listing.modifiedSeconds;
    s->modifiedNanoseconds_ = listing.modifiedNanoseconds;
    s->racy_ = listing.racy;
    // The names and entries were moved out; the facts refer to indices only.
    takeFacts(*s, listing);
    return s;
}

bool SnapshotBuilder::isSameReading(const DirectorySnapshot &s, const PreparedListing &listing) {
    return !s.racy_ && !listing.racy && s.device_ == listing.mount.device &&
           s.inode_ == listing.inode && s.modifiedSeconds_ == listing.modifiedSeconds &&
           s.modifiedNanoseconds_ == listing.modifiedNanoseconds &&
           s.entries_.size() == listing.entries.size();
}

// Facts read ahead fill what the snapshot does not know yet (or knows from longer ago),
// stamped with the moment the listing was read.
void SnapshotBuilder::takeFacts(const DirectorySnapshot &s, PreparedListing &listing) {
    if (listing.facts.size() != s.entries_.size()) {
        return;
    }
    if (s.facts_.empty()) {
        s.facts_ = std::move(listing.facts);
        return;
    }
    for (std::size_t i = 0; i < listing.facts.size(); ++i) {
        const CachedFacts &prepared = listing.facts[i];
        CachedFacts &cached = s.facts_[i];
        if (prepared.known == CachedFacts::Known::Nothing ||
            (cached.known != CachedFacts::Known::Nothing &&
             cached.generation == listing.generation &&
             cached.takenAtMilliseconds >= listing.readAtMilliseconds)) {
            continue;
        }
        cached = prepared;
    }
}

// In host-name order; sorted by key only when consulted (assignNames).
std::vector<LedgerEntry> SnapshotBuilder::ledgerOf(const DirectorySnapshot &s) {
    // Not an upper-case name holding itself.
    const auto kept = [&s](std::size_t i) { return s.entries_[i].name.view() != s.hostName(i); };
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        count += kept(i) ? 1 : 0;
    }
    std::vector<LedgerEntry> ledger;
    ledger.reserve(count);
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (kept(i)) {
            ledger.push_back({hostKey(s.hostName(i)), packShortName(s.entries_[i].name)});
        }
    }
    return ledger;
}

// Any thread, once the cache let the snapshot go: the ledger made, the entries freed.
void SnapshotBuilder::settle(DirectorySnapshot &s) {
    const std::lock_guard lock(s.settleMutex_);
    if (s.settled_.load(std::memory_order_relaxed)) {
        return;
    }
    s.settledLedger_ = ledgerOf(s);
    s.names_ = {};
    s.entries_ = {};
    s.shortSlots_ = {};
    s.reserved_ = {};
    s.longSlots_ = {};
    s.facts_ = {};
    s.settled_.store(true, std::memory_order_release);
}

void settleLetGo(DirectorySnapshot &letGo) {
    SnapshotBuilder::settle(letGo);
}

std::vector<LedgerEntry> &SnapshotBuilder::ledgerOf(CachedDirectory &cached) {
    if (cached.letGo) {
        settle(*cached.letGo);
        {
            const std::lock_guard lock(cached.letGo->settleMutex_);
            cached.ledger = std::move(cached.letGo->settledLedger_);
        }
        // Let go once the lock is free: the worker may hold the last other reference.
        cached.letGo.reset();
    }
    return cached.ledger;
}

bool SnapshotBuilder::isFresh(const DirectorySnapshot &s, const struct stat &info) {
    return !s.racy_ && s.device_ == info.st_dev && s.inode_ == info.st_ino &&
           s.modifiedSeconds_ == info.st_mtim.tv_sec &&
           s.modifiedNanoseconds_ == info.st_mtim.tv_nsec;
}

std::optional<std::size_t> DirectorySnapshot::findShortName(const ShortName &key) const {
    const std::size_t mask = shortSlots_.size() - 1;
    const std::uint64_t hash = hashShortName(key);
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t value = shortSlots_[slot];
        if (value == EmptySlot) {
            return std::nullopt;
        }
        if (value & ReservedBit) {
            if (reserved_[value & ~ReservedBit] == key) {
                return std::nullopt;
            }
            continue;
        }
        const SnapshotEntry &entry = entries_[value];
        if (entry.nameHash == static_cast<std::uint32_t>(hash) && entry.name == key) {
            return value;
        }
    }
}

bool DirectorySnapshot::isReserved(const ShortName &key) const {
    const std::size_t mask = shortSlots_.size() - 1;
    for (std::size_t slot = hashShortName(key) & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t value = shortSlots_[slot];
        if (value == EmptySlot) {
            return false;
        }
        if ((value & ReservedBit) && reserved_[value & ~ReservedBit] == key) {
            return true;
        }
    }
}

std::optional<std::size_t> DirectorySnapshot::findLongName(std::string_view typed) const {
    if (entries_.empty()) {
        return std::nullopt;
    }
    if (longSlots_.empty()) {
        longSlots_.assign(tableSizeFor(entries_.size()), EmptySlot);
        const std::size_t mask = longSlots_.size() - 1;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            std::size_t slot = hashCaseBlind(hostName(i)) & mask;
            while (longSlots_[slot] != EmptySlot) {
                slot = (slot + 1) & mask;
            }
            longSlots_[slot] = static_cast<std::uint32_t>(i);
        }
    }
    const std::size_t mask = longSlots_.size() - 1;
    std::optional<std::size_t> match;
    for (std::size_t slot = hashCaseBlind(typed) & mask; longSlots_[slot] != EmptySlot;
         slot = (slot + 1) & mask) {
        const std::uint32_t index = longSlots_[slot];
        if (!equalCaseBlind(hostName(index), typed)) {
            continue;
        }
        if (match) {
            return std::nullopt; // ambiguous
        }
        match = index;
    }
    return match;
}

std::optional<std::size_t> DirectorySnapshot::findHostName(std::string_view name) const {
    const std::string_view all(names_);
    auto it = std::lower_bound(entries_.begin(), entries_.end(), name,
                               [all](const SnapshotEntry &e, std::string_view wanted) {
                                   return all.substr(e.nameOffset, e.nameLength) < wanted;
                               });
    if (it == entries_.end() || all.substr(it->nameOffset, it->nameLength) != name) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(it - entries_.begin());
}

namespace {

enum class Use { InPlace, Ahead };

// The ledgers of the let-go snapshots settled meanwhile, in the order they were let go.
void takeSettledLedgers(SnapshotCache &cache) {
    while (!cache.settling.empty()) {
        CachedDirectory &front = *cache.settling.front();
        if (front.letGo && !SnapshotBuilder::isSettled(*front.letGo)) {
            return;
        }
        (void)SnapshotBuilder::ledgerOf(front);
        cache.settling.pop_front();
    }
}

// The directory's snapshot is now this one, counted among those kept.
void keepSnapshot(SnapshotCache &cache, CachedDirectory &cached,
                  std::shared_ptr<DirectorySnapshot> snapshot) {
    if (cached.snapshot) {
        cache.keptEntries -= cached.snapshot->size();
    } else {
        ++cache.kept;
    }
    cache.keptEntries += snapshot->size();
    cached.snapshot = std::move(snapshot);
}

// Marks the directory as the most recently used one and lets go of the snapshots of
// the least recently used directories beyond the kept number. A snapshot that a search
// still holds is not let go (the walk's open levels).
void touch(SnapshotCache &cache, CachedDirectory &used, Use use = Use::InPlace) {
    takeSettledLedgers(cache);
    used.aheadOfWalk = use == Use::Ahead;
    const auto overKept = [&cache] {
        return cache.kept > KeptSnapshots || cache.keptEntries > KeptEntries;
    };
    if (used.listed && cache.recent.front() == &used && !overKept()) {
        return; // already the most recent, and nothing to let go
    }
    if (used.listed) {
        cache.recent.splice(cache.recent.begin(), cache.recent, used.recent);
    } else {
        cache.recent.push_front(&used);
        used.recent = cache.recent.begin();
        used.listed = true;
    }
    // From the least recent; `place` counts from the most recent (0).
    std::size_t place = cache.recent.size() - 1;
    for (auto it = std::prev(cache.recent.end()); overKept() && it != cache.recent.begin();
         --place) {
        if (cache.kept <= KeptSnapshots && place < RecentKeptWhole) {
            break; // only the bound on names is passed, and these are kept whatever their size
        }
        CachedDirectory &old = **it;
        const auto before = std::prev(it);
        // A snapshot read ahead is kept until the walk came to it, while it serves.
        const bool awaited =
            old.aheadOfWalk && factsStillServe(old.checkedGeneration, old.checkedAtMilliseconds);
        if (old.snapshot && old.snapshot.use_count() == 1 && !awaited) {
            cache.keptEntries -= old.snapshot->size();
            if (cache.keepLetGo && cache.letGoEntries + old.snapshot->size() <= LetGoEntriesKept) {
                cache.letGoEntries += old.snapshot->size();
                old.letGo = std::move(old.snapshot);
                cache.letGo.push_back(old.letGo);
                cache.settling.push_back(&old);
            } else {
                old.ledger = SnapshotBuilder::ledgerOf(*old.snapshot);
            }
            old.snapshot.reset();
            --cache.kept;
            cache.recent.erase(it);
            old.listed = false;
        }
        it = before;
    }
}

} // namespace

DirectoryHandle::~DirectoryHandle() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

Result<HandlePointer> openDirectoryHandle(const std::string &hostDirectory) {
    const int fd = open(hostDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return dosErrorFromErrno(errno, MissingPart::DirectoryOnTheWay);
    }
    return HandlePointer(std::make_shared<const DirectoryHandle>(fd));
}

HandlePointer heldHandle(const DirectorySnapshot &snapshot) {
    const SnapshotCache &cache = snapshotCache();
    return cache.heldFor.lock().get() == &snapshot ? cache.held : nullptr;
}

void holdHandle(const SnapshotPointer &snapshot, HandlePointer handle) {
    SnapshotCache &cache = snapshotCache();
    cache.heldFor = snapshot;
    cache.held = std::move(handle);
}

void releaseHeldHandle() {
    SnapshotCache &cache = snapshotCache();
    cache.heldFor.reset();
    cache.held.reset();
}

namespace {

// snapshotAt, with the stat of the directory's path when one was taken just before it
// was opened: that stat may stand for the descriptor's, as its time is never later than
// the entries read, so a change it did not see shows as a different time on the next
// check.
Result<SnapshotPointer> snapshotWith(const HandlePointer &handle, const std::string &hostDirectory,
                                     const struct stat *pathInfo) {
    const int dirFd = handle->fd();
    SnapshotCache &cache = snapshotCache();
    struct stat info {};
    if (pathInfo != nullptr) {
        info = *pathInfo;
    } else if (cache.confirmed && cache.confirmed->hostDirectory == hostDirectory &&
               factsStillServe(cache.confirmed->generation, cache.confirmed->takenAtMilliseconds)) {
        info = cache.confirmed->info;
    } else if (fstat(dirFd, &info) != 0) {
        return dosErrorFromErrno(errno, MissingPart::DirectoryOnTheWay);
    }
    cache.confirmed.reset();
    CachedDirectory &cached = cache.directories[hostKey(hostDirectory)];
    if (!cached.snapshot || !SnapshotBuilder::isFresh(*cached.snapshot, info)) {
        if (!cached.vanished) {
            cached.vanished = std::make_unique<VanishedNames>();
        }
        const NameHistory history{cached.snapshot.get(), &SnapshotBuilder::ledgerOf(cached),
                                  cached.vanished.get()};
        auto built = SnapshotBuilder::read(dirFd, info, history, cache.lastMount);
        if (cached.vanished->empty()) {
            cached.vanished.reset();
        }
        if (!built) {
            return built.error();
        }
        keepSnapshot(cache, cached, *built);
        cached.ledger = {};
        cache.lastMount = MountFacts{cached.snapshot->device(), cached.snapshot->readOnlyMount()};
    }
    cached.markChecked();
    touch(cache, cached);
    cache.heldFor = cached.snapshot;
    cache.held = handle;
    return SnapshotPointer(cached.snapshot);
}

} // namespace

Result<SnapshotPointer> snapshotAt(const HandlePointer &handle, const std::string &hostDirectory) {
    return snapshotWith(handle, hostDirectory, nullptr);
}

SnapshotPointer recentSnapshot(const std::string &hostDirectory, JustChanged justChanged) {
    SnapshotCache &cache = snapshotCache();
    // A walk asks for the same directory for each file it opens there: the last answer
    // is kept by its path (the cache never drops a directory, so it stays valid).
    static std::string lastPath;
    static CachedDirectory *last = nullptr;
    if (last == nullptr || lastPath != hostDirectory) {
        CachedDirectory *found = cache.directories.find(hostKey(hostDirectory));
        if (found == nullptr) {
            return nullptr;
        }
        lastPath = hostDirectory;
        last = found;
    }
    CachedDirectory &cached = *last;
    if (!cached.snapshot ||
        !factsStillServe(cached.checkedGeneration, cached.checkedAtMilliseconds)) {
        return nullptr;
    }
    if (SnapshotBuilder::isRacy(*cached.snapshot)) {
        if (justChanged == JustChanged::Refused) {
            return nullptr;
        }
        // Still the directory that was read, not another moved to its path since.
        struct stat info {};
        if (stat(hostDirectory.c_str(), &info) != 0 ||
            !SnapshotBuilder::isSameDirectory(*cached.snapshot, info)) {
            return nullptr;
        }
    }
    touch(cache, cached);
    return SnapshotPointer(cached.snapshot);
}

Result<SnapshotPointer> snapshotOf(const std::string &hostDirectory, Freshness freshness) {
    if (freshness == Freshness::Recent) {
        if (SnapshotPointer recent = recentSnapshot(hostDirectory)) {
            return recent;
        }
    }
    struct stat info {};
    if (stat(hostDirectory.c_str(), &info) != 0) {
        return dosErrorFromErrno(errno, MissingPart::DirectoryOnTheWay);
    }
    if (!S_ISDIR(info.st_mode)) {
        return DosError::PathNotFound;
    }
    SnapshotCache &cache = snapshotCache();
    if (CachedDirectory *found = cache.directories.find(hostKey(hostDirectory));
        found != nullptr && found->snapshot && SnapshotBuilder::isFresh(*found->snapshot, info)) {
        found->markChecked();
        touch(cache, *found);
        return SnapshotPointer(found->snapshot);
    }
    auto handle = openDirectoryHandle(hostDirectory);
    if (!handle) {
        return handle.error();
    }
    return snapshotWith(*handle, hostDirectory, &info);
}

Status confirmDirectory(const std::string &hostDirectory) {
    SnapshotCache &cache = snapshotCache();
    cache.confirmed.reset();
    struct stat info {};
    if (stat(hostDirectory.c_str(), &info) != 0) {
        return dosErrorFromErrno(errno, MissingPart::DirectoryOnTheWay);
    }
    if (!S_ISDIR(info.st_mode)) {
        return DosError::PathNotFound;
    }
    if (CachedDirectory *found = cache.directories.find(hostKey(hostDirectory));
        found != nullptr && found->snapshot && SnapshotBuilder::isFresh(*found->snapshot, info)) {
        found->markChecked();
        return Status::success();
    }
    cache.confirmed =
        SnapshotCache::Confirmed{hostDirectory, info, factsGeneration(), coarseMilliseconds()};
    return Status::success();
}

void keepAheadOfWalk(const std::string &hostDirectory) {
    SnapshotCache &cache = snapshotCache();
    CachedDirectory *found = cache.directories.find(hostKey(hostDirectory));
    if (found != nullptr && found->snapshot) {
        found->aheadOfWalk = true;
    }
}

InstallOutcome installListing(PreparedListing &&listing) {
    if (!factsStillServe(listing.generation, listing.readAtMilliseconds)) {
        return InstallOutcome::Outdated;
    }
    SnapshotCache &cache = snapshotCache();
    CachedDirectory &cached = cache.directories[hostKey(listing.hostDirectory)];
    // A reading in place within the same clock tick counts as the later one.
    const bool checkedLater = cached.checkedGeneration == listing.generation &&
                              cached.checkedAtMilliseconds >= listing.readAtMilliseconds;
    if (cached.snapshot && SnapshotBuilder::isSameReading(*cached.snapshot, listing)) {
        SnapshotBuilder::takeFacts(*cached.snapshot, listing);
        if (!checkedLater) {
            cached.checkedGeneration = listing.generation;
            cached.checkedAtMilliseconds = listing.readAtMilliseconds;
        }
        touch(cache, cached, Use::Ahead);
        return InstallOutcome::Installed;
    }
    if (cached.snapshot && checkedLater) {
        return InstallOutcome::NotCurrent;
    }
    if (!cached.vanished) {
        cached.vanished = std::make_unique<VanishedNames>();
    }
    const std::uint64_t generation = listing.generation;
    const std::int64_t readAt = listing.readAtMilliseconds;
    const NameHistory history{cached.snapshot.get(), &SnapshotBuilder::ledgerOf(cached),
                              cached.vanished.get()};
    auto built = SnapshotBuilder::fromListing(std::move(listing), history);
    if (cached.vanished->empty()) {
        cached.vanished.reset();
    }
    keepSnapshot(cache, cached, std::move(built));
    cached.ledger = {};
    cached.checkedGeneration = generation;
    cached.checkedAtMilliseconds = readAt;
    touch(cache, cached, Use::Ahead);
    return InstallOutcome::Installed;
}

void dropReadAhead() {
    forgetHostFacts();
    releaseHeldHandle();
}

void keepLetGoSnapshots(LetGo letGo) {
    SnapshotCache &cache = snapshotCache();
    cache.keepLetGo = letGo == LetGo::Kept;
    if (!cache.keepLetGo) {
        // No thread is left to settle them.
        for (const auto &kept : cache.letGo) {
            SnapshotBuilder::settle(*kept);
        }
        cache.letGo.clear();
        cache.letGoEntries = 0;
    }
}

std::vector<std::shared_ptr<DirectorySnapshot>> takeLetGoSnapshots() {
    SnapshotCache &cache = snapshotCache();
    cache.letGoEntries = 0;
    return std::exchange(cache.letGo, {});
}

void invalidateSnapshot(const std::string &hostDirectory) {
    forgetHostFacts();
    CachedDirectory *found = snapshotCache().directories.find(hostKey(hostDirectory));
    if (found != nullptr && found->snapshot) {
        SnapshotBuilder::markStale(*found->snapshot);
    }
}

} // namespace platform

namespace platform {

void releaseReservedName(const std::string &hostDirectory, std::string_view createdHostName) {
    const auto name = validShortName(createdHostName);
    CachedDirectory *found = snapshotCache().directories.find(hostKey(hostDirectory));
    if (!name || found == nullptr) {
        return;
    }
    if (VanishedNames *vanished = found->vanished.get()) {
        for (auto it = vanished->begin(); it != vanished->end();) {
            it = it->second == *name ? vanished->erase(it) : std::next(it);
        }
    }
    // A let-go snapshot's ledger may still hold it for a file that is gone by now.
    std::vector<LedgerEntry> &ledger = SnapshotBuilder::ledgerOf(*found);
    ledger.erase(std::remove_if(ledger.begin(), ledger.end(),
                                [&](const LedgerEntry &e) { return e.name() == *name; }),
                 ledger.end());
    if (found->snapshot) {
        SnapshotBuilder::markStale(*found->snapshot);
    }
}

} // namespace platform
