#include "reports/reportrenderer.h"

#include "reports/reportmodel.h"

#include <QFontMetricsF>
#include <QHash>
#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>

namespace lamira {

namespace {

Qt::Alignment horizontal(ReportBox::Align align)
{
    switch (align) {
    case ReportBox::Align::Right:
        return Qt::AlignRight;
    case ReportBox::Align::Center:
        return Qt::AlignHCenter;
    case ReportBox::Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

class PageRenderer
{
public:
    explicit PageRenderer(QPainter &painter)
        : m_painter(painter), m_k(painter.device()->logicalDpiX() / 25.4),
          m_ky(painter.device()->logicalDpiY() / 25.4),
          m_pen(QColor(Qt::black), ReportPaper::Unit * m_k)
    {
    }

    void draw(const ReportBox &box, const QString &text)
    {
        const QRectF rect(box.Left * m_k, box.Top * m_ky, box.Width * m_k, box.Height * m_ky);
        switch (box.kind) {
        case ReportBox::Kind::Line:
            m_painter.setPen(m_pen);
            m_painter.drawLine(rect.topLeft(), rect.topRight());
            return;
        case ReportBox::Kind::Picture:
            drawPicture(box, rect);
            return;
        case ReportBox::Kind::Text:
            break;
        }
        if (box.Fill.isValid())
            m_painter.fillRect(rect, box.Fill);
        if (box.Frame) {
            m_painter.setPen(m_pen);
            m_painter.setBrush(Qt::NoBrush);
            m_painter.drawRect(rect);
        }
        if (text.isEmpty())
            return;
        m_painter.setPen(Qt::black);
        const double gap = ReportPaper::TextGap * m_k;
        const QRectF inner = rect.adjusted(gap, 0, -gap, 0);
        double points = box.fontSize();
        if (!box.AutoWidth) {
            // A word wider than its cell ("Толщина" in 10 mm) is set smaller
            // rather than cut off at both ends.
            const double width = metrics(points, box.Bold).horizontalAdvance(text);
            if (width > inner.width() && width > 0)
                points = std::max(MinimumPoints, points * inner.width() / width);
        }
        m_painter.setFont(font(points, box.Bold));
        int flags = int(horizontal(box.Alignment)) | Qt::AlignVCenter;
        if (box.AutoWidth)
            flags |= Qt::TextDontClip;
        m_painter.drawText(inner, flags, text);
    }

private:
    void drawPicture(const ReportBox &box, const QRectF &rect)
    {
        if (box.Image.isNull())
            return;
        QRectF target = rect;
        if (box.KeepAspect) {
            const QSizeF size =
                QSizeF(box.Image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
            target = QRectF(QPointF(), size);
            target.moveCenter(rect.center());
        }
        m_painter.drawImage(target, box.Image);
    }

    const QFont &font(double points, bool bold)
    {
        const int key = int(points * 100) * 2 + (bold ? 1 : 0);
        auto it = m_fonts.find(key);
        if (it == m_fonts.end())
            it = m_fonts.insert(key, reportFont(points, bold));
        return *it;
    }

    const QFontMetricsF &metrics(double points, bool bold)
    {
        const int key = int(points * 100) * 2 + (bold ? 1 : 0);
        auto it = m_metrics.find(key);
        if (it == m_metrics.end())
            it = m_metrics.insert(key, QFontMetricsF(font(points, bold), m_painter.device()));
        return *it;
    }

    static constexpr double MinimumPoints = 4;

    QPainter &m_painter;
    QHash<int, QFontMetricsF> m_metrics;
    double m_k;
    double m_ky;
    QPen m_pen;
    QHash<int, QFont> m_fonts;
};

QPageLayout a4()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

void renderAll(QPainter &painter, const Report &report, QPagedPaintDevice &device)
{
    const int total = report.pageCount();
    for (int i = 0; i < total; ++i) {
        if (i > 0)
            device.newPage();
        renderPage(painter, report, i);
    }
}

} // namespace

void renderPage(QPainter &painter, const Report &report, int index)
{
    PageRenderer renderer(painter);
    const int total = report.pageCount();
    for (const ReportBox &box : report.Pages[size_t(index)].Boxes)
        renderer.draw(box, resolvedText(box.Text, index + 1, total));
}

void setUpPrinter(QPrinter &printer)
{
    printer.setFullPage(true);
    printer.setPageLayout(a4());
}

void printReport(const Report &report, QPrinter &printer)
{
    QPainter painter(&printer);
    renderAll(painter, report, printer);
}

QByteArray pdfDocument(const Report &report)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setCreator(QStringLiteral("Lamira 2.0 SE"));
        pdf.setTitle(QStringLiteral("Lamira 2.0 SE"));
        pdf.setResolution(600);
        pdf.setPageLayout(a4());
        QPainter painter(&pdf);
        renderAll(painter, report, pdf);
    }
    return bytes;
}

} // namespace lamira
