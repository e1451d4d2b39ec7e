// The city list editor's reading over arbitrary bytes: a list or a refusal
// that says why; what it read writes back as it was (for a list in one kind
// of line end that ends with one) and reads again to the same lines; an
// added city is read back as written.
#include <cmath>
#include <cstdint>
#include <string>

#include "check.h"
#include "formats/citylist.h"
#include "places/listfile.h"

namespace {

bool sameLines(const places::ListFile& a, const places::ListFile& b) {
    if (a.zoneLine != b.zoneLine || a.lines.size() != b.lines.size() || a.tail != b.tail) return false;
    for (std::size_t i = 0; i < a.lines.size(); ++i) {
        const places::ListLine& x = a.lines[i];
        const places::ListLine& y = b.lines[i];
        if (x.text != y.text || x.city != y.city || x.name != y.name || x.zone != y.zone) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    places::ListFile list;
    std::string error;
    if (!places::parseListFile(bytes, list, error)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    for (const places::ListLine& l : list.lines)
        if (l.city) FUZZ_CHECK(std::isfinite(l.latitude) && std::isfinite(l.longitude));
    const std::string written = places::writeListFile(list);
    places::ListFile again;
    FUZZ_CHECK(places::parseListFile(written, again, error));
    FUZZ_CHECK(sameLines(list, again));
    FUZZ_CHECK(places::writeListFile(again) == written);
    // A list in the first line's ends throughout, with a final one, is written back byte for byte.
    const std::string body = bytes.substr(0, bytes.find('\x1a'));
    bool uniform = !body.empty() && body.size() >= list.lineEnd.size() &&
                   body.compare(body.size() - list.lineEnd.size(), list.lineEnd.size(), list.lineEnd) == 0;
    for (std::size_t i = 0; uniform && i < body.size(); ++i)
        if (body[i] == '\n') uniform = i > 0 && (body[i - 1] == '\r') == (list.lineEnd == "\r\n");
    if (uniform) FUZZ_CHECK(written == bytes);
    // An added city reads back as it was given.
    places::ListLine city;
    city.latitude = -12.345;
    city.longitude = 123.456;
    city.name = "Fuzz Town";
    city.zone = "Etc/UTC";
    const std::size_t before = places::cityCount(list);
    if (places::addCity(list, city, before % 2 == 0, error)) {
        places::ListFile added;
        FUZZ_CHECK(places::parseListFile(places::writeListFile(list), added, error));
        FUZZ_CHECK(places::cityCount(added) == before + 1);
        const auto at = places::findCity(added, "fuzz town");
        FUZZ_CHECK(at && added.lines[*at].zone == "Etc/UTC" && added.lines[*at].name == "Fuzz Town");
    } else {
        FUZZ_CHECK(before >= static_cast<std::size_t>(formats::MaxCities) || places::findCity(list, "Fuzz Town"));
    }
    return 0;
}
