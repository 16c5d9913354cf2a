// searchFile: one file, one buffer, one scan; the buffer holds 32 blocks of 2,048
// bytes so that a file is read in few calls, while every matcher rule keeps its
// 2,048-byte meaning (PatternMatcher.hpp).
#include "search/ContentSearch.hpp"

#include "console/Colours.hpp"
#include "console/KeyCode.hpp"
#include "console/Keyboard.hpp"
#include "console/ProgramFlags.hpp"
#include "console/Screen.hpp"
#include "platform/Files.hpp"
#include "platform/Memory.hpp"
#include "search/PatternMatcher.hpp"

namespace search {

void showSearchMark() {
    // The dot is written in the catalog's normal colour, and the caller's attribute is put back
    // afterwards; lineBreak stays false.
    const std::uint8_t saved = console::Screen::attribute;
    console::Screen::attribute = console::CatalogColours.normal;
    console::Screen::lineBreak = false;
    console::Screen::writeMessage(".");
    console::Screen::attribute = saved;
}

// Peeks first, so that a waiting key other than Escape stays in the queue for whoever reads the
// keyboard next.
bool escapeTaken() {
    const auto key = console::Keyboard::peek();
    if (!key || key->character != console::Char::Escape)
        return false;
    (void)console::Keyboard::read();
    return true;
}

void stopOnEscape() {
    console::Screen::clear(console::ClearForm::Catalog);
    console::StopRequested = true;
}

SearchHit searchFile(std::string_view fileName, const menu::SearchPattern &pattern) {
    showSearchMark();
    const PreparedPattern prepared = preparePattern(pattern);
    auto opened = platform::openFile(fileName, platform::OpenMode::Read);
    if (!opened)
        return SearchHit::NoHit;
    const platform::DosHandle handle = *opened;
    // Every byte the matcher looks at has been read into the buffer first.
    auto memory = platform::allocateParagraphs(SearchBufferSize / 16, platform::BlockFill::Unset);
    // The file is already open here, so this early return has to close it too. The block asked for
    // is 65,536 bytes, or 4,096 paragraphs of 16.
    if (!memory) {
        (void)platform::closeFile(handle);
        return SearchHit::NoHit;
    }
    const StreamOutcome outcome = searchReads(
        prepared, memory->bytes(), [] { return escapeTaken(); },
        [handle](std::span<std::uint8_t> into) {
            auto got = platform::readFile(handle, into);
            // A failed read counts as 0 bytes, which ends the scan like the end of the file; hits
            // in earlier blocks still stand.
            return got ? *got : std::size_t{0};
        });
    (void)platform::closeFile(handle);
    // A stopped scan also answers NoHit, so a caller can tell it from a real miss only by
    // StopRequested.
    if (outcome == StreamOutcome::Stopped) {
        stopOnEscape();
        return SearchHit::NoHit;
    }
    return outcome == StreamOutcome::Hit ? SearchHit::Hit : SearchHit::NoHit;
}

// With both strings required, a hit on the first leads to a second search, which opens and reads
// the file again from its start. With either one enough, that second search runs only after a
// miss.
SearchHit holdsSearchStrings(std::string_view fileName) {
    const auto &c = menu::TheCriteria;
    const bool secondRequired = c.hasSecondString && c.bothStrings;
    const bool secondEnough = c.hasSecondString && !c.bothStrings;
    if (searchFile(fileName, c.pattern1) == SearchHit::Hit)
        return secondRequired && !console::StopRequested ? searchFile(fileName, c.pattern2)
                                                         : SearchHit::Hit;
    // Without the StopRequested test, an Escape during the first search would still start the
    // second.
    if (console::StopRequested || !secondEnough)
        return SearchHit::NoHit;
    return searchFile(fileName, c.pattern2);
}

bool lineHoldsPattern(const menu::SearchPattern &pattern, viewer::ViewBuffer &buffer,
                      std::size_t lineStart) {
    // The pattern is prepared afresh for each line tested.
    return scanLine(preparePattern(pattern), buffer, lineStart) == LineHit::Hit;
}

} // namespace search
