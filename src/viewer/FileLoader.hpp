// FileLoader: opens a file and reads its first block. In view mode (viewFile, see
// Viewer.hpp) it runs the viewer over the file and closes it afterwards. In load mode
// it serves the settings file and the list files: the caller gets the file open, its
// first block (at most 16,384 bytes) read and cleaned as the viewer cleans its blocks
// (byte 138 to line feed, the text ended before its run of end marks or closed with
// one), and owns both afterwards: it closes the handle; the buffer goes with the
// LoadedFile. An open that fails only reports its code; an empty file is closed again
// at once and reported as empty.
#pragma once

#include "platform/DosTypes.hpp"
#include "platform/Files.hpp"
#include "platform/Memory.hpp"
#include "platform/Result.hpp"
#include "viewer/ViewBuffer.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace viewer {

inline constexpr std::size_t LoadBufferSize = 16384;

struct LoadedFile {
    platform::DosHandle handle; // open unless empty; the caller closes it
    platform::MemoryBlock buffer;
    std::size_t textLength = 0; // bytes of text in the buffer, before its end mark
    bool empty = true;          // the file held no byte (already closed)

    std::span<const std::uint8_t> text() const { return buffer.bytes().first(textLength); }
};

// OpenMode::ReadWrite for the settings file, Read for a list file.
platform::Result<LoadedFile> loadFile(std::string_view dosPath, platform::OpenMode mode);

// The platform file behind a ViewBuffer.
class DosFileSource final : public BlockSource {
public:
    explicit DosFileSource(platform::DosHandle handle) : handle_(handle) {}
    platform::Result<std::size_t> read(std::span<std::uint8_t> buffer) override;
    platform::Status seekTo(std::uint64_t offset) override;

private:
    platform::DosHandle handle_;
};

} // namespace viewer
