#pragma once

#include "cutting/edges/band.h"

#include <string>
#include <vector>

namespace lamira {

// The size the saw cuts a detail row to, so that it has its finished size
// once banded.
struct EdgedCut
{
    int Length = 0;
    int Width = 0;
    // Why the row cannot be cut, in the user's words; empty when it can.
    std::string Problem;
};

// The cut size of a row of finished size length x width (whole mm, both
// positive) with the bands named in `edges`. With `subtract`, each banded
// side takes (thickness − pre-milling) off the extent across it: the Ш
// sides off the length, the Д sides off the width, rounded to the nearest
// whole millimetre, halves up. Without it the cut size is the finished size.
//
// A row cannot be cut (Problem names the detail `name` of `material` and
// why) when a side names a band `bands` does not hold, when a band is
// thicker than half the detail across it, or when the cut size is not
// positive.
EdgedCut edgedCut(const std::string &name, const std::string &material, int length, int width,
                  const EdgeNames &edges, const std::vector<Band> &bands, bool subtract);

// A length in millimetres as the messages write it: up to two decimals, a
// comma before them ("0,4", "2").
std::string millimetres(double mm);

} // namespace lamira
