// The month and day checks of the date fields, over the calendar of the years that can
// be entered (1980 to 2079).
#include "menu/RangeFields.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace menu {
namespace {

// The update derives month and day from their texts, which are left unset here, so the numbers
// must be assigned after it or they would be overwritten. This also lets a test pass values such
// as 0 or 32 directly.
RangeDate dateOf(std::string_view year, int month, int day) {
    RangeDate date;
    setText(date.yearText, year);
    updateRangeDate(date);
    date.month = month;
    date.day = day;
    return date;
}

// An empty message means that the month is accepted, which holds from 1 to 12.
TEST(DateChecks, MonthMessages) {
    EXPECT_EQ(monthMessage(0), "Month must be > 0");
    EXPECT_EQ(monthMessage(13), "Month must be < 13");
    EXPECT_EQ(monthMessage(31), "Month must be < 13");
    EXPECT_EQ(monthMessage(1), "");
    EXPECT_EQ(monthMessage(12), "");
}

TEST(DateChecks, DayMessages) {
    struct Case {
        const char *year;
        int month;
        int day;
        std::string message;
    };
    // The limit in the message is the length of that month in that year. From 1980 to 2079 every
    // fourth year is a leap year, as 2000 is divisible by 400, so 96 allows 29 days and 97 only
    // 28.
    const std::vector<Case> cases{
        {"96", 2, 29, ""},
        {"96", 2, 30, "Day must be <= 29"},
        {"97", 2, 29, "Day must be <= 28"},
        {"97", 2, 28, ""},
        {"00", 2, 29, ""},                  // 2000 is a leap year
        {"79", 2, 29, "Day must be <= 28"}, // 2079, offset 99
        {"84", 2, 29, ""},
        {"80", 4, 31, "Day must be <= 30"},
        {"80", 11, 30, ""},
        {"80", 12, 31, ""},
        {"80", 1, 32, "Day must be <= 31"},
        {"80", 1, 0, "Day must be > 0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dayMessage(dateOf(c.year, c.month, c.day)), c.message)
            << c.year << "-" << c.month << "-" << c.day;
}

TEST(DateChecks, TodaysTextsAreTwoDigitsWithTheCentury) {
    RangeDate date;
    setDateFromToday(date, 2003, 3, 7);
    EXPECT_EQ(textOf(date.yearText), "03");
    EXPECT_EQ(textOf(date.monthText), "03");
    EXPECT_EQ(textOf(date.dayText), "07");
    EXPECT_EQ(textOf(date.centuryText), "20");
    // The same date is filled again, so the century has to change from 20 back to 19.
    setDateFromToday(date, 1999, 12, 31);
    EXPECT_EQ(textOf(date.yearText), "99");
    EXPECT_EQ(textOf(date.centuryText), "19");
}

} // namespace
} // namespace menu
