/*
 * Builds the colours a map is drawn in from the run's five colour settings, each converted by
 * colourFromSetting in member order.
 */
#include "maps_ui/mapcolours.h"

#include "cutting/cutrun.h"

namespace lamira {

MapColours MapColours::fromRun(const CutRun &run)
{
    return {colourFromSetting(run.ListColor), colourFromSetting(run.DetailColor),
            colourFromSetting(run.RestColor), colourFromSetting(run.EditorColor),
            colourFromSetting(run.FonColor)};
}

} // namespace lamira
