#pragma once

#include "cutting/cutorder/cutsequence.h"
#include "cutting/remnants/remnantsize.h"

#include <vector>

namespace lamira {

class CTree;
class CutRun;
struct Detail;

// What comes off the saw for one map: its cut sequence and, for each of the
// Count sheets it stands for, the detail cut at each of its detail leaves.
struct MapPlan
{
    const CTree *Map = nullptr;
    int Number = 0; // of the map in the run's list, from 1
    CutSequence Sequence;
    // The leaves that hold a detail, in the order the cuts free them.
    std::vector<const CTree *> Leaves;
    // Sheets[s][i]: the detail cut at Leaves[i] on sheet s (0-based).
    std::vector<std::vector<const Detail *>> Sheets;
    // Which free areas go back to stock: the run's least remnant of the
    // map's material (off when the run keeps no remnants).
    RemnantMin Remnants{0, 0};
};

// The plans of the maps, in order. A map that stands for several identical
// sheets holds only the details of its first one: the others were merged
// into it. Their details are the placed ones of the map's material that no
// map holds; each goes to the next sheet whose leaf has its size as placed,
// taken in the order of `details` (the run's records). Where none is left
// (an edited map), the first sheet's detail stands in.
std::vector<MapPlan> planSheets(const std::vector<CTree *> &maps,
                                const std::vector<const Detail *> &details);
// The plans of every map of the run, whatever material the maps tab shows,
// each with its material's least remnant.
std::vector<MapPlan> planSheets(const CutRun &run);

} // namespace lamira
