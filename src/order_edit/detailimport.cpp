#include "order_edit/detailimport.h"

#include "order_edit/sheetnumbers.h"
#include "order_edit/spreadsheet/sheetcells.h"

#include <QLocale>

namespace lamira {

QList<ImportedDetail> importedDetails(const SheetCells &cells)
{
    const QString point = QLocale().decimalPoint();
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
        details.append(d);
    }
    return details;
}

QString importErrorText(const QString &fileName)
{
    return QStringLiteral("Ошибка в структуре файла '") + fileName + QLatin1Char('\'');
}

} // namespace lamira
