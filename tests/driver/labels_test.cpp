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

TEST_F(LabelsRun, NoLabelsIsThe1988PictureBitForBit) {
    const std::string plain = planes({"MARK", "CITY"});
    ASSERT_EQ(plain.size(), 4u * 65536u);
    EXPECT_TRUE(plain == planes({"MARK", "CITY", "LABELS", "NOLABELS"}));
    EXPECT_FALSE(plain == planes({"MARK", "CITY", "LABELS"}));
}

}  // namespace
