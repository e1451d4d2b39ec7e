// LABELS end to end: the display cycle hands the name placement the sun
// marker of the pass that draws the map and the legend's place, and
// without LABELS every pixel is where the 1988 rule puts it.
#include <gtest/gtest.h>

#include <string>

#include "pixel.h"
#include "run_program.h"

namespace {

struct LabelsRun : HeadlessRun {
    // On 12 June 1988 at noon EST the sun stands at 23.16 N 75.13 W, its
    // marker centred on (186, 130) of the world map.  "Sunward" is marked
    // at (170, 130), so its 1988 place runs into the marker; "Polar" at
    // (100, 330), so its 1988 place lies under the legend's lines, which
    // for the observer "A" span columns 104 to 535.
    void SetUp() override {
        cityListText = "5 EST\r\n60 90 A\r\n23.14 -84.38 Sunward\r\n-79.71 -123.75 Polar\r\n";
        HeadlessRun::SetUp();
    }
    std::string planes(const std::vector<std::string>& words) {
        std::vector<std::string> args = {"NOCOPY", "NOMAP"};
        args.insert(args.end(), words.begin(), words.end());
        const RunResult r = run("{pass 3}{shot s}{Esc}", args);
        EXPECT_EQ(r.status, 0) << r.err;
        return readTextFile(dir / "s.planes");
    }
    // Pixels of page 0 in a box whose planes 0-2 are all set: the colour
    // of the names in the static picture (the sun marker changes plane 3 only).
    static int namePixels(const std::string& planes, int left, int top, int right, int bottom) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(planes.data());
        const auto plane = [&](std::size_t p) { return bytes + p * 65536; };
        const std::array<const std::uint8_t*, 4> p{plane(0), plane(1), plane(2), plane(3)};
        int n = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) n += (pixelIndex(p, x, y, 0) & 7) == 7;
        return n;
    }
};

TEST_F(LabelsRun, NamesKeepClearOfTheSunMarkerAndTheLegend) {
    const std::string labels = planes({"CITY", "LABELS"});
    const std::string old = planes({"CITY"});
    ASSERT_EQ(labels.size(), 4u * 65536u);
    ASSERT_EQ(old.size(), 4u * 65536u);
    // Sunward: right of its mark in 1988, left of it with LABELS.
    EXPECT_GT(namePixels(old, 179, 126, 234, 133), 0);
    EXPECT_EQ(namePixels(old, 106, 126, 161, 133), 0);
    EXPECT_EQ(namePixels(labels, 179, 126, 234, 133), 0);
    EXPECT_GT(namePixels(labels, 106, 126, 161, 133), 0);
    // Polar: left of its mark with LABELS, clear of the legend.
    EXPECT_EQ(namePixels(old, 52, 326, 91, 333), 0);
    EXPECT_GT(namePixels(labels, 52, 326, 91, 333), 0);
}

// With TIMES a city's time follows its name where LABELS placed it: the
// place keeps room for both.  Right of "Sunward" lies the sun marker, so
// name and time take the 13 cells left of its mark, columns 58 to 161 on
// rows 126 to 133: the name the first seven, the time the last five (the
// legend left out, whose cells share the names' colour).
TEST_F(LabelsRun, ACitysTimeFollowsItsPlacedName) {
    writeTextFile(dir / "solvarin.dat", "5 EST\r\n60 90 A\r\n23.14 -84.38 Sunward @Asia/Tokyo\r\n");
    const std::string times = planes({"NONE", "CITY", "LABELS", "TIMES"});
    const std::string plain = planes({"NONE", "CITY", "LABELS"});
    ASSERT_EQ(times.size(), 4u * 65536u);
    ASSERT_EQ(plain.size(), 4u * 65536u);
    // The name's pixels on its row band (the observer A is far north).
    EXPECT_GT(namePixels(times, 58, 126, 113, 133), 0);
    EXPECT_EQ(namePixels(times, 0, 100, 639, 349), namePixels(times, 58, 126, 113, 133));
    // Without TIMES the name alone takes the seven cells left of the mark.
    EXPECT_GT(namePixels(plain, 106, 126, 161, 133), 0);
    EXPECT_EQ(namePixels(plain, 0, 100, 639, 349), namePixels(plain, 106, 126, 161, 133));
    // The time: the overlay bits that TIMES changes, on the page shown
    // (the other one's overlay was cleared for the next pass).
    int inside = 0, outside = 0;
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640 * 2; ++x) {
            const std::size_t at = 3 * 65536 + static_cast<std::size_t>(x / 640) * 32768 +
                                   static_cast<std::size_t>(y * 80 + (x % 640) / 8);
            const bool changed = ((static_cast<unsigned>(times[at] ^ plain[at]) >> (7 - x % 8)) & 1u) != 0;
            if (!changed) continue;
            (x % 640 >= 122 && x % 640 <= 161 && y >= 126 && y <= 133 ? inside : outside)++;
        }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
}

// With MOON the moon's symbol, centred on (146, 126) at that moment, is
// kept clear too: "Moony" at (110, 130) goes left of its mark with MOON
// and stays right of it without.
TEST_F(LabelsRun, NamesKeepClearOfTheMoon) {
    writeTextFile(dir / "solvarin.dat", "5 EST\r\n60 90 A\r\n23.143 -118.125 Moony\r\n");
    const std::string moon = planes({"NONE", "CITY", "LABELS", "MOON"});
    const std::string noMoon = planes({"NONE", "CITY", "LABELS"});
    ASSERT_EQ(moon.size(), 4u * 65536u);
    ASSERT_EQ(noMoon.size(), 4u * 65536u);
    EXPECT_EQ(namePixels(moon, 119, 126, 158, 133), 0);
    EXPECT_GT(namePixels(moon, 62, 126, 101, 133), 0);
    EXPECT_GT(namePixels(noMoon, 119, 126, 158, 133), 0);
}

// The far station's square at (130, 130), right of "Near" marked at
// (110, 130): Near's name goes left of its mark (columns 70 to 101) with
// the station, right of it (from column 119) without.
TEST_F(LabelsRun, NamesKeepClearOfTheFarStation) {
    writeTextFile(dir / "solvarin.dat", "5 EST\r\n60 90 A\r\n23.143 -118.125 Near\r\n23.143 -106.875 S\r\n");
    const std::string dx = planes({"NONE", "CITY", "LABELS", "DX3"});
    const std::string noDx = planes({"NONE", "CITY", "LABELS"});
    ASSERT_EQ(dx.size(), 4u * 65536u);
    ASSERT_EQ(noDx.size(), 4u * 65536u);
    EXPECT_EQ(namePixels(dx, 119, 126, 123, 133), 0);
    EXPECT_GT(namePixels(dx, 70, 126, 101, 133), 0);
    EXPECT_GT(namePixels(noDx, 119, 126, 123, 133), 0);
    EXPECT_EQ(namePixels(noDx, 70, 126, 101, 133), 0);
}

TEST_F(LabelsRun, NoLabelsIsThe1988PictureBitForBit) {
    const std::string plain = planes({"MARK", "CITY"});
    ASSERT_EQ(plain.size(), 4u * 65536u);
    EXPECT_TRUE(plain == planes({"MARK", "CITY", "LABELS", "NOLABELS"}));
    EXPECT_FALSE(plain == planes({"MARK", "CITY", "LABELS"}));
}

}  // namespace
