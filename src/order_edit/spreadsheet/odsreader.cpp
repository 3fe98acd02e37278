// The .ods reader: content.xml holds the tables, settings.xml names the one
// that was active. Rows and cells may stand for many (number-rows-repeated,
// number-columns-repeated); empty repeats only move the position.
#include "order_edit/spreadsheet/sheetcells.h"
#include "order_edit/spreadsheet/xmlcheck.h"
#include "order_edit/spreadsheet/zippackage.h"

#include <QList>
#include <QXmlStreamReader>

namespace lamira {

namespace {

const QString TableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString OfficeNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString TextNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString ConfigNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:config:1.0");

bool is(const QXmlStreamReader &xml, const QString &ns, const char *name)
{
    return xml.namespaceUri() == ns && xml.name() == QLatin1String(name);
}

int repeat(const QXmlStreamReader &xml, const char *attribute)
{
    bool ok = false;
    const qint64 n = xml.attributes().value(TableNs, QLatin1String(attribute)).toLongLong(&ok);
    return ok && n > 0 ? int(std::min<qint64>(n, SheetCells::MaxRows)) : 1;
}

// Moves to the next child element of the element the reader is in; false
// on that element's end.
bool nextChild(QXmlStreamReader &xml)
{
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement())
            return false;
        if (xml.isStartElement())
            return true;
    }
    return false;
}

QString activeTableName(const PackageParts &zip)
{
    const QString path = QStringLiteral("settings.xml");
    if (!zip.contains(path))
        return QString();
    QXmlStreamReader xml(zip.entry(path));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && is(xml, ConfigNs, "config-item") &&
            xml.attributes().value(ConfigNs, QLatin1String("name")) == QLatin1String("ActiveTable"))
            return xml.readElementText();
    }
    // A damaged settings part only loses the choice of table.
    return QString();
}

// The text of a paragraph's content up to the end of the current element:
// spaces (text:s), tabs and line breaks written out, notes left out.
void appendText(QXmlStreamReader &xml, QString &text)
{
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isCharacters()) {
            text += xml.text();
        } else if (xml.isStartElement()) {
            if (is(xml, TextNs, "s")) {
                bool ok = false;
                const int n = xml.attributes().value(TextNs, QLatin1String("c")).toInt(&ok);
                text += QString(ok && n > 0 ? std::min(n, 1000) : 1, QLatin1Char(' '));
                xml.skipCurrentElement();
            } else if (is(xml, TextNs, "tab")) {
                text += QLatin1Char('\t');
                xml.skipCurrentElement();
            } else if (is(xml, TextNs, "line-break")) {
                text += QLatin1Char('\n');
                xml.skipCurrentElement();
            } else if (is(xml, OfficeNs, "annotation") || is(xml, TextNs, "note")) {
                xml.skipCurrentElement();
            } else if (++depth > MaxTextDepth) {
                throw SpreadsheetError("текст ячейки вложен слишком глубоко");
            }
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
}

// A cell's text; the reader stands on its start element and ends on its
// end element.
QString cellText(QXmlStreamReader &xml)
{
    const auto a = xml.attributes();
    const QStringView type = a.value(OfficeNs, QLatin1String("value-type"));
    QString value;
    if (type == QLatin1String("float") || type == QLatin1String("percentage") ||
        type == QLatin1String("currency")) {
        bool ok = false;
        const double number = a.value(OfficeNs, QLatin1String("value")).toDouble(&ok);
        if (ok)
            value = numberText(number);
    } else if (type == QLatin1String("boolean")) {
        value = a.value(OfficeNs, QLatin1String("boolean-value")) == QLatin1String("true")
                    ? QStringLiteral("TRUE")
                    : QStringLiteral("FALSE");
    } else if (type == QLatin1String("date")) {
        value = a.value(OfficeNs, QLatin1String("date-value")).toString();
    } else if (type == QLatin1String("time")) {
        value = a.value(OfficeNs, QLatin1String("time-value")).toString();
    } else if (a.hasAttribute(OfficeNs, QLatin1String("string-value"))) {
        value = a.value(OfficeNs, QLatin1String("string-value")).toString();
    }
    const bool haveValue = !value.isEmpty();
    QString text;
    bool firstParagraph = true;
    while (nextChild(xml)) {
        if (!haveValue && is(xml, TextNs, "p")) {
            if (!firstParagraph)
                text += QLatin1Char('\n');
            firstParagraph = false;
            appendText(xml, text);
        } else {
            xml.skipCurrentElement();
        }
    }
    return haveValue ? value : text;
}

// One table:table-row; the reader ends on its end element. A repeated row
// costs the cells it keeps (A … Z with text), nothing per repeat beyond
// them: cells right of Z are skipped unread.
void readRow(QXmlStreamReader &xml, int row, int rows, SheetCells &cells)
{
    int column = 0;
    while (nextChild(xml)) {
        if ((is(xml, TableNs, "table-cell") || is(xml, TableNs, "covered-table-cell")) &&
            column < SheetCells::MaxColumns) {
            const int columns = repeat(xml, "number-columns-repeated");
            const QString text = cellText(xml);
            const int last = std::min(column + columns, SheetCells::MaxColumns);
            if (!text.isEmpty()) {
                for (int r = row; r < row + rows && r < SheetCells::MaxRows; ++r)
                    for (int c = column; c < last; ++c)
                        cells.set(r, c, text);
            }
            column = last;
        } else {
            xml.skipCurrentElement();
        }
    }
}

// The rows of the table the reader stands on, including those inside
// header-row and row-group elements; ends on the table's end element.
void readTable(QXmlStreamReader &xml, SheetCells &cells)
{
    qint64 row = 0;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            --depth;
        } else if (xml.isStartElement()) {
            if (is(xml, TableNs, "table-row")) {
                const int rows = repeat(xml, "number-rows-repeated");
                if (row < SheetCells::MaxRows)
                    readRow(xml, int(row), rows, cells);
                else
                    xml.skipCurrentElement();
                row += rows;
            } else if (is(xml, TableNs, "table-header-rows") ||
                       is(xml, TableNs, "table-row-group") || is(xml, TableNs, "table-rows")) {
                ++depth;
            } else {
                xml.skipCurrentElement();
            }
        }
    }
}

} // namespace

SheetCells readOds(const PackageParts &zip)
{
    const QString active = activeTableName(zip);
    const QString path = QStringLiteral("content.xml");
    // Read the active table, or the first when none is named or the named
    // one is missing (then the content is read a second time).
    for (const bool byName : {true, false}) {
        if (byName && active.isEmpty())
            continue;
        QXmlStreamReader xml(zip.entry(path));
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement() || !is(xml, TableNs, "table"))
                continue;
            if (byName && xml.attributes().value(TableNs, QLatin1String("name")) != active) {
                xml.skipCurrentElement();
                continue;
            }
            SheetCells cells;
            cells.setName(xml.attributes().value(TableNs, QLatin1String("name")).toString());
            readTable(xml, cells);
            throwOnXmlError(xml, path);
            return cells;
        }
        throwOnXmlError(xml, path);
    }
    throw SpreadsheetError("в документе нет таблиц");
}

SheetCells readOds(const QByteArray &bytes)
{
    const ZipPackage zip(bytes);
    return readOds(zip);
}

} // namespace lamira
