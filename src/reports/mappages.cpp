// ReportBuilder: one page per cutting map.

#include "reports/reportbuilder.h"

#include "cutting/ctree.h"
#include "cutting/cutrun.h"
#include "cutting/remnants/remnantsize.h"
#include "cutting/rounding.h"
#include "maps_ui/treewalk.h"
#include "maps_ui/edgemarks.h"
#include "reports/reporttable.h"

#include <algorithm>

namespace lamira {

namespace {

// Top of a map's sheet on its page, and its left side, in paper millimetres.
constexpr double MapLeft = 15;
constexpr double MapTop = 62;
// A sheet of the report's greatest length is drawn this long...
constexpr double MapLength = 180;
// ...unless the highest sheet would then reach below this line.
constexpr double MapBottom = 280;
// The details table then starts this far below the drawing.
constexpr double TableGap = 16;

struct Scale
{
    double numerator;
    double denominator;
    // Sheet millimetres to paper millimetres.
    bool shrunk;
    double operator()(double mm) const { return mm * numerator / denominator; }
};

Scale mapScale(const std::vector<CTree *> &maps)
{
    int longest = 0;
    int highest = 0;
    for (const CTree *m : maps) {
        longest = std::max(longest, m->SheetWidth());
        highest = std::max(highest, m->SheetHeight());
    }
    if (longest <= 0)
        return {0, 1, false};
    const Scale byLength{MapLength, double(longest), false};
    // The sheet's corner stands 10 sheet millimetres in from the drawing's.
    if (MapTop + byLength(10.0 + highest) <= MapBottom)
        return byLength;
    return {MapBottom - MapTop, 10.0 + highest, true};
}

} // namespace

double ReportBuilder::ReportScale() const
{
    const Scale s = mapScale(m_maps);
    return s.numerator / s.denominator;
}

double ReportBuilder::mapTableTop(const CTree &map) const
{
    const Scale s = mapScale(m_maps);
    if (s.shrunk)
        return MapTop + s(map.Top + map.Height + map.Trim) + TableGap;
    // 190 over the longest sheet: a little more than the drawing's scale.
    return 190.0 * map.SheetHeight() / s.denominator + 78;
}

void ReportBuilder::AddMapPages()
{
    const int n = int(m_maps.size());
    startLoop("Отрисовка карт раскроя", n);
    const double scale = ReportScale();
    auto continuation = [this]() -> ReportPage & { return newFramedPage(); };
    for (int i = 0; i < n; ++i) {
        const CTree &map = *m_maps[size_t(i)];
        ReportPage &page = newFramedPage();

        cell(page, 15, 36, 180, QStringLiteral("Лист"), true);
        for (const Table::Heading &h : Table::SheetHeadings)
            cell(page, h.left, 40, h.width, QString::fromUtf8(h.text));
        cell(page, 15, 44, 40, QString::fromStdString(map.Material));
        cell(page, 55, 44, 10, thicknessCell(map));
        cell(page, 65, 44, 20, QString::number(map.Count));
        cell(page, 85, 44, 20, QString::number(map.SheetWidth()));
        cell(page, 105, 44, 20, QString::number(map.SheetHeight()));
        cell(page, 125, 44, 70, remnantNote(map));
        ReportBox &saw =
            text(page, 15, 48, 40, 4, QStringLiteral("Ширина пилы : ") + QString::number(map.Saw));
        saw.Size = 8;
        saw.Frame = true;
        if (map.Trim > 0) {
            ReportBox &trim =
                text(page, 55, 48, 40, 4, QStringLiteral("Обпил : ") + QString::number(map.Trim));
            trim.Size = 8;
            trim.Frame = true;
        }

        // Copies of one row of equal size make one line, so that each line's
        // "№" is the number the drawing shows; the count covers every sheet
        // of the map.
        std::vector<Detail *> placed;
        map.CollectDetails(placed);
        struct Line
        {
            const Detail *detail;
            std::int64_t quantity;
        };
        std::vector<Line> lines;
        for (const Detail *d : placed) {
            auto same = std::find_if(lines.begin(), lines.end(), [d](const Line &l) {
                return l.detail->Width == d->Width && l.detail->Height == d->Height &&
                       l.detail->RowNo == d->RowNo;
            });
            if (same != lines.end())
                ++same->quantity;
            else
                lines.push_back({d, 1});
        }

        ReportBox &number = text(page, 15, 58, 15, 4,
                                 QString::number(i + 1) + QLatin1Char('/') + QString::number(n));
        number.Bold = true;
        number.Size = 8;
        const double waste = 100 - map.UsePercent();
        ReportBox &percent =
            text(page, 175, 58, 15, 4, real(RoundTo(waste, -2)) + QStringLiteral(" %"));
        percent.Bold = true;
        percent.Size = 8;

        DrawReportMap(map, page, scale);

        Table details(*this, "Детали", Table::DetailHeadings, continuation);
        details.start(page, mapTableTop(map));
        for (const Line &line : lines) {
            const double top = details.nextRow();
            const Detail &d = *line.detail;
            ReportPage &p = details.page();
            cell(p, 15, top, 50, QString::fromStdString(d.Material));
            cell(p, 65, top, 12, d.RowNo > 0 ? QString::number(d.RowNo) : QString());
            cell(p, 77, top, 8, d.Texture ? QStringLiteral("да") : QStringLiteral("нет"));
            cell(p, 85, top, 20, QString::number(line.quantity * map.Count));
            cell(p, 105, top, 20, sizeText(d.Width, finishedWidthOnSheet(d)));
            cell(p, 125, top, 20, sizeText(d.Height, finishedHeightOnSheet(d)));
            cell(p, 145, top, 50, QStringLiteral("     "));
        }

        // Where the next table goes: under the last one written.
        ReportPage *lastPage = &details.page();
        double lastY = details.y();
        if (waste > m_settings.OddSize) {
            std::vector<Residual> collected;
            map.CollectResiduals(map.Material, collected);
            std::vector<Residual> residuals;
            for (const Residual &r : collected) {
                auto same =
                    std::find_if(residuals.begin(), residuals.end(), [&r](const Residual &e) {
                        return e.Width == r.Width && e.Height == r.Height;
                    });
                if (same != residuals.end())
                    ++same->Count;
                else
                    residuals.push_back(r);
            }
            Table rests(*this, "Остатки", Table::DetailHeadings, continuation);
            rests.start(details.page(), details.y() + 20);
            int numberOfResidual = 0;
            for (const Residual &r : residuals) {
                const double top = rests.nextRow();
                ReportPage &p = rests.page();
                cell(p, 15, top, 50, QString::fromStdString(r.Material));
                cell(p, 65, top, 12, QString::number(++numberOfResidual));
                cell(p, 77, top, 8, QStringLiteral("нет"));
                cell(p, 85, top, 20, QString::number(r.Count));
                cell(p, 105, top, 20, QString::number(r.Width));
                cell(p, 125, top, 20, QString::number(r.Height));
                cell(p, 145, top, 50, QStringLiteral("     "));
            }
            lastPage = &rests.page();
            lastY = rests.y();
        }

        // The free areas worth keeping, equal sizes on one line, every sheet
        // of the map counted; a map without any has no table.
        struct Kept
        {
            int width;
            int height;
            std::int64_t count;
        };
        std::vector<Kept> kept;
        for (const CTree *area : UsableRemnants(map, RemnantMinOf(m_run, map.Material))) {
            auto same = std::find_if(kept.begin(), kept.end(), [area](const Kept &k) {
                return k.width == area->Width && k.height == area->Height;
            });
            if (same != kept.end())
                same->count += map.Count;
            else
                kept.push_back({area->Width, area->Height, map.Count});
        }
        if (!kept.empty()) {
            Table remnants(*this, "Деловые остатки", Table::RemnantHeadings, continuation);
            remnants.start(*lastPage, lastY + 20);
            for (const Kept &k : kept) {
                const double top = remnants.nextRow();
                ReportPage &p = remnants.page();
                cell(p, 15, top, 50, QString::fromStdString(map.Material));
                cell(p, 65, top, 20, QString::number(k.width));
                cell(p, 85, top, 20, QString::number(k.height));
                cell(p, 105, top, 20, QString::number(k.count));
                cell(p, 125, top, 20, QString::number(i + 1));
                cell(p, 145, top, 50, QStringLiteral("     "));
            }
        }
        stepLoop(i);
    }
    endLoop();
}

void ReportBuilder::DrawReportMap(const CTree &root, ReportPage &page, double scale)
{
    drawMapAt(root, page, scale, MapLeft, MapTop);
    if (m_settings.CutNumbers)
        drawCutNumbers(root, page, scale, MapLeft, MapTop);
}

void ReportBuilder::drawMapAt(const CTree &root, ReportPage &page, double scale, double x0,
                              double y0)
{
    auto s = [scale](double mm) { return mm * scale; };
    const RemnantMin remnants = RemnantMinOf(m_run, root.Material);
    // Drawn widths are compared as the paper shows them, to a millionth of a
    // millimetre: 100 mm at 180 / 1800 is 10 mm, not a hair above.
    constexpr double Tolerance = 1e-6;
    forEachNode(root, [&](const CTree &node) {
        const double left = s(node.Left) + x0;
        const double top = s(node.Top) + y0;
        const double width = s(node.Width);
        const double height = s(node.Height);
        if (!node.Parent && node.Trim > 0) {
            // The whole sheet hatched, the usable area over it: the hatch
            // stays on the trim border.
            const double t = s(node.Trim);
            area(page, left - t, top - t, width + 2 * t, height + 2 * t, m_settings.ListColor)
                .Hatch = true;
            area(page, left, top, width, height, m_settings.ListColor);
        } else if (!node.Parent) {
            area(page, left, top, width, height, m_settings.ListColor);
        } else if (node.IsLeaf() && node.Free && remnants.Usable(node.Width, node.Height)) {
            // A usable remnant: hatched, with its size.
            area(page, left, top, width, height, m_settings.RestColor).Hatch = true;
            remnantLabel(page, node, left, top, width, height);
        } else if (node.IsLeaf() && node.Free) {
            area(page, left, top, width, height, m_settings.RestColor);
            if (m_settings.OddVisible && width > 10 + Tolerance) {
                ReportBox &label = text(page, left, top - 2 + s(node.Height) * 0.5, width, 4,
                                        QStringLiteral("Остаток"));
                label.Bold = true;
                label.Alignment = ReportBox::Align::Center;
            }
        } else if (node.IsLeaf()) {
            detailCaption(area(page, left, top, width, height, m_settings.DetailColor), node);
            if (node.Item && node.Item->Edges)
                edgeMarks(page, left, top, width, height, *node.Item);
        }
    });
}

void ReportBuilder::remnantLabel(ReportPage &page, const CTree &node, double left, double top,
                                 double width, double height)
{
    // As the word "Остаток" stands on the other free areas: bold, centred,
    // 4 mm high across the middle; the size after the word when it is shown,
    // a smaller font or the size alone when that is too long.
    const QString size =
        QString::number(node.Width) + QStringLiteral(" x ") + QString::number(node.Height);
    QStringList texts;
    if (m_settings.OddVisible)
        texts << QStringLiteral("Остаток ") + size;
    texts << size;
    const double gaps = 2 * ReportPaper::TextGap;
    for (double points : {8.0, 6.0}) {
        for (const QString &caption : std::as_const(texts)) {
            if (textWidth(caption, points, true) + gaps > width || 4 > height)
                continue;
            ReportBox &label = text(page, left, top - 2 + height * 0.5, width, 4, caption);
            label.Bold = true;
            label.Size = points;
            label.Alignment = ReportBox::Align::Center;
            return;
        }
    }
}

void ReportBuilder::detailCaption(ReportBox &box, const CTree &node) const
{
    // The size as placed, and the row number under it when there is room;
    // a smaller font for small details; nothing when even that does not fit.
    const QString plain =
        QString::number(node.Width) + QStringLiteral(" x ") + QString::number(node.Height);
    // The finished size beside the cut size where the bands make it differ,
    // when it fits.
    const QString full = node.Item ? QString::fromStdString(sizeCaption(*node.Item)) : plain;
    const QString row = node.Item && node.Item->RowNo > 0
                            ? QStringLiteral("№ ") + QString::number(node.Item->RowNo)
                            : QString();
    const double gaps = 2 * ReportPaper::TextGap;
    for (double points : {8.0, 6.0}) {
        const double line = lineHeight(points, false);
        const QString size = textWidth(full, points, false) + gaps <= box.Width ? full : plain;
        if (textWidth(size, points, false) + gaps > box.Width || line > box.Height)
            continue;
        box.Size = points;
        box.Text = size;
        if (!row.isEmpty() && 2 * line <= box.Height &&
            textWidth(row, points, false) + gaps <= box.Width)
            box.Text += QLatin1Char('\n') + row;
        return;
    }
}

void ReportBuilder::edgeMarks(ReportPage &page, double left, double top, double width,
                              double height, const Detail &detail)
{
    // A bar a fifth of the shorter side thick, at most 0.8 mm: it stays
    // inside small details and does not hide the caption of large ones.
    const double bar = std::min(0.8, std::min(width, height) / 5);
    if (bar <= 0)
        return;
    const QColor dark(0x20, 0x20, 0x20);
    for (const QRectF &r : edgeMarkBars(bandedSides(detail), width, height, bar))
        text(page, left + r.left(), top + r.top(), r.width(), r.height(), QString()).Fill = dark;
}

} // namespace lamira
