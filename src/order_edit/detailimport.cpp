#include "order_edit/detailimport.h"

#include "order_edit/sheetnumbers.h"
#include "order_edit/spreadsheet/sheetcells.h"

#include <QLocale>

namespace lamira {

QList<ImportedDetail> importedDetails(const SheetCells &cells)
{
    const QString point = QLocale().decimalPoint();
    const auto refuse = [&](int row, int column, const QString &problem) {
        throw SpreadsheetError(
            (cells.reference(row, column) + QStringLiteral(": ") + problem).toStdString());
    };
    const auto number = [&](int row, int column) {
        const QString text = cells.text(row, column);
        const auto value = SheetNumbers::realNumber(text, point);
        if (!value)
            refuse(row, column,
                   text.isEmpty() ? QStringLiteral("ячейка пуста, нужно число")
                                  : QStringLiteral("«%1» — не число").arg(text));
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
            refuse(row, 0, QStringLiteral("площадь строки не число"));
        d.area = *area;
        details.append(d);
    }
    return details;
}

QString importErrorText(const QString &fileName, const QString &reason)
{
    QString text = QStringLiteral("Ошибка в структуре файла '") + fileName + QLatin1Char('\'');
    if (!reason.isEmpty())
        text += QStringLiteral(": ") + reason;
    return text;
}

} // namespace lamira
