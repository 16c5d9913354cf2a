// Reading a directory into a PreparedListing; see ReadAhead.hpp. The snapshot cache
// reads directories through readListingAt as well, so a listing read ahead and one read
// by the walk itself are made by the same code.
#include "platform/ReadAhead.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <span>
#include <string_view>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform {

namespace {

// A directory modified this recently may change again within the same timestamp tick,
// unseen: such a reading is checked again on its next use.
constexpr std::int64_t FineTickNanoseconds = 50'000'000;
constexpr std::int64_t CoarseTickNanoseconds = 2'000'000'000;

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

// The first eight bytes of a name as a number that orders as the bytes do (a shorter
// name padded with NULs, which no name holds).
std::uint64_t orderPrefix(std::string_view name) {
    std::uint64_t prefix = 0;
    for (std::size_t i = 0; i < sizeof prefix; ++i) {
        const auto byte = i < name.size() ? static_cast<unsigned char>(name[i]) : 0U;
        prefix = (prefix << 8) | byte;
    }
    return prefix;
}

// Entries into ascending byte order of their names. Most names of a directory differ
// within their first eight bytes, so those are compared as one number first.
void sortByName(PreparedListing &listing) {
    const std::string_view all(listing.names);
    const auto nameOf = [all](const SnapshotEntry &e) {
        return all.substr(e.nameOffset, e.nameLength);
    };
    struct Keyed {
        std::uint64_t prefix;
        std::uint32_t index;
    };
    std::vector<Keyed> keyed(listing.entries.size());
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        keyed[i] = Keyed{orderPrefix(nameOf(listing.entries[i])), static_cast<std::uint32_t>(i)};
    }
    std::sort(keyed.begin(), keyed.end(), [&](const Keyed &a, const Keyed &b) {
        if (a.prefix != b.prefix) {
            return a.prefix < b.prefix;
        }
        return nameOf(listing.entries[a.index]) < nameOf(listing.entries[b.index]);
    });
    std::vector<SnapshotEntry> sorted;
    sorted.reserve(keyed.size());
    for (const Keyed &k : keyed) {
        sorted.push_back(listing.entries[k.index]);
    }
    listing.entries = std::move(sorted);
}

// Room for `more` elements, growing by at least half again, so that a large directory
// read in many buffers is not copied once a buffer.
template <typename Container> void makeRoom(Container &container, std::size_t more) {
    const std::size_t wanted = container.size() + more;
    if (wanted > container.capacity()) {
        container.reserve(std::max(wanted, container.capacity() + container.capacity() / 2));
    }
}

Status readNames(int dirFd, PreparedListing &listing) {
    // The directory's records are read straight from its descriptor, which no one else
    // reads entries from: a directory stream would first open it again.
    alignas(dirent64) std::array<std::byte, 32768> records;
    constexpr std::size_t lengthAt = offsetof(dirent64, d_reclen);
    constexpr std::size_t typeAt = offsetof(dirent64, d_type);
    constexpr std::size_t nameAt = offsetof(dirent64, d_name);
    for (;;) {
        const ssize_t got = getdents64(dirFd, records.data(), records.size());
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return dosErrorFromErrno(errno, MissingPart::DirectoryOnTheWay);
        }
        if (got == 0) {
            break;
        }
        const std::span<const std::byte> filled(records.data(), static_cast<std::size_t>(got));
        // Each record holds at least its header and a name's NUL, padded to 8 bytes.
        makeRoom(listing.names, filled.size());
        makeRoom(listing.entries, filled.size() / (nameAt + 1));
        for (std::size_t at = 0; at + nameAt < filled.size();) {
            const std::span<const std::byte> rest = filled.subspan(at);
            unsigned short length = 0;
            std::memcpy(&length, rest.subspan(lengthAt, sizeof length).data(), sizeof length);
            if (length <= nameAt || length > rest.size()) {
                break; // not a record the kernel would write
            }
            const std::span<const std::byte> nameBytes = rest.subspan(nameAt, length - nameAt);
            const std::string_view padded(reinterpret_cast<const char *>(nameBytes.data()),
                                          nameBytes.size());
            const std::string_view name = padded.substr(0, padded.find('\0'));
            at += length;
            if (name.empty() || name == "." || name == "..") {
                continue;
            }
            SnapshotEntry entry;
            entry.nameOffset = static_cast<std::uint32_t>(listing.names.size());
            entry.nameLength = static_cast<std::uint32_t>(name.size());
            entry.kind = kindOf(static_cast<unsigned char>(rest[typeAt]));
            // What the name shows as depends on its bytes alone: worked out here, on
            // the reading thread, so that installing the listing only settles twins and
            // the names given before.
            const FirstChoice choice = firstChoiceOf(name);
            entry.name = choice.name;
            entry.form = choice.form;
            entry.nameHash = static_cast<std::uint32_t>(choice.hash);
            listing.names.append(name);
            listing.names.push_back('\0');
            listing.entries.push_back(entry);
        }
    }
    sortByName(listing);
    return Status::success();
}

bool isRacy(const struct stat &info) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t tick =
        info.st_mtim.tv_nsec == 0 ? CoarseTickNanoseconds : FineTickNanoseconds;
    const std::int64_t age =
        (static_cast<std::int64_t>(now.tv_sec) - info.st_mtim.tv_sec) * 1'000'000'000 +
        (now.tv_nsec - info.st_mtim.tv_nsec);
    // A timestamp in the future changes to the present on the next change: not racy.
    return age >= 0 && age < tick;
}

// Matched against the entry's first choice of 8.3 name: the name it most likely has.
bool factsAreWanted(const ListingRequest &request, const SnapshotEntry &entry) {
    switch (entry.kind) {
    case EntryKind::Directory:
        if (request.facts != FactsWanted::MatchingAll) {
            return false;
        }
        break;
    case EntryKind::Regular:
    case EntryKind::Link:
    case EntryKind::Unknown:
    case EntryKind::Special:
        if (request.facts == FactsWanted::None) {
            return false;
        }
        break;
    }
    return std::any_of(request.patterns.begin(), request.patterns.end(),
                       [&](const WildcardPattern &p) { return matchesWildcard(p, entry.name); });
}

} // namespace

Status readListingAt(int dirFd, const struct stat &info, std::optional<MountFacts> knownMount,
                     PreparedListing &listing) {
    if (const Status status = readNames(dirFd, listing); !status) {
        return status;
    }
    listing.mount.device = info.st_dev;
    listing.inode = info.st_ino;
    listing.modifiedSeconds = info.st_mtim.tv_sec;
    listing.modifiedNanoseconds = info.st_mtim.tv_nsec;
    if (knownMount && knownMount->device == info.st_dev) {
        listing.mount.readOnly = knownMount->readOnly;
    } else {
        struct statvfs fs {};
        listing.mount.readOnly = fstatvfs(dirFd, &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0;
    }
    listing.racy = isRacy(info);
    return Status::success();
}

ListingRequest makeListingRequest(std::string hostDirectory, std::vector<WildcardPattern> patterns,
                                  FactsWanted facts, std::optional<MountFacts> parentMount) {
    ListingRequest request;
    request.hostDirectory = std::move(hostDirectory);
    request.patterns = std::move(patterns);
    request.facts = facts;
    request.parentMount = parentMount;
    request.generation = factsGeneration();
    return request;
}

Result<PreparedListing> readListing(const ListingRequest &request) {
    PreparedListing listing;
    listing.hostDirectory = request.hostDirectory;
    listing.generation = request.generation;
    listing.readAtMilliseconds = coarseMilliseconds();
    const int dirFd = open(request.hostDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        return dosErrorFromErrno(errno, MissingPart::DirectoryOnTheWay);
    }
    struct stat info {};
    Status status = fstat(dirFd, &info) == 0
                        ? readListingAt(dirFd, info, request.parentMount, listing)
                        : Status(dosErrorFromErrno(errno, MissingPart::DirectoryOnTheWay));
    if (status && request.facts != FactsWanted::None && !request.patterns.empty()) {
        EntryPlace place;
        place.dirFd = dirFd;
        place.hostDirectory = &listing.hostDirectory;
        place.device = listing.mount.device;
        place.readOnlyMount = listing.mount.readOnly;
        for (std::size_t i = 0; i < listing.entries.size(); ++i) {
            const SnapshotEntry &entry = listing.entries[i];
            const char *name = &listing.names[entry.nameOffset];
            if (!factsAreWanted(request, entry)) {
                continue;
            }
            if (listing.facts.empty()) {
                listing.facts.resize(listing.entries.size());
            }
            CachedFacts &prepared = listing.facts[i];
            const auto facts = factsAt(place, name);
            prepared.known = facts ? CachedFacts::Known::Present : CachedFacts::Known::Absent;
            if (facts) {
                prepared.facts = *facts;
            }
            prepared.generation = listing.generation;
            prepared.takenAtMilliseconds = listing.readAtMilliseconds;
        }
    }
    close(dirFd);
    if (!status) {
        return status.error();
    }
    prepareNames(listing);
    return listing;
}

} // namespace platform
