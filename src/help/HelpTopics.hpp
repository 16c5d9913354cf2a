// The built-in help texts: each topic is a list of pages, each page a list of lines of
// at most 80 characters, its first line the page's title (stored without the blanks
// that centre it; showHelp adds them). A page holds at most 23 lines, so that row 23
// stays free for the key prompt. The texts live for the whole run.
#pragma once

#include <span>
#include <string_view>

namespace help {

inline constexpr std::size_t PageLineLimit = 23;
inline constexpr std::size_t LineWidthLimit = 80;

struct HelpPage {
    std::span<const std::string_view> lines; // lines[0] is the title
};

// The pages of a topic; empty for a number that has no pages (0, the date and size
// sub-fields, the processor set-up, the sort option prompt).
std::span<const HelpPage> pagesOf(int topic);

// The blanks that centre a title on the 80-column row.
std::size_t centringBlanks(std::string_view title);

} // namespace help
