#pragma once

#include "cutting/cutjob.h"

#include <cstdint>

namespace lamira {

// A furniture-like cut job of exactly `copies` detail copies over three
// materials (cabinet sides, shelves, doors, plinths, backs, drawer parts),
// the same for the same seed.
CutJob GenerateFurnitureJob(int copies, std::uint32_t seed);

// `copies` detail copies spread evenly over `sizes` random sizes (lengths
// 100-2400 mm, widths 50-900 mm) of one material sold in every height;
// `grain` locks every detail's orientation. The same for the same seed.
CutJob GenerateSizesJob(int copies, int sizes, bool grain, std::uint32_t seed);

// `copies` copies of one 600 x 400 mm detail that may be turned.
CutJob GenerateOneDetailJob(int copies);

} // namespace lamira
