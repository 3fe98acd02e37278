// libFuzzer target: the workbook readers and the detail import. The first
// byte chooses what the rest is:
//   0  a ZIP archive, read as .xlsx or .ods by its entries;
//   1  the parts of an .xlsx package, separated by "\n@@\n": workbook,
//      its relationships, sheet 1, shared strings;
//   2  the parts of an .ods package: content.xml, settings.xml;
//   3  a .csv file.
// Feeding the parts directly lets the fuzzer reach the XML readers, which
// a ZIP's checksums would otherwise hide from mutation.
#include "order_edit/detailimport.h"
#include "order_edit/spreadsheet/sheetcells.h"
#include "order_edit/spreadsheet/xmlcheck.h"
#include "order_edit/spreadsheet/zippackage.h"

#include <QHash>

#include <cstdint>

namespace {

class MemoryParts final : public lamira::PackageParts
{
public:
    QHash<QString, QByteArray> parts;
    bool contains(const QString &name) const override { return parts.contains(name); }
    QByteArray entry(const QString &name) const override
    {
        if (!parts.contains(name))
            throw lamira::SpreadsheetError("no part");
        return parts.value(name);
    }
};

MemoryParts split(const QByteArray &bytes, const QStringList &names)
{
    MemoryParts m;
    QByteArray rest = bytes;
    for (const QString &name : names) {
        const qsizetype at = rest.indexOf("\n@@\n");
        m.parts.insert(name, at < 0 ? rest : rest.left(at));
        if (at < 0)
            break;
        rest = rest.mid(at + 4);
    }
    return m;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    try {
        lamira::SheetCells cells;
        switch (data[0] % 4) {
        case 0: {
            const lamira::ZipPackage zip(bytes);
            cells = zip.contains(QStringLiteral("content.xml")) ? lamira::readOds(zip)
                                                                 : lamira::readXlsx(zip);
            break;
        }
        case 1: {
            MemoryParts m = split(bytes, {QStringLiteral("xl/workbook.xml"),
                                          QStringLiteral("xl/_rels/workbook.xml.rels"),
                                          QStringLiteral("xl/worksheets/sheet1.xml"),
                                          QStringLiteral("xl/sharedStrings.xml")});
            cells = lamira::readXlsx(m);
            break;
        }
        case 2: {
            MemoryParts m =
                split(bytes, {QStringLiteral("content.xml"), QStringLiteral("settings.xml")});
            cells = lamira::readOds(m);
            break;
        }
        default:
            cells = lamira::readCsv(bytes);
            break;
        }
        lamira::importedDetails(cells);
    } catch (const lamira::SpreadsheetError &) {
    }
    return 0;
}
