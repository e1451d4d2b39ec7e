#include "places/gazetteer.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <cmath>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace places {

namespace {

constexpr std::size_t fieldCount = 9;

// The whole field must be used up: "47.37" passes, while "47.37N" stops at the N and "1e2" at the
// e, as the fixed format takes no exponent. from_chars does accept "inf" and "nan", hence the test
// for a finite value.
bool parseDegrees(std::string_view text, double limit, double& value) {
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = first + text.size();
    auto [p, ec] = std::from_chars(first, last, value, std::chars_format::fixed);
    return ec == std::errc() && p == last && std::isfinite(value) && std::fabs(value) <= limit;
}

// A number too large for 64 bits fails through ec, and "12.5" because the reading stops at the
// point.
bool parsePopulation(std::string_view text, std::int64_t& value) {
    if (text.empty()) return false;
    const char* last = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), last, value);
    return ec == std::errc() && p == last && value >= 0;
}

// A field of names: UTF-8 without control characters (C0, DEL, and the C1
// controls U+0080 to U+009F, the bytes C2 80 to C2 9F).
bool plainText(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 32 || c == 127) return false;
        const auto after = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
        if (c == 0xC2 && after >= 0x80 && after <= 0x9F) return false;
    }
    return true;
}

// A tz zone name: letters, digits and "/_-+", as the database spells them.
bool zoneName(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                        c == '_' || c == '-' || c == '+';
        if (!ok) return false;
    }
    return true;
}

// True for empty text, which lets a region be left out; the country's length is tested separately
// by the caller.
bool lettersOrDigits(std::string_view text) {
    for (char c : text)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// One place line; the fault, if any, in error.
bool parseLine(std::string_view line, Place& place, std::string& error) {
    std::string_view f[fieldCount];
    std::size_t pos = 0, n = 0;
    for (;;) {
        if (n == fieldCount) {
            error = "more than 9 fields";
            return false;
        }
        // Each field found at speed: the gazetteer is read whole when loaded.
        std::size_t end = line.find('\t', pos);
        if (end == std::string_view::npos) end = line.size();
        f[n++] = line.substr(pos, end - pos);
        if (end == line.size()) break;
        pos = end + 1;
    }
    if (n != fieldCount) {
        error = std::to_string(n) + (n == 1 ? " field, not 9" : " fields, not 9");
        return false;
    }
    place.name = f[0];
    place.asciiName = f[1].empty() ? f[0] : f[1];
    place.alternates = f[2];
    place.country = f[3];
    place.region = f[4];
    place.zone = f[8];
    // The names that are shown; the alternate names are only compared.
    if (f[0].empty() || !plainText(f[0]) || !plainText(f[1])) {
        error = "the name is empty or holds control characters";
        return false;
    }
    if (f[3].size() != 2 || !lettersOrDigits(f[3]) || f[4].size() > 20 || !lettersOrDigits(f[4])) {
        error = "the country or region is not a code";
        return false;
    }
    if (!parseDegrees(f[5], 90.0, place.latitude) || !parseDegrees(f[6], 180.0, place.longitude)) {
        error = "the latitude or longitude is not a number of degrees";
        return false;
    }
    if (!parsePopulation(f[7], place.population)) {
        error = "the population is not a whole number";
        return false;
    }
    if (!zoneName(f[8])) {
        error = "the zone is not a zone name";
        return false;
    }
    return true;
}

// Finds the place lines of text; with check, reads each of them and stops
// at the first that is not a place's.
bool indexText(std::string_view all, std::shared_ptr<const void> storage, Gazetteer& gazetteer, bool check,
               std::string& error) {
    gazetteer = Gazetteer{};
    if (all.size() >= UINT32_MAX) {
        error = "larger than 4 GB";
        return false;
    }
    Gazetteer g;
    g.text = all;
    g.storage = std::move(storage);
    g.lines.reserve(all.size() / 150 + 1);
    std::size_t start = 0, lineNo = 0;
    std::int64_t lastPopulation = INT64_MAX;
    while (start < all.size()) {
        std::size_t next = all.find('\n', start);
        if (next == std::string_view::npos) next = all.size();
        // A line may end in CR LF, as a copy made elsewhere may.
        std::size_t end = next;
        if (end > start && all[end - 1] == '\r') --end;
        const std::string_view line = all.substr(start, end - start);
        ++lineNo;
        if (!line.empty() && line.front() != '#') {
            Place place;
            if (check && !parseLine(line, place, error)) {
                error = "line " + std::to_string(lineNo) + ": " + error;
                return false;
            }
            if (check && place.population > lastPopulation) {
                error = "line " + std::to_string(lineNo) + ": more populous than the place before (the places go most populous first)";
                return false;
            }
            lastPopulation = place.population;
            g.lines.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end)});
        }
        start = next + 1;
    }
    gazetteer = std::move(g);
    return true;
}

}  // namespace

bool Gazetteer::place(std::size_t i, Place& place) const {
    // The reason for a fault is dropped; the caller learns only that line i is no place. The index
    // i must be below size().
    std::string unused;
    place = Place{};
    return parseLine(text.substr(lines[i].start, lines[i].end - lines[i].start), place, unused);
}

bool parseGazetteer(std::string text, Gazetteer& gazetteer, std::string& error) {
    // The string goes to its final home before a view of it is taken: moving a short string can
    // move its characters and would leave the view dangling.
    auto kept = std::make_shared<const std::string>(std::move(text));
    const std::string_view all(*kept);
    return indexText(all, std::move(kept), gazetteer, true, error);
}

bool loadGazetteer(const std::string& path, Gazetteer& gazetteer, std::string& error) {
    const auto fail = [&](const std::string& why) {
        error = "the gazetteer " + path + ": " + why;
        return false;
    };
    int fd = -1;
    do fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return fail(std::string("cannot open: ") + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail("cannot open: not a regular file");
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    if (size == 0) {
        ::close(fd);
        gazetteer = Gazetteer{};
        return fail("holds no place");
    }
    // Mapped, not copied: the search reads the whole file once.
    void* addr = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    const int mapErrno = errno;
    ::close(fd);
    if (addr == MAP_FAILED) return fail(std::string("cannot read: ") + std::strerror(mapErrno));
    std::shared_ptr<const void> mapping(addr, [size](const void* p) { ::munmap(const_cast<void*>(p), size); });
    // Every line checked once, so that a damaged copy is named with its
    // first bad line instead of finding nothing.
    std::string why;
    if (!indexText(std::string_view(static_cast<const char*>(addr), size), std::move(mapping), gazetteer, true, why))
        return fail(why);
    if (gazetteer.size() == 0) return fail("holds no place");
    return true;
}

}  // namespace places
