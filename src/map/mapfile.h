// Map image files: "Map" + number + ".ega", a sequence of 128-byte records
// holding four packed plane blocks (planes 0-3) and a geometry record.
//
// Plane block, little-endian: U (bytes it unpacks to, at most 28,000),
// P (bytes of the block with its 4 head bytes, at most 27,904), then the
// tokens; the block fills 1 + (P - 1) div 128 whole records.  A byte 00h or
// FFh followed by a count n stands for n copies of itself; any other byte
// for itself.  Decoding stops after the token that reaches or passes U.
//
// Geometry record: 16 fields of 8 bytes, each a length byte (0-7) and its
// characters; fields 1-4 are the top, bottom, left and right bounds (reals),
// fields 5-8 the legend position and two spare values (integers).
//
// The parsing is a pure function over the file's bytes that never reads
// past a block or writes past a plane; loadMap puts its result on screen.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "map/projection.h"

namespace map {

constexpr std::size_t mapRecordBytes = 128;
constexpr std::size_t mapPlaneBytes = 28000;     // largest U: one page plane
constexpr std::size_t mapBlockMaxBytes = 27904;  // largest P: 218 records
constexpr std::size_t mapBufferBytes = 28001;    // the loader's block buffer

// What is wrong with a malformed map file.
enum class MapFault : std::uint8_t {
    none,
    fileEndsEarly,       // fewer whole records than the blocks and geometry need
    blockTooLong,        // P over 27,904
    blockTooShort,       // P under 4: shorter than its own head
    planeTooLarge,       // U over 28,000
    tokensRunOut,        // the block's tokens end before U bytes (or inside a run token)
    runPastPlane,        // a token would write past the 28,000-byte plane
    fieldTooLong,        // a geometry field's length byte over 7
    equalLongitudes,     // left and right bounds equal: no horizontal scale
    equalLatitudes,      // top and bottom bounds equal: no vertical scale
    geometryNotFinite,   // a bound or a scale that is not a finite number
};

// A short English description of a fault, for the failure report.
std::string_view mapFaultText(MapFault fault);

// The geometry record's eight fields as read.
struct GeometryRecord {
    double topLatitude = 0.0;
    double bottomLatitude = 0.0;
    double leftLongitude = 0.0;
    double rightLongitude = 0.0;
    std::int16_t legendX = 0;
    std::int16_t legendY = 0;
    std::int16_t spareValue1 = 0;
    std::int16_t spareValue2 = 0;
};

// A map file taken apart.
struct MapImage {
    // The bytes each plane unpacked to, from offset 0 of the page (U or a
    // little more, at most 28,000).  Planes after a fault stay empty.
    std::array<std::vector<std::uint8_t>, 4> planes;
    int planesUnpacked = 0;  // planes decoded in full (0-4)
    bool geometryRead = false;
    GeometryRecord geometry;
};

struct MapParseResult {
    MapFault fault = MapFault::none;
    int plane = -1;            // the plane block at fault, or -1 (geometry, file)
    std::size_t offset = 0;    // file offset of the block or record at fault
    long value = 0;            // the offending P, U, field number or file size
    bool ok() const { return fault == MapFault::none; }
};

// "plane 2 block at byte 384: ..." or "geometry record at byte 512: ...".
std::string describeMapFault(const MapParseResult& result);

// Unpacks the plane block that starts at `offset` of the file into `plane`
// (cleared first) and moves `offset` to the record after the block.
MapParseResult unpackPlaneBlock(std::span<const std::uint8_t> file, std::size_t& offset,
                                std::vector<std::uint8_t>& plane);

// Converts one geometry field's text: leading blanks skipped, then one
// complete decimal number and nothing else, or the value is 0.
double geometryReal(std::string_view text);
std::int16_t geometryInteger(std::string_view text);  // low 16 bits

// Reads the geometry record at `offset` of the file.
MapParseResult readGeometryRecord(std::span<const std::uint8_t> file, std::size_t offset,
                                  GeometryRecord& geometry);

// The whole file: four plane blocks and the geometry record.  Bytes after
// the geometry record are ignored.  On a fault, `image` holds what came
// before it.
MapParseResult parseMapImage(std::span<const std::uint8_t> file, MapImage& image);

// MapGeometry of a geometry record: origins 0, xScale = 640 / (right - left),
// yScale = 350 / (top - bottom).  Equal or non-finite bounds are a fault
// and leave `out` unchanged.
MapFault geometryFromRecord(const GeometryRecord& record, MapGeometry& out);

// The file name of a map number: "Map" + decimal digits + ".ega".
std::string mapFileName(std::int16_t mapNumber);

enum class MapLoadResult : std::uint8_t {
    imageLoaded,       // the image is on both pages and its geometry installed
    noMap,             // map number 0 (or a later missing file): pages in colour 1
    missingAtFirstLoad,  // the very first load found no file; nothing was done
    failed,            // the file could not be read or is malformed (see MapLoad::failure)
};

struct MapLoad {
    MapLoadResult result = MapLoadResult::noMap;
    // With failed: the file and what is wrong with it, "<path>: <fault>",
    // the report of the run-time failure the caller ends the program with.
    std::string failure;
};

// Loads the map image of mapNumber onto display pages 0 and 1 and installs
// its geometry.  A file that cannot be opened (missing, unreadable, or not
// a regular file, such as a named pipe) counts as missing: on the first call
// it returns missingAtFirstLoad (the caller ends the program with "Invalid
// Map Number"); on later calls it sets mapNumber to 0 and fills the pages with
// the ocean colour.  A file that opens but cannot be read, or is malformed,
// returns failed with the report: the planes unpacked before the fault are
// on the drawing page, the geometry is left as it was and page 1 is not
// copied.  Leaves page 0 shown and drawn, the plane mask at 8 and the
// palette loaded (displayControl(DC_GRAPHICS)), but after a read failure
// nothing was done.
MapLoad loadMap(std::int16_t& mapNumber);

// Makes the next loadMap the first one again (tests).
void resetFirstMapLoad();

// The map's records as at start-up: no geometry (resetMapGeometry) and the
// next load the first (resetFirstMapLoad).  The program's start and the
// tests call it.
void reset();

}  // namespace map
