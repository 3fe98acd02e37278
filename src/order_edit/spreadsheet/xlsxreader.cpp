// The .xlsx reader: the workbook names its active tab and the sheets in tab
// order; the package's relationship files lead from a sheet's id to its
// part and to the shared strings.
#include "order_edit/spreadsheet/sheetcells.h"
#include "order_edit/spreadsheet/xmlcheck.h"
#include "order_edit/spreadsheet/zippackage.h"

#include <QHash>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>

namespace lamira {

namespace {

struct Relationship
{
    QString type;
    QString target; // a path inside the package
};

// Id -> relationship of a relationship part, targets resolved against
// `base` (the folder of the part the relationships belong to).
QHash<QString, Relationship> relationships(const PackageParts &zip, const QString &relsPath,
                                           const QString &base)
{
    QHash<QString, Relationship> found;
    if (!zip.contains(relsPath))
        return found;
    QXmlStreamReader xml(zip.entry(relsPath));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
            const auto a = xml.attributes();
            QString target = a.value(QLatin1String("Target")).toString();
            target = target.startsWith(QLatin1Char('/')) ? target.mid(1) : base + target;
            found.insert(a.value(QLatin1String("Id")).toString(),
                         {a.value(QLatin1String("Type")).toString(), target});
        }
    }
    throwOnXmlError(xml, relsPath);
    return found;
}

// The target of the first relationship whose type ends in `type`.
QString targetOfType(const QHash<QString, Relationship> &rels, QLatin1String type)
{
    for (const Relationship &r : rels) {
        if (r.type.endsWith(type))
            return r.target;
    }
    return QString();
}

QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

// The text of an <si> or <is>: its <t> elements, phonetic runs left out.
QString richText(QXmlStreamReader &xml)
{
    QString text;
    const QString end = xml.name().toString();
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t") && phonetic == 0)
                text += elementText(xml);
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
            else if (xml.name() == end)
                break;
        }
    }
    return text;
}

QStringList sharedStrings(const PackageParts &zip, const QString &path)
{
    QStringList strings;
    if (path.isEmpty() || !zip.contains(path))
        return strings;
    QXmlStreamReader xml(zip.entry(path));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si")) {
            strings.append(richText(xml));
            if (strings.size() > SheetCells::MaxCells)
                throw SpreadsheetError("слишком много строк текста");
        }
    }
    throwOnXmlError(xml, path);
    return strings;
}

// A row number of the file (from 1); Excel's sheets end at MaxRows.
int rowIndex(QStringView number)
{
    bool ok = false;
    const qint64 r = number.toLongLong(&ok);
    if (!ok || r < 1 || r > SheetCells::MaxRows)
        throw SpreadsheetError("номер строки вне листа");
    return int(r - 1);
}

// "BC12" -> column 54, row 11; false when it is no cell reference.
bool parseReference(QStringView ref, int &row, int &column)
{
    qsizetype i = 0;
    qint64 c = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (c > 16384)
            return false;
        ++i;
    }
    if (i == 0 || i == ref.size())
        return false;
    row = rowIndex(ref.mid(i));
    column = int(c - 1);
    return true;
}

QString cellText(const QString &type, const QString &value, const QString &inlineText,
                 const QStringList &strings)
{
    if (type == QLatin1String("s")) {
        if (value.isEmpty())
            return QString();
        bool ok = false;
        const qsizetype index = value.trimmed().toLongLong(&ok);
        if (!ok || index < 0 || index >= strings.size())
            throw SpreadsheetError("ссылка на несуществующую строку текста");
        return strings.at(index);
    }
    if (type == QLatin1String("inlineStr"))
        return inlineText;
    if (type == QLatin1String("b"))
        return value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE")
                                                     : QStringLiteral("FALSE");
    if (type == QLatin1String("n") || type.isEmpty()) {
        if (value.isEmpty())
            return QString();
        bool ok = false;
        const double number = value.trimmed().toDouble(&ok);
        return ok ? numberText(number) : value;
    }
    // "str" (a formula's text), "e" (an error such as #DIV/0!), "d" (ISO date).
    return value;
}

void readWorksheet(const PackageParts &zip, const QString &path, const QStringList &strings,
                   SheetCells &cells)
{
    QXmlStreamReader xml(zip.entry(path));
    int row = -1;
    int column = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("row")) {
            // A row without its number follows the one before it.
            const auto a = xml.attributes();
            if (a.hasAttribute(QLatin1String("r")))
                row = rowIndex(a.value(QLatin1String("r")));
            else if (++row >= SheetCells::MaxRows)
                throw SpreadsheetError("номер строки вне листа");
            column = -1;
        } else if (xml.name() == QLatin1String("c")) {
            const auto a = xml.attributes();
            int r = row < 0 ? 0 : row;
            int c = std::min(column + 1, 16384);
            if (a.hasAttribute(QLatin1String("r")) &&
                !parseReference(a.value(QLatin1String("r")), r, c))
                throw SpreadsheetError("неверная ссылка на ячейку");
            column = c;
            const QString type = a.value(QLatin1String("t")).toString();
            QString value;
            QString inlineText;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement()) {
                    if (xml.name() == QLatin1String("v"))
                        value = xml.readElementText();
                    else if (xml.name() == QLatin1String("is"))
                        inlineText = richText(xml);
                    else
                        xml.skipCurrentElement();
                } else if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
                    break;
                }
            }
            cells.set(r, c, cellText(type, value, inlineText, strings));
        }
    }
    throwOnXmlError(xml, path);
}

} // namespace

SheetCells readXlsx(const PackageParts &zip)
{
    QString workbook = targetOfType(relationships(zip, QStringLiteral("_rels/.rels"), QString()),
                                    QLatin1String("/officeDocument"));
    if (workbook.isEmpty())
        workbook = QStringLiteral("xl/workbook.xml");
    if (!zip.contains(workbook))
        throw SpreadsheetError("в архиве нет книги Excel");

    const QString base = folderOf(workbook);
    const QHash<QString, Relationship> parts = relationships(
        zip, base + QStringLiteral("_rels/") + workbook.mid(base.size()) + QStringLiteral(".rels"),
        base);
    QString sharedPath = targetOfType(parts, QLatin1String("/sharedStrings"));
    if (sharedPath.isEmpty() && zip.contains(base + QStringLiteral("sharedStrings.xml")))
        sharedPath = base + QStringLiteral("sharedStrings.xml");

    int activeTab = 0;
    QStringList sheetIds;
    QStringList sheetNames;
    QXmlStreamReader xml(zip.entry(workbook));
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("workbookView")) {
            bool ok = false;
            const int tab = xml.attributes().value(QLatin1String("activeTab")).toInt(&ok);
            if (ok && tab >= 0)
                activeTab = tab;
        } else if (xml.name() == QLatin1String("sheet")) {
            // The relationship id, whichever prefix its namespace has.
            QString id;
            for (const QXmlStreamAttribute &a : xml.attributes()) {
                if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
                    id = a.value().toString();
            }
            sheetIds.append(id);
            sheetNames.append(xml.attributes().value(QLatin1String("name")).toString());
        }
    }
    throwOnXmlError(xml, workbook);
    if (sheetIds.isEmpty())
        throw SpreadsheetError("в книге нет листов");
    if (activeTab >= sheetIds.size())
        activeTab = 0;
    const QString sheetPath = parts.value(sheetIds.at(activeTab)).target;
    if (sheetPath.isEmpty() || !zip.contains(sheetPath))
        throw SpreadsheetError("в архиве нет активного листа");

    const QStringList strings = sharedStrings(zip, sharedPath);
    SheetCells cells;
    cells.setName(sheetNames.at(activeTab));
    readWorksheet(zip, sheetPath, strings, cells);
    return cells;
}

SheetCells readXlsx(const QByteArray &bytes)
{
    const ZipPackage zip(bytes);
    return readXlsx(zip);
}

} // namespace lamira
