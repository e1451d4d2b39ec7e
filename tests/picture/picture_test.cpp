// Pictures for files: the shown page as indices, the 4:3 fit, and the PNG
// and GIF encoders read back by the libraries' own decoders.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <tuple>

#include <unistd.h>

#include "picture/picture.h"
#include "picture/picture_reader.h"
#include "picture/render.h"

namespace {

using namespace picture;
using platform::VideoHardware;

// Checks the picture code against independent results: page indices against the screen renderer,
// fit areas against worked sizes, and the encoders by a round trip. Each round trip writes to a
// temporary file named with the process id, closes it, decodes it with the reader, deletes it and
// only then compares, so a failed comparison leaves no file behind. The pictures are random but
// come from fixed seeds, so a failure repeats.
std::string scratchFile(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string("solvarin-picture-") + name + "-" +
                                                     std::to_string(::getpid())))
        .string();
}

// The mask keeps each value in 0-15, the range of a four-bit index, and so within the 16 colours
// the files store.
IndexedPicture randomPicture(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    IndexedPicture p;
    p.width = width;
    p.height = height;
    p.indices.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (auto& v : p.indices) v = static_cast<std::uint8_t>(random() & 15u);
    return p;
}

// Entries 0-15 all differ, so a wrong index shows as a wrong colour. The files are expected to
// hold just these 16 of the 17.
const PaletteTable palette = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63, 0};

// The test palette k * 4 + (k & 3) climbs 0, 5, 10, 15, 16 and so on to 63, without a repeat and
// within six bits. The planes are filled whole, so the two pages differ and a wrong page offset
// would show.
TEST(Picture, IndicesAreWhatTheScreenShowsThroughThePalette) {
    VideoHardware hw;
    std::mt19937 random(7);
    for (auto& plane : hw.planes)
        for (auto& b : plane) b = static_cast<std::uint8_t>(random());
    // A palette of 16 different colours, so each colour names its index.
    for (std::size_t k = 0; k < 16; ++k) hw.palette[k] = static_cast<std::uint8_t>(k * 4 + (k & 3));
    std::vector<std::uint32_t> pixels(screenPixelCount);
    for (int page : {0, 1}) {
        hw.shownPage = page;
        const IndexedPicture p = shownPagePicture(hw);
        renderGraphicsPixels(hw, pixels.data());
        ASSERT_EQ(p.indices.size(), screenPixelCount);
        // Counted rather than asserted per pixel, so that a failure gives one number for the page.
        std::size_t differ = 0;
        for (std::size_t i = 0; i < screenPixelCount; ++i)
            if (colourCodePixel(hw.palette[p.indices[i]]) != pixels[i]) ++differ;
        EXPECT_EQ(differ, 0u) << "page " << page;
    }
}

TEST(Picture, FourByThreeAreaIsCentred) {
    struct Case {
        int w, h;
        PictureArea area;
    };
    // At 1920x1080 the height limits: 1080 * 4 / 3 = 1440 wide, with (1920 - 1440) / 2 = 240 left
    // over on each side. At 1x1 the height of 3/4 rounds down to 0, which leaves an empty area.
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480}},
        {1920, 1080, {240, 0, 1440, 1080}},
        {1000, 2000, {0, 625, 1000, 750}},
        {1, 1, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        const PictureArea a = fourByThreeArea(c.w, c.h);
        EXPECT_EQ(a.x, c.area.x) << c.w << "x" << c.h;
        EXPECT_EQ(a.y, c.area.y) << c.w << "x" << c.h;
        EXPECT_EQ(a.width, c.area.width) << c.w << "x" << c.h;
        EXPECT_EQ(a.height, c.area.height) << c.w << "x" << c.h;
    }
    // A size too small for any picture is all black, not a fault.
    const RgbPicture tiny = fitPicture(randomPicture(640, 350, 1), palette, 1, 1);
    EXPECT_EQ(tiny.rgb, (std::vector<std::uint8_t>{0, 0, 0}));
}

TEST(Picture, FitAreas) {
    struct Case {
        Fit fit;
        int w, h;
        PictureArea area;
    };
    // Covering cuts the overhang, so an offset may be negative: 1920 wide needs 1440 rows, and
    // (1080 - 1440) / 2 = -180. The long side rounds up to fill the frame, 2000 * 4 / 3 to 2667
    // and 4 / 3 to 2, and halves of an odd overhang go toward zero, as -833.5 to -833.
    const Case cases[] = {
        {Fit::contain, 1920, 1080, {240, 0, 1440, 1080}},
        {Fit::cover, 1920, 1080, {0, -180, 1920, 1440}},
        {Fit::cover, 1000, 2000, {-833, 0, 2667, 2000}},
        {Fit::cover, 640, 480, {0, 0, 640, 480}},
        {Fit::cover, 1920, 1081, {0, -179, 1920, 1440}},  // an odd cut: one row more below
        {Fit::stretch, 1920, 1080, {0, 0, 1920, 1080}},
        {Fit::cover, 1, 1, {0, 0, 2, 1}},
    };
    for (const Case& c : cases) {
        const PictureArea a = fitArea(c.fit, c.w, c.h);
        EXPECT_EQ(std::tie(a.x, a.y, a.width, a.height), std::tie(c.area.x, c.area.y, c.area.width, c.area.height))
            << int(c.fit) << " " << c.w << "x" << c.h;
    }
}

// The fitted PNG written row by row holds the pixels of fitPicture, for
// every fit, sizes that cut unevenly and one too small for any picture.
TEST(Picture, FittedPngIsTheFittedPicture) {
    const IndexedPicture p = randomPicture(640, 350, 11);
    struct Case {
        Fit fit;
        int w, h;
    };
    // Contain at 801x333 is 444 wide and leaves 357 columns, which cannot be split evenly; cover
    // at 333x801 is 1068 wide and cuts 735. Contain at 1x1 has no picture area, yet the file must
    // still hold its one black pixel.
    for (const Case c : {Case{Fit::contain, 801, 333}, Case{Fit::cover, 801, 333}, Case{Fit::cover, 333, 801},
                         Case{Fit::stretch, 1000, 77}, Case{Fit::cover, 1, 1}, Case{Fit::contain, 1, 1}}) {
        const std::string path = scratchFile("fitted");
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        ASSERT_TRUE(writeFittedPng(f, p, palette, c.w, c.h, c.fit));
        // The writer leaves the file open for its caller. Closing flushes the buffered bytes, so
        // it must come before reading back, and its result catches a write that fails only then.
        ASSERT_EQ(std::fclose(f), 0);
        const ReadPicture back = readPng(path);
        std::filesystem::remove(path);
        ASSERT_TRUE(back.ok);
        EXPECT_EQ(back.colourType, PNG_COLOR_TYPE_RGB);
        EXPECT_EQ(back.width, c.w);
        EXPECT_EQ(back.height, c.h);
        EXPECT_TRUE(back.data == fitPicture(p, palette, c.w, c.h, c.fit).rgb) << int(c.fit) << " " << c.w << "x" << c.h;
    }
}

TEST(Picture, PalettePngKeepsTheIndices) {
    const IndexedPicture p = randomPicture(33, 7, 3);  // odd width: a half byte at each row's end
    const std::string path = scratchFile("png");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    ASSERT_TRUE(writePalettePng(f, p, palette));
    ASSERT_EQ(std::fclose(f), 0);
    const ReadPicture back = readPng(path);
    std::filesystem::remove(path);
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.colourType, PNG_COLOR_TYPE_PALETTE);
    // The depth in the file; the reader has already spread the indices to a byte each, so data
    // compares directly with p.indices.
    EXPECT_EQ(back.bitDepth, 4);
    EXPECT_EQ(back.data, p.indices);
    ASSERT_EQ(back.palette.size(), 16u);
    for (std::size_t k = 0; k < 16; ++k) EXPECT_EQ(back.palette[k], colourCodeRgb(palette[k])) << k;
}

TEST(Picture, GifFramesStoreOnlyWhatChangedAndReadBackWhole) {
    // Changes at the corners and edges of the frame, and a frame with none.
    const int w = 37, h = 11;
    std::vector<IndexedPicture> frames = {randomPicture(w, h, 5)};
    // Appends a copy of the last frame with the given pixels moved on by one, 15 wrapping to 0, so
    // that each named pixel really differs. Changes add up: every frame builds on the one before.
    auto changed = [&](std::vector<std::pair<int, int>> at) {
        IndexedPicture next = frames.back();
        for (auto [x, y] : at) {
            auto& v = next.indices[static_cast<std::size_t>(y * w + x)];
            v = static_cast<std::uint8_t>((v + 1) & 15u);
        }
        frames.push_back(next);
    };
    // The cases are one corner pixel, no change at all, both ends of the top row, two pixels whose
    // smallest common rectangle (x 2-5, y 3-9) starts at neither of them, and the bottom left
    // corner.
    changed({{w - 1, h - 1}});
    changed({});
    changed({{0, 0}, {w - 1, 0}});
    changed({{5, 3}, {2, 9}});
    changed({{0, h - 1}});

    const std::string path = scratchFile("gif");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    GifWriter gif;
    ASSERT_TRUE(gif.begin(f, w, h, palette)) << gif.error();
    // Delays run from 1 to 6, all different, so a delay attached to the wrong frame is noticed.
    for (std::size_t k = 0; k < frames.size(); ++k)
        ASSERT_TRUE(gif.addFrame(frames[k], static_cast<int>(k) + 1)) << gif.error();
    ASSERT_TRUE(gif.finish()) << gif.error();
    ASSERT_EQ(std::fclose(f), 0);
    // Taken before the file is removed, for the size limit at the end. A random frame of 407
    // four-bit pixels needs about 204 bytes, so six whole ones need some 1221, above the limit of
    // 1221 / 2 + 400 = 1010.
    const std::size_t fileSize = std::filesystem::file_size(path);
    const ReadGif back = readGif(path);
    std::filesystem::remove(path);
    ASSERT_TRUE(back.ok);
    EXPECT_TRUE(back.loops);
    // Stops here on a lost frame, such as the unchanged one, before the loop indexes past the end.
    ASSERT_EQ(back.frames.size(), frames.size());
    for (std::size_t k = 0; k < frames.size(); ++k) {
        EXPECT_EQ(back.frames[k], frames[k].indices) << "frame " << k;
        EXPECT_EQ(back.delays[k], static_cast<int>(k) + 1);
    }
    ASSERT_EQ(back.palette.size(), 16u);
    for (std::size_t k = 0; k < 16; ++k) EXPECT_EQ(back.palette[k], colourCodeRgb(palette[k])) << k;
    // Six whole random frames would take more than three times the first.
    EXPECT_LT(fileSize, 3 * static_cast<std::size_t>(w * h) / 2 + 400);
}

}  // namespace
