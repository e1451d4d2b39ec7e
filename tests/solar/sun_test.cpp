#include "solar/sun.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "time/calendar.h"

namespace {

TEST(SunPolynomials, CoefficientsHaveTheirBitPatterns) {
    const std::array<std::uint64_t, 13> declinationBits = {
        0x40B0AF0F411F5CACull, 0x40B90C7201E051F3ull, 0xC0FFBB2735063898ull, 0x41197341BBF0AF5Eull,
        0xC12435DDC0B821BCull, 0x4122D30341B63087ull, 0xC115A9C73CA3DF90ull, 0x40FF2DC535D30611ull,
        0xC0DB698E09BA70C9ull, 0x40A4D3764810C926ull, 0x407423831878207Aull, 0x4041C1B8CEB3BA3Full,
        0xC0370295CC420CAEull};
    const std::array<std::uint64_t, 13> timeCorrectionBits = {
        0x411C88A1B324041Full, 0xC144795BA359FCCCull, 0x4159E10C53711F67ull, 0xC1631D3E537F49C2ull,
        0x41627B52BF14E89Aull, 0xC158B18DC3B0213Bull, 0x414704BEDA09E978ull, 0xC12CC43700F24650ull,
        0x41060F28A3A4F963ull, 0xC0D39444800F7A89ull, 0x409F58229BCC7BFCull, 0xC06B5E67AFD11410ull,
        0x402795F870EA3FE6ull};
    for (std::size_t k = 0; k < 13; ++k) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(solar::declinationPolynomial[k]), declinationBits[k]) << "k=" << k;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(solar::timeCorrectionPolynomial[k]), timeCorrectionBits[k]) << "k=" << k;
    }
}

TEST(SunPolynomials, ValuesOverTheYear) {
    struct Case {
        double f, declination, timeCorrection;
    };
    for (const Case& c : {Case{0.0, -23.0101, 11.7929}, Case{0.25, 5.0839, 11.5130},
                          Case{0.5, 22.9723, 11.1400}, Case{0.75, -3.5525, 25.6060}}) {
        EXPECT_NEAR(solar::evaluatePolynomial(solar::declinationPolynomial, c.f), c.declination, 5e-5) << c.f;
        EXPECT_NEAR(solar::evaluatePolynomial(solar::timeCorrectionPolynomial, c.f), c.timeCorrection, 5e-5) << c.f;
    }
    // Over the year E stays between 0.82 and 31.20 minutes.
    for (int i = 0; i <= 1000; ++i) {
        const double e = solar::evaluatePolynomial(solar::timeCorrectionPolynomial, i / 1000.0);
        EXPECT_GE(e, 0.82 - 5e-3);
        EXPECT_LE(e, 31.20 + 5e-3);
    }
}

TEST(SunPosition, WorkedValues) {
    struct Case {
        double displayDay;
        int zoneHours;
        double latitude, longitude;
    };
    for (const Case& c : {Case{15869.5, 5, 23.1583, -75.1324}, Case{15869.5, 0, 23.1456, -0.1426},
                          Case{20148.5, 0, -7.8878, 3.0988}}) {
        const double t = c.displayDay + c.zoneHours / 24.0 - 0.5;
        const solar::SunPosition sun = solar::sunPosition(t);
        EXPECT_NEAR(sun.latitude, c.latitude, 5e-5) << t;
        EXPECT_NEAR(sun.longitude, c.longitude, 5e-5) << t;
    }
    // The same pass to the full precision that the rise and set use.
    const solar::SunPosition sun = solar::sunPosition(15869.5 + 5 / 24.0 - 0.5);
    EXPECT_NEAR(sun.latitude, 23.158344514417493, 1e-12);
    EXPECT_NEAR(sun.longitude, -75.13243644023287, 1e-10);
}

TEST(SunPosition, AtTheStartOfTheYearScale) {
    // t = 1.25, 1 January 1945 18:00 universal time: f = 0.
    const solar::SunPosition sun = solar::sunPosition(1.25);
    EXPECT_EQ(sun.latitude, -23.0100982342962);
    EXPECT_NEAR(sun.longitude, 3.75 - 90.0 - 11.7929110799741 / 4.0 - 0.079125, 1e-9);
}

// A date keeps its season in every year at the same place in the leap
// cycle, also in a two-digit year placed 65,536 years on.
TEST(SunPosition, SameDateSameSeason) {
    auto at = [](int year) {
        timecal::CalendarDate d;
        d.year = static_cast<std::uint16_t>(year);
        d.month = 6;
        d.day = 12;
        d.hour = 12;
        return solar::sunPosition(timecal::dayNumberFromDate(d) + 5 / 24.0 - 0.5);
    };
    const solar::SunPosition ref = at(1988);
    for (int year : {1948, 1968, 2000, 2096, 88, 0, 1944}) {
        const solar::SunPosition s = at(year);
        EXPECT_NEAR(s.latitude, ref.latitude, 1e-6) << year;
        EXPECT_NEAR(s.longitude, ref.longitude, 1e-4) << year;
    }
}

// Longitude always within [-180, 180], latitude within the year's range,
// for ordinary, early, huge and non-finite times; bounded cost throughout.
TEST(SunPosition, StaysInRangeForAnyTime) {
    std::vector<double> times = {-1e300, -1e12, -23937024.0, -0.5, 0.0, 0.5, 1.0, 1.2499, 1e12, 1e300,
                                 std::numeric_limits<double>::max(), std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity()};
    for (int i = 0; i < 20000; ++i) times.push_back(-1000.0 + i * 0.37);
    for (double t : times) {
        const solar::SunPosition s = solar::sunPosition(t);
        ASSERT_TRUE(std::isfinite(s.latitude) && std::isfinite(s.longitude)) << t;
        EXPECT_GE(s.longitude, -180.0) << t;
        EXPECT_LE(s.longitude, 180.0) << t;
        EXPECT_GE(s.latitude, -23.44) << t;
        EXPECT_LE(s.latitude, 23.44) << t;
    }
}

// Before 1 January 1945 18:00 a time keeps the season of its date: the last
// days of 1944 show the December sun, not the polynomial far outside its
// range.
TEST(SunPosition, TimesBefore1945KeepTheirSeason) {
    const solar::SunPosition dec31 = solar::sunPosition(0.5);
    EXPECT_NEAR(dec31.latitude, solar::evaluatePolynomial(solar::declinationPolynomial, 1.0 - 0.75 / 365.25), 1e-9);
    EXPECT_LT(dec31.latitude, -22.9);
    // A whole four-year cycle earlier is the same sun.
    const solar::SunPosition later = solar::sunPosition(1000.3);
    const solar::SunPosition earlier = solar::sunPosition(1000.3 - 4 * 365.25 * 3);
    EXPECT_NEAR(earlier.latitude, later.latitude, 1e-9);
    EXPECT_NEAR(earlier.longitude, later.longitude, 1e-7);
}

}  // namespace
