// Applying the command tail to the Criteria.
#include "shell/CommandTail.hpp"

#include "console/KeyCode.hpp"
#include "console/ProgramFlags.hpp"
#include "menu/Criteria.hpp"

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

} // namespace shell
