// Continues class CutRun (cutrun.h): the passes, merging and filing of a material's maps.

#include "cutting/cutrun.h"

#include <algorithm>

namespace lamira {

bool CutRun::Consolidate(OwnedMaps &maps, Progress &progress)
{
    if (!ImproveMaps(maps, progress))
        return false;
    FileMaps(maps);
    return true;
}

bool CutRun::ImproveMaps(OwnedMaps &maps, Progress &progress)
{
    auto sortAndShorten = [&maps] {
        SortMaps(maps);
        ShortenSheets(maps);
        SortMaps(maps);
    };
    if (Format.Standard()) {
        // Every sheet is the one format: nothing to shorten, re-cut on other
        // lengths or regroup into sizes.
        SortMaps(maps);
    } else {
        sortAndShorten();
        if (!OptimizeMaps(maps, progress))
            return false;
        sortAndShorten();
        OptimizeSheetGroups(maps);
        sortAndShorten();
    }
    return true;
}

void CutRun::FileMaps(OwnedMaps &maps)
{
    if (maps.empty())
        return;

    MaterialSlot slot;
    for (const auto &map : maps) {
        // The whole sheet; of a trimmed one the border counts as waste, the
        // kerfs are those inside it.
        slot.SheetArea += map->SheetArea();
        slot.KerfArea += double(map->Width) * map->Height - map->SumLeafArea();
    }
    for (const Detail *d : RunDetails)
        slot.DetailArea += double(d->Width) * d->Height;
    const double leafArea = slot.SheetArea - slot.KerfArea;
    slot.FillPercent = leafArea > 0 ? slot.DetailArea / leafArea * 100 : 0;
    if (slot.FillPercent > 100)
        slot.FillPercent = 99.99;

    // Counted once per map above; identical layouts become one map now.
    MergeMaps(maps);
    for (const auto &map : maps) {
        slot.MaxSheetWidth = std::max(slot.MaxSheetWidth, map->SheetWidth());
        slot.MaxSheetHeight = std::max(slot.MaxSheetHeight, map->SheetHeight());
    }
    MaxSheetWidth = slot.MaxSheetWidth;
    MaxSheetHeight = slot.MaxSheetHeight;
    slot.Material = maps.front()->Material;
    slot.Thickness = Thickness;
    slot.Format = Format;
    slot.Remnants = Remnants;
    slot.Maps = std::move(maps);
    maps.clear();
    MapStore.File(std::move(slot));
}

} // namespace lamira
