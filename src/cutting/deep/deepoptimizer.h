#pragma once

#include "cutting/progress.h"

#include <cstdint>

namespace lamira {

class CutRun;

struct DeepOptions
{
    // Wall-clock limit of the whole search, in seconds.
    double Seconds = 10;
    // Work units of each of the two searches; 0 takes DeepUnitsPerSecond()
    // for every second. The same job and effort give the same maps on every
    // run, unless the time limit stops the search first; more units never
    // give a worse result.
    std::uint64_t Effort = 0;
};

struct DeepOutcome
{
    double StandardArea = 0; // mm² of sheets of the standard maps (every copy of a map)
    double DeepArea = 0;     // mm² of sheets of the maps kept
    int StandardSheets = 0;
    int DeepSheets = 0;
    int MaterialsImproved = 0;
    std::uint64_t Units = 0; // work units spent, both searches
    bool Cancelled = false;
};

// Work units that one second of search gives when DeepOptions::Effort is 0.
std::uint64_t DeepUnitsPerSecond();

// Deep optimisation of a finished cut run: every material's placed details
// are cut again under the same rules (the same tree of cuts, sheet heights of
// the material's classes, lengths from 1250 mm to 5950 mm or the longest
// detail + 10 mm, textured details unturned, no more distinct sheet sizes
// than the run's maps of the material have). A material's maps are replaced
// only when the new ones need less sheet area, or as much on fewer sheets;
// they are then sorted, merged and filed with new statistics, and the run's
// Maps is rebuilt. Details the run left uncut stay uncut.
//
// Each material is searched on both cores, by two searches with their own
// seeds, until its share of the units is spent, and the better result is
// kept. The progress shows the sheet area saved so far; a cancel ends the
// search within a fraction of a second and keeps the best maps found until
// then.
DeepOutcome DeepOptimize(CutRun &run, const DeepOptions &options, Progress &progress);

} // namespace lamira
