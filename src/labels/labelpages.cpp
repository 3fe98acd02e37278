#include "labels/labelpages.h"

#include "labels/barcode.h"
#include "labels/labellayout.h"

#include <QHash>

#include <algorithm>
#include <memory>

namespace lamira {

namespace {

// The metrics of the report's font are taken a little wider than measured:
// a printer's driver may set a text a hair wider than the screen does.
constexpr double WidthSlack = 1.03;

double measured(const QString &text, double points, bool bold)
{
    return textWidth(text, points, bold) * WidthSlack;
}

bool allFit(const QStringList &lines, double width, double points, bool bold)
{
    return std::all_of(lines.begin(), lines.end(),
                       [&](const QString &line) { return measured(line, points, bold) <= width; });
}

QString elided(QString line, double width, double points, bool bold)
{
    if (measured(line, points, bold) <= width)
        return line;
    const QString ellipsis = QStringLiteral("…");
    while (!line.isEmpty() && measured(line + ellipsis, points, bold) > width)
        line.chop(1);
    return line.trimmed() + ellipsis;
}

} // namespace

FittedText fitText(const QString &text, double width, double height, double points, double least,
                   bool bold, int maxLines)
{
    const QString simple = text.simplified();
    if (simple.isEmpty())
        return {QString(), points, 1};
    const double step = 0.25;
    // One line, a little smaller at most.
    for (double p = points; p >= std::max(least, points * 0.75) - 1e-9; p -= step) {
        if (measured(simple, p, bold) <= width && lineHeight(p, bold) <= height)
            return {simple, p, 1};
    }
    const QStringList words = simple.split(QLatin1Char(' '));
    for (int lines = 2; lines <= maxLines; ++lines) {
        for (double p = points; p >= least - 1e-9; p -= step) {
            if (lines * lineHeight(p, bold) > height)
                continue;
            const QStringList wrapped = wrapWords(words, width, p, bold, WidthSlack);
            if (wrapped.size() <= lines && allFit(wrapped, width, p, bold))
                return {wrapped.join(QLatin1Char('\n')), p, int(wrapped.size())};
        }
    }
    // Too long even so: as many lines as the height takes at the least
    // size, the last one cut short.
    const int room = std::clamp(int(height / lineHeight(least, bold)), 1, std::max(1, maxLines));
    QStringList wrapped = wrapWords(words, width, least, bold, WidthSlack);
    if (wrapped.size() > room) {
        const QString rest = wrapped.mid(room - 1).join(QLatin1Char(' '));
        wrapped = wrapped.mid(0, room - 1);
        wrapped << rest;
    }
    for (QString &line : wrapped)
        line = elided(line, width, least, bold);
    return {wrapped.join(QLatin1Char('\n')), least, int(wrapped.size())};
}

namespace {

// Lays the labels out; the bar codes of equal ids are encoded once.
class LabelPages
{
public:
    LabelPages(const LabelOptions &options)
        : m_options(options), m_layout(labelLayout(options.Layout))
    {
        m_report.PageWidth = m_layout.PageWidth;
        m_report.PageHeight = m_layout.PageHeight;
    }

    Report build(const std::vector<Label> &labels)
    {
        if (labels.empty())
            return std::move(m_report);
        const int perPage = m_layout.perPage();
        int place = m_layout.roll() ? 0 : std::clamp(m_options.Start, 1, perPage) - 1;
        ReportPage *page = &m_report.Pages.emplace_back();
        for (const Label &label : labels) {
            if (place == perPage) {
                page = &m_report.Pages.emplace_back();
                place = 0;
            }
            const int column = place % m_layout.Columns;
            const int row = place / m_layout.Columns;
            draw(*page, label, m_layout.Left + column * m_layout.StepX + m_options.OffsetX,
                 m_layout.Top + row * m_layout.StepY + m_options.OffsetY);
            ++place;
        }
        return std::move(m_report);
    }

private:
    ReportBox &text(ReportPage &page, double left, double top, double width, double height,
                    const QString &text, double points, double least, bool bold, int lines = 1)
    {
        ReportBox &box = page.Boxes.emplace_back();
        box.Left = left;
        box.Top = top;
        box.Width = width;
        box.Height = height;
        // The box's own gaps are left to the label's margin.
        const FittedText fitted =
            fitText(text, width - 2 * ReportPaper::TextGap, height, points, least, bold, lines);
        box.Text = fitted.text;
        box.Size = fitted.points;
        box.Bold = bold;
        return box;
    }

    void draw(ReportPage &page, const Label &label, double x, double y)
    {
        const double w = m_layout.LabelWidth;
        const double h = m_layout.LabelHeight;
        // Sizes are those of a 36 mm high label, in proportion.
        const double s = h / 36;
        const double margin = std::max(1.5, 2 * s);
        const double left = x + margin - ReportPaper::TextGap;
        const double inner = w - 2 * margin + 2 * ReportPaper::TextGap;
        double top = y + margin;

        text(page, left, top, inner, 8.5 * s, label.Name, 9.5 * s, 5, true, 2);
        top += 8.5 * s;

        const double barsHeight = 6 * s;
        const double idHeight = 2.5 * s;
        const double barsTop = y + h - margin - idHeight - barsHeight;

        // A QR code of the id at the right of the lines below the name, clear
        // of the bar code under it.
        double lineWidth = inner;
        const double qrSide = std::min(15 * s, barsTop - 0.5 - top);
        if (m_options.Qr) {
            ReportBox &qr = page.Boxes.emplace_back();
            qr.kind = ReportBox::Kind::Bars;
            qr.Left = x + w - margin - qrSide;
            qr.Top = top;
            qr.Width = qrSide;
            qr.Height = qrSide;
            qr.Bars = bars(Symbology::QrCode, label.Id, qrSide, qrSide);
            lineWidth -= qrSide + 1;
        }

        if (label.hasBands())
            lineWidth -= edgeMarks(page, label, x + w - margin - (m_options.Qr ? qrSide + 1 : 0),
                                   top, std::min(10 * s, barsTop - 0.5 - top), s) +
                         1;

        ReportBox &size =
            text(page, left, top, lineWidth, 4.5 * s, label.CutSize, 10.5 * s, 6, true);
        if (!label.FinishedSize.isEmpty()) {
            const double used = measured(size.Text, size.Size, true) + 2 * ReportPaper::TextGap;
            size.Width = std::min(used, lineWidth);
            text(page, left + size.Width, top, lineWidth - size.Width, 4.5 * s,
                 QStringLiteral("чистовой ") + label.FinishedSize, 7 * s, 4.5, false);
        }
        top += 4.5 * s;

        QString order = label.Order;
        if (!label.Customer.isEmpty())
            order += (order.isEmpty() ? QString() : QStringLiteral(", ")) + label.Customer;
        QString product = label.Product.isEmpty() ? QString() : label.Product;
        if (!label.Row.isEmpty())
            product += (product.isEmpty() ? QString() : QStringLiteral(" · ")) + label.Row;
        // The sheet first: a long material name is what gets cut short.
        const QString sheet = label.Sheet + QStringLiteral(" · ") + label.Material;
        for (const QString &line : {order, product, sheet}) {
            text(page, left, top, lineWidth, 3.5 * s, line, 7 * s, 4.5, false);
            top += 3.5 * s;
        }

        ReportBox &code = page.Boxes.emplace_back();
        code.kind = ReportBox::Kind::Bars;
        code.Left = x + margin;
        code.Top = barsTop;
        code.Width = w - 2 * margin;
        code.Height = barsHeight;
        code.Bars = bars(Symbology::Code128, label.Id, code.Width, barsHeight);
        ReportBox &id =
            text(page, left, barsTop + barsHeight, inner, idHeight, label.Id, 6.5 * s, 4.5, false);
        id.Alignment = ReportBox::Align::Center;
    }

    // The small picture of the copy as it lies with its banded sides thick,
    // right-aligned to `right` within a square of `side`; returns its width.
    double edgeMarks(ReportPage &page, const Label &label, double right, double top, double side,
                     double s)
    {
        if (side <= 0 || label.LyingWidth <= 0 || label.LyingHeight <= 0)
            return 0;
        // In the copy's proportions, but never thinner than a third of the
        // square, so that a strip still shows four sides.
        double width = side;
        double height = side;
        if (label.LyingWidth >= label.LyingHeight)
            height = std::max(side / 3, side * label.LyingHeight / label.LyingWidth);
        else
            width = std::max(side / 3, side * label.LyingWidth / label.LyingHeight);
        std::vector<QRectF> rects =
            edgeMarkBars(BandedSides{true, true, true, true}, width, height, 0.2);
        const std::vector<QRectF> banded =
            edgeMarkBars(label.Banded, width, height, std::max(0.5, 0.8 * s));
        rects.insert(rects.end(), banded.begin(), banded.end());
        ReportBox &box = page.Boxes.emplace_back();
        box.kind = ReportBox::Kind::Bars;
        box.Left = right - width;
        box.Top = top + (side - height) / 2;
        box.Width = width;
        box.Height = height;
        box.Bars = std::make_shared<const std::vector<QRectF>>(std::move(rects));
        return width;
    }

    std::shared_ptr<const std::vector<QRectF>> bars(Symbology symbology, const QString &id,
                                                    double width, double height)
    {
        auto &cache = symbology == Symbology::Code128 ? m_linear : m_matrix;
        auto it = cache.find(id);
        if (it != cache.end())
            return *it;
        const BarcodeModules code = encodeBarcode(symbology, id.toLatin1());
        // A module under 0.25 mm is not read reliably off a label printed at
        // 203 or 300 dpi; nothing is better than a code that scans wrong.
        auto placed = std::make_shared<const std::vector<QRectF>>(
            placeBars(code, width, height, 0.25, symbology == Symbology::Code128 ? 0.5 : 0.6, 4));
        cache.insert(id, placed);
        return placed;
    }

    const LabelOptions &m_options;
    const LabelLayout &m_layout;
    Report m_report;
    QHash<QString, std::shared_ptr<const std::vector<QRectF>>> m_linear;
    QHash<QString, std::shared_ptr<const std::vector<QRectF>>> m_matrix;
};

} // namespace

Report labelReport(const std::vector<Label> &labels, const LabelOptions &options)
{
    return LabelPages(options).build(labels);
}

} // namespace lamira
