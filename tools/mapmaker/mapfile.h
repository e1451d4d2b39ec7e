// Writing (and, for checking, reading back) map image files: four packed
// plane blocks followed by one geometry record, all in 128-byte records.
//
// A plane block is U (bytes it unpacks to) and P (block length, head
// included), both 16-bit little-endian, then tokens: 00h or FFh followed by
// a count byte stands for that many copies; any other byte stands for
// itself.  The block is padded to whole records.  The geometry record holds
// 16 fields of 8 bytes, each a length byte (0-7) and the characters.
#pragma once

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "map/fieldtext.h"

namespace mapmaker {

inline constexpr int kWidth = 640;
inline constexpr int kHeight = 350;
inline constexpr int kBytesPerLine = kWidth / 8;
inline constexpr std::size_t kPlaneBytes = kBytesPerLine * kHeight;  // 28,000
inline constexpr std::size_t kRecord = 128;
inline constexpr std::size_t kMaxBlock = 27904;  // 218 records, the reader's buffer limit
inline constexpr int kPlanes = 4;
inline constexpr std::size_t kFieldCount = 16;
inline constexpr std::size_t kFieldSize = 8;
inline constexpr std::size_t kMaxFieldText = 7;

using Plane = std::vector<std::uint8_t>;  // kPlaneBytes bytes, scan-line order

// Packs one plane into a block: head, tokens, padding to whole records.
// Throws when the block would exceed kMaxBlock bytes, because the program
// could not read it.
inline std::vector<std::uint8_t> packPlane(const Plane& plane, int planeIndex = 0) {
    if (plane.size() > 0xFFFF) throw std::runtime_error("plane too large to pack");
    std::vector<std::uint8_t> block(4, 0);
    std::size_t i = 0;
    while (i < plane.size()) {
        const std::uint8_t b = plane[i];
        if (b == 0x00 || b == 0xFF) {
            std::size_t run = 1;
            while (i + run < plane.size() && plane[i + run] == b && run < 255) ++run;
            block.push_back(b);
            block.push_back(static_cast<std::uint8_t>(run));
            i += run;
        } else {
            block.push_back(b);
            ++i;
        }
    }
    const std::size_t p = block.size();
    if (p > kMaxBlock) {
        throw std::runtime_error("plane " + std::to_string(planeIndex) + " packs into " +
                                 std::to_string(p) + " bytes, more than the limit of " +
                                 std::to_string(kMaxBlock) +
                                 "; simplify the map (coarser data or wider grid)");
    }
    const std::size_t u = plane.size();
    block[0] = static_cast<std::uint8_t>(u & 0xFF);
    block[1] = static_cast<std::uint8_t>((u >> 8) & 0xFF);
    block[2] = static_cast<std::uint8_t>(p & 0xFF);
    block[3] = static_cast<std::uint8_t>((p >> 8) & 0xFF);
    const std::size_t records = 1 + (p - 1) / kRecord;
    block.resize(records * kRecord, 0);
    return block;
}

// Text of a number for a geometry field: the shortest form that reads back
// as the same double ("90", "-180", "72.5").  Throws when it needs more than
// 7 characters.
inline std::string numberText(double v) {
    if (!std::isfinite(v)) throw std::runtime_error("geometry value is not finite");
    if (v == 0.0) v = 0.0;  // no "-0"
    std::array<char, 32> buf{};
    auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    if (ec != std::errc()) throw std::runtime_error("cannot format geometry value");
    std::string s(buf.data(), end);
    if (s.size() > kMaxFieldText) {
        throw std::runtime_error("geometry value " + s + " needs more than 7 characters");
    }
    return s;
}

struct MapBounds {
    double top = 90, bottom = -90, left = -180, right = 180;
};

struct GeometryFields {
    MapBounds bounds;
    int legendX = 0;
    int legendY = 0;
};

// Builds the 128-byte geometry record: field 0 unused (empty), fields 1-4
// the bounds, 5-6 the legend position, 7-8 the spare values (0).
inline std::array<std::uint8_t, kRecord> geometryRecord(const GeometryFields& g) {
    std::array<std::uint8_t, kRecord> rec{};
    auto put = [&rec](std::size_t field, const std::string& text) {
        if (text.size() > kMaxFieldText) throw std::runtime_error("geometry field too long: " + text);
        rec[field * kFieldSize] = static_cast<std::uint8_t>(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            rec[field * kFieldSize + 1 + i] = static_cast<std::uint8_t>(text[i]);
        }
    };
    put(1, numberText(g.bounds.top));
    put(2, numberText(g.bounds.bottom));
    put(3, numberText(g.bounds.left));
    put(4, numberText(g.bounds.right));
    put(5, std::to_string(g.legendX));
    put(6, std::to_string(g.legendY));
    put(7, "0");
    put(8, "0");
    return rec;
}

// The whole file: four packed planes and the geometry record.
inline std::vector<std::uint8_t> mapFile(const std::array<Plane, kPlanes>& planes,
                                         const GeometryFields& g) {
    std::vector<std::uint8_t> out;
    for (int p = 0; p < kPlanes; ++p) {
        const auto block = packPlane(planes[static_cast<std::size_t>(p)], p);
        out.insert(out.end(), block.begin(), block.end());
    }
    const auto rec = geometryRecord(g);
    out.insert(out.end(), rec.begin(), rec.end());
    return out;
}

// ------------------------------------------------------------------ reading

struct UnpackedBlock {
    std::uint16_t u = 0;
    std::uint16_t p = 0;
    Plane bytes;               // what the tokens produced, at most U (or the run that passed it)
    std::size_t records = 0;   // records the block occupies
};

// Unpacks the block that starts at `offset` of `file`, following the
// reader's rules: the first token is always decoded, and decoding stops as
// soon as U bytes have been produced.  Returns nothing for a block that is
// malformed (P out of range, short file, tokens that end early, output past
// a full plane).
inline std::optional<UnpackedBlock> unpackBlock(const std::vector<std::uint8_t>& file,
                                                std::size_t offset) {
    if (offset + 4 > file.size()) return std::nullopt;
    UnpackedBlock b;
    b.u = static_cast<std::uint16_t>(file[offset] | (file[offset + 1] << 8));
    b.p = static_cast<std::uint16_t>(file[offset + 2] | (file[offset + 3] << 8));
    if (b.p < 4 || b.p > kMaxBlock || b.u > kPlaneBytes) return std::nullopt;
    b.records = 1 + (static_cast<std::size_t>(b.p) - 1) / kRecord;
    if (offset + b.records * kRecord > file.size()) return std::nullopt;
    std::size_t i = offset + 4;
    const std::size_t end = offset + b.p;
    do {
        if (i >= end) return std::nullopt;
        const std::uint8_t t = file[i++];
        std::size_t n = 1;
        if (t == 0x00 || t == 0xFF) {
            if (i >= end) return std::nullopt;
            n = file[i++];
        }
        if (b.bytes.size() + n > kPlaneBytes) return std::nullopt;
        b.bytes.insert(b.bytes.end(), n, t);
    } while (b.bytes.size() < b.u);
    return b;
}

// Reads a geometry field with the program's own number rules.
inline std::string_view fieldText(const std::uint8_t* field) {
    const std::size_t len = std::min<std::size_t>(field[0], kMaxFieldText);
    return {reinterpret_cast<const char*>(field + 1), len};
}

inline double fieldReal(const std::uint8_t* field) { return map::fieldtext::real(fieldText(field)); }

inline long fieldInteger(const std::uint8_t* field) { return map::fieldtext::integer16(fieldText(field)); }

struct ParsedMap {
    std::array<UnpackedBlock, kPlanes> blocks;
    GeometryFields geometry;
    std::array<std::uint8_t, kRecord> geometryRecord{};
};

// Parses a whole map file; the error text says what is wrong.
inline std::optional<ParsedMap> parseMapFile(const std::vector<std::uint8_t>& file,
                                             std::string* error = nullptr) {
    auto fail = [error](const std::string& why) -> std::optional<ParsedMap> {
        if (error) *error = why;
        return std::nullopt;
    };
    ParsedMap m;
    std::size_t offset = 0;
    for (int p = 0; p < kPlanes; ++p) {
        auto b = unpackBlock(file, offset);
        if (!b) return fail("plane block " + std::to_string(p) + " is malformed");
        offset += b->records * kRecord;
        m.blocks[static_cast<std::size_t>(p)] = std::move(*b);
    }
    if (offset + kRecord > file.size()) return fail("geometry record missing");
    for (std::size_t i = 0; i < kRecord; ++i) m.geometryRecord[i] = file[offset + i];
    for (std::size_t f = 0; f < kFieldCount; ++f) {
        if (m.geometryRecord[f * kFieldSize] > kMaxFieldText) {
            return fail("geometry field " + std::to_string(f) + " has a length over 7");
        }
    }
    const std::uint8_t* r = m.geometryRecord.data();
    m.geometry.bounds.top = fieldReal(r + 8);
    m.geometry.bounds.bottom = fieldReal(r + 16);
    m.geometry.bounds.left = fieldReal(r + 24);
    m.geometry.bounds.right = fieldReal(r + 32);
    m.geometry.legendX = static_cast<int>(fieldInteger(r + 40));
    m.geometry.legendY = static_cast<int>(fieldInteger(r + 48));
    return m;
}

}  // namespace mapmaker
