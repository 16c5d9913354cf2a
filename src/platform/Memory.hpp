// Memory blocks taken for one scope (a directory level, a content search, a viewed
// file, a copy, a list file) and given back when the scope ends. A MemoryBlock owns
// its bytes; allocation fails with 8 rather than throwing.
#pragma once

#include "platform/Result.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace platform {

// Whether a block's bytes start as zeroes. Unset suits a block that is always filled
// before it is read (a read buffer), where clearing it would only cost time.
enum class BlockFill { Zeroes, Unset };

class MemoryBlock {
public:
    MemoryBlock() = default;
    std::span<std::uint8_t> bytes() { return {data_.get(), size_}; }
    std::span<const std::uint8_t> bytes() const { return {data_.get(), size_}; }
    std::size_t size() const { return size_; }

private:
    friend Result<MemoryBlock> allocateParagraphs(std::size_t, BlockFill);
    std::unique_ptr<std::uint8_t[]> data_;
    std::size_t size_ = 0;
};

// n 16-byte paragraphs, zero-filled unless asked otherwise.
Result<MemoryBlock> allocateParagraphs(std::size_t paragraphs, BlockFill fill = BlockFill::Zeroes);
// The start-up shrink of the program's block: always supported on this host.
Status shrinkProgramBlock(std::size_t paragraphs);

} // namespace platform
