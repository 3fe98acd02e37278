// ReportBuilder: the order of the cuts ("Порядок резов") and the cut numbers
// on the maps.

#include "reports/reportbuilder.h"

#include "cutting/ctree.h"
#include "cutting/cutorder/cutsequence.h"
#include "reports/reporttable.h"

#include <algorithm>

namespace lamira {

namespace {

// Where a map of the cut list is drawn, and how large at most.
constexpr double DrawingLeft = 15;
constexpr double DrawingTop = 47;
constexpr double DrawingWidth = 180;
constexpr double DrawingHeight = 110;

// Level 0 is the trim cut, 1 the strips and 2 the cuts within a strip; deeper levels are numbered
// from 1, so level 4 reads "перерез 2".
QString levelText(int level)
{
    switch (level) {
    case 0:
        return QStringLiteral("обпил");
    case 1:
        return QStringLiteral("полосы");
    case 2:
        return QStringLiteral("в полосе");
    default:
        return QStringLiteral("перерез %1").arg(level - 2);
    }
}

} // namespace

// Puts each cut's number in a small white framed box at the middle of its cut, using the same
// scale and offset as drawMapAt, so that the numbers sit on the drawn lines.
void ReportBuilder::drawCutNumbers(const CTree &root, ReportPage &page, double scale, double x0,
                                   double y0)
{
    // The whole sheet's corner on the paper.
    const double left = x0 + scale * (root.Left - root.Trim);
    // Cut starts and positions are offsets from this untrimmed corner, so the trim is added back
    // before they are placed.
    const double top = y0 + scale * (root.Top - root.Trim);
    constexpr double Points = 5;
    const double height = lineHeight(Points, false) + 0.2;
    for (const Cut &c : cutSequence(root).Cuts) {
        const QString number = QString::number(c.Number);
        const double width = textWidth(number, Points, false) + 2 * ReportPaper::TextGap;
        const bool across = c.Direction == CutDirection::Across;
        // A number longer than a third of its line would hide the line.
        if ((across ? height : width) > c.Length * scale / 3)
            continue;
        // Along is the cut's midpoint and at is its fixed coordinate; across cuts take at as x,
        // the others take it as y.
        const double along = (c.Start + c.Length / 2.0) * scale;
        const double at = c.Position * scale;
        const double cx = left + (across ? at : along);
        const double cy = top + (across ? along : at);
        ReportBox &box = text(page, cx - width / 2, cy - height / 2, width, height, number);
        box.Size = Points;
        box.Frame = true;
        box.Fill = Qt::white;
        box.Alignment = ReportBox::Align::Center;
    }
}

// Makes one framed page per map: a title, the sheet and figures lines, the sheet drawn to fit 180
// × 110 mm with its cut numbers, and a table of cut runs that breaks onto new framed pages. The
// run's totals then go under the last table.
void ReportBuilder::AddCutOrderPages()
{
    static const std::vector<Table::Heading> headings{{15, 20, "№"},
                                                      {35, 30, "Этап"},
                                                      {65, 30, "Направление"},
                                                      {95, 30, "Упор, мм"},
                                                      {125, 35, "Длина реза, мм"},
                                                      {160, 35, "Количество"}};
    const int n = int(m_maps.size());
    // stepLoop throws Abandoned on cancel, and BuildReport catches it and discards the pages.
    startLoop("Отрисовка порядка резов", n);
    auto continuation = [this]() -> ReportPage & { return newFramedPage(); };
    ReportPage *last = nullptr;
    double lastY = 0;
    for (int i = 0; i < n; ++i) {
        const CTree &map = *m_maps[size_t(i)];
        const CutSequence sequence = cutSequence(map);
        ReportPage &page = newFramedPage();

        ReportBox &title = text(page, 15, 29, 180, 5,
                                QStringLiteral("Порядок резов · карта %1 из %2").arg(i + 1).arg(n));
        title.Bold = true;
        QString sheet = QString::fromStdString(map.Material) +
                        QStringLiteral(" · лист %1 × %2 мм · листов: %3 · пила %4 мм")
                            .arg(map.SheetWidth())
                            .arg(map.SheetHeight())
                            .arg(map.Count)
                            .arg(map.Saw);
        if (map.Trim > 0)
            sheet += QStringLiteral(" · обпил %1 мм").arg(map.Trim);
        ReportBox &sheetLine = text(page, 15, 35, 180, 4, sheet);
        sheetLine.Size = 8;
        // fitted only shrinks the font, down to 6 pt, so that the long sheet line stays in its 180
        // mm box.
        fitted(sheetLine);
        ReportBox &figures = text(page, 15, 39.5, 180, 4,
                                  QStringLiteral("Резов на лист: %1 · длина резов: %2 м")
                                      .arg(map.CutCount())
                                      .arg(real(map.CutLength())));
        figures.Size = 8;

        // The smaller ratio makes the sheet fit both ways: a 2800 × 2070 sheet gives min(0.0643,
        // 0.0531), so 0.0531.
        const double scale =
            std::min(DrawingWidth / map.SheetWidth(), DrawingHeight / map.SheetHeight());
        // Chosen so that the untrimmed corner (Left − Trim, Top − Trim) lands at DrawingLeft,
        // DrawingTop.
        const double x0 = DrawingLeft - scale * (map.Left - map.Trim);
        const double y0 = DrawingTop - scale * (map.Top - map.Trim);
        drawMapAt(map, page, scale, x0, y0);
        drawCutNumbers(map, page, scale, x0, y0);

        Table cuts(*this, "Резы", headings, continuation);
        cuts.start(page, DrawingTop + scale * map.SheetHeight() + 6);
        // Each run from cutRuns gives one row; the page is read after nextRow because a row may
        // have opened a new page.
        for (const Cut *run : cutRuns(sequence)) {
            const double top = cuts.nextRow();
            ReportPage &p = cuts.page();
            cell(p, 15, top, 20, QString::fromStdString(cutNumbers(*run)));
            cell(p, 35, top, 30, levelText(run->Level));
            cell(p, 65, top, 30, QString::fromUtf8(directionName(run->Direction)));
            cell(p, 95, top, 30, QString::number(run->Fence));
            cell(p, 125, top, 35, QString::number(run->Length));
            cell(p, 160, top, 35, QString::number(run->Repeat));
        }
        last = &cuts.page();
        lastY = cuts.y();
        stepLoop(i);
    }
    endLoop();

    // The run's figures, counted as the statistics count them.
    if (!last)
        return;
    const RunFigures f = figures();
    // The two lines sit 8 and 13 mm below the table; when they do not fit, lastY is set so that
    // the first one lands on ContinuationTop of a new page.
    if (lastY + 14 > Table::LastRowTop) {
        last = &newFramedPage();
        lastY = Table::ContinuationTop - 8;
    }
    statText(*last, 15, lastY + 8, QStringLiteral("Количество резов : %1").arg(f.Cuts));
    statText(*last, 15, lastY + 13, QStringLiteral("Длина резов : %1 м").arg(real(f.CutLength)));
}

} // namespace lamira
