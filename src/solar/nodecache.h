// The cache of ephemeris places shared by the sun and the moon: places at
// evenly spaced node times, kept in a ring and computed when missing, and
// the weights of the cubic through the four places around a time.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace solar {

// The last places computed; Node has the members t (the node time), valid,
// finite (every figure of the place a finite number) and ttMinusUt (days).
template <class Node>
struct NodeCache {
    static constexpr std::size_t size = 16;
    Node nodes[size];
    std::size_t next = 0;  // the slot the next new place goes to
};

// The places at the nodes k - 1, k, k + 1 and k + 2, their weights in the
// cubic through them, and whether all four places are finite.  The places
// are the cache's own: they hold until the next lookup in it.
template <class Node>
struct NodeWeights {
    const Node* node[4];
    double weight[4];
    bool finite;
};

// The four places around t (k the last node at or before t, the nodes
// `spacing` days apart) and their Lagrange weights at t's terrestrial
// time: the cubic runs in terrestrial time, which goes on without the
// leap seconds' steps.  Places missing from the cache are computed by
// nodeAt and stored in slots that hold none of the four, so that the
// lookup leaves all of them in the ring: the result is the same whatever
// the cache held before.
template <class Node, class NodeAt>
NodeWeights<Node> nodeWeights(double t, double ttMinusUt, double spacing, NodeCache<Node>& cache,
                              NodeAt nodeAt) {
    constexpr std::size_t size = NodeCache<Node>::size;
    static_assert(size > 4 && size <= 32);
    NodeWeights<Node> result;
    const double k = std::floor(t / spacing);
    double times[4];
    bool found[4] = {false, false, false, false};
    std::uint32_t inUse = 0;  // the slots holding one of the four
    for (int j = 0; j < 4; ++j) {
        times[j] = (k + (j - 1)) * spacing;
        for (std::size_t s = 0; s < size; ++s) {
            const Node& n = cache.nodes[s];
            if (n.valid && n.t == times[j]) {
                result.node[j] = &n;
                found[j] = true;
                inUse |= std::uint32_t{1} << s;
                break;
            }
        }
    }
    for (int j = 0; j < 4; ++j) {
        if (found[j]) continue;
        while ((inUse >> cache.next) & 1u) cache.next = (cache.next + 1) % size;
        const std::size_t s = cache.next;
        cache.next = (cache.next + 1) % size;
        cache.nodes[s] = nodeAt(times[j]);
        result.node[j] = &cache.nodes[s];
        inUse |= std::uint32_t{1} << s;
    }

    const double tt = t + ttMinusUt;
    double at[4];
    for (int j = 0; j < 4; ++j) at[j] = result.node[j]->t + result.node[j]->ttMinusUt - tt;
    result.finite = true;
    for (int j = 0; j < 4; ++j) {
        double w = 1.0;
        for (int m = 0; m < 4; ++m)
            if (m != j) w *= at[m] / (at[m] - at[j]);
        result.weight[j] = w;
        result.finite = result.finite && result.node[j]->finite;
    }
    return result;
}

}  // namespace solar
