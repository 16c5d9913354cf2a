// The content search as the walk's selection test calls it: whether a file of the
// current directory holds a search string. searchFile opens the file, reads it in
// consecutive 2,048-byte blocks (several at a time) and runs the block matcher of
// PatternMatcher.hpp over each; it shows "." on the progress display first and watches
// for Escape between reads. The walk opens only files that passed every cheaper test.
#pragma once

#include "menu/Criteria.hpp"
#include "search/PatternMatcher.hpp"
#include "viewer/ViewBuffer.hpp"

#include <cstddef>
#include <span>
#include <string_view>

namespace search {

enum class SearchHit { Hit, NoHit };

// The buffer a file is searched in, whoever reads it: 32 blocks, so that a file is
// read in few calls.
constexpr std::size_t SearchBufferSize = 32 * ScanBlockSize;

// One file's reads as the block matcher asks for them, for every reader of a file:
// `stopped` is asked before each read; `readOnce` gives as many bytes as one read does
// (0 at the end or after a read error, which ends the file like an empty last block).
// Fewer bytes than asked for make the last block: the file is not asked again only to
// answer that it has ended.
template <class Stopped, class ReadOnce>
StreamOutcome searchReads(const PreparedPattern &pattern, std::span<std::uint8_t> buffer,
                          Stopped &&stopped, ReadOnce &&readOnce) {
    bool lastRead = false;
    return searchStream(pattern, buffer, [&](std::span<std::uint8_t> into) {
        if (stopped())
            return ReadAnswer{0, true};
        if (lastRead)
            return ReadAnswer{0, false};
        const std::size_t count = readOnce(into);
        lastRead = count < into.size();
        return ReadAnswer{count, false};
    });
}

// Shows "." on the progress display, then scans the file block by block. May set
// StopRequested (Escape between blocks: the key is taken and the screen cleared); a
// file that cannot be opened, or whose buffer cannot be had, holds nothing.
SearchHit searchFile(std::string_view fileName, const menu::SearchPattern &pattern);

// The pieces of searchFile that a search done elsewhere shows in the same way: the
// "." on the progress display; whether Escape is the waiting key (it is then taken);
// and what Escape inside a file does (the screen cleared, StopRequested set).
void showSearchMark();
bool escapeTaken();
void stopOnEscape();

// The two-string rule over TheCriteria: string #1 found selects the file unless both
// strings are required (HasSecondString and BothStrings), when string #2 must be found
// as well; string #1 not found selects it when string #2 is given, BothStrings is off
// and string #2 is found.
SearchHit holdsSearchStrings(std::string_view fileName);

// The viewer's line test (viewer::Hooks.lineHolds): whether the line that starts at
// `lineStart` of the viewer's buffer holds the pattern.
bool lineHoldsPattern(const menu::SearchPattern &pattern, viewer::ViewBuffer &buffer,
                      std::size_t lineStart);

} // namespace search
