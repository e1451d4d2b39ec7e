// Snapshot pictures: the PNG is exactly the rendered screen in both modes,
// the planes file the whole display memory in graphics mode, and both are
// the same bytes every time.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "picture/snapshot.h"
#include "platform/seam.h"
#include "platform/platform.h"
#include "picture/render.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Puts the emulated display into a known state, writes a snapshot into a fresh directory, then
// reads the files back and compares them with what the display holds. The PNG is held against a
// new rendering of the same screen, the planes file against display memory byte by byte. The
// display state is shared by the whole test program, so a test sets its video mode first and must
// not touch the screen between writing the snapshot and comparing it.
std::vector<std::uint8_t> fileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Png {
    bool ok = false;
    unsigned width = 0, height = 0, format = 0;
    std::vector<std::uint8_t> rgb;
};

// libpng's simplified reader works in two steps: begin reads the header, finish converts the
// pixels to the format asked for in between. The buffer is sized after the format is set, because
// PNG_IMAGE_SIZE depends on it. The stride 0 means rows packed without gaps, so pixel (x, y)
// starts at (y * width + x) * 3. On a file that cannot be opened, ok stays false.
Png readPng(const fs::path& p) {
    Png out;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, p.string().c_str())) return out;
    out.width = image.width;
    out.height = image.height;
    out.format = image.format;  // the file's own format before conversion
    image.format = PNG_FORMAT_RGB;
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    out.ok = png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
    return out;
}

struct SnapshotFixture : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = freshDirectory(std::string("shot-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override {
        fs::remove_all(dir);
        // The mode outlives the fixture, so it goes back to text for whichever test runs next.
        platform::setVideoMode(3);
    }
    // Renders the screen as it stands now, with the phase fixed so that blinking text does not
    // depend on the moment of the call.
    std::vector<std::uint8_t> rendered() {
        std::vector<std::uint8_t> rgb;
        int w = 0, h = 0;
        picture::renderScreen(rgb, w, h, picture::RenderPhase{true, false});
        return rgb;
    }
};

TEST_F(SnapshotFixture, GraphicsPictureAndPlanes) {
    platform::setVideoMode(16);
    platform::VideoHardware& v = platform::video();
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 rng(350);
    for (auto& plane : v.planes)
        for (auto& b : plane) b = static_cast<std::uint8_t>(rng());
    const std::uint8_t table[17] = {0x00, 0x01, 0x10, 0x09, 0x04, 0x09, 0x02, 0x3F,
                                    0x08, 0x39, 0x02, 0x01, 0x3C, 0x09, 0x3A, 0x3F, 0x00};
    platform::setPaletteRegisters(table);
    // With page 1 shown, a writer that took page 0 would give different noise.
    platform::selectDisplayPage(1);

    picture::writeGraphicsSnapshot((dir / "g").string());
    const Png png = readPng(dir / "g.png");
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, 640u);
    EXPECT_EQ(png.height, 350u);
    EXPECT_EQ(png.format, unsigned{PNG_FORMAT_RGB});  // 8-bit RGB, no alpha
    EXPECT_TRUE(png.rgb == rendered());
    // A pixel of page 1 checked by hand: (0, 0) from byte 32768 of each plane.
    unsigned idx = 0;
    // Plane p supplies bit p of the index: with bit 7 set in planes 0 and 3 only, idx is 1 + 8 = 9
    // and the colour code is table[9] = 0x39.
    for (unsigned p = 0; p < 4; ++p) idx |= ((v.planes[p][32768] >> 7) & 1u) << p;
    const auto expect = picture::colourCodeRgb(table[idx]);
    EXPECT_EQ(png.rgb[0], expect[0]);
    EXPECT_EQ(png.rgb[1], expect[1]);
    EXPECT_EQ(png.rgb[2], expect[2]);

    const std::vector<std::uint8_t> planes = fileBytes(dir / "g.planes");
    // Must stop the test on a wrong size, since the loop below reads 65536 bytes per plane from
    // this buffer.
    ASSERT_EQ(planes.size(), 4u * 65536u);
    for (std::size_t p = 0; p < 4; ++p)
        EXPECT_TRUE(std::equal(v.planes[p].begin(), v.planes[p].end(), planes.begin() + static_cast<long>(p * 65536)))
            << "plane " << p;
}

TEST_F(SnapshotFixture, TextPictureWithoutPlanes) {
    platform::setVideoMode(3);
    platform::setTextAttribute(0x8E);  // blinking: shown in its visible phase
    platform::clearScreen();
    platform::writeLine("Enter change ## and rgb Code - ");
    platform::setTextAttribute(12);
    platform::writeText(std::string(6, static_cast<char>(219)));

    picture::writeGraphicsSnapshot((dir / "t").string());
    EXPECT_FALSE(fs::exists(dir / "t.planes"));
    const Png png = readPng(dir / "t.png");
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, 640u);
    EXPECT_EQ(png.height, 350u);
    EXPECT_TRUE(png.rgb == rendered());
    // The swatch on row 1 in light red (entry 12 = 3Ch by default).
    const std::size_t i = (std::size_t{14 + 5} * 640 + 3) * 3;
    EXPECT_EQ(png.rgb[i], 255);
    EXPECT_EQ(png.rgb[i + 1], 85);
    EXPECT_EQ(png.rgb[i + 2], 85);
    // The blinking yellow text shows: row 0 holds yellow pixels.
    bool yellow = false;
    for (std::size_t k = 0; k < std::size_t{640} * 14; ++k)
        yellow = yellow || (png.rgb[3 * k] == 255 && png.rgb[3 * k + 1] == 255 && png.rgb[3 * k + 2] == 85);
    EXPECT_TRUE(yellow);
}

TEST_F(SnapshotFixture, SameScreenSameBytes) {
    platform::setVideoMode(16);
    platform::video().planes[1][1234] = 0x5A;
    picture::writeGraphicsSnapshot((dir / "a").string());
    picture::writeGraphicsSnapshot((dir / "b").string());
    EXPECT_EQ(fileBytes(dir / "a.png"), fileBytes(dir / "b.png"));
    EXPECT_EQ(fileBytes(dir / "a.planes"), fileBytes(dir / "b.planes"));
}

TEST_F(SnapshotFixture, UnwritablePlaceIsReportedNotFatal) {
    platform::setVideoMode(16);
    // The writer reports; ending the run is its caller's decision.
    const std::string err = picture::writeGraphicsSnapshot((dir / "missing" / "x").string());
    // The directory "missing" is never made, so opening the PNG fails and the system's reason must
    // reach the returned text.
    EXPECT_NE(err.find("cannot write the snapshot"), std::string::npos);
    EXPECT_NE(err.find("x.png: No such file or directory"), std::string::npos) << err;
}

}  // namespace
