// Find first / find next over a directory snapshot. A search holds its snapshot and its
// directory open for as long as it lives, so each level of a walk continues where it
// stopped whatever other searches ran meanwhile. An entry is stat'ed only once its
// name has matched and its kind can pass the mask.
#include "platform/DirectorySearch.hpp"

#include "platform/DirectorySnapshot.hpp"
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

constexpr std::int64_t FactsLifetimeMilliseconds = 1000;

std::uint64_t &factsGeneration() {
    static std::uint64_t generation = 1;
    return generation;
}

std::int64_t coarseMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

std::optional<HostFacts> factsFor(const DirectorySnapshot &snapshot, std::size_t index,
                                  const EntryPlace &place) {
    CachedFacts &cached = snapshot.cachedFacts(index);
    const std::int64_t now = coarseMilliseconds();
    if (cached.known != CachedFacts::Known::Nothing && cached.generation == factsGeneration() &&
        now - cached.takenAtMilliseconds < FactsLifetimeMilliseconds) {
        if (cached.known == CachedFacts::Known::Absent) {
            return std::nullopt;
        }
        return cached.facts;
    }
    const auto facts = factsAt(place, snapshot.hostNameText(index));
    cached.generation = factsGeneration();
    cached.takenAtMilliseconds = now;
    cached.known = facts ? CachedFacts::Known::Present : CachedFacts::Known::Absent;
    if (facts) {
        cached.facts = *facts;
    }
    return facts;
}

} // namespace

void forgetHostFacts() {
    ++factsGeneration();
}

struct DirectorySearch::State {
    SnapshotPointer snapshot;
    std::string hostDirectory;
    int dirFd = -1;
    std::size_t next = 0;
    WildcardPattern pattern;
    std::uint8_t mask = 0;
    FoundEntry entry;

    ~State() { closeDirectory(); }
    void closeDirectory() {
        if (dirFd >= 0) {
            close(dirFd);
            dirFd = -1;
        }
    }
    Status advance();
};

Status DirectorySearch::State::advance() {
    if (!snapshot) {
        return DosError::NoMoreFiles;
    }
    const DirectorySnapshot &s = *snapshot;
    EntryPlace place;
    place.dirFd = dirFd;
    place.hostDirectory = &hostDirectory;
    place.device = s.device();
    place.readOnlyMount = s.readOnlyMount();
    while (next < s.size()) {
        const std::size_t index = next++;
        const SnapshotEntry &candidate = s.entry(index);
        if (!matchesWildcard(pattern, candidate.name)) {
            continue;
        }
        if (s.hostName(index).front() == '.' && (mask & Attribute::Hidden) == 0) {
            continue;
        }
        if (!kindMayPass(candidate.kind, mask)) {
            continue;
        }
        const auto facts = factsFor(s, index, place);
        if (!facts || !passesMask(facts->attribute, mask)) {
            continue;
        }
        entry.attribute = facts->attribute;
        entry.time = facts->time;
        entry.date = facts->date;
        entry.size = facts->size;
        entry.name.fill('\0');
        std::copy_n(candidate.name.bytes.begin(), candidate.name.length, entry.name.begin());
        return Status::success();
    }
    // Nothing more: give the directory back at once rather than when the level ends.
    closeDirectory();
    return DosError::NoMoreFiles;
}

DirectorySearch::DirectorySearch() : state_(std::make_unique<State>()) {}
DirectorySearch::~DirectorySearch() = default;
DirectorySearch::DirectorySearch(DirectorySearch &&) noexcept = default;
DirectorySearch &DirectorySearch::operator=(DirectorySearch &&) noexcept = default;

Status DirectorySearch::findFirst(std::string_view pattern, std::uint8_t mask) {
    if (!state_) {
        state_ = std::make_unique<State>();
    }
    State &s = *state_;
    s.closeDirectory();
    s.snapshot.reset();
    s.next = 0;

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
    auto resolved = resolveDirectory(directory.empty() ? std::string_view(".") : directory);
    if (!resolved) {
        return resolved.error();
    }
    s.hostDirectory = std::move(resolved->hostPath);
    s.dirFd = open(s.hostDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (s.dirFd < 0) {
        return dosErrorFromErrno(errno, MissingPart::DirectoryOnTheWay);
    }
    auto snapshot = snapshotAt(s.dirFd, s.hostDirectory);
    if (!snapshot) {
        s.closeDirectory();
        return snapshot.error();
    }
    s.snapshot = std::move(*snapshot);
    s.pattern = compileWildcard(name);
    s.mask = mask;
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

} // namespace platform
