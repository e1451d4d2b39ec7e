#include "base/clocktext.h"

#include <gtest/gtest.h>

// Every time of day the clock shows goes through this one form; minutes
// outside the day stay within it rather than showing "24:00" or "-1:59".
TEST(HourMinuteText, TheDaysMinutesAndBeyond) {
    const struct {
        int minute;
        const char* text;
    } cases[] = {{0, "00:00"}, {59, "00:59"}, {60, "01:00"}, {754, "12:34"}, {1439, "23:59"},
                 {-1, "00:00"}, {1440, "23:59"}, {-2147483647 - 1, "00:00"}, {2147483647, "23:59"}};
    for (const auto& c : cases) EXPECT_EQ(base::hourMinuteText(c.minute), c.text) << c.minute;
}
