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

// `copies` copies of one small length x width detail that may be turned,
// of one material sold in every height with the given saw width.
CutJob GenerateSmallPartsJob(int copies, int length, int width, int saw);

// `copies` small parts (edge strips, spacers, shims: sides from 10 to
// 200 mm) spread over `sizes` random sizes, some locked, saw 4 mm. The same
// for the same seed.
CutJob GenerateMixedSmallJob(int copies, int sizes, std::uint32_t seed);

} // namespace lamira
