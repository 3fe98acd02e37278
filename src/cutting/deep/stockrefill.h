#pragma once

#include "cutting/maplist.h"

#include <string>
#include <vector>

namespace lamira {

struct Detail;

namespace deep {

// A stock remnant a material's maps are cut from.
struct StockPiece
{
    std::string code;
    int width = 0; // along the grain
    int height = 0;
};

// The remnants filled again from all of a material's copies.
struct StockRefill
{
    OwnedMaps maps;             // one per remnant, in the order given, the code on each root
    double details = 0;         // detail area on them
    std::vector<Detail *> rest; // the copies left for new sheets, in the order given
};

// Fills the remnants again, in the order given, each from the copies not on
// an earlier one, by the deep packer's thorough single-sheet fill. False
// when a remnant would take less than `leastUse` per cent (then the run's
// own remnant maps stay). The copies placed are turned the way they lie;
// the caller restores them when the fill is not kept.
bool RefillStock(const std::vector<StockPiece> &stock, const std::vector<Detail *> &copies, int saw,
                 const std::string &material, int leastUse, StockRefill &out);

} // namespace deep

} // namespace lamira
