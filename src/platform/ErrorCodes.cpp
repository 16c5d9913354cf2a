// Host errno to the DOS codes callers branch on.
#include "platform/Result.hpp"

#include <cerrno>

namespace platform {

// Maps a host errno to a DOS error in one stateless switch; `missing` matters only for ENOENT,
// where it tells an absent file from an absent directory on the way.
DosError dosErrorFromErrno(int hostErrno, MissingPart missing) {
    switch (hostErrno) {
    case ENOENT:
        return missing == MissingPart::LastComponent ? DosError::FileNotFound
                                                     : DosError::PathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
        return DosError::PathNotFound;
    case EMFILE:
    case ENFILE:
        return DosError::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    // Gives the 5 that removeDirectory documents for a directory still holding entries.
    case ENOTEMPTY:
        return DosError::AccessDenied;
    case ENOMEM:
        return DosError::NotEnoughMemory;
    case EXDEV:
        return DosError::NotSameDevice;
    case EEXIST:
        return DosError::FileExists;
    case ENOSPC:
        return DosError::DiskFull;
    default:
        // An unlisted errno keeps its number as an offset from UnknownBase; EDQUOT and EFBIG land
        // here too unless the caller, as writeErrorOf does, catches them first.
        return static_cast<DosError>(codeOf(DosError::UnknownBase) + hostErrno);
    }
}

} // namespace platform
