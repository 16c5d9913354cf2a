// Opening a file for the viewer or for a caller that loads it whole.
#include "viewer/FileLoader.hpp"

#include <limits>

namespace viewer {

platform::Result<std::size_t> DosFileSource::read(std::span<std::uint8_t> buffer) {
    return platform::readFile(handle_, buffer);
}

// The platform seek takes a signed offset, so a value above the int64 maximum is refused before
// the cast could turn it negative.
platform::Status DosFileSource::seekTo(std::uint64_t offset) {
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return platform::DosError::InvalidFunction;
    auto moved =
        platform::seekFile(handle_, static_cast<std::int64_t>(offset), platform::SeekOrigin::Start);
    if (!moved)
        return moved.error();
    return platform::Status::success();
}

platform::Result<LoadedFile> loadFile(std::string_view dosPath, platform::OpenMode mode) {
    auto opened = platform::openFile(dosPath, mode);
    if (!opened)
        return opened.error();
    const platform::DosHandle handle = *opened;
    auto size = platform::seekFile(handle, 0, platform::SeekOrigin::End);
    // Adding 15 before dividing by 16 rounds up, so a partly used last paragraph is still
    // allocated.
    auto memory = platform::allocateParagraphs((LoadBufferSize + SpareBytes + 15) / 16);
    // The file is already open here, so either failure has to close it; when both fail, the size
    // error is the one reported.
    if (!size || !memory) {
        (void)platform::closeFile(handle);
        return size ? memory.error() : size.error();
    }
    LoadedFile loaded;
    loaded.buffer = std::move(*memory);
    if (*size == 0) {
        (void)platform::closeFile(handle);
        loaded.buffer = platform::MemoryBlock();
        return loaded;
    }
    DosFileSource source(handle);
    ViewBuffer view(source, loaded.buffer.bytes(), LoadBufferSize, *size);
    // A failed first read is reported as AccessDenied, whatever its cause.
    if (!view.readNextBlock()) {
        (void)platform::closeFile(handle);
        return platform::DosError::AccessDenied;
    }
    // The handle stays open past this return, while source and view, which only worked on it, end
    // here.
    loaded.handle = handle;
    loaded.textLength = view.textEnd();
    loaded.empty = false;
    return loaded;
}

} // namespace viewer
