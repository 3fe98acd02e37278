#include "order_edit/detailimport.h"

#include "order_edit/sheetnumbers.h"
#include "order_edit/spreadsheet/sheetcells.h"

#include <QLocale>

namespace lamira {

namespace {

// The column of each side's band, by the heading row; -1 for none.
std::array<int, 4> edgeColumns(const SheetCells &cells)
{
    static const QString headings[4] = {QStringLiteral("кромка д1"), QStringLiteral("кромка д2"),
                                        QStringLiteral("кромка ш1"), QStringLiteral("кромка ш2")};
    std::array<int, 4> columns{-1, -1, -1, -1};
    for (int column = 0; column < SheetCells::MaxColumns; ++column) {
        const QString heading = cells.text(0, column).simplified().toLower();
        for (int side = 0; side < 4; ++side) {
            if (heading == headings[side] && columns[size_t(side)] < 0)
                columns[size_t(side)] = column;
        }
    }
    return columns;
}

} // namespace

QList<ImportedDetail> importedDetails(const SheetCells &cells)
{
    const QString point = QLocale().decimalPoint();
    const std::array<int, 4> bands = edgeColumns(cells);
    const auto number = [&](int row, int column) {
        const auto value = SheetNumbers::realNumber(cells.text(row, column), point);
        if (!value)
            throw SpreadsheetError("в строке " + std::to_string(row + 1) + " не число");
        return *value;
    };
    QList<ImportedDetail> details;
    for (int row = 1; row < SheetCells::MaxRows; ++row) {
        const QString name = cells.text(row, 0);
        if (name.isEmpty())
            break;
        ImportedDetail d{name, number(row, 1), number(row, 2), number(row, 3), 0};
        const auto area = SheetNumbers::realNumber(
            SheetNumbers::areaOfReals(d.length, d.width, d.quantity, QStringLiteral(".")),
            QStringLiteral("."));
        if (!area)
            throw SpreadsheetError("в строке " + std::to_string(row + 1) + " площадь не число");
        d.area = *area;
        for (int side = 0; side < 4; ++side) {
            if (bands[size_t(side)] >= 0)
                d.edges[size_t(side)] = cells.text(row, bands[size_t(side)]).trimmed();
        }
        details.append(d);
    }
    return details;
}

QString importErrorText(const QString &fileName)
{
    return QStringLiteral("Ошибка в структуре файла '") + fileName + QLatin1Char('\'');
}

} // namespace lamira
