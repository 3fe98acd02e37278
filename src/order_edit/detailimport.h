#pragma once

#include <QList>
#include <QString>

#include <array>

namespace lamira {

class SheetCells;

// One detail row taken from a worksheet.
struct ImportedDetail
{
    QString name;    // column A
    double length;   // column B, mm
    double width;    // column C, mm
    double quantity; // column D
    double area;     // m², rounded to thousandths (ties to even)
    // Band names of the sides Д1, Д2, Ш1, Ш2 from the columns the heading
    // names "Кромка Д1" … "Кромка Ш2"; empty where there is none.
    std::array<QString, 4> edges = {};
};

// The detail rows of a worksheet: row 1 is a heading, the rows from row 2
// until the first whose cell A is empty are details. Columns B, C and D
// must hold numbers, with the locale's decimal separator or a point
// ("600,0" and "600.0" are 600). Where the heading row names columns
// "Кромка Д1", "Кромка Д2", "Кромка Ш1" and "Кромка Ш2" (any of them, in
// any column, letters in either case), their cells give the rows' bands by
// name. Throws SpreadsheetError otherwise; the
// caller then shows importErrorText and keeps nothing.
QList<ImportedDetail> importedDetails(const SheetCells &cells);

// The one message of a failed import.
QString importErrorText(const QString &fileName);

} // namespace lamira
