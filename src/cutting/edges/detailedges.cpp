#include "cutting/edges/detailedges.h"

#include "cutting/detail.h"

namespace lamira {

bool isTurned(const Detail &d)
{
    return d.Edges && d.Width != d.Edges->CutLength;
}

std::array<std::string, SheetSideCount> bandsOnSheet(const Detail &d)
{
    std::array<std::string, SheetSideCount> on;
    if (!d.Edges)
        return on;
    const EdgeNames &b = d.Edges->Bands;
    if (isTurned(d)) {
        on[SheetLeft] = b[L1];
        on[SheetRight] = b[L2];
        on[SheetBottom] = b[W1];
        on[SheetTop] = b[W2];
    } else {
        on[SheetTop] = b[L1];
        on[SheetBottom] = b[L2];
        on[SheetLeft] = b[W1];
        on[SheetRight] = b[W2];
    }
    return on;
}

int finishedWidthOnSheet(const Detail &d)
{
    if (!d.Edges)
        return d.Width;
    return isTurned(d) ? d.Edges->FinishedWidth : d.Edges->FinishedLength;
}

int finishedHeightOnSheet(const Detail &d)
{
    if (!d.Edges)
        return d.Height;
    return isTurned(d) ? d.Edges->FinishedLength : d.Edges->FinishedWidth;
}

std::string sizeCaption(const Detail &d)
{
    std::string text = std::to_string(d.Width) + " x " + std::to_string(d.Height);
    if (d.Edges && d.Edges->finishedDiffers())
        text += " (" + std::to_string(finishedWidthOnSheet(d)) + " x " +
                std::to_string(finishedHeightOnSheet(d)) + ")";
    return text;
}

} // namespace lamira
