#include "maps_ui/cutnumbers.h"

#include "cutting/ctree.h"

#include <QFontMetricsF>
#include <QPainter>

namespace lamira {

void drawCutNumbers(QPainter &painter, const QRectF &sheet, const CTree &root,
                    const CutSequence &sequence)
{
    if (root.SheetWidth() <= 0 || root.SheetHeight() <= 0 || sheet.isEmpty())
        return;
    const double scale =
        std::min(sheet.width() / root.SheetWidth(), sheet.height() / root.SheetHeight());
    painter.save();
    const QFontMetricsF metrics(painter.font());
    QPen frame(QColor(90, 90, 90));
    frame.setCosmetic(true);
    for (const Cut &c : sequence.Cuts) {
        const bool across = c.Direction == CutDirection::Across;
        const double along = (c.Start + c.Length / 2.0) * scale;
        const double at = c.Position * scale;
        const QPointF middle = across ? QPointF(sheet.left() + at, sheet.top() + along)
                                      : QPointF(sheet.left() + along, sheet.top() + at);
        const QString text = QString::number(c.Number);
        const QSizeF size(metrics.horizontalAdvance(text) + metrics.height() * 0.4,
                          metrics.height());
        const double room = c.Length * scale / 3;
        if ((across ? size.height() : size.width()) > room)
            continue;
        QRectF box(QPointF(), size);
        box.moveCenter(middle);
        painter.setPen(frame);
        painter.setBrush(Qt::white);
        painter.drawRect(box);
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignCenter, text);
    }
    painter.restore();
}

CutNumbersOverlay::CutNumbersOverlay(const CTree &map, QWidget *parent)
    : QWidget(parent), m_map(map), m_sequence(cutSequence(map))
{
    setObjectName(QStringLiteral("CutNumbers"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    QFont f = font();
    f.setPointSizeF(7);
    setFont(f);
}

void CutNumbersOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    drawCutNumbers(painter, QRectF(rect()), m_map, m_sequence);
}

} // namespace lamira
