// Block reads and their clean-up. Blocks are read by absolute position, so the next,
// the previous and any remembered block are read the same way.
#include "viewer/ViewBuffer.hpp"

#include "console/Utf8.hpp"

#include <cassert>
#include <cstring>

namespace viewer {

namespace {

constexpr std::uint8_t HighLineFeed = 138;
constexpr std::size_t LongestSequence = 4;

// Whether the byte 138 at `at` belongs to a well-formed UTF-8 sequence that lies wholly
// within the block: its lead stands before the continuation bytes that end at `at`, at
// most three bytes back.
bool insideUtf8Sequence(std::span<const std::uint8_t> block, std::size_t at) {
    for (std::size_t back = 1; back < LongestSequence && back <= at; ++back) {
        if (console::isUtf8Continuation(block[at - back]))
            continue;
        const auto sequence = console::decodeUtf8Sequence(block.subspan(at - back));
        return sequence && sequence->length > back;
    }
    return false;
}

// Byte 138 becomes a line feed, unless it belongs to a UTF-8 character (Ê, ъ, 上 and
// many more hold it); a sequence cut by the block edge is not one, so its 138 becomes a
// line feed as well. The block is searched for 138 in bulk rather than tested byte by
// byte; only where one is found are the bytes before it looked at.
void replaceHighLineFeeds(std::span<std::uint8_t> block) {
    std::size_t from = 0;
    while (from < block.size()) {
        const void *hit = std::memchr(&block[from], HighLineFeed, block.size() - from);
        if (hit == nullptr)
            return;
        const auto at =
            static_cast<std::size_t>(static_cast<const std::uint8_t *>(hit) - block.data());
        if (!insideUtf8Sequence(block, at))
            block[at] = LineFeed;
        from = at + 1;
    }
}

} // namespace

ViewBuffer::ViewBuffer(BlockSource &source, std::span<std::uint8_t> storage, std::size_t blockSize,
                       std::uint64_t fileSize)
    : source_(source), storage_(storage), blockSize_(blockSize),
      blockCount_(static_cast<std::uint32_t>((fileSize + blockSize - 1) / blockSize)) {
    assert(storage.size() >= blockSize + SpareBytes);
}

bool ViewBuffer::readNextBlock() {
    if (blockNumber_ >= blockCount_)
        return false;
    return readBlock(blockNumber_ + 1);
}

bool ViewBuffer::readPreviousBlock() {
    if (blockNumber_ <= 1)
        return false;
    return readBlock(blockNumber_ - 1);
}

void ViewBuffer::rewindBuffer() {
    if (blockNumber_ != 1 && blockCount_ > 0)
        (void)readBlock(1);
}

bool ViewBuffer::loadBlock(std::uint32_t n) {
    if (n == blockNumber_)
        return true;
    if (n < 1 || n > blockCount_)
        return false;
    return readBlock(n);
}

bool ViewBuffer::readBlock(std::uint32_t n) {
    const std::uint64_t offset = static_cast<std::uint64_t>(n - 1) * blockSize_;
    if (!source_.seekTo(offset))
        return false;
    std::size_t count = 0;
    while (count < blockSize_) {
        auto got = source_.read(storage_.subspan(count, blockSize_ - count));
        if (!got)
            return false;
        if (*got == 0)
            break;
        count += *got;
    }
    blockNumber_ = n;
    dataEnd_ = textEnd_ = scanLimit_ = count;
    replaceHighLineFeeds(storage_.first(count));
    if (n == blockCount_)
        closeLastBlock(count);
    return true;
}

void ViewBuffer::closeLastBlock(std::size_t count) {
    std::size_t mark = count;
    while (mark > 0 && storage_[mark - 1] != EndMark)
        --mark;
    if (mark > 0) {
        // The text ends before the run of end marks that holds the last one.
        std::size_t runStart = mark - 1;
        while (runStart > 0 && storage_[runStart - 1] == EndMark)
            --runStart;
        dataEnd_ = textEnd_ = runStart;
        scanLimit_ = count;
        return;
    }
    // No end mark: the text keeps its last byte; a line feed (unless the text already
    // ends with one) and the mark go into the spare bytes behind it.
    std::size_t end = count;
    if (end == 0 || storage_[end - 1] != LineFeed)
        storage_[end++] = LineFeed;
    textEnd_ = end;
    storage_[end++] = EndMark;
    dataEnd_ = scanLimit_ = end;
}

} // namespace viewer
