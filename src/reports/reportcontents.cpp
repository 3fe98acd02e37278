// ReportBuilder: the statistics block, the sheet and detail tables and the
// page of uncut details.

#include "reports/reportbuilder.h"

#include "cutting/ctree.h"
#include "cutting/cutrun.h"
#include "cutting/edges/bandtotals.h"
#include "cutting/remnants/remnantsize.h"
#include "cutting/rounding.h"
#include "cutting/sheetformat.h"
#include "reports/reportdetails.h"
#include "reports/reporttable.h"
#include "shell/costtexts.h"

#include <span>

namespace lamira {

namespace {

QString number(std::int64_t value)
{
    return QString::number(value);
}

QString texture(const Detail &d)
{
    return d.Texture ? QStringLiteral("да") : QStringLiteral("нет");
}

// The sizes of the detail's row as typed, whatever turn the copy took on a
// sheet; a record made without a row shows its own.
int rowLength(const Detail &d)
{
    return d.RowWidth > 0 || d.RowHeight > 0 ? d.RowWidth : d.Width;
}

int rowWidth(const Detail &d)
{
    return d.RowWidth > 0 || d.RowHeight > 0 ? d.RowHeight : d.Height;
}

// The row's finished size, where its bands make it differ from the cut.
int finishedLength(const Detail &d)
{
    return d.Edges ? d.Edges->FinishedLength : rowLength(d);
}

int finishedWidth(const Detail &d)
{
    return d.Edges ? d.Edges->FinishedWidth : rowWidth(d);
}

// Details of a material missing from the bank have no row number to show.
QString rowNumber(const Detail &d)
{
    return d.RowNo > 0 ? QString::number(d.RowNo) : QString();
}

} // namespace

RunFigures ReportBuilder::figures() const
{
    RunFigures f;
    // Whole square millimetres in 64 bits: exact whatever the run's size.
    std::int64_t sheetArea = 0;
    double waste = 0;
    double cutLength = 0;
    std::int64_t remnantArea = 0;
    std::vector<Residual> residuals;
    for (const CTree *map : m_maps) {
        f.Sheets += map->Count;
        sheetArea += std::int64_t(map->SheetWidth()) * map->SheetHeight() * map->Count;
        residuals.clear();
        map->CollectResiduals(map->Material, residuals);
        f.Residuals += std::int64_t(residuals.size()) * map->Count;
        const double length = map->CutLength();
        cutLength += length;
        // Each map's own saw width.
        waste += map->Saw * 0.001 * length;
        // A trim border is waste as a whole, not only its cuts' kerf.
        if (map->Trim > 0)
            waste += (map->SheetArea() - double(map->Width) * map->Height -
                      map->Saw * map->TrimCutLength()) *
                     0.000001;
        f.Cuts += std::int64_t(map->Count) * map->CutCount();
        for (const CTree *area : UsableRemnants(*map, RemnantMinOf(m_run, map->Material))) {
            f.Remnants += map->Count;
            remnantArea += std::int64_t(area->Width) * area->Height * map->Count;
        }
    }
    std::int64_t detailArea = 0;
    std::int64_t placedArea = 0;
    std::int64_t uncutArea = 0;
    for (const Detail *d : m_details) {
        const std::int64_t a = std::int64_t(d->Width) * d->Height;
        detailArea += a;
        if (d->IsPlaced) {
            placedArea += a;
        } else {
            ++f.Uncut;
            uncutArea += a;
        }
    }
    f.Details = std::int64_t(m_details.size());
    f.MapCount = std::int64_t(m_maps.size());
    f.SheetArea = RoundTo(double(sheetArea) * 0.000001, -3);
    f.DetailArea = RoundTo(double(detailArea) * 0.000001, -3);
    f.UncutArea = RoundTo(double(uncutArea) * 0.000001, -3);
    f.WasteArea = RoundTo(waste, -2);
    f.CutLength = RoundTo(cutLength, -3);
    f.RemnantArea = RoundTo(double(remnantArea) * 0.000001, -3);
    // What is left of the sheets: less the details on them and the cuts.
    const double placed = RoundTo(double(placedArea) * 0.000001, -3);
    f.ResidualArea = RoundTo(f.SheetArea - (placed + f.WasteArea), -3);
    return f;
}

QString ReportBuilder::remnantNote(const CTree &map)
{
    // The column has always held seven blanks.
    return map.Remnant.empty() ? QStringLiteral("       ")
                               : QStringLiteral("Остаток ") + QString::fromStdString(map.Remnant);
}

void ReportBuilder::noteCell(ReportPage &page, double top, const Detail &d)
{
    // The row's name in "Примечание", set smaller where it is long and cut
    // short with "…" where even that is not enough.
    ReportBox &box = cell(page, 145, top, 50, QString::fromStdString(d.Name));
    fitted(box);
    const double room = box.Width - 2 * ReportPaper::TextGap;
    if (textWidth(box.Text, box.fontSize(), false) <= room)
        return;
    QString name = box.Text;
    while (!name.isEmpty() && textWidth(name + QStringLiteral("…"), box.fontSize(), false) > room)
        name.chop(1);
    box.Text = name + QStringLiteral("…");
}

QString ReportBuilder::thicknessCell(const CTree &map) const
{
    // The column has always printed "4"; a material with a thickness of its
    // own shows that instead.
    const int slot = m_run.MapStore.Find(map.Material);
    const double thickness = slot >= 0 ? m_run.MapStore.Slot(slot).Thickness : 0;
    return thickness > 0 ? QString::fromStdString(ThicknessText(thickness)) : QStringLiteral("4");
}

int ReportBuilder::AddStatistics(int y, ReportPage &page)
{
    const RunFigures f = figures();
    statText(page, 20, y, headerTexts(m_settings.Header, 170).orderNames);
    const QString m2 = QStringLiteral(" m2");
    struct Line
    {
        const char *label;
        QString count;
        QString amount; // empty: none
    };
    const Line lines[] = {
        {"Использовано листов", number(f.Sheets), real(f.SheetArea) + m2},
        {"Количество деталей", number(f.Details), real(f.DetailArea) + m2},
        {"Остатки", number(f.Residuals), real(f.ResidualArea) + m2},
        {"Разновидностей карт раскроя", number(f.MapCount), QString()},
        {"Количество нераскроенных деталей", number(f.Uncut), real(f.UncutArea) + m2},
        {"Отходы (резы)", real(f.WasteArea) + m2, real(f.CutLength) + QStringLiteral(" m")},
        {"Количество резов", number(f.Cuts), QString()},
        {"Деловые остатки", number(f.Remnants), real(f.RemnantArea) + m2},
    };
    // The usable remnants only of a run that keeps remnants.
    const size_t shown = std::size(lines) - (m_run.ReportRemnants ? 0 : 1);
    int top = y;
    for (const Line &line : std::span(lines, shown)) {
        top += 5;
        statText(page, 20, top, QString::fromUtf8(line.label));
        statText(page, 120, top, QStringLiteral(": ") + line.count);
        if (!line.amount.isEmpty())
            statText(page, 150, top, line.amount);
    }
    // Bands and prices follow when the run knows them, and push the tables
    // down by as many lines.
    return AddPriceLines(top + 5, page) - (top + 5) + y + 50;
}

int ReportBuilder::AddPriceLines(int y, ReportPage &page)
{
    if (!m_run.Prices.InUse)
        return y;
    const std::vector<BandTotal> bands = bandTotals(m_maps, m_run.Prices);
    for (const BandTotal &band : bands) {
        statText(page, 20, y, bandLine(band, m_settings.Locale));
        y += 5;
    }
    statText(page, 20, y, costLine(orderCosts(m_maps, bands, m_run.Prices), m_settings.Locale));
    return y + 5;
}

QString ReportBuilder::sizeText(int cut, int finished) const
{
    return cut == finished ? number(cut) : QStringLiteral("%1 (%2)").arg(cut).arg(finished);
}

int ReportBuilder::AddSheetTable(int y, ReportPage &page)
{
    Table table(*this, "Листы", Table::SheetHeadings,
                [this]() -> ReportPage & { return newFramedPage(); });
    table.start(page, y);
    const int n = int(m_maps.size());
    startLoop("Отрисовка таблицы листов", n);
    for (int i = 0; i < n;) {
        const double top = table.nextRow();
        const CTree &first = *m_maps[size_t(i)];
        // Consecutive maps of one size and one material make one row; a
        // stock remnant has a row of its own.
        int j = i;
        std::int64_t quantity = first.Count;
        while (j + 1 < n && first.Remnant.empty() && m_maps[size_t(j + 1)]->Remnant.empty() &&
               m_maps[size_t(j + 1)]->SheetWidth() == first.SheetWidth() &&
               m_maps[size_t(j + 1)]->SheetHeight() == first.SheetHeight() &&
               m_maps[size_t(j + 1)]->Material == first.Material) {
            ++j;
            quantity += m_maps[size_t(j)]->Count;
        }
        ReportPage &p = table.page();
        cell(p, 15, top, 40, QString::fromStdString(first.Material));
        cell(p, 55, top, 10, thicknessCell(first));
        cell(p, 65, top, 20, number(quantity));
        cell(p, 85, top, 20, number(first.SheetWidth()));
        cell(p, 105, top, 20, number(first.SheetHeight()));
        cell(p, 125, top, 70, remnantNote(first));
        stepLoop(j);
        i = j + 1;
    }
    endLoop();
    CurrentReportPage = &table.page();
    return int(table.y()) + 15;
}

void ReportBuilder::AddDetailTable(int y, ReportPage &page)
{
    Table table(*this, "Детали", Table::DetailHeadings,
                [this]() -> ReportPage & { return newFramedPage(); });
    table.start(page, y);
    std::vector<const Detail *> list = m_details;
    const DetailRows rows(list);
    exchangeSort(list, rows);
    const int n = int(list.size());
    startLoop("Отрисовка таблицы деталей", n);
    for (int i = 0; i < n;) {
        const double top = table.nextRow();
        const Detail &d = *list[size_t(i)];
        int count = 1;
        while (i + count < n && rows.sameRow(list[size_t(i + count)], &d))
            ++count;
        ReportPage &p = table.page();
        cell(p, 15, top, 50, QString::fromStdString(d.Material));
        cell(p, 65, top, 12, rowNumber(d));
        cell(p, 77, top, 8, texture(d));
        cell(p, 85, top, 20, number(count));
        cell(p, 105, top, 20, sizeText(rowLength(d), finishedLength(d)));
        cell(p, 125, top, 20, sizeText(rowWidth(d), finishedWidth(d)));
        noteCell(p, top, d);
        i += count - 1;
        stepLoop(i);
        ++i;
    }
    endLoop();
    CurrentReportPage = &table.page();
}

void ReportBuilder::AddUncutDetailsPage()
{
    ReportPage *page = &newPage();
    AddPageHeader(*page);
    // The first page gets its footer last; a continuation page ends the one
    // before it.
    Table table(*this, "Нераскроенные детали", Table::DetailHeadings,
                [this, &page]() -> ReportPage & {
                    AddPageFooter(*page);
                    page = &newPage();
                    AddPageHeader(*page);
                    return *page;
                });
    table.start(*page, 30);
    const DetailRows rows(m_details);
    const std::vector<const Detail *> &uncut = m_uncut;
    for (size_t i = 0; i < uncut.size();) {
        const Detail &d = *uncut[i];
        size_t count = 1;
        while (i + count < uncut.size() && rows.sameRow(uncut[i + count], &d))
            ++count;
        const double top = table.nextRow();
        cell(*page, 15, top, 50, QString::fromStdString(d.Material));
        cell(*page, 65, top, 12, rowNumber(d));
        cell(*page, 77, top, 8, texture(d));
        cell(*page, 85, top, 20, number(std::int64_t(count)));
        cell(*page, 105, top, 20, sizeText(rowLength(d), finishedLength(d)));
        cell(*page, 125, top, 20, sizeText(rowWidth(d), finishedWidth(d)));
        noteCell(*page, top, d);
        i += count;
    }
    AddPageFooter(*page);
}

} // namespace lamira
