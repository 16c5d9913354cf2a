// The help texts: which topics have pages, their titles, and the page size that keeps
// row 23 free for the prompt.
#include "help/HelpTopics.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace help {
namespace {

struct TopicTitles {
    int topic;
    std::vector<std::string_view> titles;
};

// The number of titles is also the expected number of pages, so a page added to a topic needs its
// title here.
const std::vector<TopicTitles> AllTopics = {
    {1, {"Exclusions"}},
    {2, {"Directories - Page 1 of 2", "Directories - Page 2 of 2"}},
    {3, {"Files"}},
    {4, {"Search Strings - Page 1 of 2", "Search Strings - Page 2 of 2"}},
    {5, {"Word Options"}},
    {6, {"Ignore Case"}},
    {7, {"Skip Spaces - Page 1 of 2", "Skip Spaces - Page 2 of 2"}},
    {8, {"Select Both Strings"}},
    {9, {"Dates"}},
    {10, {"Sizes"}},
    {13,
     {"Function and CTRL Keys - page 1 of 4", "Function and CTRL Keys - page 2 of 4",
      "Function and CTRL Keys - page 3 of 4", "Function and CTRL Keys - page 4 of 4"}},
    {20, {"Display - Page 1 of 3", "Display - Page 2 of 3", "Display - Page 3 of 3"}},
    {30, {"Catalogs"}},
};

TEST(HelpTopics, EveryTopicHasItsPagesTitledAndWithinTheScreen) {
    for (const auto &[topic, titles] : AllTopics) {
        SCOPED_TRACE("topic " + std::to_string(topic));
        const auto pages = pagesOf(topic);
        // Has to stop the test on a mismatch, because the loop below indexes titles by the page
        // number.
        ASSERT_EQ(pages.size(), titles.size());
        for (std::size_t p = 0; p < pages.size(); ++p) {
            ASSERT_FALSE(pages[p].lines.empty());
            EXPECT_EQ(pages[p].lines[0], titles[p]);
            EXPECT_LE(pages[p].lines.size(), PageLineLimit);
            for (const std::string_view line : pages[p].lines) {
                EXPECT_LE(line.size(), LineWidthLimit) << line;
                // Each entry is one screen row, so a tab or line break inside it would upset the
                // width that was just checked.
                EXPECT_EQ(line.find_first_of("\t\r\n"), std::string_view::npos) << line;
            }
        }
    }
}

TEST(HelpTopics, TopicsOfTheSubFieldsAndUnknownNumbersHaveNoPages) {
    for (const int topic : {0, 11, 12, 14, 19, 21, 29, 31, -1})
        EXPECT_TRUE(pagesOf(topic).empty()) << topic;
}

TEST(HelpTopics, TheTwoFootersCloseTheirTopicsAlike) {
    // The editing footer ends the field topics, the answer footer the option topics.
    const auto lastLines = [](int topic, std::size_t page, std::size_t count) {
        // The count must not exceed the number of lines on the page, or the start iterator would
        // fall before the first line.
        const auto lines = pagesOf(topic)[page].lines;
        return std::vector<std::string_view>(lines.end() - static_cast<std::ptrdiff_t>(count),
                                             lines.end());
    };
    // Ten lines are a blank separator and nine lines of footer. Topic 1 serves as the model that
    // the last pages of topics 2, 3 and 4 are compared with.
    const auto editing = lastLines(1, 0, 10);
    EXPECT_EQ(editing.front(), "");
    for (const auto &[topic, page] : {std::pair{2, 1}, {3, 0}, {4, 1}})
        EXPECT_EQ(lastLines(topic, static_cast<std::size_t>(page), 10), editing) << topic;
    // Here the blank separator is followed by four lines, with topic 5 as the model.
    const auto answer = lastLines(5, 0, 5);
    EXPECT_EQ(answer.front(), "");
    for (const auto &[topic, page] : {std::pair{6, 0}, {7, 1}, {8, 0}})
        EXPECT_EQ(lastLines(topic, static_cast<std::size_t>(page), 5), answer) << topic;
    // Page 2 of the Skip Spaces topic is its title and the answer footer alone.
    EXPECT_EQ(pagesOf(7)[1].lines.size(), 6u);
}

// The blanks are half of what the title leaves of 80 columns: 10 characters give (80 - 10) / 2 =
// 35, 36 give 22, and a full row gives 0.
TEST(HelpTopics, TitlesAreCentredOnTheRow) {
    EXPECT_EQ(centringBlanks("Exclusions"), 35u);
    EXPECT_EQ(centringBlanks("Function and CTRL Keys - page 1 of 4"), 22u);
    EXPECT_EQ(centringBlanks(std::string(80, 'x')), 0u);
}

} // namespace
} // namespace help
