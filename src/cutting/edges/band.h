#pragma once

#include <array>
#include <string>
#include <vector>

namespace lamira {

// One edge band of the band bank.
struct Band
{
    std::string Name;
    double Thickness = 0; // mm
    double Height = 0;    // mm, across the band
    double Premill = 0;   // mm the edgebander mills off the edge before gluing
    double Overhang = 20; // mm of band beyond each end of a side, trimmed off
    double Price = 0;     // roubles per metre
};

// The four sides of a detail: Д1 and Д2 run along its length, Ш1 and Ш2
// along its width.
enum EdgeSide
{
    L1,
    L2,
    W1,
    W2,
    EdgeSideCount
};

// "Д1", "Д2", "Ш1", "Ш2".
const char *edgeSideName(int side);
// Д sides run along the length.
inline bool isLengthSide(int side)
{
    return side == L1 || side == L2;
}

// The band on each side of a detail row, by name; an empty name is no band.
using EdgeNames = std::array<std::string, EdgeSideCount>;

inline bool hasEdges(const EdgeNames &edges)
{
    for (const std::string &name : edges) {
        if (!name.empty())
            return true;
    }
    return false;
}

// The band of that name, or null.
const Band *findBand(const std::vector<Band> &bands, const std::string &name);

} // namespace lamira
