#include "time/calendar.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/numeric.h"
#include "platform/platform.h"
#include "time/instant.h"

namespace timecal {

namespace {

// A day number made from whole-second fields carries a rounding error of
// about one unit in the last place of its own magnitude (the sum of the
// day count and the time of day is rounded once or twice).  A time within
// this many epsilons of the magnitude from a whole second is that second.
constexpr double wholeSecondEpsilons = 8.0;

// Year offset from 1945, taken as an unsigned 16-bit number.
std::uint16_t yearOffset(std::uint16_t year) {
    return static_cast<std::uint16_t>((static_cast<std::uint32_t>(year) + 65536u - 1945u) % 65536u);
}

bool isLeapYear(std::uint16_t year) { return year % 4 == 0; }

}  // namespace

DayNumber dayNumberFromDate(const CalendarDate& date) {
    // Months beyond 1-12 count on by whole years (month 13 is January of
    // the next year, month 0 December of the year before), the same way
    // every other field counts on; the tables are never read outside.
    const int monthIndex = static_cast<int>(date.month) - 1;  // -1 .. 65534
    const int yearShift = monthIndex >= 0 ? monthIndex / 12 : -1;
    const int month = monthIndex - 12 * yearShift + 1;  // 1 .. 12
    const auto year = static_cast<std::uint16_t>(
        (static_cast<int>(date.year) + yearShift + 65536) % 65536);

    const double f = (date.hour + (date.minute + date.second / 60.0) / 60.0) / 24.0;
    const double t = cumulativeDays[static_cast<std::size_t>(month - 1)] + static_cast<double>(date.day) + f;
    double x = std::trunc(365.25 * yearOffset(year)) + t;
    if (isLeapYear(year) && month > 2) x = x + 1.0;
    return x;
}

CalendarDate dateFromDayNumber(DayNumber x) {
    if (!std::isfinite(x)) return CalendarDate{};

    double whole = std::floor(x);
    const double fraction = x - whole;  // exact, in [0, 1)

    // Time of day in whole seconds: a value within the rounding error of a
    // whole second is that second (10:00:00 stored as 09:59:59.99999 reads
    // 10:00:00); a genuinely fractional second is truncated.
    const double seconds = fraction * secondsPerDay;
    const double nearest = std::nearbyint(seconds);
    const double tolerance = std::max(std::fabs(x), 1.0) * wholeSecondEpsilons *
                             std::numeric_limits<double>::epsilon() * secondsPerDay;
    std::int32_t secondOfDay = std::fabs(seconds - nearest) <= tolerance
                                   ? base::roundEven<std::int32_t>(nearest)
                                   : std::min(base::truncTo<std::int32_t>(seconds), 86399);
    if (secondOfDay >= 86400) {
        secondOfDay -= 86400;
        whole += 1.0;
    }

    // Whole days into one cycle of the year arithmetic, [1, cycle]: beyond
    // it the 16-bit day count below would overflow, before 1.0 the
    // arithmetic gives no date.  Days already in the cycle stay unchanged.
    if (whole < 1.0 || whole > dayNumberCycle) {
        double r = std::fmod(whole - 1.0, dayNumberCycle);
        if (r < 0.0) r += dayNumberCycle;
        whole = r + 1.0;
    }

    CalendarDate date;
    date.hour = static_cast<std::uint16_t>(secondOfDay / 3600);
    date.minute = static_cast<std::uint16_t>(secondOfDay / 60 % 60);
    date.second = static_cast<std::uint16_t>(secondOfDay % 60);

    const std::int32_t yearsOn = base::truncTo<std::int32_t>((whole + 365.0) / 365.25);
    date.year = static_cast<std::uint16_t>((1944 + yearsOn) % 65536);
    auto n = base::truncTo<std::int16_t>(whole - 365.25 * yearOffset(date.year));
    if (date.year % 4 == 1) n = static_cast<std::int16_t>(n - 1);

    // Zero-based day of the year to month and day; each pass reads the
    // length of a month not beyond the pass number, so never past December.
    int month = 1;
    bool searching = true;
    for (int pass = 0; pass < 12; ++pass) {
        int length = daysInMonth[static_cast<std::size_t>(month - 1)];
        if (month == 2 && isLeapYear(date.year)) length = 29;
        if (searching && n >= 0 && n >= length) {
            n = static_cast<std::int16_t>(n - length);
            ++month;
        } else {
            searching = false;
        }
        if (month > 12) break;
    }
    date.month = static_cast<std::uint16_t>(month);
    date.day = static_cast<std::uint16_t>(n + 1);
    return date;
}

}  // namespace timecal
