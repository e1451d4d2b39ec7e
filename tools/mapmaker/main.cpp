// mapmaker: turns Natural Earth geography (TopoJSON, as published in the
// world-atlas package) into map image files, renders map image files to
// PNG for a look, and checks them.
//
//   mapmaker make --topology countries-50m.json --out Map2.ega
//                 [--top 72 --bottom 34 --left -30 --right 50] [--grid 10]
//                 [--png preview.png] [--lit]
//   mapmaker png Map1.ega out.png [--lit] [--show-legend]
//   mapmaker check Map1.ega [Map2.ega ...]
#include "mapfile.h"
#include "raster.h"
#include "topology.h"

#include <nlohmann/json.hpp>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace mapmaker;

std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    if (!out) throw std::runtime_error("cannot create " + path);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

// Writes a 16-colour indexed PNG of the colour indices through the default
// palette; with `lit` every pixel shows its feature's light colour, as if the
// overlay plane were set everywhere.
void writePng(const std::string& path, const std::vector<std::uint8_t>& indices, bool lit) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot create " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        throw std::runtime_error("cannot write PNG " + path);
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, kWidth, kHeight, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    std::array<png_color, 16> pal{};
    for (std::size_t i = 0; i < 16; ++i) {
        const Rgb c = rgbOf(kDefaultPalette[i]);
        pal[i] = {c.r, c.g, c.b};
    }
    png_set_PLTE(png, info, pal.data(), 16);
    png_write_info(png, info);
    std::vector<png_byte> row(kWidth / 2);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; x += 2) {
            auto idx = [&](int xx) {
                std::uint8_t v = indices[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(xx)];
                if (lit) v = static_cast<std::uint8_t>(v | 8u);
                return static_cast<unsigned>(v & 15u);
            };
            row[static_cast<std::size_t>(x / 2)] = static_cast<png_byte>((idx(x) << 4) | idx(x + 1));
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(f) != 0) throw std::runtime_error("cannot write PNG " + path);
}

std::array<Plane, kPlanes> planesOfFile(const ParsedMap& m) {
    std::array<Plane, kPlanes> planes;
    for (std::size_t p = 0; p < kPlanes; ++p) {
        planes[p] = m.blocks[p].bytes;
        planes[p].resize(kPlaneBytes, 0);
    }
    return planes;
}

ParsedMap parseOrThrow(const std::string& path) {
    std::string why;
    auto m = parseMapFile(readBytes(path), &why);
    if (!m) throw std::runtime_error(path + ": " + why);
    return *m;
}

double numberArg(const std::string& name, const std::string& text) {
    std::size_t used = 0;
    double v = 0;
    try {
        v = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || text.empty()) throw std::runtime_error("option " + name + " needs a number, not " + text);
    return v;
}

int make(const std::vector<std::string>& args) {
    std::map<std::string, std::string> opt;
    bool lit = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--lit") { lit = true; continue; }
        if (args[i].rfind("--", 0) != 0 || i + 1 >= args.size()) throw std::runtime_error("bad option " + args[i]);
        opt[args[i]] = args[i + 1];
        ++i;
    }
    for (const auto& [k, v] : opt) {
        static const char* known[] = {"--topology", "--out", "--top", "--bottom", "--left", "--right", "--grid", "--png"};
        if (std::find(std::begin(known), std::end(known), k) == std::end(known)) throw std::runtime_error("unknown option " + k);
    }
    if (!opt.count("--topology") || !opt.count("--out")) throw std::runtime_error("make needs --topology and --out");
    MapBounds b;
    if (opt.count("--top")) b.top = numberArg("--top", opt["--top"]);
    if (opt.count("--bottom")) b.bottom = numberArg("--bottom", opt["--bottom"]);
    if (opt.count("--left")) b.left = numberArg("--left", opt["--left"]);
    if (opt.count("--right")) b.right = numberArg("--right", opt["--right"]);
    const double grid = opt.count("--grid") ? numberArg("--grid", opt["--grid"]) : 15.0;
    const Projection pr(b);

    std::ifstream in(opt["--topology"]);
    if (!in) throw std::runtime_error("cannot open " + opt["--topology"]);
    const Topology topo = readTopology(nlohmann::json::parse(in));
    MapSources src;
    src.land = polygonsOf(topo, "land");
    src.coast = arcsOf(topo, "land");
    if (topo.objects.contains("countries")) src.borders = sharedArcsOf(topo, "countries");

    const Raster img = drawMap(src, pr, grid);
    const auto place = placeLegend(img);
    if (!place) throw std::runtime_error("no room in open sea for the time legend on this map");
    GeometryFields g{b, place->x, place->y};
    const auto planes = planesOf(img);
    const auto file = mapFile(planes, g);
    writeBytes(opt["--out"], file);
    std::cout << opt["--out"] << ": " << file.size() << " bytes, top " << b.top << " bottom " << b.bottom
              << " left " << b.left << " right " << b.right << ", legend at " << place->x << "," << place->y
              << " (" << place->clearance << " px of sea round it)\n";
    if (opt.count("--png")) writePng(opt["--png"], indicesOf(planes), lit);
    return 0;
}

int png(const std::vector<std::string>& args) {
    bool lit = false;
    bool showLegend = false;
    std::vector<std::string> files;
    for (const auto& a : args) {
        if (a == "--lit") lit = true;
        else if (a == "--show-legend") showLegend = true;
        else files.push_back(a);
    }
    if (files.size() != 2) throw std::runtime_error("png needs an input map and an output PNG");
    const ParsedMap m = parseOrThrow(files[0]);
    auto indices = indicesOf(planesOfFile(m));
    if (showLegend) {
        // Outline of the time legend's box, in the frame colour.
        const int x0 = m.geometry.legendX, y0 = m.geometry.legendY;
        for (int y = y0; y < y0 + kLegendHeight; ++y)
            for (int x = x0; x < x0 + kLegendWidth; ++x)
                if (Raster::inside(x, y) && (y == y0 || y == y0 + kLegendHeight - 1 || x == x0 || x == x0 + kLegendWidth - 1))
                    indices[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)] = kFrame;
    }
    writePng(files[1], indices, lit);
    return 0;
}

int check(const std::vector<std::string>& args) {
    if (args.empty()) throw std::runtime_error("check needs map files");
    for (const auto& path : args) {
        const auto bytes = readBytes(path);
        const ParsedMap m = parseOrThrow(path);
        std::cout << path << ": " << bytes.size() << " bytes;";
        for (const auto& b : m.blocks) std::cout << " U=" << b.u << " P=" << b.p;
        const auto& g = m.geometry;
        std::cout << "; top " << g.bounds.top << " bottom " << g.bounds.bottom << " left " << g.bounds.left
                  << " right " << g.bounds.right << " legend " << g.legendX << "," << g.legendY << "\n";
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.empty()) throw std::runtime_error("usage: mapmaker make|png|check ...");
        const std::string cmd = args.front();
        args.erase(args.begin());
        if (cmd == "make") return make(args);
        if (cmd == "png") return png(args);
        if (cmd == "check") return check(args);
        throw std::runtime_error("unknown command " + cmd + " (make, png or check)");
    } catch (const std::exception& e) {
        std::cerr << "mapmaker: " << e.what() << "\n";
        return 1;
    }
}
