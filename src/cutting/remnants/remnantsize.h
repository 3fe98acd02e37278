#pragma once

#include <string>
#include <vector>

namespace lamira {

class CTree;
class CutRun;

// When a free area of a map is worth keeping: its longer side at least
// Length and its shorter side at least Width (mm). Every other free area is
// waste. A minimum of 0 turns remnants off for the material: no free area is
// kept and none of its stock is cut from.
struct RemnantMin
{
    static constexpr int DefaultLength = 300;
    static constexpr int DefaultWidth = 150;

    int Length = DefaultLength;
    int Width = DefaultWidth;

    bool Off() const { return Length <= 0 || Width <= 0; }
    // An area of w x h mm (either way round) is a usable remnant.
    bool Usable(int w, int h) const;

    friend bool operator==(const RemnantMin &, const RemnantMin &) = default;
};

// The free leaves of a map (below its root) that are usable remnants, in
// pre-order (Piece, Right, Below): the areas a map would add to the stock.
std::vector<const CTree *> UsableRemnants(const CTree &root, const RemnantMin &min);

// The minimums of a material in the run: those its maps were filed with;
// off when the run filed no maps of it.
RemnantMin RemnantMinOf(const CutRun &run, const std::string &material);

// One usable remnant a run leaves, for the stock: its material, its size
// (Width along the sheet's length) and the map it is cut from.
struct NewRemnant
{
    std::string Material;
    int Width = 0;
    int Height = 0;
    int Map = 0;                 // 1-based position of the map in its material's list
    int Slot = 0;                // the material's slot in the run's map store
    const CTree *Area = nullptr; // the free leaf
};

// Every usable remnant of every map of the run, material after material and
// map after map, once per sheet the map cuts (a map with count 3 gives each
// of its remnants three times).
std::vector<NewRemnant> NewRemnants(const CutRun &run);

// The codes of the stock remnants the run's maps are cut from, in map order.
std::vector<std::string> RemnantsUsed(const CutRun &run);

} // namespace lamira
