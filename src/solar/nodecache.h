// The cache of ephemeris places shared by the sun and the moon: places at
// evenly spaced node times, kept in a ring and computed when missing, and
// the weights of the cubic through the four places around a time.
#pragma once

#include <cmath>
#include <cstddef>

namespace solar {

// The last places computed; Node has the members t (the node time), valid
// and ttMinusUt (days).
template <class Node>
struct NodeCache {
    static constexpr std::size_t size = 16;
    Node nodes[size];
    std::size_t next = 0;  // the slot the next new place goes to
};

// The cached place at the node time k, computed by nodeAt when missing.
template <class Node, class NodeAt>
const Node& cachedNode(double k, NodeCache<Node>& cache, NodeAt nodeAt) {
    for (const Node& n : cache.nodes)
        if (n.valid && n.t == k) return n;
    Node& slot = cache.nodes[cache.next];
    cache.next = (cache.next + 1) % NodeCache<Node>::size;
    slot = nodeAt(k);
    return slot;
}

// The places at the nodes k - 1, k, k + 1 and k + 2 and their weights in
// the cubic through them.
template <class Node>
struct NodeWeights {
    const Node* node[4];
    double weight[4];
};

// The four places around t (k the last node at or before t, the nodes
// `spacing` days apart) and their Lagrange weights at t's terrestrial
// time: the cubic runs in terrestrial time, which goes on without the
// leap seconds' steps.
template <class Node, class NodeAt>
NodeWeights<Node> nodeWeights(double t, double ttMinusUt, double spacing, NodeCache<Node>& cache,
                              NodeAt nodeAt) {
    NodeWeights<Node> result;
    const double k = std::floor(t / spacing);
    for (int j = 0; j < 4; ++j) result.node[j] = &cachedNode((k + (j - 1)) * spacing, cache, nodeAt);
    const double tt = t + ttMinusUt;
    double at[4];
    for (int j = 0; j < 4; ++j) at[j] = result.node[j]->t + result.node[j]->ttMinusUt - tt;
    for (int j = 0; j < 4; ++j) {
        double w = 1.0;
        for (int m = 0; m < 4; ++m)
            if (m != j) w *= at[m] / (at[m] - at[j]);
        result.weight[j] = w;
    }
    return result;
}

}  // namespace solar
