#pragma once

#include "cutting/maplist.h"
#include "cutting/sheetformat.h"

#include <string>
#include <vector>

namespace lamira {

class CutRun;

// One copy a material's maps must hold, as it was before the maps were made
// anew: its row, name, size (in the orientation it had) and texture.
struct PlacedCopy
{
    const Detail *Record = nullptr;
    std::string Name;
    int RowNo = 0;
    int Width = 0;
    int Height = 0;
    bool Texture = false;
};

// The copies a run placed on the maps of a material (merged duplicates
// included), in record order.
std::vector<PlacedCopy> PlacedCopies(CutRun &run, const std::string &material);

// What a material's maps must keep to. Heights and lengths are those of the
// roots: the usable area inside the trim.
struct LayoutRules
{
    std::vector<int> Heights; // sheet heights the material allows
    int MinLength = 1250;
    int MaxLength = 5950;
    int MaxSizes = 0; // distinct sheet sizes at most; 0: any number
    int Saw = 0;
    int Trim = 0; // every root carries it and lies at 10 + Trim, 10 + Trim
};

// The rules for new maps of a material a run has cut into `maps`: the
// heights its records allow, lengths up to 5950 mm or the longest placed
// copy + 10 mm (up to the material's longest sheet where it has one), no
// more sheet sizes than `maps` have, and the saw given; with a standard
// format its one sheet size; less two trims where the material has one.
LayoutRules RulesAfterRun(const std::vector<CTree *> &maps, const std::vector<PlacedCopy> &copies,
                          int saw, const SheetFormat &format = {});

// Checks a material's maps from the outside: every node keeps the split
// rules of the tree (Piece at the corner, Right and Below with the saw width
// taken off, a remainder not wider than the saw dropped, Parent links, one
// saw width), roots at 10, 10 with an allowed height and a length within the
// rules, no two pieces closer than the saw width, each piece the size of its
// record, textured copies in their own orientation, and the copies on the
// maps (a map counted Count times) exactly the expected ones. Returns one
// line per fault; empty when the maps are sound.
std::vector<std::string> CheckLayout(const std::vector<CTree *> &maps,
                                     const std::vector<PlacedCopy> &expected,
                                     const LayoutRules &rules);

} // namespace lamira
