// How the pages of a topic follow each other: which key prompt a page shows and where
// each answer of helpKey leads. Plain data over page indexes (0 = the first page); the
// screen side is showHelp's.
#pragma once

#include <cstddef>

namespace help {

// helpKey's reading of a key: PageDown and any other key continue, PageUp goes back,
// Escape quits.
enum class HelpAnswer { Continue, Back, Quit };

enum class HelpPrompt {
    Paging,       // "Press PageDown to Continue, PageUp to Back Up or ESCAPE to quit"
    ReturnToMenu, // "Press ESCAPE to return to the menu"
};

enum class StepKind {
    ShowPage,      // show page `page`
    Close,         // the help is over
    CloseAfterKey, // keep the page and its prompt; the next key closes the help
};

struct HelpStep {
    StepKind kind = StepKind::Close;
    std::size_t page = 0;
};

// The prompt of a page of a topic that has pages.
HelpPrompt promptOf(int topic, std::size_t page);
// Where an answer on a page leads.
HelpStep stepAfter(int topic, std::size_t page, HelpAnswer answer);

} // namespace help
