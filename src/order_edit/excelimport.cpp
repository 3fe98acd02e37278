#include "order_edit/excelimport.h"

#include "order_edit/detailimport.h"
#include "order_edit/editinfomake.h"
#include "order_edit/sheetnumbers.h"
#include "order_edit/spreadsheet/sheetcells.h"
#include "shell/messages.h"

#include <QLineEdit>

void ImportDetailsFromExcel(const QString &fileName, TEditInfoMake *panel)
{
    QList<lamira::ImportedDetail> details;
    try {
        details = lamira::importedDetails(lamira::readActiveSheet(fileName));
    } catch (const std::exception &) {
        lamira::showError(lamira::importErrorText(fileName), panel);
        return;
    }

    const QString point = panel->decimalPoint();
    const auto number = [&point](double value) {
        return SheetNumbers::roundedText(value, 15, point);
    };
    // The rows go into the empty input row and the ones its name appends;
    // a panel whose input row was removed gets one first.
    if (panel->RowCount == 0 ||
        !panel->cell(panel->RowCount - 1, TEditInfoMake::NameColumn)->text().isEmpty())
        panel->AddDetailRow();
    int row = panel->RowCount - 1;
    for (const lamira::ImportedDetail &d : std::as_const(details)) {
        const auto cell = [panel, row](int column) { return panel->cell(row, column); };
        cell(TEditInfoMake::NameColumn)->setText(d.name);
        cell(TEditInfoMake::LengthColumn)->setText(number(d.length));
        cell(TEditInfoMake::WidthColumn)->setText(number(d.width));
        cell(TEditInfoMake::QuantityColumn)->setText(number(d.quantity));
        cell(TEditInfoMake::MaterialColumn)->setText(QString());
        cell(TEditInfoMake::TextureColumn)->setText(QStringLiteral("нет"));
        cell(TEditInfoMake::CutColumn)->setText(QStringLiteral("да"));
        cell(TEditInfoMake::AreaColumn)
            ->setText(SheetNumbers::areaOfReals(d.length, d.width, d.quantity, point));
        panel->setEdges(row, lamira::LineEdges{d.edges});
        ++row;
    }
    QStringList areas;
    for (int r = 0; r < panel->RowCount; ++r)
        areas << panel->cell(r, TEditInfoMake::AreaColumn)->text();
    panel->Edit2->setText(SheetNumbers::totalArea(areas, point));
}
