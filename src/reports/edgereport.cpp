// ReportBuilder: the report "Кромка", the band metres per band, detail and
// side.

#include "reports/reportbuilder.h"

#include "cutting/cutrun.h"
#include "cutting/edges/bandtotals.h"
#include "cutting/edges/cutsize.h"
#include "reports/reporttable.h"
#include "shell/costtexts.h"

namespace lamira {

// Builds the "Кромка" report: one table per band total, with a row per detail side and an "Итого"
// row, stacked down the pages. After them comes a note when nothing is banded, then the cost line
// when prices are in use. CurrentReportPage is left on the last page written.
void ReportBuilder::AddEdgeReport()
{
    ReportPage *page = &newFramedPage();
    // page is captured by reference, so a break inside a table also moves the page that the later
    // tables and texts go on.
    const auto continuation = [this, &page]() -> ReportPage & {
        page = &newFramedPage();
        return *page;
    };
    const std::vector<BandTotal> bands = bandTotals(m_maps, m_run.Prices);
    double y = 30;
    startLoop("Отрисовка таблицы кромки", int(bands.size()));
    int done = 0;
    for (const BandTotal &band : bands) {
        const QString title = QStringLiteral("Кромка «%1», толщина %2 мм, свес %3 мм на торец")
                                  .arg(QString::fromStdString(band.Name),
                                       QString::fromStdString(millimetres(band.Thickness)),
                                       QString::fromStdString(millimetres(band.Overhang)));
        Table table(*this, title, Table::BandHeadings, continuation);
        table.start(*page, y);
        for (const BandLine &line : band.Lines) {
            const double top = table.nextRow();
            ReportPage &p = table.page();
            const Detail &d = *line.Sample;
            cell(p, 15, top, 40, QString::fromStdString(d.Material));
            // A row number of 0 or less leaves the cell blank.
            cell(p, 55, top, 10, d.RowNo > 0 ? QString::number(d.RowNo) : QString());
            cell(p, 65, top, 45, QString::fromStdString(d.Name));
            cell(p, 110, top, 15, QString::fromUtf8(edgeSideName(line.Side)));
            cell(p, 125, top, 20, QString::number(line.Length));
            cell(p, 145, top, 20, QString::number(line.Count));
            cell(p, 165, top, 30, metresText(line.Metres, m_settings.Locale));
        }
        const double top = table.nextRow();
        cell(table.page(), 15, top, 150, QStringLiteral("Итого"), true);
        cell(table.page(), 165, top, 30, metresText(band.Metres, m_settings.Locale), true);
        page = &table.page();
        // The next band's table starts 10 mm below this total row; Table::start moves it to a new
        // page when it would not fit.
        y = top + 10;
        // The bar shows the count of finished bands, so it reaches the band total after the last
        // one.
        stepLoop(++done);
    }
    endLoop();
    if (bands.empty()) {
        statText(*page, 20, y, QStringLiteral("На картах раскроя нет деталей с кромкой"));
        y += 7;
    }
    if (m_run.Prices.InUse) {
        // When the cost line would fall below the last row line, it goes to ContinuationTop of a
        // new framed page.
        if (y + 5 > Table::LastRowTop) {
            page = &newFramedPage();
            y = Table::ContinuationTop;
        }
        statText(*page, 20, y,
                 costLine(orderCosts(m_maps, bands, m_run.Prices), m_settings.Locale));
    }
    CurrentReportPage = page;
}

} // namespace lamira
