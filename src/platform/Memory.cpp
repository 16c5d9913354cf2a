// Memory blocks from the host heap. Allocation never throws: a failure is code 8.
#include "platform/Memory.hpp"

#include <limits>
#include <new>

namespace platform {

namespace {
constexpr std::size_t ParagraphBytes = 16;
}

Result<MemoryBlock> allocateParagraphs(std::size_t paragraphs, BlockFill fill) {
    // Dividing the limit keeps the check itself from wrapping: with a 64-bit size_t, 2^60
    // paragraphs would multiply to a size of 0.
    if (paragraphs > std::numeric_limits<std::size_t>::max() / ParagraphBytes) {
        return DosError::NotEnoughMemory;
    }
    const std::size_t size = paragraphs * ParagraphBytes;
    MemoryBlock block;
    // Zero paragraphs still allocate one byte, while the block records size 0.
    const std::size_t count = size == 0 ? 1 : size;
    switch (fill) {
    case BlockFill::Zeroes:
        // The trailing () zeroes the bytes; without it, as under Unset, they are indeterminate
        // until written.
        block.data_.reset(new (std::nothrow) std::uint8_t[count]());
        break;
    case BlockFill::Unset:
        block.data_.reset(new (std::nothrow) std::uint8_t[count]);
        break;
    }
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
