#pragma once

#include "cutting/edges/band.h"

#include <array>
#include <string>

namespace lamira {

struct Detail;

// The edges of one detail row, shared by every copy of the row: the size
// the workshop ordered (finished, banded), the size the saw cuts and the
// band on each side. Lengths and widths are the row's own, whatever way a
// copy lies on its sheet.
struct DetailEdges
{
    int FinishedLength = 0;
    int FinishedWidth = 0;
    int CutLength = 0;
    int CutWidth = 0;
    EdgeNames Bands;

    bool finishedDiffers() const
    {
        return FinishedLength != CutLength || FinishedWidth != CutWidth;
    }
};

// The sides of a rectangle as it lies on a map.
enum SheetSide
{
    SheetTop,
    SheetBottom,
    SheetLeft,
    SheetRight,
    SheetSideCount
};

// Whether the copy lies turned against its row: its length across the
// sheet. A copy cut square is never taken as turned (either way is the same
// piece). False without edges.
bool isTurned(const Detail &d);

// The band name on each side of the copy as it lies on the map (empty: no
// band). Not turned, the length runs along the sheet: Д1 above, Д2 below,
// Ш1 left, Ш2 right; turned a quarter to the left, Д1 is left, Д2 right,
// Ш1 below and Ш2 above. All empty without edges.
std::array<std::string, SheetSideCount> bandsOnSheet(const Detail &d);

// The finished size of the copy as it lies (its Width x Height without the
// bands taken off); the copy's own size without edges.
int finishedWidthOnSheet(const Detail &d);
int finishedHeightOnSheet(const Detail &d);

// "716 x 396", or with a finished size that differs "716 x 396 (720 x 400)",
// as the copy lies.
std::string sizeCaption(const Detail &d);

} // namespace lamira
