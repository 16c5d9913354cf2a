// The viewer's one-block buffer over an open file. It holds one block of the file
// (blockSize bytes, 8,192 or 32,768, plus 2 spare bytes for the end mark of the last
// block) and moves to the next, previous or first block on request. Every block is
// cleaned as it is read: byte 138 (a line feed with its high bit set) becomes 10, unless
// it belongs to a well-formed UTF-8 sequence lying wholly within the block (that
// character is then shown whole and ends no line); and the last block is closed: it
// ends before its final run of 26s, or, when it has no 26, a 26 is added behind the
// text (a line feed first when the text does not end with one), so its last byte is
// still shown.
//
// The buffer reads through a BlockSource, which the caller owns and keeps open for the
// buffer's life (FileLoader gives it the platform file; tests give it bytes). The
// storage span is the caller's too: blockSize + 2 bytes. Every scan of the viewer may
// leave a different block in the buffer; callers that need a block again load it.
#pragma once

#include "platform/Result.hpp"

#include <cstddef>
#include <cstdint>
#include <span>

namespace viewer {

class BlockSource {
public:
    virtual ~BlockSource() = default;
    // Reads up to buffer.size() bytes from the current position.
    virtual platform::Result<std::size_t> read(std::span<std::uint8_t> buffer) = 0;
    // Moves to an absolute offset from the start.
    virtual platform::Status seekTo(std::uint64_t offset) = 0;
};

inline constexpr std::size_t SpareBytes = 2;
inline constexpr std::uint8_t EndMark = 26;
inline constexpr std::uint8_t LineFeed = 10;

class ViewBuffer {
public:
    ViewBuffer(BlockSource &source, std::span<std::uint8_t> storage, std::size_t blockSize,
               std::uint64_t fileSize);

    // Each answers false when nothing was read (already at that end, or a read error:
    // the buffer then keeps the block it had).
    bool readNextBlock();
    bool readPreviousBlock();
    void rewindBuffer();
    // Brings block n (1-based) into the buffer, unless it is there already.
    bool loadBlock(std::uint32_t n);

    std::uint32_t blockNumber() const { return blockNumber_; }
    std::uint32_t blockCount() const { return blockCount_; }
    std::size_t blockSize() const { return blockSize_; }
    bool isLastBlock() const { return blockNumber_ >= blockCount_; }

    // The bytes in the buffer up to the end of what a scan may read (with the end
    // mark of the last block).
    std::span<const std::uint8_t> bytes() const { return storage_.first(scanLimit_); }
    std::size_t scanLimit() const { return scanLimit_; }
    // Just past the last byte of text: the end of the block's data, and in the last
    // block the end of the text (before its end mark).
    std::size_t dataEnd() const { return dataEnd_; }
    std::size_t textEnd() const { return textEnd_; }

private:
    bool readBlock(std::uint32_t n);
    void closeLastBlock(std::size_t count);

    BlockSource &source_;
    std::span<std::uint8_t> storage_;
    std::size_t blockSize_;
    std::uint32_t blockCount_;
    std::uint32_t blockNumber_ = 0;
    std::size_t dataEnd_ = 0;
    std::size_t textEnd_ = 0;
    std::size_t scanLimit_ = 0;
};

} // namespace viewer
