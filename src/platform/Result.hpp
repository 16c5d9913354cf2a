// Expected failures as values. Every platform call answers either its value or the
// DOS error code that a caller would have seen; callers branch on the code (2 file not
// found, 5 access denied, ...) exactly as they would on DOS. Nothing here throws.
#pragma once

#include <cassert>
#include <cstdint>
#include <utility>
#include <variant>

namespace platform {

// DOS error codes. Values outside the named ones are host failures without a DOS
// meaning ("a code of its own"); callers show them as an unknown error.
enum class DosError : std::uint16_t {
    InvalidFunction = 1,
    FileNotFound = 2,
    PathNotFound = 3,
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    InvalidHandle = 6,
    NotEnoughMemory = 8,
    InvalidEnvironment = 10,
    InvalidFormat = 11,
    InvalidDrive = 15,
    CurrentDirectory = 16,
    NotSameDevice = 17,
    NoMoreFiles = 18,
    DiskFull = 39,
    FileExists = 80,
    // Host errno values without a DOS equivalent are mapped to UnknownBase + errno.
    UnknownBase = 0x1000,
};

constexpr std::uint16_t codeOf(DosError e) {
    return static_cast<std::uint16_t>(e);
}

template <class T> class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(DosError error) : state_(error) {}

    bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }
    DosError error() const {
        assert(!ok());
        return std::get<DosError>(state_);
    }
    T &value() {
        assert(ok());
        return std::get<T>(state_);
    }
    const T &value() const {
        assert(ok());
        return std::get<T>(state_);
    }
    T &operator*() { return value(); }
    const T &operator*() const { return value(); }
    T *operator->() { return &value(); }
    const T *operator->() const { return &value(); }

private:
    std::variant<T, DosError> state_;
};

// A call that answers only success or a code.
class [[nodiscard]] Status {
public:
    Status() = default;
    Status(DosError error) : error_(static_cast<std::uint16_t>(error)) {}
    static Status success() { return Status(); }

    bool ok() const { return error_ == 0; }
    explicit operator bool() const { return ok(); }
    DosError error() const {
        assert(!ok());
        return static_cast<DosError>(error_);
    }

private:
    std::uint16_t error_ = 0;
};

// errno of a failed host call to its DOS code. `lastComponentMissing` tells ENOENT on
// the last path component (2) from ENOENT on a directory on the way (3).
enum class MissingPart { LastComponent, DirectoryOnTheWay };
DosError dosErrorFromErrno(int hostErrno, MissingPart missing = MissingPart::LastComponent);

} // namespace platform
