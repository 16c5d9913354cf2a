// Memory blocks from the host heap. Allocation never throws: a failure is code 8.
#include "platform/Memory.hpp"

#include <limits>
#include <new>

namespace platform {

namespace {
constexpr std::size_t ParagraphBytes = 16;
}

Result<MemoryBlock> allocateParagraphs(std::size_t paragraphs) {
    if (paragraphs > std::numeric_limits<std::size_t>::max() / ParagraphBytes) {
        return DosError::NotEnoughMemory;
    }
    const std::size_t size = paragraphs * ParagraphBytes;
    MemoryBlock block;
    block.data_.reset(new (std::nothrow) std::uint8_t[size == 0 ? 1 : size]());
    if (!block.data_) {
        return DosError::NotEnoughMemory;
    }
    block.size_ = size;
    return block;
}

Status shrinkProgramBlock(std::size_t) {
    return Status::success();
}

} // namespace platform
