#pragma once

#include "order_edit/spreadsheet/sheetcells.h"

#include <QXmlStreamReader>

namespace lamira {

class PackageParts;

// Throws SpreadsheetError when `xml` stopped on malformed XML in `part`.
inline void throwOnXmlError(const QXmlStreamReader &xml, const QString &part)
{
    if (xml.hasError())
        throw SpreadsheetError(QStringLiteral("часть %1 повреждена: %2")
                                   .arg(part, xml.errorString())
                                   .toStdString());
}

// The readers on a package already opened (readActiveSheet tells the kind
// by its entries).
SheetCells readXlsx(const PackageParts &zip);
SheetCells readOds(const PackageParts &zip);

} // namespace lamira
