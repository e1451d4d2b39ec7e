// The command line of solvarin-render over arbitrary arguments (the bytes
// split at NULs): an accepted request holds values within their limits and
// parameter words only, a refusal is one line, and a moment accepted is a
// date that exists.
#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include "check.h"
#include "driver/options.h"
#include "render/render_options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) args.emplace_back();
        else args.back().push_back(static_cast<char>(data[i]));
    }
    render::RenderRequest r;
    std::string error;
    const bool ok = render::parseRenderArguments(args, r, error);
    if (!ok) {
        FUZZ_CHECK(!error.empty());
        FUZZ_CHECK(error.find_first_of("\n\r") == std::string::npos);
        return 0;
    }
    if (r.help) return 0;
    FUZZ_CHECK(r.scale >= 1 && r.scale <= render::maxScale);
    FUZZ_CHECK(!r.fit || (r.fitWidth >= render::minFitWidth && r.fitWidth <= render::maxFitSide &&
                          r.fitHeight >= render::minFitHeight && r.fitHeight <= render::maxFitSide));
    const int hundredths = render::gifDelayHundredths(r.delayMs);
    FUZZ_CHECK(hundredths >= 1 && hundredths <= 65535 && std::abs(hundredths * 10 - r.delayMs) <= 10);
    FUZZ_CHECK(!(r.fit && r.scale != 1));
    FUZZ_CHECK(r.fit || r.fitMode == render::FitMode::contain);
    FUZZ_CHECK(r.frames >= 1 && r.frames <= render::maxFrames);
    FUZZ_CHECK(r.everyHours >= -render::maxEveryHours && r.everyHours <= render::maxEveryHours);
    FUZZ_CHECK(r.delayMs >= 0 && r.delayMs <= render::maxDelayMs);
    FUZZ_CHECK(!r.out.empty());
    // --info: the figures of one moment on standard output, a picture
    // only with --out (and then not on standard output).
    FUZZ_CHECK(!r.info || !r.timeLapse);
    FUZZ_CHECK(!r.info || r.outGiven || (!r.fit && r.scale == 1));
    FUZZ_CHECK(!(r.info && r.outGiven && r.out == "-"));
    for (const std::string& w : r.words) {
        FUZZ_CHECK(w.empty() || w[0] != '-');
        // Only parameter words that need no screen are taken.
        const driver::Keyword* k = driver::findKeyword(w);
        FUZZ_CHECK(k != nullptr && !k->dialogue);
    }
    if (r.at) {
        using namespace std::chrono;
        const year_month_day ymd{year{r.at->year}, month{r.at->month}, day{r.at->day}};
        FUZZ_CHECK(ymd.ok() && r.at->hour < 24 && r.at->minute < 60 && r.at->second < 60);
    }
    // An offset after --at's time is ISO 8601's: at most 18 hours, whole
    // minutes, and only with a moment.
    if (r.atOffsetSeconds) {
        FUZZ_CHECK(r.at.has_value());
        FUZZ_CHECK(*r.atOffsetSeconds >= -18 * 3600 && *r.atOffsetSeconds <= 18 * 3600 && *r.atOffsetSeconds % 60 == 0);
    }
    for (bool stream : {false, true}) {
        render::RenderRequest settled = r;
        std::string why;
        if (render::settleRenderFormat(settled, stream, why)) {
            FUZZ_CHECK(settled.format != render::PictureFormat::unknown);
            FUZZ_CHECK(!(settled.format == render::PictureFormat::gif && settled.fit));
        } else {
            FUZZ_CHECK(!why.empty() && why.find_first_of("\n\r") == std::string::npos);
        }
    }
    return 0;
}
