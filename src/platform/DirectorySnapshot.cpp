// Reading a directory into a snapshot and assigning its names. The name tables are open
// addressing over entry indices (one allocation each), so a directory of 100,000
// entries costs a sort and a few passes, not 100,000 small allocations.
#include "platform/DirectorySnapshot.hpp"

#include "platform/DirectorySearch.hpp"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <numeric>
#include <string_view>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <unordered_map>

namespace platform {

namespace {

constexpr std::uint32_t EmptySlot = 0xFFFFFFFFU;
constexpr std::uint32_t ReservedBit = 0x80000000U;

// A directory modified this recently may change again within the same timestamp tick,
// unseen: such a snapshot is read again on its next use.
constexpr std::int64_t FineTickNanoseconds = 50'000'000;
constexpr std::int64_t CoarseTickNanoseconds = 2'000'000'000;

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

EntryKind kindOf(unsigned char type) {
    switch (type) {
    case DT_REG:
        return EntryKind::Regular;
    case DT_DIR:
        return EntryKind::Directory;
    case DT_LNK:
        return EntryKind::Link;
    case DT_FIFO:
    case DT_SOCK:
    case DT_CHR:
    case DT_BLK:
        return EntryKind::Special;
    default:
        return EntryKind::Unknown;
    }
}

// The host names of files that vanished, with the 8.3 names they had: those names stay
// reserved, and a file that comes back under its old host name gets its old name back.
struct HostNameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
        return std::hash<std::string_view>{}(name);
    }
};
using VanishedNames = std::unordered_map<std::string, ShortName, HostNameHash, std::equal_to<>>;

struct CachedDirectory {
    std::shared_ptr<DirectorySnapshot> snapshot;
    VanishedNames vanished;
};

std::unordered_map<std::string, CachedDirectory> &snapshotCache() {
    static std::unordered_map<std::string, CachedDirectory> cache;
    return cache;
}

} // namespace

// Builds one snapshot; a friend so that the snapshot's tables stay private.
class SnapshotBuilder {
public:
    static Result<std::shared_ptr<DirectorySnapshot>> read(int dirFd, const struct stat &info,
                                                           const DirectorySnapshot *previous,
                                                           VanishedNames &vanished);
    static bool isFresh(const DirectorySnapshot &s, const struct stat &info);
    static void markStale(DirectorySnapshot &s) { s.racy_ = true; }

private:
    static Status readNames(int dirFd, DirectorySnapshot &s);
    static void assignNames(DirectorySnapshot &s, const DirectorySnapshot *previous,
                            VanishedNames &vanished);
    static std::optional<std::uint32_t> lookup(const DirectorySnapshot &s, const ShortName &key);
    static void insert(DirectorySnapshot &s, const ShortName &key, std::uint32_t value);
    static void reserve(DirectorySnapshot &s, const ShortName &name);
};

std::optional<std::uint32_t> SnapshotBuilder::lookup(const DirectorySnapshot &s,
                                                     const ShortName &key) {
    const std::size_t mask = s.shortSlots_.size() - 1;
    for (std::size_t slot = hashShortName(key) & mask;; slot = (slot + 1) & mask) {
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

void SnapshotBuilder::insert(DirectorySnapshot &s, const ShortName &key, std::uint32_t value) {
    const std::size_t mask = s.shortSlots_.size() - 1;
    std::size_t slot = hashShortName(key) & mask;
    while (s.shortSlots_[slot] != EmptySlot) {
        slot = (slot + 1) & mask;
    }
    s.shortSlots_[slot] = value;
}

void SnapshotBuilder::reserve(DirectorySnapshot &s, const ShortName &name) {
    if (lookup(s, name)) {
        return;
    }
    s.reserved_.push_back(name);
    insert(s, name, static_cast<std::uint32_t>(s.reserved_.size() - 1) | ReservedBit);
}

Status SnapshotBuilder::readNames(int dirFd, DirectorySnapshot &s) {
    const int readFd = openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (readFd < 0) {
        return dosErrorFromErrno(errno, MissingPart::DirectoryOnTheWay);
    }
    DIR *dir = fdopendir(readFd);
    if (dir == nullptr) {
        const int saved = errno;
        close(readFd);
        return dosErrorFromErrno(saved, MissingPart::DirectoryOnTheWay);
    }
    while (const dirent *d = readdir(dir)) {
        const std::string_view name(d->d_name);
        if (name == "." || name == "..") {
            continue;
        }
        SnapshotEntry entry;
        entry.nameOffset = static_cast<std::uint32_t>(s.names_.size());
        entry.nameLength = static_cast<std::uint32_t>(name.size());
        entry.kind = kindOf(d->d_type);
        s.names_.append(name);
        s.names_.push_back('\0');
        s.entries_.push_back(entry);
    }
    closedir(dir);
    const std::string_view all(s.names_);
    std::sort(s.entries_.begin(), s.entries_.end(),
              [all](const SnapshotEntry &a, const SnapshotEntry &b) {
                  return all.substr(a.nameOffset, a.nameLength) <
                         all.substr(b.nameOffset, b.nameLength);
              });
    return Status::success();
}

void SnapshotBuilder::assignNames(DirectorySnapshot &s, const DirectorySnapshot *previous,
                                  VanishedNames &vanished) {
    const std::size_t count = s.entries_.size();
    const std::size_t carried = (previous ? previous->size() : 0) + vanished.size();
    s.shortSlots_.assign(tableSizeFor(count + carried), EmptySlot);
    std::vector<bool> assigned(count, false);

    // Names given before keep naming the same host name; names of vanished host names
    // stay reserved.
    if (previous != nullptr) {
        // Both lists are in host-name order: one merge pairs the old names with the new.
        std::size_t p = 0;
        const auto retire = [&](std::size_t index) {
            vanished.emplace(std::string(previous->hostName(index)), previous->entry(index).name);
        };
        for (std::size_t i = 0; i < count; ++i) {
            const std::string_view host = s.hostName(i);
            while (p < previous->size() && previous->hostName(p) < host) {
                retire(p++);
            }
            std::optional<ShortName> old;
            if (p < previous->size() && previous->hostName(p) == host) {
                old = previous->entry(p++).name;
            } else if (auto owned = vanished.empty() ? vanished.end() : vanished.find(host);
                       owned != vanished.end()) {
                old = owned->second;
                vanished.erase(owned);
            }
            if (old) {
                s.entries_[i].name = *old;
                insert(s, *old, static_cast<std::uint32_t>(i));
                assigned[i] = true;
            }
        }
        while (p < previous->size()) {
            retire(p++);
        }
    }
    for (const auto &[host, name] : vanished) {
        reserve(s, name);
    }

    // Upper-case 8.3 host names are themselves; then the first twin in byte order.
    for (std::size_t i = 0; i < count; ++i) {
        if (assigned[i] || !isUpperShortName(s.hostName(i))) {
            continue;
        }
        const ShortName name = ShortName::fromText(s.hostName(i));
        if (!lookup(s, name)) {
            s.entries_[i].name = name;
            insert(s, name, static_cast<std::uint32_t>(i));
            assigned[i] = true;
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (assigned[i]) {
            continue;
        }
        const auto name = validShortName(s.hostName(i));
        if (name && !lookup(s, *name)) {
            s.entries_[i].name = *name;
            insert(s, *name, static_cast<std::uint32_t>(i));
            assigned[i] = true;
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (assigned[i]) {
            continue;
        }
        ShortName alias;
        for (std::uint32_t salt = 0;; ++salt) {
            alias = aliasFor(s.hostName(i), salt);
            if (!lookup(s, alias)) {
                break;
            }
        }
        s.entries_[i].name = alias;
        insert(s, alias, static_cast<std::uint32_t>(i));
    }
}

Result<std::shared_ptr<DirectorySnapshot>> SnapshotBuilder::read(int dirFd, const struct stat &info,
                                                                 const DirectorySnapshot *previous,
                                                                 VanishedNames &vanished) {
    auto s = std::make_shared<DirectorySnapshot>();
    if (const Status status = readNames(dirFd, *s); !status) {
        return status.error();
    }
    assignNames(*s, previous, vanished);
    s->device_ = info.st_dev;
    s->inode_ = info.st_ino;
    s->modifiedSeconds_ = info.st_mtim.tv_sec;
    s->modifiedNanoseconds_ = info.st_mtim.tv_nsec;
    struct statvfs fs {};
    s->readOnlyMount_ = fstatvfs(dirFd, &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0;

    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t tick =
        info.st_mtim.tv_nsec == 0 ? CoarseTickNanoseconds : FineTickNanoseconds;
    const std::int64_t age =
        (static_cast<std::int64_t>(now.tv_sec) - info.st_mtim.tv_sec) * 1'000'000'000 +
        (now.tv_nsec - info.st_mtim.tv_nsec);
    // A timestamp in the future changes to the present on the next change: not racy.
    s->racy_ = age >= 0 && age < tick;
    return s;
}

bool SnapshotBuilder::isFresh(const DirectorySnapshot &s, const struct stat &info) {
    return !s.racy_ && s.device_ == info.st_dev && s.inode_ == info.st_ino &&
           s.modifiedSeconds_ == info.st_mtim.tv_sec &&
           s.modifiedNanoseconds_ == info.st_mtim.tv_nsec;
}

std::optional<std::size_t> DirectorySnapshot::findShortName(const ShortName &key) const {
    const std::size_t mask = shortSlots_.size() - 1;
    for (std::size_t slot = hashShortName(key) & mask;; slot = (slot + 1) & mask) {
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
        if (entries_[value].name == key) {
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

Result<SnapshotPointer> snapshotAt(int dirFd, const std::string &hostDirectory) {
    struct stat info {};
    if (fstat(dirFd, &info) != 0) {
        return dosErrorFromErrno(errno, MissingPart::DirectoryOnTheWay);
    }
    CachedDirectory &cached = snapshotCache()[hostDirectory];
    if (cached.snapshot && SnapshotBuilder::isFresh(*cached.snapshot, info)) {
        return SnapshotPointer(cached.snapshot);
    }
    auto built = SnapshotBuilder::read(dirFd, info, cached.snapshot.get(), cached.vanished);
    if (!built) {
        return built.error();
    }
    cached.snapshot = *built;
    return SnapshotPointer(cached.snapshot);
}

Result<SnapshotPointer> snapshotOf(const std::string &hostDirectory) {
    struct stat info {};
    if (stat(hostDirectory.c_str(), &info) != 0) {
        return dosErrorFromErrno(errno, MissingPart::DirectoryOnTheWay);
    }
    if (!S_ISDIR(info.st_mode)) {
        return DosError::PathNotFound;
    }
    if (auto found = snapshotCache().find(hostDirectory);
        found != snapshotCache().end() && found->second.snapshot &&
        SnapshotBuilder::isFresh(*found->second.snapshot, info)) {
        return SnapshotPointer(found->second.snapshot);
    }
    const int fd = open(hostDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return dosErrorFromErrno(errno, MissingPart::DirectoryOnTheWay);
    }
    auto result = snapshotAt(fd, hostDirectory);
    close(fd);
    return result;
}

void invalidateSnapshot(const std::string &hostDirectory) {
    forgetHostFacts();
    auto &cache = snapshotCache();
    if (auto found = cache.find(hostDirectory); found != cache.end() && found->second.snapshot) {
        SnapshotBuilder::markStale(*found->second.snapshot);
    }
}

} // namespace platform

namespace platform {

void releaseReservedName(const std::string &hostDirectory, std::string_view createdHostName) {
    const auto name = validShortName(createdHostName);
    auto &cache = snapshotCache();
    auto found = cache.find(hostDirectory);
    if (!name || found == cache.end()) {
        return;
    }
    VanishedNames &vanished = found->second.vanished;
    for (auto it = vanished.begin(); it != vanished.end();) {
        it = it->second == *name ? vanished.erase(it) : std::next(it);
    }
    if (found->second.snapshot) {
        SnapshotBuilder::markStale(*found->second.snapshot);
    }
}

} // namespace platform
