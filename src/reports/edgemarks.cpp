/*
 * Finds which sides of a detail carry a band on the sheet and turns them into bars of thickness
 * bar along those sides, in a width × height box with its origin at the detail's top-left corner.
 * Where two banded sides meet, both bars cover the corner.
 */
#include "reports/edgemarks.h"

namespace lamira {

BandedSides bandedSides(const Detail &d)
{
    const auto bands = bandsOnSheet(d);
    BandedSides banded{};
    for (size_t side = 0; side < banded.size(); ++side)
        banded[side] = !bands[side].empty();
    return banded;
}

std::vector<QRectF> edgeMarkBars(const BandedSides &banded, double width, double height, double bar)
{
    std::vector<QRectF> bars;
    if (banded[SheetTop])
        bars.emplace_back(0, 0, width, bar);
    if (banded[SheetBottom])
        bars.emplace_back(0, height - bar, width, bar);
    if (banded[SheetLeft])
        bars.emplace_back(0, 0, bar, height);
    if (banded[SheetRight])
        bars.emplace_back(width - bar, 0, bar, height);
    return bars;
}

} // namespace lamira
