// The attribute table of the host, applied to one stat.
#include "platform/HostFacts.hpp"

#include "platform/DirectorySearch.hpp"
#include "platform/DosTypes.hpp"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Kernel pseudo-filesystems: their mount points carry the system attribute, so that a
// walk over "/" never descends into /proc or /sys.
bool isPseudoFilesystemMagic(unsigned long magic) {
    switch (magic) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEVPTS_SUPER_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case PSTOREFS_MAGIC:
    case BPF_FS_MAGIC:
    case 0x62656570UL: // configfs
    case 0x65735543UL: // fusectl
    case 0x19800202UL: // mqueue
    case HUGETLBFS_MAGIC:
    case BINFMTFS_MAGIC:
    case SELINUX_MAGIC:
    case SMACK_MAGIC:
    case EFIVARFS_MAGIC:
    case NSFS_MAGIC:
    case AUTOFS_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

// The mount point of a mount table line, unescaped ("\040" is a blank).
std::string mountPointOf(std::string_view line) {
    // id parent major:minor root mount-point ...
    for (int field = 0; field < 4 && !line.empty(); ++field) {
        const std::size_t blank = line.find(' ');
        line = blank == std::string_view::npos ? std::string_view{} : line.substr(blank + 1);
    }
    const std::string_view point = line.substr(0, line.find(' '));
    std::string unescaped;
    for (std::size_t i = 0; i < point.size(); ++i) {
        if (point[i] == '\\' && i + 3 < point.size()) {
            unescaped.push_back(static_cast<char>((point[i + 1] - '0') * 64 +
                                                  (point[i + 2] - '0') * 8 + (point[i + 3] - '0')));
            i += 3;
        } else {
            unescaped.push_back(point[i]);
        }
    }
    return unescaped;
}

// Calls visit(line, its mount point) for each line of the mount table.
template <typename Visit> void forEachMount(Visit visit) {
    FILE *table = std::fopen("/proc/self/mountinfo", "re");
    if (table == nullptr) {
        return;
    }
    char *line = nullptr;
    std::size_t capacity = 0;
    while (getline(&line, &capacity, table) > 0) {
        const std::string_view text(line);
        visit(text, mountPointOf(text));
    }
    std::free(line);
    std::fclose(table);
}

// devtmpfs reports the magic of tmpfs; only the mount table tells the two apart.
std::string mountTypeOf(const std::string &mountPoint) {
    std::string type;
    forEachMount([&](std::string_view text, const std::string &point) {
        if (point != mountPoint) {
            return;
        }
        // ... - type source options
        const std::size_t dash = text.find(" - ");
        if (dash == std::string_view::npos) {
            return;
        }
        const std::string_view rest = text.substr(dash + 3);
        type = std::string(rest.substr(0, rest.find(' '))); // the last mount wins
    });
    return type;
}

bool isPseudoFilesystemMount(const std::string &hostPath) {
    struct statfs fs {};
    if (statfs(hostPath.c_str(), &fs) != 0) {
        return false;
    }
    const auto magic = static_cast<unsigned long>(fs.f_type);
    if (isPseudoFilesystemMagic(magic)) {
        return true;
    }
    return magic == TMPFS_MAGIC && mountTypeOf(hostPath) == "devtmpfs";
}

// The mount points of the mount table.
std::vector<std::string> mountPoints() {
    std::vector<std::string> points;
    forEachMount([&points](std::string_view, std::string point) {
        if (!point.empty()) {
            points.push_back(std::move(point));
        }
    });
    return points;
}

// The directories that hold a mount point, by identity (so that a path through a link
// finds them too), as the mount table was read last.
struct MountParents {
    std::set<std::pair<dev_t, ino_t>> directories;
    std::uint64_t generation = 0;
    std::int64_t readAtMilliseconds = 0;
    bool read = false;
};

std::string joinHost(const std::string &directory, const char *name) {
    std::string path = directory;
    if (path.empty() || path.back() != '/') {
        path.push_back('/');
    }
    path.append(name);
    return path;
}

std::uint64_t &generationCounter() {
    static std::uint64_t generation = 1;
    return generation;
}

} // namespace

std::uint64_t factsGeneration() {
    return generationCounter();
}

void forgetHostFacts() {
    ++generationCounter();
}

std::int64_t coarseMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

bool factsStillServe(std::uint64_t generation, std::int64_t takenAt) {
    return generation == generationCounter() &&
           coarseMilliseconds() - takenAt < FactsLifetimeMilliseconds;
}

bool holdsMountPoint(dev_t device, ino_t inode) {
    static MountParents parents;
    if (!parents.read || !factsStillServe(parents.generation, parents.readAtMilliseconds)) {
        parents.directories.clear();
        for (const std::string &point : mountPoints()) {
            if (point == "/") {
                continue;
            }
            const std::size_t slash = point.rfind('/');
            const std::string parent = slash == 0 ? std::string("/") : point.substr(0, slash);
            struct stat info {};
            if (stat(parent.c_str(), &info) == 0) {
                parents.directories.emplace(info.st_dev, info.st_ino);
            }
        }
        parents.generation = factsGeneration();
        parents.readAtMilliseconds = coarseMilliseconds();
        parents.read = true;
    }
    return parents.directories.count({device, inode}) != 0;
}

namespace {

void packHostTimeAnew(std::time_t when, std::uint16_t &date, std::uint16_t &time) {
    constexpr DosDate firstDate{1980, 1, 1};
    constexpr DosDate lastDate{2107, 12, 31};
    std::tm local{};
    if (localtime_r(&when, &local) == nullptr) {
        const bool late = when > 0;
        date = packDate(late ? lastDate : firstDate);
        time = packTime(late ? DosTime{23, 59, 58} : DosTime{0, 0, 0});
        return;
    }
    const int year = local.tm_year + 1900;
    if (year < firstDate.year) {
        date = packDate(firstDate);
        time = packTime(DosTime{0, 0, 0});
        return;
    }
    if (year > lastDate.year) {
        date = packDate(lastDate);
        time = packTime(DosTime{23, 59, 58});
        return;
    }
    date = packDate(DosDate{year, local.tm_mon + 1, local.tm_mday});
    // A leap second (60) is shown as 58, the last even second of the minute.
    time = packTime(DosTime{local.tm_hour, local.tm_min, local.tm_sec > 59 ? 58 : local.tm_sec});
}

} // namespace

void packHostTime(std::time_t when, std::uint16_t &date, std::uint16_t &time) {
    // The files of a tree unpacked or checked out together mostly share one moment, and
    // the local-time conversion takes the C library's time-zone lock, which threads that
    // stat files side by side would queue on: the last moment packed is kept per thread.
    struct Packed {
        std::time_t when = 0;
        std::uint16_t date = 0;
        std::uint16_t time = 0;
        bool valid = false;
    };
    thread_local Packed last;
    if (!last.valid || last.when != when) {
        packHostTimeAnew(when, last.date, last.time);
        last.when = when;
        last.valid = true;
    }
    date = last.date;
    time = last.time;
}

std::optional<HostFacts> factsAt(const EntryPlace &place, const char *name) {
    struct stat info {};
    if (fstatat(place.dirFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return std::nullopt;
    }
    HostFacts facts;
    if (S_ISLNK(info.st_mode)) {
        if (fstatat(place.dirFd, name, &info, 0) != 0) {
            return std::nullopt; // dangling: not listed
        }
        if (S_ISDIR(info.st_mode)) {
            facts.attribute |= Attribute::System;
        }
    }
    if (S_ISDIR(info.st_mode)) {
        facts.attribute |= Attribute::Directory;
        if (info.st_dev != place.device && place.hostDirectory != nullptr &&
            isPseudoFilesystemMount(joinHost(*place.hostDirectory, name))) {
            facts.attribute |= Attribute::System;
        }
    } else if (S_ISREG(info.st_mode)) {
        facts.attribute |= Attribute::Archive;
        facts.size = static_cast<std::uint64_t>(info.st_size);
    } else {
        facts.attribute |= Attribute::System;
    }
    if (name[0] == '.') {
        facts.attribute |= Attribute::Hidden;
    }
    if ((info.st_mode & S_IWUSR) == 0 || place.readOnlyMount) {
        facts.attribute |= Attribute::ReadOnly;
    }
    packHostTime(info.st_mtim.tv_sec, facts.date, facts.time);
    return facts;
}

std::optional<HostFacts> factsOfPath(const std::string &hostPath) {
    if (hostPath == "/") {
        struct stat info {};
        if (stat("/", &info) != 0) {
            return std::nullopt;
        }
        HostFacts facts;
        facts.attribute = Attribute::Directory;
        packHostTime(info.st_mtim.tv_sec, facts.date, facts.time);
        return facts;
    }
    const std::size_t slash = hostPath.rfind('/');
    const std::string directory = slash == 0 ? std::string("/") : hostPath.substr(0, slash);
    const std::string name = hostPath.substr(slash + 1);
    const int dirFd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        return std::nullopt;
    }
    struct stat dirInfo {};
    struct statvfs fs {};
    EntryPlace place;
    place.dirFd = dirFd;
    place.hostDirectory = &directory;
    place.device = fstat(dirFd, &dirInfo) == 0 ? dirInfo.st_dev : 0;
    place.readOnlyMount = fstatvfs(dirFd, &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0;
    auto facts = factsAt(place, name.c_str());
    close(dirFd);
    return facts;
}

} // namespace platform
