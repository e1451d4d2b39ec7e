// The one reader of "YYYY-MM-DD hh:mm:ss" (SOLVARIN_CLOCK and --at).
#include <gtest/gtest.h>

#include "base/datetime.h"

namespace {

using base::DateTime;
using base::parseDateTime;

TEST(DateTimeText, FieldsWithOrWithoutLeadingZeros) {
    struct Case {
        const char* text;
        DateTime expected;
    };
    // Fields are read by value, not width: "000012" is hour 12. The rows also hold the year range
    // at both ends, 1 and 9999, and 2000 as a leap year because it divides by 400.
    const Case cases[] = {
        {"1988-06-12 12:00:00", {1988, 6, 12, 12, 0, 0}},
        {"1988-6-12 12:0:0", {1988, 6, 12, 12, 0, 0}},
        {"0001-01-01 00:00:00", {1, 1, 1, 0, 0, 0}},
        {"1-1-1 0:0:0", {1, 1, 1, 0, 0, 0}},
        {"9999-12-31 23:59:59", {9999, 12, 31, 23, 59, 59}},
        {"2000-02-29 06:30:15", {2000, 2, 29, 6, 30, 15}},
        {"1988-0006-012 000012:00:00", {1988, 6, 12, 12, 0, 0}},
    };
    for (const Case& c : cases) {
        const std::optional<DateTime> t = parseDateTime(c.text);
        // Stops the test at an empty optional, since the lines below dereference it.
        ASSERT_TRUE(t) << c.text;
        EXPECT_EQ(t->year, c.expected.year) << c.text;
        EXPECT_EQ(t->month, c.expected.month) << c.text;
        EXPECT_EQ(t->day, c.expected.day) << c.text;
        EXPECT_EQ(t->hour, c.expected.hour) << c.text;
        EXPECT_EQ(t->minute, c.expected.minute) << c.text;
        EXPECT_EQ(t->second, c.expected.second) << c.text;
    }
}

TEST(DateTimeText, RefusesWhatIsNoMomentOrNotTheForm) {
    // 2100 is a century not divisible by 400, so it has no February 29. Second 60 is refused,
    // which leaves no room for leap seconds. A sign is refused even where the value would be zero,
    // as in "-0". The twenty-digit fields exceed 64 bits and must be refused rather than wrap
    // round to a number that might pass the range checks.
    for (const char* text : {
             // Dates and times that do not exist.
             "1988-02-30 12:00:00", "1987-02-29 12:00:00", "2100-02-29 12:00:00", "1988-04-31 00:00:00",
             "1988-13-01 00:00:00", "1988-00-10 00:00:00", "1988-06-00 00:00:00", "0000-06-12 00:00:00",
             "10000-01-01 00:00:00", "1988-06-12 24:00:00", "1988-06-12 12:60:00", "1988-06-12 12:00:60",
             // Not the form.
             "", "1988-06-12", "1988-06-12 12:00", "1988-06-12T12:00:00", " 1988-06-12 12:00:00",
             "1988-06-12 12:00:00 ", "1988-06-12  12:00:00", "1988-+6-12 12:00:00", "1988--6-12 12:00:00",
             "1988-06-12 -0:00:00", "1988/06/12 12:00:00", "1988-06-12 12:00:00\n", "1988-06-12 12:00:0x",
             "99999999999999999999-01-01 00:00:00", "1988-06-99999999999999999999 00:00:00"})
        EXPECT_FALSE(parseDateTime(text)) << '"' << text << '"';
    // A NUL inside is no digit.
    EXPECT_FALSE(parseDateTime(std::string_view("1988-06-12 12:00:0\0", 19)));
}

}  // namespace
