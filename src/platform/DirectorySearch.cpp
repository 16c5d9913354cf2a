// Find first / find next over a directory snapshot. A search holds its snapshot for as
// long as it lives, so each level of a walk continues where it stopped whatever other
// searches ran meanwhile; it holds its directory open while it may still stat entries
// (a search that took a snapshot found current a moment ago opens it on the first
// stat). An entry is stat'ed only once its name has matched and its kind can pass the
// mask, and a regular file of a NameAndKind search only when its caller completes it.
#include "platform/DirectorySearch.hpp"

#include "platform/DirectorySnapshot.hpp"
#include "platform/Drives.hpp"
#include "platform/HostFacts.hpp"
#include "platform/Names.hpp"
#include "platform/PathResolution.hpp"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::uint8_t RestrictedAttributes =
    Attribute::Hidden | Attribute::System | Attribute::Directory;

// DOS finds an entry when every hidden, system or directory bit it carries is asked
// for by the mask; read-only and archive never keep an entry out.
bool passesMask(std::uint8_t attribute, std::uint8_t mask) {
    return (attribute & RestrictedAttributes & ~mask) == 0;
}

// Entries that can be ruled out by the directory's own report, before any stat.
bool kindMayPass(EntryKind kind, std::uint8_t mask) {
    switch (kind) {
    case EntryKind::Directory:
        return (mask & Attribute::Directory) != 0;
    case EntryKind::Special:
        return (mask & Attribute::System) != 0;
    case EntryKind::Regular:
    case EntryKind::Link:
    case EntryKind::Unknown:
        return true;
    }
    return true;
}

// The facts of an entry as the cache holds them, if they still serve.
std::optional<std::optional<HostFacts>> cachedFactsFor(const DirectorySnapshot &snapshot,
                                                       std::size_t index) {
    const CachedFacts &cached = snapshot.cachedFacts(index);
    if (cached.known == CachedFacts::Known::Nothing ||
        !factsStillServe(cached.generation, cached.takenAtMilliseconds)) {
        return std::nullopt;
    }
    if (cached.known == CachedFacts::Known::Absent) {
        return std::optional<HostFacts>{};
    }
    return std::optional<HostFacts>{cached.facts};
}

// The facts of an entry: from the cache while they serve, else stat'ed where `place()`
// says (the directory is opened only then).
template <typename PlaceOf>
std::optional<HostFacts> factsFor(const DirectorySnapshot &snapshot, std::size_t index,
                                  PlaceOf place) {
    if (const auto cached = cachedFactsFor(snapshot, index)) {
        return *cached;
    }
    const auto facts = factsAt(place(), snapshot.hostNameText(index));
    CachedFacts &cached = snapshot.cachedFacts(index);
    cached.generation = factsGeneration();
    cached.takenAtMilliseconds = coarseMilliseconds();
    cached.known = facts ? CachedFacts::Known::Present : CachedFacts::Known::Absent;
    if (facts) {
        cached.facts = *facts;
    }
    return facts;
}

// Whether the entry appears as its own name, upper-cased: then nothing more is said of
// it than its 8.3 name.
bool shownAsItself(std::string_view hostName, std::string_view shortName) {
    return std::equal(hostName.begin(), hostName.end(), shortName.begin(), shortName.end(),
                      [](char h, char s) {
                          return (h >= 'a' && h <= 'z' ? static_cast<char>(h - 'a' + 'A') : h) == s;
                      });
}

// What the directory's own report tells of a regular file or a plain directory without
// a stat.
std::uint8_t reportedAttribute(std::string_view hostName, EntryKind kind) {
    const std::uint8_t kindBit =
        kind == EntryKind::Directory ? Attribute::Directory : Attribute::Archive;
    return static_cast<std::uint8_t>(kindBit | (hostName.front() == '.' ? Attribute::Hidden : 0));
}

} // namespace

struct DirectorySearch::State {
    SnapshotPointer snapshot;
    std::string hostDirectory;
    HandlePointer handle;
    std::size_t next = 0;
    std::size_t end = 0;     // one past the last index the pattern can match
    std::size_t current = 0; // the index of entry() in the snapshot
    WildcardPattern pattern;
    bool everyName = false; // the pattern matches every name: not tested for each
    std::uint8_t mask = 0;
    EntryDetail detail = EntryDetail::Full;
    bool pending = false;
    // No mount point lies in the directory: a subdirectory is what the listing reports.
    bool plainSubdirectories = false;
    bool directoryOpened = false; // opened once at most: a closed one stays closed
    FoundEntry entry;

    void closeDirectory() { handle.reset(); }
    // A search that took a recent snapshot uses the handle it was read from, while that
    // is held, and otherwise opens its directory for the first stat.
    int directory() {
        if (!handle && !directoryOpened) {
            directoryOpened = true;
            handle = heldHandle(*snapshot);
            if (!handle) {
                if (auto opened = openDirectoryHandle(hostDirectory)) {
                    handle = std::move(*opened);
                    holdHandle(snapshot, handle);
                }
            }
        }
        return handle ? handle->fd() : -1;
    }
    EntryPlace place() {
        EntryPlace p;
        p.dirFd = directory();
        p.hostDirectory = &hostDirectory;
        p.device = snapshot->device();
        p.readOnlyMount = snapshot->readOnlyMount();
        return p;
    }
    void take(std::size_t index, const HostFacts &facts) {
        current = index;
        pending = false;
        entry.attribute = facts.attribute;
        entry.time = facts.time;
        entry.date = facts.date;
        entry.size = facts.size;
        const ShortName &name = snapshot->entry(index).name;
        entry.name.fill('\0');
        std::copy_n(name.bytes.begin(), name.length, entry.name.begin());
        const std::string_view host = snapshot->hostName(index);
        if (shownAsItself(host, name.view())) {
            entry.hostName.clear();
        } else {
            entry.hostName.assign(host);
        }
    }
    Status advance();
};

Status DirectorySearch::State::advance() {
    if (!snapshot) {
        return DosError::NoMoreFiles;
    }
    const DirectorySnapshot &s = *snapshot;
    std::optional<EntryPlace> where;
    while (next < end) {
        const std::size_t index = next++;
        const SnapshotEntry &candidate = s.entry(index);
        if (!everyName && !matchesWildcard(pattern, candidate.name)) {
            continue;
        }
        if (s.hostName(index).front() == '.' && (mask & Attribute::Hidden) == 0) {
            continue;
        }
        if (!kindMayPass(candidate.kind, mask)) {
            continue;
        }
        if (detail == EntryDetail::Subdirectories && candidate.kind == EntryKind::Regular) {
            continue;
        }
        if (detail != EntryDetail::Full &&
            (candidate.kind == EntryKind::Regular ||
             (candidate.kind == EntryKind::Directory && plainSubdirectories))) {
            if (const auto cached = cachedFactsFor(s, index)) {
                if (!*cached || !passesMask((*cached)->attribute, mask)) {
                    continue;
                }
                take(index, **cached);
                return Status::success();
            }
            HostFacts reported;
            reported.attribute = reportedAttribute(s.hostName(index), candidate.kind);
            if (!passesMask(reported.attribute, mask)) {
                continue;
            }
            take(index, reported);
            pending = true;
            return Status::success();
        }
        const auto facts = factsFor(s, index, [&]() -> const EntryPlace & {
            if (!where) {
                where = place();
            }
            return *where;
        });
        if (!facts || !passesMask(facts->attribute, mask)) {
            continue;
        }
        take(index, *facts);
        return Status::success();
    }
    // Nothing more: give the directory back at once rather than when the level ends.
    pending = false;
    closeDirectory();
    return DosError::NoMoreFiles;
}

DirectorySearch::DirectorySearch() : state_(std::make_unique<State>()) {}
DirectorySearch::~DirectorySearch() = default;
DirectorySearch::DirectorySearch(DirectorySearch &&) noexcept = default;
DirectorySearch &DirectorySearch::operator=(DirectorySearch &&) noexcept = default;

// A new search in this context: whatever the last one held is let go.
DirectorySearch::State &DirectorySearch::startSearch() {
    if (!state_) {
        state_ = std::make_unique<State>();
    }
    State &s = *state_;
    s.closeDirectory();
    s.snapshot.reset();
    s.next = 0;
    s.pending = false;
    s.directoryOpened = false;
    return s;
}

Status DirectorySearch::findFirst(std::string_view pattern, std::uint8_t mask, EntryDetail detail) {
    State &s = startSearch();

    // The directory part ends at the last backslash, or after "X:".
    std::size_t split = pattern.rfind('\\');
    std::string_view directory;
    std::string_view name;
    if (split != std::string_view::npos) {
        directory =
            pattern.substr(0, split == 0 || (split == 2 && pattern[1] == ':') ? split + 1 : split);
        name = pattern.substr(split + 1);
    } else if (pattern.size() >= 2 && pattern[1] == ':') {
        directory = pattern.substr(0, 2);
        name = pattern.substr(2);
    } else {
        directory = ".";
        name = pattern;
    }
    if (name.empty()) {
        return DosError::NoMoreFiles;
    }
    // The directory searched is checked below, when it is opened; those on the way to it
    // serve while they were found current a moment ago.
    if (directory == "." && isDriveMapped(currentDrive())) {
        s.hostDirectory = currentHostPath(currentDrive()); // the walk's every search
    } else {
        auto resolved = resolveDirectory(directory.empty() ? std::string_view(".") : directory,
                                         Freshness::Recent);
        if (!resolved) {
            return resolved.error();
        }
        s.hostDirectory = std::move(resolved->hostPath);
    }
    return searchDirectory(name, mask, detail);
}

Status DirectorySearch::findFirstIn(std::string hostDirectory, std::string_view name,
                                    std::uint8_t mask, EntryDetail detail) {
    State &s = startSearch();
    if (name.empty()) {
        return DosError::NoMoreFiles;
    }
    s.hostDirectory = std::move(hostDirectory);
    return searchDirectory(name, mask, detail);
}

// The search of state_->hostDirectory, once findFirst or findFirstIn has set it.
Status DirectorySearch::searchDirectory(std::string_view name, std::uint8_t mask,
                                        EntryDetail detail) {
    State &s = *state_;
    // A directory found current a moment ago (the walk reads each directory in several
    // passes) is not opened again unless an entry needs a stat.
    s.snapshot = recentSnapshot(s.hostDirectory);
    if (!s.snapshot) {
        auto opened = openDirectoryHandle(s.hostDirectory);
        if (!opened) {
            return opened.error();
        }
        s.handle = std::move(*opened);
        s.directoryOpened = true;
        auto snapshot = snapshotAt(s.handle, s.hostDirectory);
        if (!snapshot) {
            s.closeDirectory();
            return snapshot.error();
        }
        s.snapshot = std::move(*snapshot);
    }
    s.pattern = compileWildcard(name);
    s.everyName = matchesEveryName(s.pattern);
    s.end = s.snapshot->size();
    // A name without wildcards matches one 8.3 name at most: the name table finds it
    // (a sorted listing looks up each of its names again, in directories of any size).
    if (!hasWildcard(name)) {
        if (const auto key = shortNameKey(name)) {
            const auto index = s.snapshot->findShortName(*key);
            s.next = index.value_or(0);
            s.end = index ? *index + 1 : 0;
        }
    }
    s.mask = mask;
    s.detail = detail;
    s.plainSubdirectories = detail != EntryDetail::Full && (mask & Attribute::Directory) != 0 &&
                            !holdsMountPoint(s.snapshot->device(), s.snapshot->inode());
    const Status status = s.advance();
    if (!status) {
        return DosError::FileNotFound;
    }
    return status;
}

Status DirectorySearch::findNext() {
    if (!state_) {
        return DosError::NoMoreFiles;
    }
    return state_->advance();
}

const FoundEntry &DirectorySearch::entry() const {
    assert(state_);
    return state_->entry;
}

void DirectorySearch::release() {
    if (!state_) {
        return;
    }
    state_->closeDirectory();
    state_->snapshot.reset();
}

DirectorySearch::HostEntry DirectorySearch::hostEntry() const {
    assert(state_);
    const State &s = *state_;
    return HostEntry{joinHostPath(s.hostDirectory, s.snapshot->hostName(s.current)),
                     s.snapshot->entry(s.current).kind};
}

const std::string &DirectorySearch::hostDirectory() const {
    assert(state_);
    return state_->hostDirectory;
}

std::string_view DirectorySearch::hostName() const {
    assert(state_);
    return state_->snapshot->hostName(state_->current);
}

EntryKind DirectorySearch::hostKind() const {
    assert(state_);
    return state_->snapshot->entry(state_->current).kind;
}

dev_t DirectorySearch::device() const {
    assert(state_);
    return state_->snapshot->device();
}

bool DirectorySearch::readOnlyMount() const {
    assert(state_);
    return state_->snapshot->readOnlyMount();
}

void DirectorySearch::offerFacts(const HostFacts &facts, std::uint64_t generation,
                                 std::int64_t takenAtMilliseconds) {
    if (!detailsPending() || !factsStillServe(generation, takenAtMilliseconds)) {
        return;
    }
    const State &s = *state_;
    CachedFacts &cached = s.snapshot->cachedFacts(s.current);
    // Facts already known are not replaced by older ones.
    if (cached.known != CachedFacts::Known::Nothing &&
        cached.takenAtMilliseconds >= takenAtMilliseconds &&
        factsStillServe(cached.generation, cached.takenAtMilliseconds)) {
        return;
    }
    cached.facts = facts;
    cached.generation = generation;
    cached.takenAtMilliseconds = takenAtMilliseconds;
    cached.known = CachedFacts::Known::Present;
}

bool DirectorySearch::detailsPending() const {
    return state_ && state_->pending;
}

Status DirectorySearch::completeEntry() {
    if (!detailsPending()) {
        return Status::success();
    }
    State &s = *state_;
    const auto facts = factsFor(*s.snapshot, s.current, [&s] { return s.place(); });
    if (!facts || !passesMask(facts->attribute, s.mask)) {
        return DosError::FileNotFound;
    }
    s.take(s.current, *facts);
    return Status::success();
}

} // namespace platform
