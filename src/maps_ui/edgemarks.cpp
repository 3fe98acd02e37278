#include "maps_ui/edgemarks.h"

namespace lamira {

BandedSides bandedSides(const Detail &d)
{
    const auto bands = bandsOnSheet(d);
    BandedSides banded{};
    for (size_t side = 0; side < banded.size(); ++side)
        banded[side] = !bands[side].empty();
    return banded;
}

std::vector<QRectF> edgeMarkBars(const BandedSides &banded, const QRectF &rect, double bar)
{
    std::vector<QRectF> bars;
    if (banded[SheetTop])
        bars.emplace_back(rect.left(), rect.top(), rect.width(), bar);
    if (banded[SheetBottom])
        bars.emplace_back(rect.left(), rect.bottom() - bar, rect.width(), bar);
    if (banded[SheetLeft])
        bars.emplace_back(rect.left(), rect.top(), bar, rect.height());
    if (banded[SheetRight])
        bars.emplace_back(rect.right() - bar, rect.top(), bar, rect.height());
    return bars;
}

std::vector<QRectF> edgeMarkBars(const BandedSides &banded, double width, double height, double bar)
{
    return edgeMarkBars(banded, QRectF(0, 0, width, height), bar);
}

} // namespace lamira
