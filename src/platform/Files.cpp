// Files through DOS handles. The handle table maps DOS handles (5 upwards, as the first
// five belong to the standard devices) to host descriptors. Every call that adds or
// removes a name marks its directory's snapshot stale, so the new name resolves at once.
#include "platform/Files.hpp"

#include "platform/DirectorySearch.hpp"
#include "platform/Drives.hpp"
#include "platform/HostFacts.hpp"
#include "platform/PathResolution.hpp"
#include "platform/Process.hpp"

#include <array>
#include <cassert>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

constexpr int FirstHandle = 5;

// A handle open for writing may change its file: closing it forgets what searches
// learned (a handle open only for reading changes nothing).
enum class Access { ReadOnly, Writable };

struct OpenHandle {
    int fd = -1;
    Access access = Access::ReadOnly;
    // A pending file: the host path written to (removed unless kept), and for a
    // replacement the host file it is to take the place of.
    std::string pendingPath;
    std::string replaces;
};

std::vector<OpenHandle> &handleTable() {
    static std::vector<OpenHandle> handles;
    return handles;
}

DosHandle addHandle(int fd, Access access) {
    auto &handles = handleTable();
    for (std::size_t i = 0; i < handles.size(); ++i) {
        if (handles[i].fd < 0) {
            handles[i] = {fd, access, {}, {}};
            return DosHandle{FirstHandle + static_cast<int>(i)};
        }
    }
    handles.push_back({fd, access, {}, {}});
    return DosHandle{FirstHandle + static_cast<int>(handles.size() - 1)};
}

OpenHandle *handleOf(DosHandle handle) {
    auto &handles = handleTable();
    const int index = handle.value - FirstHandle;
    if (index < 0 || static_cast<std::size_t>(index) >= handles.size() ||
        handles[static_cast<std::size_t>(index)].fd < 0) {
        return nullptr;
    }
    return &handles[static_cast<std::size_t>(index)];
}

int descriptorOf(DosHandle handle) {
    const OpenHandle *open = handleOf(handle);
    return open ? open->fd : -1;
}

bool isReadOnly(const std::string &hostPath) {
    const auto facts = factsOfPath(hostPath);
    return facts && (facts->attribute & Attribute::ReadOnly) != 0;
}

Result<DosHandle> acceptRegular(int fd, int flags);

// Opens a host path that must be a regular file. O_NONBLOCK keeps a FIFO that slipped
// in between the check and the open from blocking; the fstat then refuses it. A read of
// a regular file ignores O_NONBLOCK, so a handle for reading keeps it (one call less a
// file; readFile clears it should a filesystem ever answer EAGAIN); a handle for
// writing has it cleared.
Result<DosHandle> openRegular(const std::string &hostPath, int flags, mode_t mode) {
    const int fd = open(hostPath.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0) {
        return dosErrorFromErrno(errno == EISDIR ? EACCES : errno);
    }
    return acceptRegular(fd, flags);
}

// The handle for a descriptor just opened with O_NONBLOCK, if it is a regular file.
Result<DosHandle> acceptRegular(int fd, int flags) {
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return DosError::AccessDenied;
    }
    if ((flags & O_ACCMODE) == O_RDONLY) {
        return addHandle(fd, Access::ReadOnly);
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return addHandle(fd, Access::Writable);
}

// The directory whose files are being read, held open so that each file of it is
// opened by its name alone rather than by its whole host path (the content search opens
// every file it tests): the handle the directory's snapshot was read from where the
// snapshot cache still holds it, else opened here. It belongs to one snapshot of the
// directory: a directory read again (changed, or replaced by another of the same path)
// is opened again. It is let go whenever a current directory changes, so it never
// outlives the directory a walk is in, nor the run.
struct ReadingDirectory {
    SnapshotPointer snapshot;
    HandlePointer handle;

    void release() {
        handle.reset();
        snapshot.reset();
    }
    // The descriptor for the target's directory; -1 when it cannot be had.
    int descriptorFor(const ReadTarget &target) {
        if (handle && snapshot == target.directory) {
            return handle->fd();
        }
        release();
        handle = heldHandle(*target.directory);
        if (!handle) {
            auto opened = openDirectoryHandle(target.hostPath.substr(0, target.nameOffset));
            if (!opened) {
                return -1;
            }
            handle = std::move(*opened);
            holdHandle(target.directory, handle);
        }
        snapshot = target.directory;
        return handle->fd();
    }
};

ReadingDirectory &readingDirectory() {
    static ReadingDirectory held;
    return held;
}

// openRegular for reading a resolved target: by its name in its held directory where
// the resolution gave one, else by its host path.
Result<DosHandle> openForReading(const ReadTarget &target) {
    if (!target.directory) {
        return openRegular(target.hostPath, O_RDONLY, 0);
    }
    const int dirFd = readingDirectory().descriptorFor(target);
    if (dirFd < 0) {
        return openRegular(target.hostPath, O_RDONLY, 0);
    }
    // The name is the tail of the host path, so it ends where the path's text does.
    const std::string_view name = std::string_view(target.hostPath).substr(target.nameOffset);
    const int fd = openat(dirFd, name.data(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return dosErrorFromErrno(errno == EISDIR ? EACCES : errno);
    }
    return acceptRegular(fd, O_RDONLY);
}

// An existing entry that a handle may be opened on: a regular file (or a link to one).
Status checkRegular(const std::string &hostPath) {
    struct stat info {};
    if (stat(hostPath.c_str(), &info) != 0) {
        return dosErrorFromErrno(errno);
    }
    return S_ISREG(info.st_mode) ? Status::success() : Status(DosError::AccessDenied);
}

// The entry an open names. Reading changes nothing: a directory found current a moment
// ago serves. An open for writing checks every directory on the way now.
Result<ReadTarget> openTarget(std::string_view dosPath, OpenMode mode) {
    if (mode == OpenMode::Read) {
        return resolveForReading(dosPath);
    }
    auto full = resolvePath(dosPath, LastComponent::MustExist);
    if (!full) {
        return full.error();
    }
    return ReadTarget{std::move(full->hostPath), full->namesDirectory, full->kind, nullptr, 0};
}

mode_t modeFor(std::uint8_t attribute) {
    return (attribute & Attribute::ReadOnly) != 0 ? 0444 : 0666;
}

bool isDiskFull(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

// A failed create, write, close or rename: a quota or size limit reached is a full disk too.
DosError writeErrorOf(int error) {
    return isDiskFull(error) ? DosError::DiskFull : dosErrorFromErrno(error);
}

// ---- Pending files ----

// The signals that end Korvex wait while a pending file is open (see Files.hpp).
class EndSignalHold {
public:
    void take() {
        if (count_++ > 0) {
            return;
        }
        sigset_t ending;
        sigemptyset(&ending);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            sigaddset(&ending, signal);
        }
        pthread_sigmask(SIG_BLOCK, &ending, &saved_);
    }
    void give() {
        if (count_ == 0 || --count_ > 0) {
            return;
        }
        // A signal that came meanwhile is delivered here.
        pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
    }

private:
    int count_ = 0;
    sigset_t saved_{};
};

EndSignalHold &endSignalHold() {
    static EndSignalHold hold;
    return hold;
}

std::string directoryOf(const std::string &hostPath) {
    const std::size_t slash = hostPath.rfind('/');
    return slash == 0 ? "/" : hostPath.substr(0, slash);
}

enum class Settle { Keep, Drop };

// Closes a pending handle's descriptor, removing what it wrote unless kept; the status
// of the close, and then of the rename over the replaced file.
Status settlePending(DosHandle handle, Settle settle) {
    OpenHandle *open = handleOf(handle);
    if (open == nullptr) {
        return DosError::InvalidHandle;
    }
    assert(!open->pendingPath.empty() && "only a pending file is kept or dropped");
    const bool keep = settle == Settle::Keep;
    const OpenHandle closing = *open;
    *open = OpenHandle{};
    forgetHostFacts();
    Status status;
    // The new content reaches the disk before it takes the old file's name, so that a
    // crash just after the rename cannot leave the target empty.
    const bool replacing = keep && !closing.replaces.empty();
    if (replacing && fsync(closing.fd) != 0) {
        status = writeErrorOf(errno);
    }
    if (close(closing.fd) != 0 && errno != EINTR && status) {
        status = writeErrorOf(errno);
    }
    if (replacing && status && rename(closing.pendingPath.c_str(), closing.replaces.c_str()) != 0) {
        status = writeErrorOf(errno);
    }
    if (!keep || !status) {
        unlink(closing.pendingPath.c_str());
    }
    invalidateSnapshot(directoryOf(closing.pendingPath));
    endSignalHold().give();
    return status;
}

// At the end of the process nothing pending is kept.
void dropPendingFiles() {
    for (OpenHandle &open : handleTable()) {
        if (open.fd >= 0 && !open.pendingPath.empty()) {
            close(open.fd);
            unlink(open.pendingPath.c_str());
            open = OpenHandle{};
        }
    }
}

DosHandle registerPending(DosHandle handle, std::string pendingPath, std::string replaces) {
    static const bool registered = (addExitHandler(dropPendingFiles), true);
    (void)registered;
    OpenHandle *open = handleOf(handle);
    open->pendingPath = std::move(pendingPath);
    open->replaces = std::move(replaces);
    return handle;
}

// The temporary beside an existing regular file, with its permissions (and, where
// allowed, its owner), so that the file that takes its place differs only in content.
Result<DosHandle> createReplacement(const std::string &targetHostPath) {
    std::array<char, PATH_MAX> real{};
    if (realpath(targetHostPath.c_str(), real.data()) == nullptr) {
        return dosErrorFromErrno(errno);
    }
    const std::string replaced(real.data());
    struct stat old {};
    if (stat(replaced.c_str(), &old) != 0) {
        return dosErrorFromErrno(errno);
    }
    std::string temporary = joinHostPath(directoryOf(replaced), ".korvex-copy-XXXXXX");
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return writeErrorOf(errno);
    }
    // A file that cannot be given the old owner gets no set-id bits either.
    const bool owned = fchown(fd, old.st_uid, old.st_gid) == 0;
    (void)fchmod(fd, old.st_mode & (owned ? 07777 : 0777));
    invalidateSnapshot(directoryOf(replaced));
    return registerPending(addHandle(fd, Access::Writable), temporary, replaced);
}

// A target that is not there takes the host name given for it, in the directory its
// path names; an existing one keeps its own.
void nameMissingTarget(ResolvedPath &resolved, std::string_view newHostName) {
    if (resolved.exists || newHostName.empty()) {
        return;
    }
    resolved.hostName = std::string(newHostName);
    resolved.hostPath = joinHostPath(resolved.parent.hostPath, newHostName);
}

Result<DosHandle> createPendingTarget(const ResolvedPath &resolved) {
    if (resolved.exists) {
        if (const Status status = checkRegular(resolved.hostPath); !status) {
            return status.error();
        }
        if (isReadOnly(resolved.hostPath)) {
            return DosError::AccessDenied;
        }
        return createReplacement(resolved.hostPath);
    }
    releaseReservedName(resolved.parent.hostPath, resolved.hostName);
    auto handle = openRegular(resolved.hostPath, O_RDWR | O_CREAT | O_EXCL, 0666);
    invalidateSnapshot(resolved.parent.hostPath);
    if (!handle) {
        return handle.error();
    }
    return registerPending(*handle, resolved.hostPath, {});
}

} // namespace

Result<DosHandle> createPendingFile(std::string_view dosPath, PendingTarget target,
                                    std::string_view newHostName) {
    auto resolved = resolvePath(dosPath, LastComponent::MayBeMissing);
    if (!resolved) {
        return resolved.error();
    }
    if (resolved->namesDirectory) {
        return DosError::AccessDenied;
    }
    if (resolved->exists && target == PendingTarget::New) {
        return DosError::FileExists;
    }
    nameMissingTarget(*resolved, newHostName);
    // Held from before the file exists, so that no signal finds it unregistered.
    endSignalHold().take();
    auto handle = createPendingTarget(*resolved);
    if (!handle) {
        endSignalHold().give();
    }
    return handle;
}

Status keepPendingFile(DosHandle handle) {
    return settlePending(handle, Settle::Keep);
}

void dropPendingFile(DosHandle handle) {
    (void)settlePending(handle, Settle::Drop);
}

Result<DosHandle> openFile(std::string_view dosPath, OpenMode mode) {
    auto resolved = openTarget(dosPath, mode);
    if (!resolved) {
        return resolved.error();
    }
    if (resolved->namesDirectory) {
        return DosError::AccessDenied;
    }
    // A name the directory reports as a regular file is opened at once: the open and
    // its fstat refuse anything else. Other kinds (a link, a device) are looked at
    // first, so that nothing but a regular file is ever opened.
    if (resolved->kind != EntryKind::Regular || mode == OpenMode::ReadWrite) {
        if (const Status status = checkRegular(resolved->hostPath); !status) {
            return status.error();
        }
    }
    switch (mode) {
    case OpenMode::Read:
        return openForReading(*resolved);
    case OpenMode::ReadWrite:
        if (isReadOnly(resolved->hostPath)) {
            return DosError::AccessDenied;
        }
        return openRegular(resolved->hostPath, O_RDWR, 0);
    }
    return DosError::InvalidFunction;
}

Result<DosHandle> openInstalledFile(std::string_view hostPath) {
    const std::string path(hostPath);
    if (const Status status = checkRegular(path); !status) {
        return status.error();
    }
    return openRegular(path, O_RDONLY, 0);
}

Result<DosHandle> createFile(std::string_view dosPath, std::uint8_t attribute) {
    auto resolved = resolvePath(dosPath, LastComponent::MayBeMissing);
    if (!resolved) {
        return resolved.error();
    }
    if (resolved->namesDirectory) {
        return DosError::AccessDenied;
    }
    if (resolved->exists) {
        if (const Status status = checkRegular(resolved->hostPath); !status) {
            return status.error();
        }
        if (isReadOnly(resolved->hostPath)) {
            return DosError::AccessDenied;
        }
    }
    if (!resolved->exists) {
        releaseReservedName(resolved->parent.hostPath, resolved->hostName);
    }
    auto handle = openRegular(resolved->hostPath, O_RDWR | O_CREAT | O_TRUNC, modeFor(attribute));
    invalidateSnapshot(resolved->parent.hostPath);
    return handle;
}

Result<DosHandle> createNewFile(std::string_view dosPath, std::uint8_t attribute) {
    auto resolved = resolvePath(dosPath, LastComponent::MayBeMissing);
    if (!resolved) {
        return resolved.error();
    }
    if (resolved->exists) {
        return DosError::FileExists;
    }
    releaseReservedName(resolved->parent.hostPath, resolved->hostName);
    auto handle = openRegular(resolved->hostPath, O_RDWR | O_CREAT | O_EXCL, modeFor(attribute));
    invalidateSnapshot(resolved->parent.hostPath);
    return handle;
}

void releaseReadingDirectory() {
    readingDirectory().release();
}

Result<std::size_t> readFile(DosHandle handle, std::span<std::uint8_t> buffer) {
    const int fd = descriptorOf(handle);
    if (fd < 0) {
        return DosError::InvalidHandle;
    }
    for (;;) {
        const ssize_t count = read(fd, buffer.data(), buffer.size());
        if (count >= 0) {
            return static_cast<std::size_t>(count);
        }
        if (errno == EAGAIN) {
            // A handle for reading keeps O_NONBLOCK (openRegular); wait after all.
            const int flags = fcntl(fd, F_GETFL);
            if (flags >= 0 && (flags & O_NONBLOCK) != 0 &&
                fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0) {
                continue;
            }
        }
        if (errno != EINTR) {
            return dosErrorFromErrno(errno);
        }
    }
}

Status writeFile(DosHandle handle, std::span<const std::uint8_t> bytes) {
    const int fd = descriptorOf(handle);
    if (fd < 0) {
        return DosError::InvalidHandle;
    }
    forgetHostFacts();
    std::size_t written = 0;
    while (written < bytes.size()) {
        const std::span<const std::uint8_t> rest = bytes.subspan(written);
        const ssize_t count = write(fd, rest.data(), rest.size());
        if (count > 0) {
            written += static_cast<std::size_t>(count);
            continue;
        }
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count == 0 || isDiskFull(errno)) {
            return DosError::DiskFull;
        }
        return dosErrorFromErrno(errno);
    }
    return Status::success();
}

Result<std::uint64_t> seekFile(DosHandle handle, std::int64_t offset, SeekOrigin origin) {
    const int fd = descriptorOf(handle);
    if (fd < 0) {
        return DosError::InvalidHandle;
    }
    int whence = SEEK_SET;
    switch (origin) {
    case SeekOrigin::Start:
        whence = SEEK_SET;
        break;
    case SeekOrigin::Current:
        whence = SEEK_CUR;
        break;
    case SeekOrigin::End:
        whence = SEEK_END;
        break;
    }
    const off_t position = lseek(fd, static_cast<off_t>(offset), whence);
    if (position < 0) {
        return dosErrorFromErrno(errno);
    }
    return static_cast<std::uint64_t>(position);
}

Status closeFile(DosHandle handle) {
    OpenHandle *open = handleOf(handle);
    if (open == nullptr) {
        return DosError::InvalidHandle;
    }
    if (!open->pendingPath.empty()) {
        dropPendingFile(handle);
        return Status::success();
    }
    const OpenHandle closing = *open;
    *open = OpenHandle{};
    if (closing.access == Access::Writable) {
        forgetHostFacts();
    }
    const int fd = closing.fd;
    if (close(fd) != 0 && errno != EINTR) {
        return writeErrorOf(errno);
    }
    return Status::success();
}

Status deleteFile(std::string_view dosPath) {
    auto resolved = resolvePath(dosPath, LastComponent::MustExist);
    if (!resolved) {
        return resolved.error();
    }
    if (resolved->namesDirectory) {
        return DosError::AccessDenied;
    }
    struct stat info {};
    if (lstat(resolved->hostPath.c_str(), &info) != 0) {
        return dosErrorFromErrno(errno);
    }
    if (S_ISDIR(info.st_mode)) {
        return DosError::AccessDenied;
    }
    if (isReadOnly(resolved->hostPath)) {
        return DosError::AccessDenied;
    }
    if (unlink(resolved->hostPath.c_str()) != 0) {
        return dosErrorFromErrno(errno);
    }
    invalidateSnapshot(resolved->parent.hostPath);
    return Status::success();
}

Status renameFile(std::string_view fromDosPath, std::string_view toDosPath,
                  std::string_view newHostName) {
    if (driveOfPath(fromDosPath) != driveOfPath(toDosPath)) {
        return DosError::NotSameDevice;
    }
    auto from = resolvePath(fromDosPath, LastComponent::MustExist);
    if (!from) {
        return from.error();
    }
    if (from->namesDirectory) {
        return DosError::AccessDenied;
    }
    auto to = resolvePath(toDosPath, LastComponent::MayBeMissing);
    if (!to) {
        return to.error();
    }
    if (to->exists) {
        return DosError::FileExists;
    }
    nameMissingTarget(*to, newHostName);
    releaseReservedName(to->parent.hostPath, to->hostName);
    // RENAME_NOREPLACE makes "the target exists" part of the rename itself; where the
    // filesystem lacks it, a hard link fails the same way, and the old name then goes.
    if (renameat2(AT_FDCWD, from->hostPath.c_str(), AT_FDCWD, to->hostPath.c_str(),
                  RENAME_NOREPLACE) != 0) {
        const int error = errno;
        if (error != EINVAL && error != ENOSYS && error != ENOTSUP) {
            return dosErrorFromErrno(error);
        }
        if (link(from->hostPath.c_str(), to->hostPath.c_str()) != 0) {
            const int linkError = errno;
            return dosErrorFromErrno(linkError == EPERM || linkError == ENOTSUP ? EACCES
                                                                                : linkError);
        }
        if (unlink(from->hostPath.c_str()) != 0) {
            const int unlinkError = errno;
            unlink(to->hostPath.c_str());
            return dosErrorFromErrno(unlinkError);
        }
    }
    invalidateSnapshot(from->parent.hostPath);
    invalidateSnapshot(to->parent.hostPath);
    return Status::success();
}

Result<std::uint8_t> fileAttribute(std::string_view dosPath) {
    auto resolved = resolvePath(dosPath, LastComponent::MustExist);
    if (!resolved) {
        return resolved.error();
    }
    const auto facts = factsOfPath(resolved->hostPath);
    if (!facts) {
        return DosError::FileNotFound;
    }
    return facts->attribute;
}

bool sameHostFile(std::string_view firstDosPath, std::string_view secondDosPath) {
    auto first = resolvePath(firstDosPath, LastComponent::MustExist);
    auto second = resolvePath(secondDosPath, LastComponent::MustExist);
    if (!first || !second) {
        return false;
    }
    struct stat a {};
    struct stat b {};
    return stat(first->hostPath.c_str(), &a) == 0 && stat(second->hostPath.c_str(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace platform
