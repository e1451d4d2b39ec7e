// Reading TopoJSON topologies (as published in the world-atlas package):
// arcs are quantized and delta-coded; a transform (scale, translate) turns
// the integer positions into degrees.  Geometries refer to arcs by index,
// ~i (that is -i-1) meaning arc i reversed.
#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace mapmaker {

struct LonLat {
    double lon = 0;
    double lat = 0;
};

using Ring = std::vector<LonLat>;        // closed: last point equals the first
using Polyline = std::vector<LonLat>;

struct Polygon {
    std::vector<Ring> rings;  // first the outer ring, then holes
};

struct Topology {
    std::vector<Polyline> arcs;  // in degrees
    nlohmann::json objects;
};

// Decodes the arcs of a topology into degrees.
inline Topology readTopology(const nlohmann::json& doc) {
    if (doc.value("type", "") != "Topology") throw std::runtime_error("not a TopoJSON topology");
    Topology t;
    double sx = 1, sy = 1, tx = 0, ty = 0;
    const bool quantized = doc.contains("transform");
    if (quantized) {
        const auto& tr = doc.at("transform");
        sx = tr.at("scale").at(0).get<double>();
        sy = tr.at("scale").at(1).get<double>();
        tx = tr.at("translate").at(0).get<double>();
        ty = tr.at("translate").at(1).get<double>();
    }
    for (const auto& arc : doc.at("arcs")) {
        Polyline line;
        line.reserve(arc.size());
        double x = 0, y = 0;
        for (const auto& pos : arc) {
            if (quantized) {
                x += pos.at(0).get<double>();
                y += pos.at(1).get<double>();
                line.push_back({x * sx + tx, y * sy + ty});
            } else {
                line.push_back({pos.at(0).get<double>(), pos.at(1).get<double>()});
            }
        }
        t.arcs.push_back(std::move(line));
    }
    t.objects = doc.at("objects");
    return t;
}

inline const Polyline& arcAt(const Topology& t, long index) {
    const long i = index >= 0 ? index : ~index;
    if (i < 0 || static_cast<std::size_t>(i) >= t.arcs.size()) {
        throw std::runtime_error("arc index out of range: " + std::to_string(index));
    }
    return t.arcs[static_cast<std::size_t>(i)];
}

// Joins the arcs of one ring; each arc after the first repeats the last
// point of the one before, which is dropped.
inline Ring ringOf(const Topology& t, const nlohmann::json& arcIndices) {
    Ring ring;
    for (const auto& jv : arcIndices) {
        const long index = jv.get<long>();
        const Polyline& arc = arcAt(t, index);
        const std::size_t n = arc.size();
        for (std::size_t k = 0; k < n; ++k) {
            if (!ring.empty() && k == 0) continue;
            ring.push_back(index >= 0 ? arc[k] : arc[n - 1 - k]);
        }
    }
    return ring;
}

namespace detail {
template <typename F>
void forEachGeometry(const nlohmann::json& g, F&& f) {
    const std::string type = g.value("type", "");
    if (type == "GeometryCollection") {
        for (const auto& child : g.at("geometries")) forEachGeometry(child, f);
    } else {
        f(g);
    }
}
}  // namespace detail

// The polygons of a named object (Polygon and MultiPolygon members).
inline std::vector<Polygon> polygonsOf(const Topology& t, const std::string& object) {
    if (!t.objects.contains(object)) throw std::runtime_error("topology has no object " + object);
    std::vector<Polygon> out;
    detail::forEachGeometry(t.objects.at(object), [&](const nlohmann::json& g) {
        const std::string type = g.value("type", "");
        auto addPolygon = [&](const nlohmann::json& rings) {
            Polygon p;
            for (const auto& r : rings) p.rings.push_back(ringOf(t, r));
            out.push_back(std::move(p));
        };
        if (type == "Polygon") {
            addPolygon(g.at("arcs"));
        } else if (type == "MultiPolygon") {
            for (const auto& poly : g.at("arcs")) addPolygon(poly);
        }
    });
    return out;
}

// For each arc, how many different geometries of the object use it.
inline std::vector<int> arcUseCounts(const Topology& t, const std::string& object) {
    if (!t.objects.contains(object)) throw std::runtime_error("topology has no object " + object);
    std::vector<int> count(t.arcs.size(), 0);
    std::vector<long> lastUser(t.arcs.size(), -1);
    long geometry = 0;
    auto mark = [&](const nlohmann::json& arcs, auto&& self) -> void {
        if (arcs.is_number_integer()) {
            long idx = arcs.get<long>();
            if (idx < 0) idx = ~idx;
            if (idx < 0 || static_cast<std::size_t>(idx) >= t.arcs.size()) return;
            const auto u = static_cast<std::size_t>(idx);
            if (lastUser[u] != geometry) {
                lastUser[u] = geometry;
                ++count[u];
            }
            return;
        }
        for (const auto& a : arcs) self(a, self);
    };
    detail::forEachGeometry(t.objects.at(object), [&](const nlohmann::json& g) {
        if (g.contains("arcs")) mark(g.at("arcs"), mark);
        ++geometry;
    });
    return count;
}

// Every arc of an object, once (for coastlines).
inline std::vector<Polyline> arcsOf(const Topology& t, const std::string& object) {
    const auto count = arcUseCounts(t, object);
    std::vector<Polyline> out;
    for (std::size_t i = 0; i < count.size(); ++i) {
        if (count[i] > 0) out.push_back(t.arcs[i]);
    }
    return out;
}

// Arcs shared by two different geometries of an object (country borders).
inline std::vector<Polyline> sharedArcsOf(const Topology& t, const std::string& object) {
    const auto count = arcUseCounts(t, object);
    std::vector<Polyline> out;
    for (std::size_t i = 0; i < count.size(); ++i) {
        if (count[i] > 1) out.push_back(t.arcs[i]);
    }
    return out;
}

}  // namespace mapmaker
