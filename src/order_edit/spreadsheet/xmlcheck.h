#pragma once

#include "order_edit/spreadsheet/sheetcells.h"

#include <QXmlStreamReader>

namespace lamira {

class PackageParts;

// Throws SpreadsheetError when `xml` stopped on malformed XML in `part`.
inline void throwOnXmlError(const QXmlStreamReader &xml, const QString &part)
{
    if (xml.hasError())
        throw SpreadsheetError(
            QStringLiteral("часть %1 повреждена: %2").arg(part, xml.errorString()).toStdString());
}

// Elements nested deeper than this inside a cell's text: far beyond any
// formatting a spreadsheet program writes, and a guard against files made
// to exhaust a reader.
constexpr int MaxTextDepth = 100;

// The text inside the element the reader stands on, of its child elements
// too, read without recursion; ends on the element's end. Throws
// SpreadsheetError when elements nest deeper than MaxTextDepth.
inline QString elementText(QXmlStreamReader &xml)
{
    QString text;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isCharacters()) {
            text += xml.text();
        } else if (xml.isStartElement()) {
            if (++depth > MaxTextDepth)
                throw SpreadsheetError("текст ячейки вложен слишком глубоко");
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    return text;
}

// The readers on a package already opened (readActiveSheet tells the kind
// by its entries).
SheetCells readXlsx(const PackageParts &zip);
SheetCells readOds(const PackageParts &zip);

} // namespace lamira
