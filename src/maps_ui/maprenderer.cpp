#include "maps_ui/maprenderer.h"

#include "cutting/ctree.h"
#include "maps_ui/edgemarks.h"
#include "maps_ui/mapcolours.h"
#include "maps_ui/treewalk.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace lamira {

namespace {

// Black or white, whichever reads better on the fill.
QColor textColour(const QColor &fill)
{
    const QColor c = fill.toRgb();
    const double luminance = 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue();
    return luminance < 110 ? Qt::white : Qt::black;
}

} // namespace

NodeKind nodeKind(const CTree &node)
{
    if (!node.Parent)
        return NodeKind::Sheet;
    return node.Free ? NodeKind::FreeArea : NodeKind::Detail;
}

bool isDrawn(const CTree &node)
{
    return !node.Parent || node.IsLeaf();
}

QColor kindColour(NodeKind kind, const MapColours &colours)
{
    switch (kind) {
    case NodeKind::Sheet:
        return colours.Sheet;
    case NodeKind::FreeArea:
        return colours.Rest;
    case NodeKind::Detail:
        break;
    }
    return colours.Detail;
}

QString nodeCaption(const CTree &node, bool oddVisible)
{
    switch (nodeKind(node)) {
    case NodeKind::Sheet:
        return {};
    case NodeKind::FreeArea:
        return oddVisible ? QStringLiteral("Остаток") : QString();
    case NodeKind::Detail:
        break;
    }
    QString caption = nodeSize(node);
    if (node.Item && node.Item->Edges && node.Item->Edges->finishedDiffers())
        caption += QStringLiteral(" (%1 x %2)")
                       .arg(QString::number(finishedWidthOnSheet(*node.Item)),
                            QString::number(finishedHeightOnSheet(*node.Item)));
    return caption;
}

void drawEdgeMarks(QPainter &painter, const QRectF &rect, const Detail &detail)
{
    if (!detail.Edges || rect.width() < 3 || rect.height() < 3)
        return;
    // Thick enough to be seen at any zoom, thin enough to leave the caption
    // of a narrow detail readable.
    const double bar = std::clamp(std::min(rect.width(), rect.height()) / 8, 1.5, 4.0);
    const QColor ink(0x20, 0x20, 0x20);
    for (const QRectF &mark : edgeMarkBars(bandedSides(detail), rect, bar))
        painter.fillRect(mark, ink);
}

bool isUsableRemnant(const CTree &node, const RemnantMin &min)
{
    return node.Parent && node.Free && node.IsLeaf() && min.Usable(node.Width, node.Height);
}

QString nodeSize(const CTree &node)
{
    return QStringLiteral("%1 x %2").arg(QString::number(node.Width), QString::number(node.Height));
}

QString remnantShortCaption(const CTree &node)
{
    return nodeSize(node);
}

QString remnantCaption(const CTree &node, bool oddVisible)
{
    return oddVisible ? QStringLiteral("Остаток ") + remnantShortCaption(node)
                      : remnantShortCaption(node);
}

namespace {

bool captionFits(const QFontMetricsF &metrics, const QSizeF &size, const QString &caption)
{
    const double width = metrics.boundingRect(caption).width();
    return (width <= size.width() - 4 && metrics.height() <= size.height() - 2) ||
           (width <= size.height() - 4 && metrics.height() <= size.width() - 2);
}

} // namespace

QString fittingCaption(const QFont &font, const QSizeF &size, const QString &caption,
                       const QString &shorter)
{
    if (shorter.isEmpty() || captionFits(QFontMetricsF(font), size, caption))
        return caption;
    return shorter;
}

void drawNode(QPainter &painter, const QRectF &rect, const QColor &fill, const QString &caption,
              bool lowered, const QColor &frame, bool hatched)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    painter.save();
    painter.fillRect(rect, fill);
    if (hatched) {
        QBrush hatch(fill.darker(145), Qt::FDiagPattern);
        painter.fillRect(rect, hatch);
    }
    if (rect.width() >= 3 && rect.height() >= 3) {
        // A one-pixel line inside the rectangle, so that neighbours separated
        // by a thin saw cut stay apart.
        const QRectF inner = rect.adjusted(0.5, 0.5, -0.5, -0.5);
        QPen pen(frame.isValid() ? frame : fill.darker(160));
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(inner);
        if (lowered) {
            // A sunken edge: dark above and left, light below and right.
            QPen dark(fill.darker(250));
            dark.setCosmetic(true);
            dark.setWidth(2);
            painter.setPen(dark);
            painter.drawLine(inner.topLeft(), inner.topRight());
            painter.drawLine(inner.topLeft(), inner.bottomLeft());
            QPen light(fill.lighter(160));
            light.setCosmetic(true);
            painter.setPen(light);
            painter.drawLine(inner.bottomLeft(), inner.bottomRight());
            painter.drawLine(inner.topRight(), inner.bottomRight());
        }
    }
    if (!caption.isEmpty()) {
        const QFontMetricsF metrics(painter.font());
        const QRectF text = metrics.boundingRect(caption);
        painter.setPen(textColour(fill));
        if (text.width() <= rect.width() - 4 && metrics.height() <= rect.height() - 2) {
            painter.drawText(rect, Qt::AlignCenter, caption);
        } else if (text.width() <= rect.height() - 4 && metrics.height() <= rect.width() - 2) {
            // A tall, narrow rectangle reads its caption upwards.
            painter.translate(rect.center());
            painter.rotate(-90);
            const QRectF turned(-rect.height() / 2, -rect.width() / 2, rect.height(), rect.width());
            painter.drawText(turned, Qt::AlignCenter, caption);
        }
    }
    painter.restore();
}

void drawTrimBorder(QPainter &painter, const QRectF &sheet, double trim, const QColor &fill)
{
    if (trim < 0.1 || sheet.width() <= 2 * trim || sheet.height() <= 2 * trim)
        return;
    painter.save();
    const QRectF usable = sheet.adjusted(trim, trim, -trim, -trim);
    QPainterPath band;
    band.addRect(sheet);
    band.addRect(usable);
    band.setFillRule(Qt::OddEvenFill);
    QBrush hatch(fill.darker(170), Qt::BDiagPattern);
    painter.fillPath(band, hatch);
    QPen edge(fill.darker(200));
    edge.setCosmetic(true);
    edge.setStyle(Qt::DashLine);
    painter.setPen(edge);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(usable);
    painter.restore();
}

void drawMap(QPainter &painter, const QRectF &target, const CTree &root, const MapColours &colours,
             const MapDrawOptions &options)
{
    if (root.Width <= 0 || root.Height <= 0 || target.isEmpty())
        return;
    const int trim = root.Trim;
    const double scale =
        std::min(target.width() / root.SheetWidth(), target.height() / root.SheetHeight());
    forEachNode(root, [&](const CTree &n) {
        if (!isDrawn(n))
            return;
        const bool sheet = !n.Parent;
        const QRectF rect(target.left() + (n.Left - root.Left + (sheet ? 0 : trim)) * scale,
                          target.top() + (n.Top - root.Top + (sheet ? 0 : trim)) * scale,
                          (sheet ? n.SheetWidth() : n.Width) * scale,
                          (sheet ? n.SheetHeight() : n.Height) * scale);
        const NodeKind kind = nodeKind(n);
        const bool remnant = isUsableRemnant(n, options.Remnants);
        QString caption;
        if (remnant)
            caption = fittingCaption(painter.font(), rect.size(),
                                     remnantCaption(n, options.OddVisible), remnantShortCaption(n));
        else if (kind == NodeKind::Detail && options.DetailSizes)
            // The size to cut, should the finished size beside it not fit.
            caption = fittingCaption(painter.font(), rect.size(),
                                     nodeCaption(n, options.OddVisible), nodeSize(n));
        else if (kind == NodeKind::FreeArea)
            caption = nodeCaption(n, options.OddVisible);
        drawNode(painter, rect, kindColour(kind, colours), caption, false, options.Frame, remnant);
        if (sheet)
            drawTrimBorder(painter, rect, trim * scale, kindColour(kind, colours));
        if (kind == NodeKind::Detail && n.Item)
            drawEdgeMarks(painter, rect, *n.Item);
    });
}

} // namespace lamira
