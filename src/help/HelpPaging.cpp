// The paging rules per topic. One-page topics close on any key; the first page of a
// topic of several pages pages on, back (to itself) or out; the later pages differ by
// topic, as the table in stepAfter says.
#include "help/HelpPaging.hpp"

namespace help {

namespace {

HelpStep show(std::size_t page) {
    return {StepKind::ShowPage, page};
}
HelpStep close() {
    return {StepKind::Close, 0};
}

// The first page of topics 2, 4, 7 and 20: continue goes on, back shows it again.
HelpStep firstPage(HelpAnswer answer) {
    switch (answer) {
    case HelpAnswer::Continue:
        return show(1);
    case HelpAnswer::Back:
        return show(0);
    case HelpAnswer::Quit:
        return close();
    }
    return close();
}

// Topic 13: back always returns to page 1; continue on page 4 keeps the page until one
// more key.
HelpStep functionKeysStep(std::size_t page, HelpAnswer answer) {
    constexpr std::size_t LastPage = 3;
    switch (answer) {
    case HelpAnswer::Quit:
        return close();
    case HelpAnswer::Back:
        return show(0);
    case HelpAnswer::Continue:
        return page >= LastPage ? HelpStep{StepKind::CloseAfterKey, page} : show(page + 1);
    }
    return close();
}

// Topic 20: back goes one page back; page 3 closes on anything but back.
HelpStep displayStep(std::size_t page, HelpAnswer answer) {
    if (page == 0)
        return firstPage(answer);
    switch (answer) {
    case HelpAnswer::Quit:
        return close();
    case HelpAnswer::Back:
        return show(page - 1);
    case HelpAnswer::Continue:
        return page == 1 ? show(2) : close();
    }
    return close();
}

} // namespace

HelpPrompt promptOf(int topic, std::size_t page) {
    switch (topic) {
    case 2:
    case 7:
    case 13:
    case 20:
        return HelpPrompt::Paging;
    case 4:
        return page == 0 ? HelpPrompt::Paging : HelpPrompt::ReturnToMenu;
    default:
        return HelpPrompt::ReturnToMenu;
    }
}

HelpStep stepAfter(int topic, std::size_t page, HelpAnswer answer) {
    switch (topic) {
    case 2:
        return page == 0 ? firstPage(answer) : close();
    case 4:
    case 7:
        if (page == 0)
            return firstPage(answer);
        return answer == HelpAnswer::Back ? show(0) : close();
    case 13:
        return functionKeysStep(page, answer);
    case 20:
        return displayStep(page, answer);
    default:
        return close();
    }
}

} // namespace help
