/*
 * Draws the page model with a QPainter, for the preview, a printer or a PDF built in memory.
 * PageRenderer turns millimetres into device pixels through the device's logical dpi divided by
 * 25.4, separately for x and y, and draws each page's boxes by kind in their stored order; it
 * caches fonts and laid-out texts by size and weight for as long as it lives. renderAll uses one
 * renderer for a whole document and calls newPage between pages, and paper() gives the margin-free
 * page layout that setUpPrinter and pdfDocument both apply.
 */
#include "reports/reportrenderer.h"

#include "reports/reportmodel.h"

#include <QBuffer>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QStaticText>

#include <algorithm>

namespace lamira {

namespace {

class PageRenderer
{
public:
    // Pixels per millimetre: at 600 dpi, 600 / 25.4 is about 23.62. The pen is one unit, 25.4 / 96
    // or about 0.265 mm, wide, scaled by the x factor only.
    explicit PageRenderer(QPainter &painter)
        : m_painter(painter), m_k(painter.device()->logicalDpiX() / 25.4),
          m_ky(painter.device()->logicalDpiY() / 25.4),
          m_pen(QColor(Qt::black), ReportPaper::Unit * m_k)
    {
    }

    void drawPage(const Report &report, int index)
    {
        // The total comes from the whole report, so every page shows the same page count; page
        // numbers are 1-based.
        const int total = report.pageCount();
        for (const ReportBox &box : report.Pages[size_t(index)].Boxes)
            draw(box, resolvedText(box.Text, index + 1, total));
    }

private:
    void draw(const ReportBox &box, const QString &text)
    {
        // Left and width are scaled by the x factor, top and height by the y factor.
        const QRectF rect(box.Left * m_k, box.Top * m_ky, box.Width * m_k, box.Height * m_ky);
        switch (box.kind) {
        case ReportBox::Kind::Line:
            m_painter.setPen(m_pen);
            // Only the top edge is drawn, whatever the box's height.
            m_painter.drawLine(rect.topLeft(), rect.topRight());
            return;
        case ReportBox::Kind::Picture:
            drawPicture(box, rect);
            return;
        case ReportBox::Kind::Bars:
            drawBars(box);
            return;
        case ReportBox::Kind::Text:
            break;
        }
        // One rectangle for fill and frame; the painter's state changes
        // only when a box needs another (each change costs a PDF its bytes).
        if (box.Fill.isValid() || box.Frame) {
            m_painter.setPen(box.Frame ? m_pen : QPen(Qt::NoPen));
            m_painter.setBrush(box.Fill.isValid() ? QBrush(box.Fill) : QBrush(Qt::NoBrush));
            m_painter.drawRect(rect);
            // The hatch is a second pass over the filled rectangle, in the fill darkened by
            // darker(170) and drawn with no pen.
            if (box.Hatch && box.Fill.isValid()) {
                m_painter.setPen(Qt::NoPen);
                m_painter.setBrush(QBrush(box.Fill.darker(170), Qt::BDiagPattern));
                m_painter.drawRect(rect);
            }
        }
        // Empty or whitespace-only text leaves just the fill and frame.
        if (isBlank(text))
            return;
        const double gap = ReportPaper::TextGap * m_k;
        // Text is inset by TextGap on the left and right only; vertical centring uses the whole
        // box.
        const QRectF inner = rect.adjusted(gap, 0, -gap, 0);
        const QStringList lines = text.split(QLatin1Char('\n'));
        double points = box.fontSize();
        // Shrinking applies only to single-line boxes whose width was not measured from their
        // text. Example: text 30 mm wide in a 20 mm inner width at 10 pt becomes 10 * 20 / 30,
        // about 6.67 pt, never less than 4 pt; that size is then used for laying out and drawing.
        if (!box.AutoWidth && lines.size() == 1) {
            // A word wider than its cell ("Толщина" in 10 mm) is set smaller
            // rather than cut off at both ends.
            const double width = staticText(text, points, box.Bold).size().width();
            if (width > inner.width() && width > 0)
                points = std::max(MinimumPoints, points * inner.width() / width);
        }
        m_painter.setPen(m_pen);
        m_painter.setFont(font(points, box.Bold));
        const double lineHeight = staticText(lines.front(), points, box.Bold).size().height();
        double top = rect.center().y() - lineHeight * double(lines.size()) / 2;
        for (const QString &line : lines) {
            const QStaticText &t = staticText(line, points, box.Bold);
            const double width = t.size().width();
            double left = inner.left();
            // Left is the default; right and centre place each line by its own laid-out width.
            if (box.Alignment == ReportBox::Align::Right)
                left = inner.right() - width;
            else if (box.Alignment == ReportBox::Align::Center)
                left = inner.center().x() - width / 2;
            m_painter.drawStaticText(QPointF(left, top), t);
            top += lineHeight;
        }
    }

    void drawPicture(const ReportBox &box, const QRectF &rect)
    {
        if (box.Image.isNull())
            return;
        QRectF target = rect;
        // With KeepAspect the image is scaled to the largest size that fits inside the box and
        // centred in it; otherwise it is stretched to fill the box.
        if (box.KeepAspect) {
            const QSizeF size = QSizeF(box.Image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
            target = QRectF(QPointF(), size);
            target.moveCenter(rect.center());
        }
        m_painter.drawImage(target, box.Image);
    }

    void drawBars(const ReportBox &box)
    {
        // A box with no bar list, or an empty one, draws nothing.
        if (!box.Bars || box.Bars->empty())
            return;
        // One fill of all the bars, each a rectangle ("re" in a PDF, a
        // quarter of the bytes of a path's lines).
        m_rects.clear();
        // m_rects is a member, so its storage is reused from one bar box to the next.
        m_rects.reserve(qsizetype(box.Bars->size()));
        for (const QRectF &bar : *box.Bars)
            m_rects.append(QRectF((box.Left + bar.left()) * m_k, (box.Top + bar.top()) * m_ky,
                                  bar.width() * m_k, bar.height() * m_ky));
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(Qt::black);
        m_painter.drawRects(m_rects.constData(), int(m_rects.size()));
    }

    // Fonts and laid-out texts are kept by size to a hundredth of a point and weight.
    static int fontKey(double points, bool bold) { return int(points * 100) * 2 + (bold ? 1 : 0); }

    const QFont &font(double points, bool bold)
    {
        const int key = fontKey(points, bold);
        auto it = m_fonts.find(key);
        if (it == m_fonts.end())
            it = m_fonts.insert(key, QFont(reportFont(points, bold), m_painter.device()));
        return *it;
    }

    static bool isBlank(const QString &text)
    {
        for (const QChar c : text) {
            if (!c.isSpace())
                return false;
        }
        return true;
    }

    // Texts repeat a great deal ("нет", the headings, sizes): each is laid
    // out once per font.
    const QStaticText &staticText(const QString &text, double points, bool bold)
    {
        const QPair<int, QString> key(fontKey(points, bold), text);
        auto it = m_texts.find(key);
        if (it == m_texts.end()) {
            QStaticText t(text);
            // Plain text, so that a text that looks like markup is drawn as it is written.
            t.setTextFormat(Qt::PlainText);
            t.setPerformanceHint(QStaticText::AggressiveCaching);
            // Laid out once with no transform and the cached font; later draws reuse that layout.
            t.prepare(QTransform(), font(points, bold));
            it = m_texts.insert(key, t);
        }
        return *it;
    }

    static constexpr double MinimumPoints = 4;

    QPainter &m_painter;
    QHash<QPair<int, QString>, QStaticText> m_texts;
    double m_k;
    double m_ky;
    QPen m_pen;
    QHash<int, QFont> m_fonts;
    QList<QRectF> m_rects;
};

QPageLayout paper(const Report &report)
{
    // Only an exact A4 portrait size gets the standard A4 page; any other size is built as an
    // exact custom size.
    if (report.PageWidth == ReportPaper::Width && report.PageHeight == ReportPaper::Height)
        return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                           QPageLayout::Millimeter);
    // A page size is given upright; a label wider than high is its landscape.
    const QPageSize size(QSizeF(std::min(report.PageWidth, report.PageHeight),
                                std::max(report.PageWidth, report.PageHeight)),
                         QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    // Example: a 100 x 60 mm label becomes a 60 x 100 mm page size turned to landscape.
    return QPageLayout(
        size, report.PageWidth > report.PageHeight ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void renderAll(QPainter &painter, const Report &report, QPagedPaintDevice &device)
{
    PageRenderer renderer(painter);
    for (int i = 0; i < report.pageCount(); ++i) {
        // The device is already on its first page, so newPage is called only before the second and
        // later pages.
        if (i > 0)
            device.newPage();
        renderer.drawPage(report, i);
    }
}

} // namespace

void renderPage(QPainter &painter, const Report &report, int index)
{
    // A new renderer for each call, so its caches last for this one page.
    PageRenderer(painter).drawPage(report, index);
}

void setUpPrinter(QPrinter &printer, const Report &report)
{
    // Full-page mode puts the origin at the paper's corner rather than at the printable area's.
    printer.setFullPage(true);
    printer.setPageLayout(paper(report));
}

void printReport(const Report &report, QPrinter &printer)
{
    // The painter starts the print job when constructed and ends it when destroyed at the end of
    // this function.
    QPainter painter(&printer);
    renderAll(painter, report, printer);
}

QByteArray pdfDocument(const Report &report)
{
    QByteArray bytes;
    // The PDF is written into memory; the caller decides where the bytes go.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setCreator(QStringLiteral("Lamira 2.0 SE"));
        pdf.setTitle(QStringLiteral("Lamira 2.0 SE"));
        // 600 dpi sets the pixel size the renderer scales to: one millimetre is about 23.6 pixels.
        pdf.setResolution(600);
        pdf.setPageLayout(paper(report));
        QPainter painter(&pdf);
        renderAll(painter, report, pdf);
    }
    return bytes;
}

} // namespace lamira
