// The alert line for a list file that cannot be opened.
#include "search/ListFile.hpp"

#include <gtest/gtest.h>

namespace search {
namespace {

// Checks the text that listFileMessage builds from a list file's name and a DOS error. Each row of
// the table gives an error and the text expected at the start of the line, and the test also
// requires blanks up to 78 characters. A last test passes a name that is longer than the row.
struct MessageCase {
    platform::DosError error;
    const char *expected;
};

class ListFileMessage : public ::testing::TestWithParam<MessageCase> {};

TEST_P(ListFileMessage, NamesTheFailureAndCoversTheRow) {
    const MessageCase &c = GetParam();
    const std::string line = listFileMessage("DIRS.LST", c.error);
    EXPECT_EQ(line.size(), 78u);
    EXPECT_EQ(line.substr(0, std::string_view(c.expected).size()), c.expected);
    // The prefix check alone would let other text follow the message; the last character that is
    // not a blank must also be the message's own last one.
    EXPECT_EQ(line.find_last_not_of(' ') + 1, std::string_view(c.expected).size());
}

// Only the "not Found" text carries the file name. AccessDenied and the cast value share the
// "Unknown Error" text.
INSTANTIATE_TEST_SUITE_P(
    Table, ListFileMessage,
    ::testing::Values(
        MessageCase{platform::DosError::FileNotFound,
                    "DIRS.LST not Found - Press any key to continue"},
        MessageCase{platform::DosError::PathNotFound, " Illegal Path  - Press any key to continue"},
        MessageCase{platform::DosError::TooManyOpenFiles,
                    " Too many files - Press any key to continue"},
        MessageCase{platform::DosError::AccessDenied, " Unknown Error - Press any key to continue"},
        MessageCase{static_cast<platform::DosError>(0x1000 + 71),
                    " Unknown Error - Press any key to continue"}));

TEST(ListFileMessageLength, AnOverlongNameIsCutToTheRow) {
    const std::string line =
        listFileMessage(std::string(100, 'N'), platform::DosError::FileNotFound);
    EXPECT_EQ(line.size(), 78u);
}

} // namespace
} // namespace search
