#pragma once

#include "cutting/edges/detailedges.h"

#include <QRectF>

#include <array>
#include <vector>

namespace lamira {

// Which sides of a detail carry a band as the detail lies on its sheet
// (indexed by SheetSide; a turned detail has its bands turned with it).
using BandedSides = std::array<bool, SheetSideCount>;

BandedSides bandedSides(const Detail &d);

// The marks of the banded sides inside `rect`: a bar `bar` thick along each
// banded side.
std::vector<QRectF> edgeMarkBars(const BandedSides &banded, const QRectF &rect, double bar);

// The same inside a rectangle width x height lying at 0,0.
std::vector<QRectF> edgeMarkBars(const BandedSides &banded, double width, double height,
                                 double bar);

} // namespace lamira
