#pragma once

#include "cutting/deep/layout.h"
#include "cutting/deep/work.h"

#include <vector>

namespace lamira::deep {

// Sheets planned so far, and the copies still to place.
struct LanePlan
{
    std::vector<Sheet> sheets;
    std::vector<int> rest;
};

// Whole sheets of a fixed length by a linear programme over sheet patterns
// of lanes: stacks of copies across the sheet, each under its widest copy,
// side by side along the sheet. New patterns are priced by a knapsack over
// the height for the stack under each opener and a knapsack over the length
// for the lanes; the programme's solution is rounded pattern by pattern, the
// programme solved again for the copies left after each step.
//
// The rounding loses most at its end, when few copies of many kinds are
// left; the rest is then better placed by a greedy fill into the gaps of
// the sheets already cut. `plans` gets the rounding stopped at several
// numbers of sheets still to plan (by the programme), the last one finished
// (`rest` all zero). False when the work ran out first.
bool PlanLanes(const std::vector<PieceType> &types, int saw, const SheetKind &kind,
               const std::vector<int> &counts, Work &work, std::vector<LanePlan> &plans);

} // namespace lamira::deep
