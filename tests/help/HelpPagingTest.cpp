// The paging of each topic: the prompt a page shows and where each answer leads.
#include "help/HelpPaging.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace help {
namespace {

constexpr HelpAnswer On = HelpAnswer::Continue;
constexpr HelpAnswer Back = HelpAnswer::Back;
constexpr HelpAnswer Quit = HelpAnswer::Quit;

struct Case {
    int topic;
    std::size_t page;
    HelpAnswer answer;
    StepKind kind;
    std::size_t nextPage; // for ShowPage
};

constexpr StepKind Show = StepKind::ShowPage;
constexpr StepKind Close = StepKind::Close;
constexpr StepKind Hold = StepKind::CloseAfterKey;

const std::vector<Case> Cases = {
    // One-page topics close on any key.
    {1, 0, On, Close, 0},
    {9, 0, Back, Close, 0},
    {30, 0, Quit, Close, 0},
    // Topic 2: page 1 pages on, back shows it again; page 2 closes on anything.
    {2, 0, On, Show, 1},
    {2, 0, Back, Show, 0},
    {2, 0, Quit, Close, 0},
    {2, 1, Back, Close, 0},
    {2, 1, On, Close, 0},
    // Topics 4 and 7: on page 2 only PageUp goes back.
    {4, 0, On, Show, 1},
    {4, 1, Back, Show, 0},
    {4, 1, On, Close, 0},
    {4, 1, Quit, Close, 0},
    {7, 0, Quit, Close, 0},
    {7, 1, Back, Show, 0},
    {7, 1, On, Close, 0},
    // Topic 13: back always to page 1; page 4 holds for one more key.
    {13, 0, On, Show, 1},
    {13, 1, On, Show, 2},
    {13, 2, Back, Show, 0},
    {13, 2, On, Show, 3},
    {13, 3, On, Hold, 3},
    {13, 3, Quit, Close, 0},
    {13, 3, Back, Show, 0},
    // Topic 20: back one page at a time; page 3 closes on all but back.
    {20, 0, Back, Show, 0},
    {20, 1, On, Show, 2},
    {20, 1, Back, Show, 0},
    {20, 1, Quit, Close, 0},
    {20, 2, Back, Show, 1},
    {20, 2, On, Close, 0},
    {20, 2, Quit, Close, 0},
};

TEST(HelpPaging, EachAnswerLeadsWhereItsTopicSays) {
    for (const Case &c : Cases) {
        SCOPED_TRACE("topic " + std::to_string(c.topic) + " page " + std::to_string(c.page + 1) +
                     " answer " + std::to_string(static_cast<int>(c.answer)));
        const HelpStep step = stepAfter(c.topic, c.page, c.answer);
        EXPECT_EQ(step.kind, c.kind);
        if (c.kind == Show) {
            EXPECT_EQ(step.page, c.nextPage);
        }
    }
}

TEST(HelpPaging, PromptsPerPage) {
    for (const int topic : {1, 3, 5, 6, 8, 9, 10, 30})
        EXPECT_EQ(promptOf(topic, 0), HelpPrompt::ReturnToMenu) << topic;
    for (const auto &[topic, page] :
         {std::pair{2, 0}, {2, 1}, {4, 0}, {7, 0}, {7, 1}, {13, 0}, {13, 3}, {20, 0}, {20, 2}})
        EXPECT_EQ(promptOf(topic, static_cast<std::size_t>(page)), HelpPrompt::Paging) << topic;
    EXPECT_EQ(promptOf(4, 1), HelpPrompt::ReturnToMenu);
}

} // namespace
} // namespace help
