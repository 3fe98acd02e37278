#pragma once

#include "cutting/cutjob.h"
#include "cutting/detail.h"

#include <climits>
#include <string>
#include <vector>

namespace lamira {

// The sheets a material is cut on: by length (today's sheets: the height
// classes ticked in the bank, lengths searched by the run) or one standard
// format, with the trim taken off every side of a sheet. Heights and lengths
// here are the whole sheet's; the map's root is the usable area inside the
// trim.
struct SheetFormat
{
    int Length = 0; // standard format: the sheet's length and width
    int Width = 0;
    int Trim = 0;
    int MaxLength = 0; // by length: the longest sheet, 0 = not set

    static SheetFormat Of(const CutJob::Material &material);

    bool Standard() const { return Length > 0 && Width > 0; }
    // The sheet heights the run may use, smallest first: the four classes,
    // or the format's width.
    std::vector<int> Heights() const;
    // The tallest height of Heights (whether or not a detail may use it).
    int TallestHeight() const;
    // Usable extent across a sheet of the given height.
    int Usable(int sheetHeight) const { return sheetHeight - 2 * Trim; }
    // The longest detail length a sheet of this material can take: the
    // format's usable length, or the longest sheet less the run's 10 mm edge
    // allowance; unlimited by length without a longest sheet.
    int LongestDetail() const;
    // The detail may be cut on sheets of this height.
    bool Allows(const Detail &d, int sheetHeight) const;
    // Some allowed sheet takes the detail as it lies or, without texture,
    // turned.
    bool Fits(const Detail &d) const;
};

// A thickness as it is shown: "16", "3,2" (the decimal comma of the
// program's texts).
std::string ThicknessText(double mm);

// Whether the sheet data of a material describe sheets that can be cut: an
// empty text, or the reason in the user's words ("Формат листа меньше двух
// обпилов" ...).
std::string SheetFormatProblem(const CutJob::Material &material);

} // namespace lamira
