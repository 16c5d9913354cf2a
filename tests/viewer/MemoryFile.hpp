// A file held in memory behind the viewer's block buffer, for tests of what reads
// through that buffer (the viewer's line scans, the matcher's line mode). The file's
// bytes, the buffer's storage and the buffer live and die together; block 1 is read
// on construction, as FileLoader leaves a freshly opened file.
#pragma once

#include "viewer/ViewBuffer.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace viewer::testing {

class MemorySource final : public BlockSource {
public:
    explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)) {}
    platform::Result<std::size_t> read(std::span<std::uint8_t> buffer) override {
        const std::size_t n = std::min(buffer.size(), bytes_.size() - position_);
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(position_), n, buffer.begin());
        position_ += n;
        return n;
    }
    platform::Status seekTo(std::uint64_t offset) override {
        position_ = std::min<std::size_t>(offset, bytes_.size());
        return platform::Status::success();
    }
    std::size_t size() const { return bytes_.size(); }

private:
    std::string bytes_;
    std::size_t position_ = 0;
};

struct MemoryFile {
    MemoryFile(std::string bytes, std::size_t blockSize)
        : source(std::move(bytes)), storage(blockSize + SpareBytes),
          buffer(source, storage, blockSize, source.size()) {
        buffer.readNextBlock();
    }
    // The text of the block in the buffer, up to its end.
    std::string text() const {
        const auto b = buffer.bytes();
        return std::string(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(buffer.textEnd()));
    }
    MemorySource source;
    std::vector<std::uint8_t> storage;
    ViewBuffer buffer;
};

} // namespace viewer::testing
