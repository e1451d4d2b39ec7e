// The one reader of a moment's text (SOLVARIN_CLOCK and --at): ISO 8601's
// date and time, its shorter forms, and Z or an offset where it is taken.
#include <gtest/gtest.h>

#include "base/datetime.h"

namespace {

using base::DateTime;
using base::parseDateTime;
using base::parseZonedDateTime;

bool same(const DateTime& a, const DateTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
           a.second == b.second;
}

std::string shown(const DateTime& t) {
    return std::to_string(t.year) + "-" + std::to_string(t.month) + "-" + std::to_string(t.day) + " " +
           std::to_string(t.hour) + ":" + std::to_string(t.minute) + ":" + std::to_string(t.second);
}

// Each form that is taken, with what it means.  A form without a zone is
// taken by both readers alike; one with a zone only by the zoned reader.
TEST(DateTimeText, TheFormsTakenAndWhatTheyMean) {
    constexpr int none = 1 << 30;  // no zone written
    struct Case {
        const char* text;
        DateTime expected;
        int offsetSeconds;
    };
    const Case cases[] = {
        // The form of 1988's clock setting, with or without leading zeros.
        {"1988-06-12 12:00:00", {1988, 6, 12, 12, 0, 0}, none},
        {"1988-6-12 12:0:0", {1988, 6, 12, 12, 0, 0}, none},
        {"0001-01-01 00:00:00", {1, 1, 1, 0, 0, 0}, none},
        {"1-1-1 0:0:0", {1, 1, 1, 0, 0, 0}, none},
        {"9999-12-31 23:59:59", {9999, 12, 31, 23, 59, 59}, none},
        {"2000-02-29 06:30:15", {2000, 2, 29, 6, 30, 15}, none},
        {"1988-0006-012 000012:00:00", {1988, 6, 12, 12, 0, 0}, none},
        // T between date and time; seconds, or minutes and seconds, left out;
        // a date alone is its midnight.
        {"1988-06-12T12:00:00", {1988, 6, 12, 12, 0, 0}, none},
        {"1988-06-12t07:08:09", {1988, 6, 12, 7, 8, 9}, none},
        {"1988-06-12 12:34", {1988, 6, 12, 12, 34, 0}, none},
        {"1988-06-12T12:34", {1988, 6, 12, 12, 34, 0}, none},
        {"1988-06-12T9", {1988, 6, 12, 9, 0, 0}, none},
        {"1988-06-12 23", {1988, 6, 12, 23, 0, 0}, none},
        {"1988-06-12", {1988, 6, 12, 0, 0, 0}, none},
        {"2100-2-28", {2100, 2, 28, 0, 0, 0}, none},
        // Universal time and offsets after the time, a blank or more before
        // them allowed.
        {"2026-07-01 12:00:00Z", {2026, 7, 1, 12, 0, 0}, 0},
        {"2026-07-01 12:00:00 Z", {2026, 7, 1, 12, 0, 0}, 0},
        {"2026-07-01 12:00:00   z", {2026, 7, 1, 12, 0, 0}, 0},
        {"2026-07-01T12:00:00+05:30", {2026, 7, 1, 12, 0, 0}, 19800},
        {"2026-07-01 12:00:00-0330", {2026, 7, 1, 12, 0, 0}, -12600},
        {"2026-07-01 12:00:00+09", {2026, 7, 1, 12, 0, 0}, 32400},
        {"2026-07-01 12:00:00 +09", {2026, 7, 1, 12, 0, 0}, 32400},
        {"2026-07-01T12:00Z", {2026, 7, 1, 12, 0, 0}, 0},
        {"2026-07-01T12:30-05:00", {2026, 7, 1, 12, 30, 0}, -18000},
        {"2026-07-01T12-05", {2026, 7, 1, 12, 0, 0}, -18000},
        {"2026-07-01 12:00:00+18:00", {2026, 7, 1, 12, 0, 0}, 64800},
        {"2026-07-01 12:00:00-1800", {2026, 7, 1, 12, 0, 0}, -64800},
        {"2026-07-01 12:00:00+00:00", {2026, 7, 1, 12, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto zoned = parseZonedDateTime(c.text);
        ASSERT_TRUE(zoned);
        EXPECT_TRUE(same(zoned->local, c.expected)) << shown(zoned->local);
        EXPECT_EQ(zoned->offsetSeconds.has_value(), c.offsetSeconds != none);
        if (c.offsetSeconds != none && zoned->offsetSeconds) {
            EXPECT_EQ(*zoned->offsetSeconds, c.offsetSeconds);
        }
        const auto plain = parseDateTime(c.text);
        EXPECT_EQ(plain.has_value(), c.offsetSeconds == none);
        if (plain) {
            EXPECT_TRUE(same(*plain, c.expected)) << shown(*plain);
        }
    }
}

TEST(DateTimeText, RefusesWhatIsNoMomentOrNoForm) {
    for (const char* text : {
             // Dates and times that do not exist.
             "1988-02-30 12:00:00", "1987-02-29 12:00:00", "2100-02-29 12:00:00", "1988-04-31 00:00:00",
             "1988-13-01 00:00:00", "1988-00-10 00:00:00", "1988-06-00 00:00:00", "0000-06-12 00:00:00",
             "10000-01-01 00:00:00", "1988-06-12 24:00:00", "1988-06-12 12:60:00", "1988-06-12 12:00:60",
             "2100-02-29", "1988-06-12T24", "1988-6-31",
             // Not one of the forms.
             "", "1988", "1988-06", "1988-06-12 ", "1988-06-12T", "1988-06-12T12:", "1988-06-12 12:00:",
             "1988-06-12T12:00:00:00", "1988-06-12 12:00:00.5", "1988-06-12 12:00:00,5", " 1988-06-12 12:00:00",
             "1988-06-12 12:00:00 ", "1988-06-12  12:00:00", "1988-06-12Tt12:00", "1988-06-12X12:00:00",
             "1988-+6-12 12:00:00", "1988--6-12 12:00:00", "1988-06-12 -0:00:00", "1988/06/12 12:00:00",
             "1988-06-12 12:00:00\n", "1988-06-12 12:00:0x", "19880612T120000", "1988-06-12T1200",
             "99999999999999999999-01-01 00:00:00", "1988-06-99999999999999999999 00:00:00",
             // Zones: only after a time, only in ISO 8601's forms, within 18 hours.
             "2026-07-01Z", "2026-07-01 Z", "2026-07-01+02", "2026-07-01 12:00:00ZZ", "2026-07-01 12:00:00 Z ",
             "2026-07-01 12:00:00+19:00", "2026-07-01 12:00:00+18:01", "2026-07-01 12:00:00+05:60",
             "2026-07-01 12:00:00+5:30", "2026-07-01 12:00:00+0530:", "2026-07-01 12:00:00+053",
             "2026-07-01 12:00:00+05:3", "2026-07-01 12:00:00+", "2026-07-01 12:00:00 05:30",
             "2026-07-01 12:00:00UTC", "2026-07-01 12:00:00+05:30Z", "Z", "+05:30"}) {
        EXPECT_FALSE(parseZonedDateTime(text)) << '"' << text << '"';
        EXPECT_FALSE(parseDateTime(text)) << '"' << text << '"';
    }
    // A NUL inside is no digit.
    EXPECT_FALSE(parseDateTime(std::string_view("1988-06-12 12:00:0\0", 19)));
    EXPECT_FALSE(parseZonedDateTime(std::string_view("1988-06-12 12:00:00Z\0", 21)));
}

}  // namespace
