#include "edges_ui/edgecell.h"

#include "cutting/edges/band.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor Border(0x8c, 0x8c, 0x8c);
const QColor Wrong(0xff, 0x9d, 0x9d); // as a red cell of the sheet
const QColor Band(0x20, 0x20, 0x20);
const QColor NoBand(0xb0, 0xb0, 0xb0);
const QColor MissingBand(0xd0, 0x00, 0x00);

} // namespace

EdgeCell::EdgeCell(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    refresh();
}

void EdgeCell::setEdges(const lamira::LineEdges &edges)
{
    m_edges = edges;
    refresh();
}

void EdgeCell::setKnownBands(const QStringList &bands)
{
    m_known = bands;
    m_knownSet = true;
    refresh();
}

bool EdgeCell::isKnown(const QString &band) const
{
    return band.isEmpty() || !m_knownSet || m_known.contains(band);
}

bool EdgeCell::isWrong() const
{
    for (const QString &band : m_edges.bands) {
        if (!isKnown(band))
            return true;
    }
    return false;
}

QString EdgeCell::describe(const lamira::LineEdges &edges, const QStringList &knownBands)
{
    QStringList lines;
    for (int side = 0; side < lamira::EdgeSideCount; ++side) {
        const QString &band = edges.bands[size_t(side)];
        QString line = QString::fromUtf8(lamira::edgeSideName(side)) + QStringLiteral(": ");
        if (band.isEmpty())
            line += QStringLiteral("нет");
        else if (!knownBands.contains(band))
            line += QStringLiteral("«%1» — нет в банке кромки").arg(band);
        else
            line += band;
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

void EdgeCell::refresh()
{
    QString tip;
    if (!m_edges.isEmpty()) {
        QStringList known = m_known;
        if (!m_knownSet) {
            for (const QString &band : m_edges.bands)
                known << band;
        }
        tip = describe(m_edges, known);
    } else {
        tip = QStringLiteral("Без кромки. Щелчок: выбрать кромку");
    }
    setToolTip(tip);
    update();
}

void EdgeCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect cell = rect().adjusted(0, 0, -1, -1);
    p.fillRect(rect(), isWrong() ? Wrong : QColor(Qt::white));
    p.setPen(Border);
    p.drawRect(cell);

    // The detail: about three times as long as wide, centred in the cell.
    const int h = qMax(5, height() - 8);
    const int w = qMin(width() - 12, 3 * h);
    const QRect d((width() - w) / 2, (height() - h) / 2, w, h);
    const QLine sides[lamira::EdgeSideCount] = {
        {d.topLeft(), d.topRight()},       // Д1
        {d.bottomLeft(), d.bottomRight()}, // Д2
        {d.topLeft(), d.bottomLeft()},     // Ш1
        {d.topRight(), d.bottomRight()},   // Ш2
    };
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int side = 0; side < lamira::EdgeSideCount; ++side) {
        const QString &band = m_edges.bands[size_t(side)];
        QPen pen(band.isEmpty() ? NoBand : isKnown(band) ? Band : MissingBand);
        pen.setWidth(band.isEmpty() ? 1 : 3);
        pen.setCapStyle(Qt::SquareCap);
        p.setPen(pen);
        p.drawLine(sides[side]);
    }
}

void EdgeCell::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void EdgeCell::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click && isEnabled())
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}
