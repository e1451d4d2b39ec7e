// Console number entry over arbitrary lines: every field gives its default,
// a finite value, or a mark; the scan stays inside the line and ends.
//
// Input: a byte choosing real or integer fields and how many, two bytes of
// default, then the typed line.
#include <cmath>
#include <cstdint>
#include <string>

#include "check.h"
#include "time/numentry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const bool integer = data[0] & 1;
    const int fields = 1 + (data[0] >> 1) % 8;
    const auto dflt = static_cast<std::int16_t>(data[1] | (data[2] << 8));
    const std::string line(reinterpret_cast<const char*>(data + 3), size - 3);

    timecal::resetEntryState();
    timecal::beginEntryLine(line);
    FUZZ_CHECK(timecal::entryState().entryLine.size() <= timecal::maxEntryLength + 1);
    FUZZ_CHECK(timecal::entryState().entryLine.back() == '\0');
    for (int k = 0; k < fields; ++k) {
        const std::size_t marksBefore = timecal::entryState().errorMarks.size();
        const std::size_t posBefore = timecal::entryState().entryPos;
        if (integer) {
            const std::int16_t v = timecal::readIntegerField(dflt);
            if (timecal::entryState().errorMarks.size() != marksBefore) FUZZ_CHECK(v == 0 || v == dflt);
        } else {
            const double d = static_cast<double>(dflt) / 8.0;
            const double v = timecal::readRealField(d);
            FUZZ_CHECK(std::isfinite(v));
            if (timecal::entryState().errorMarks.size() != marksBefore) FUZZ_CHECK(v == 0.0);
        }
        // The scan moves forward, never past the end mark.
        FUZZ_CHECK(timecal::entryState().entryPos >= posBefore);
        FUZZ_CHECK(timecal::entryState().entryPos >= 1 && timecal::entryState().entryPos <= timecal::entryState().entryLine.size());
        // At most one mark per field, and the marks line stays in bounds.
        FUZZ_CHECK(timecal::entryState().errorMarks.size() <= marksBefore + timecal::maxEntryLength + 1);
        FUZZ_CHECK(timecal::entryState().errorMarks.size() <= timecal::maxEntryLength);
        if (timecal::entryState().errorMarks.size() != marksBefore) FUZZ_CHECK(timecal::entryState().errorMarks.back() == '^');
    }
    const bool marked = !timecal::entryState().errorMarks.empty();
    FUZZ_CHECK(timecal::finishEntryLine(static_cast<int>(data[0] >> 4)) == !marked);
    FUZZ_CHECK(timecal::entryState().needNewLine);
    return 0;
}
