/*
 * Checks the YY/MM/DD HH:MM:SS text made from a day number. The expected texts follow the
 * calendar's own rules: years show their last two digits, numbers outside the cycle wrap into it,
 * NaN gives the first day and part seconds are cut off.
 */
#include "time/datetext.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "time/make_date.h"

namespace {

TEST(FormatDateTime, Texts) {
    // The first literals are worked by hand: 18:30 is 18.5 / 24 = 0.770833 of a day. Others go
    // through dayNumberFromDate, so they also depend on that conversion.
    const std::vector<std::pair<double, std::string>> cases = {
        {1.0, "45/01/01 00:00:00"},
        {15869.770833333334, "88/06/12 18:30:00"},
        {1461.5, "48/12/31 12:00:00"},
        {20148.0, "00/02/29 00:00:00"},
        {56613.0 + 86399.0 / 86400.0, "99/12/31 23:59:59"},
        {timecal::dayNumberFromDate(makeDate(2005, 7, 9, 8, 7, 6)), "05/07/09 08:07:06"},
        {timecal::dayNumberFromDate(makeDate(1988, 6, 12, 10)), "88/06/12 10:00:00"},
        // Two-digit years, 65,536 years on, show the same two digits.
        {timecal::dayNumberFromDate(makeDate(88, 6, 12, 18, 30)), "88/06/12 18:30:00"},
        {timecal::dayNumberFromDate(makeDate(5, 1, 2, 3, 4, 5)), "05/01/02 03:04:05"},
        // Past the cycle and before 1945.
        {timecal::dayNumberFromDate(makeDate(1944, 12, 31, 24)), "45/01/01 00:00:00"},
        {0.5, "44/12/31 12:00:00"},
        {-0.25, "44/12/30 18:00:00"},
        {std::numeric_limits<double>::quiet_NaN(), "45/01/01 00:00:00"},
    };
    for (const auto& [x, text] : cases) {
        EXPECT_EQ(timecal::formatDateTime(x), text) << x;
    }
}

TEST(FormatDateTime, FractionalSecondsShowTheSecondBelow) {
    const double x = timecal::dayNumberFromDate(makeDate(1988, 6, 12, 10)) + 0.75 / 86400.0;
    EXPECT_EQ(timecal::formatDateTime(x), "88/06/12 10:00:00");
    // A quarter second before 10:00:00 is 09:59:59.75, so truncation shows the previous second.
    const double y = timecal::dayNumberFromDate(makeDate(1988, 6, 12, 10)) - 0.25 / 86400.0;
    EXPECT_EQ(timecal::formatDateTime(y), "88/06/12 09:59:59");
}

TEST(FormatDateTime, AlwaysSeventeenCharacters) {
    for (double x : {1.0, -1e300, 1e300, 23937024.9, 123456789.123}) {
        const std::string t = timecal::formatDateTime(x);
        // The length is a fatal check because the indexing below needs at least 15 characters.
        ASSERT_EQ(t.size(), timecal::dateTimeTextLength) << x;
        EXPECT_EQ(t[2], '/');
        EXPECT_EQ(t[5], '/');
        EXPECT_EQ(t[8], ' ');
        EXPECT_EQ(t[11], ':');
        EXPECT_EQ(t[14], ':');
    }
}

}  // namespace
