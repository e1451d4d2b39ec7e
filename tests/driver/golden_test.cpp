// The golden picture: the headless run of docs/guide/installing.md on the shipped data (12
// June 1988 at noon, NOCOPY MARK CITY, the snapshot taken at pass 3) must
// leave display memory exactly as recorded.  Two records hold it:
//   golden/headless-1988-06-12.png: the shown page as a palette PNG whose
//     pixel values are the page's 4-bit pixel values and whose palette is
//     the colours the snapshot shows for them;
//   golden/headless-1988-06-12.planes.sha256: the SHA-256 of the whole
//     display memory (both pages, every plane), as the .planes file holds it.
// On a mismatch the actual picture is written beside the test's working
// directory and its name printed, with the count of differing pixels and
// the first place that differs.  After a change meant to alter the
// picture, write both records again with
//   bash scripts/golden-picture.sh build/release
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "driver/run_program.h"
#include "picture/picture.h"
#include "picture/picture_reader.h"

namespace {

constexpr int width = 640, height = 350;
constexpr std::size_t planeBytes = 65536, pageStride = 32768, rowBytes = width / 8;
using Rgb = std::array<std::uint8_t, 3>;

const std::filesystem::path source = SOLVARIN_SOURCE_DIR;
const std::filesystem::path recordedPicture = source / "tests/driver/golden/headless-1988-06-12.png";
const std::filesystem::path recordedHash = source / "tests/driver/golden/headless-1988-06-12.planes.sha256";

// The SHA-256 of a file as lowercase hex, by the system's sha256sum.
std::string sha256OfFile(const std::filesystem::path& file) {
    const std::string command = "sha256sum < '" + file.string() + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return "<sha256sum cannot be started>";
    char buf[128] = {};
    const std::size_t n = std::fread(buf, 1, sizeof buf - 1, pipe);
    ::pclose(pipe);
    const std::string text(buf, n);
    return text.substr(0, text.find(' '));
}

// The 4-bit pixel values of a page of the .planes file (plane 0 first,
// each plane's page at page * 32768), row by row: bit k of a value is
// plane k's bit, the leftmost pixel of a byte in its bit 7.
std::vector<std::uint8_t> pagePixels(const std::string& planes, int page) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::size_t byte = static_cast<std::size_t>(page) * pageStride + i / 8;
        const unsigned bit = 7u - static_cast<unsigned>(i % 8);
        unsigned v = 0;
        for (std::size_t p = 0; p < 4; ++p)
            v |= ((static_cast<unsigned>(static_cast<std::uint8_t>(planes[p * planeBytes + byte])) >> bit) & 1u) << p;
        pixels[i] = static_cast<std::uint8_t>(v);
    }
    return pixels;
}

// The colour the snapshot's RGB picture shows for each pixel value, when
// each value the page holds has one colour (black for values it does not
// hold); none when the page is not the one the picture shows.
std::optional<std::vector<Rgb>> coloursShown(const std::vector<std::uint8_t>& pixels, const ReadPicture& shot) {
    std::vector<Rgb> colours(16, Rgb{0, 0, 0});
    std::array<bool, 16> seen{};
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const Rgb c{shot.data[3 * i], shot.data[3 * i + 1], shot.data[3 * i + 2]};
        if (!seen[pixels[i]]) {
            seen[pixels[i]] = true;
            colours[pixels[i]] = c;
        } else if (colours[pixels[i]] != c) {
            return std::nullopt;
        }
    }
    return colours;
}

bool writePicture(const std::filesystem::path& path, const std::vector<std::uint8_t>& pixels,
                  const std::vector<Rgb>& colours) {
    picture::PngImage image;
    image.width = width;
    image.height = height;
    image.colours = picture::PngColours::palette;
    image.bitDepth = 4;
    image.palette = colours;
    for (int y = 0; y < height; ++y) image.rows.push_back(pixels.data() + static_cast<std::size_t>(y) * width);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    const bool written = picture::writePng(image, out);
    return std::fclose(out) == 0 && written;
}

struct Difference {
    std::size_t count = 0;
    int x = -1, y = -1;  // the first in reading order
};

Difference differingPixels(const std::vector<std::uint8_t>& actual, const std::vector<std::uint8_t>& recorded) {
    Difference d;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (i < recorded.size() && actual[i] == recorded[i]) continue;
        if (d.count++ == 0) {
            d.x = static_cast<int>(i % width);
            d.y = static_cast<int>(i / width);
        }
    }
    return d;
}

TEST(GoldenPicture, ReadmeHeadlessRunLeavesTheRecordedDisplayMemory) {
    const std::filesystem::path shots = freshDirectory("golden");
    auto env = headlessEnv("{pass 3}{shot s}{Esc}");
    env["SOLVARIN_SHOTS"] = shots.string();
    const RunResult r = waitForSolvarin(startSolvarin(source / "data", {"NOCOPY", "MARK", "CITY"}, env, shots));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string planes = readTextFile(shots / "s.planes");
    ASSERT_EQ(planes.size(), 4u * planeBytes);
    const ReadPicture shot = readPng((shots / "s.png").string());
    ASSERT_TRUE(shot.ok && shot.width == width && shot.height == height && shot.colourType == PNG_COLOR_TYPE_RGB);
    const std::string hash = sha256OfFile(shots / "s.planes");

    const ReadPicture recorded = readPng(recordedPicture.string());
    std::vector<std::uint8_t> recordedPixels;
    if (recorded.ok && recorded.colourType == PNG_COLOR_TYPE_PALETTE && recorded.width == width &&
        recorded.height == height)
        recordedPixels = recorded.data;

    // The shown page: the one whose pixel values the snapshot's picture
    // shows, one colour a value; of two such, the closer to the record.
    std::vector<std::uint8_t> pixels;
    std::vector<Rgb> colours;
    std::size_t fewest = SIZE_MAX;
    for (int page : {0, 1}) {
        std::vector<std::uint8_t> candidate = pagePixels(planes, page);
        const std::optional<std::vector<Rgb>> c = coloursShown(candidate, shot);
        if (!c) continue;
        const std::size_t differing = differingPixels(candidate, recordedPixels).count;
        if (differing < fewest) {
            fewest = differing;
            pixels = std::move(candidate);
            colours = *c;
        }
    }
    ASSERT_FALSE(pixels.empty()) << "the snapshot's picture shows neither page of display memory";

    if (std::getenv("RECORD_GOLDEN_PICTURE")) {
        // scripts/golden-picture.sh: write the records instead of comparing.
        ASSERT_TRUE(writePicture(recordedPicture, pixels, colours)) << recordedPicture;
        writeTextFile(recordedHash, hash + "\n");
        std::printf("recorded %s and %s\n", recordedPicture.c_str(), recordedHash.c_str());
        std::filesystem::remove_all(shots);
        return;
    }

    ASSERT_FALSE(recordedPixels.empty()) << "no 640x350 palette picture at " << recordedPicture;
    std::string recordedText = readTextFile(recordedHash);
    recordedText = recordedText.substr(0, recordedText.find_first_of(" \n"));
    const Difference d = differingPixels(pixels, recordedPixels);
    const std::vector<Rgb> recordedColours(recorded.palette.begin(),
                                           recorded.palette.begin() + std::min<std::ptrdiff_t>(16, std::ssize(recorded.palette)));
    const bool same = d.count == 0 && colours == recordedColours && hash == recordedText;
    const std::filesystem::path actual = std::filesystem::current_path() / "golden-headless-1988-06-12.actual.png";
    std::filesystem::remove(actual);  // a picture of an earlier failure
    if (!same) {
        const bool written = writePicture(actual, pixels, colours);
        ADD_FAILURE() << "display memory differs from the recorded picture: " << d.count << " of " << width * height
                      << " pixels of the shown page differ"
                      << (d.count ? ", the first at (" + std::to_string(d.x) + ", " + std::to_string(d.y) + ")" : "")
                      << (colours == recordedColours ? "" : "; the colours shown for the pixel values differ")
                      << (hash == recordedText ? "" : "; the hash of the whole display memory differs")
                      << "\nthe actual picture: " << (written ? actual.string() : "(cannot be written)")
                      << "\nif the change is meant, run bash scripts/golden-picture.sh build/release";
    }
    std::filesystem::remove_all(shots);
}

}  // namespace
