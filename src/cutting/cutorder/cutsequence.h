#pragma once

#include <string>
#include <vector>

namespace lamira {

class CTree;

// A cut along the sheet's length (a horizontal line on a map, "вдоль") or
// across it (a vertical line, "поперёк").
enum class CutDirection
{
    Along,
    Across
};

// "вдоль" or "поперёк".
const char *directionName(CutDirection direction);

// One saw cut of a map, as the operator makes it.
struct Cut
{
    int Number = 0; // 1-based, in the order the cuts are made
    CutDirection Direction = CutDirection::Across;
    // 0 the trim of a new sheet, 1 the cuts across the whole sheet (its
    // strips), 2 the cuts within a strip, 3 and more the recuts of a part.
    int Level = 1;
    // Where the cut runs, in millimetres from the whole sheet's corner (trim
    // included): the x of an Across cut or the y of an Along cut, at the edge
    // of the part it cuts off; Start is where it begins along its line.
    int Position = 0;
    int Start = 0;
    int Length = 0;
    // The size to set on the fence: the width of the part the cut takes off
    // (for the trim cuts, the trim and then the usable size).
    int Fence = 0;
    // Identical cuts (level, direction, fence and length) made one after the
    // other on the same part, from this one on, itself included: the
    // operator sets the fence once for all of them.
    int Repeat = 1;
};

// The guillotine cuts of a map in the order an operator makes them: the trim
// of a new sheet, then the cuts across the whole sheet that give its strips,
// then strip by strip the cuts within it, each part recut before the next
// strip is taken; and the leaves of the map (details and free areas) in the
// order those cuts set them free.
//
// The cuts are exactly the Right and Below links of the map (and the four
// trim cuts of a trimmed sheet), so their number is the map's CutCount. The
// kerf of the cuts, together with the narrow remainders the saw takes with
// them (no wider than the saw), makes the map's CutLength.
struct CutSequence
{
    std::vector<Cut> Cuts;
    std::vector<const CTree *> Parts;

    // The leaves that hold a detail, in Parts' order.
    std::vector<const CTree *> detailParts() const;
    // Sum of the cuts' lengths, mm.
    double length() const;
};

// The cut sequence of the map whose root is given.
CutSequence cutSequence(const CTree &root);

// The runs of identical cuts, as a cut list shows them: the first cut of
// each run (with its Repeat the run's size).
std::vector<const Cut *> cutRuns(const CutSequence &sequence);

// "5" for one cut, "5–7" for a run of three.
std::string cutNumbers(const Cut &first);

} // namespace lamira
