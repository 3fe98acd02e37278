#pragma once

#include "cutting/deep/layout.h"
#include "cutting/deep/work.h"

#include <vector>

namespace lamira::deep {

// Columns of one sheet kind put on sheets.
struct Assembly
{
    std::vector<Sheet> sheets;
    double area = 0;
    int sizes = 0; // distinct sheet sizes
};

// Whole-millimetre areas sum exactly in double, so equal layouts compare equal.
inline bool better(double area, int sheets, double bestArea, int bestSheets)
{
    return area < bestArea || (area == bestArea && sheets < bestSheets);
}
inline bool better(const Assembly &a, const Assembly &b)
{
    return better(a.area, int(a.sheets.size()), b.area, int(b.sheets.size()));
}

// Puts the columns on sheets of the kind: best fit, widest column first, on
// as few sheets as will take them, and the sheet lengths chosen among the
// lengths the sheets use. Returns the cheapest assembly for each number of
// distinct sizes from 1 up to maxSizes (at most three; a fixed length gives
// one). The columns must fit the kind.
std::vector<Assembly> Assemble(const std::vector<Column> &columns, const SheetKind &kind, int saw,
                               int maxSizes, Work &work);

// The cheapest choice of one assembly per kind within maxSizes sizes in all;
// false when there is none. `choice` gets an index per kind.
bool ChooseAssemblies(const std::vector<std::vector<Assembly>> &options, int maxSizes,
                      std::vector<size_t> &choice);

} // namespace lamira::deep
