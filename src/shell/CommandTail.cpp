// Applying the command tail to the Criteria.
#include "shell/CommandTail.hpp"

#include "console/KeyCode.hpp"
#include "console/ProgramFlags.hpp"
#include "menu/Criteria.hpp"

#include <cassert>
#include <string>

namespace shell {

namespace {

bool asksForSubdirectories(std::string_view tail) {
    const std::size_t first = tail.find_first_not_of(' ');
    if (first == std::string_view::npos || first + 1 >= tail.size())
        return false;
    return console::toUpper(static_cast<std::uint8_t>(tail[first])) == 'Y' &&
           tail[first + 1] == ' ';
}

// The characters that end a name in the Files text.
bool endsFileName(char c) {
    return c == ' ' || c == ',' || c == '_';
}

} // namespace

void applyCommandTail(std::string_view tail) {
    console::SilentPass = false;
    if (tail.empty())
        return;
    if (asksForSubdirectories(tail))
        menu::CarriedSubdirectories = true;

    auto &criteria = menu::TheCriteria;
    std::string upper;
    for (char c : tail)
        upper += static_cast<char>(console::toUpper(static_cast<std::uint8_t>(c)));
    // Only as much of the tail as Files holds is kept. A name that the end of the
    // field cuts in two is left out whole: its first half would name other files
    // (REPORT*.DOC cut to REPORT* selects every REPORT file).
    const std::size_t room = criteria.filesText.size() - 1;
    if (upper.size() > room) {
        std::size_t keep = room;
        while (keep > 0 && !endsFileName(upper[keep]))
            --keep;
        upper.resize(keep);
    }
    menu::setText(criteria.filesText, upper);
    criteria.filePatterns = menu::buildFilePatterns(
        std::string_view(criteria.filesText.data(), criteria.filesText.size()));

    console::SilentPass = true;

    if (menu::CarriedSubdirectories) {
        auto &items = criteria.directoryItems;
        for (std::size_t i = 0; i + 1 < items.size() && items[i] != '\0'; ++i) {
            if (items[i] == '<') {
                if (items[i + 1] != '\0')
                    items[i + 1] = 'Y';
                break;
            }
        }
    }
}

void applyCriteriaOptions(std::span<const CriteriaArgument> arguments) {
    if (arguments.empty())
        return;
    [[maybe_unused]] const auto error = fillCriteria(arguments, menu::TheCriteria);
    assert(!error && "the command line checked the fields");
    menu::saveCriteria();
}

} // namespace shell
