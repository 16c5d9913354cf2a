// A write cut short as on a full disk, for tests of what a failed write leaves: the
// process's file-size limit is lowered for the one write (SIGXFSZ ignored, so that the
// write fails with EFBIG instead of ending the test) and put back after it.
#pragma once

#include "platform/Files.hpp"

#include <csignal>
#include <span>
#include <sys/resource.h>

namespace platform::testing {

inline Status writeUnderFileSizeLimit(DosHandle handle, std::span<const std::uint8_t> bytes,
                                      rlim_t limit) {
    rlimit saved{};
    if (getrlimit(RLIMIT_FSIZE, &saved) != 0)
        return DosError::InvalidHandle;
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = limit;
    Status written = DosError::InvalidHandle;
    if (setrlimit(RLIMIT_FSIZE, &small) == 0)
        written = writeFile(handle, bytes);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    return written;
}

} // namespace platform::testing
