// City list reader over arbitrary bytes: either a valid record (with its
// warnings, one line each) or a refusal that says why.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "check.h"
#include "formats/citylist.h"
#include "time/zone.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    formats::CityList list;
    std::string error;
    std::vector<std::string> warnings;
    const bool ok = formats::parseCityList(bytes, list, error, warnings);
    if (!ok) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    // Each warning one line; a latitude beyond the poles is always warned of.
    for (const std::string& w : warnings) FUZZ_CHECK(!w.empty() && w.find_first_of("\r\n") == std::string::npos);
    for (int i = 0; i < list.cityCount; ++i)
        if (std::fabs(list.cities[static_cast<std::size_t>(i)].latitude) > 90.0) FUZZ_CHECK(!warnings.empty());
    FUZZ_CHECK(list.cityCount >= 0 && list.cityCount <= formats::MaxCities);
    FUZZ_CHECK(list.zoneName.size() <= formats::maxZoneNameLength);
    // A zone named on the first line has the form of a tz database name
    // and stands instead of the hours.
    if (!list.namedZone.empty()) {
        FUZZ_CHECK(timecal::isZoneNameForm(list.namedZone));
        FUZZ_CHECK(list.zoneHours == 0 && list.zoneName.empty());
    }
    FUZZ_CHECK(!list.zone.valid());  // found only by findCityListZones
    for (int i = 0; i < list.cityCount; ++i) {
        const formats::City& c = list.cities[static_cast<std::size_t>(i)];
        FUZZ_CHECK(std::isfinite(c.latitude) && std::isfinite(c.longitude));
        FUZZ_CHECK(c.name.size() <= formats::maxCityNameLength);
        // A city's own zone has the form of a zone name.
        FUZZ_CHECK(c.zoneName.empty() || timecal::isZoneNameForm(c.zoneName));
    }
    // Reading is a function of the bytes alone.
    formats::CityList again;
    std::string error2;
    FUZZ_CHECK(formats::parseCityList(bytes, again, error2));
    FUZZ_CHECK(again.cityCount == list.cityCount && again.zoneHours == list.zoneHours &&
               again.zoneName == list.zoneName && again.namedZone == list.namedZone);
    return 0;
}
