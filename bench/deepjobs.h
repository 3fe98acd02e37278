#pragma once

#include "cutting/cutjob.h"

#include <cstdint>

namespace lamira {

// A job of `copies` copies of one chipboard material (saw 4 mm, every sheet
// height) drawn from `sizes` random detail sizes (lengths 150-1500 mm,
// widths 100-800 mm), each size one row; the same for the same seed. With
// grain every row keeps its orientation.
CutJob GenerateSizesJob(int copies, int sizes, bool grain, std::uint32_t seed);

} // namespace lamira
