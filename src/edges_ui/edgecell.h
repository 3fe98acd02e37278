#pragma once

#include "store/ordercontent.h"

#include <QStringList>
#include <QWidget>

// The cell "Кромка" of a detail row: the detail drawn as a small rectangle,
// its length across, each banded side as a thick line (Д1 above, Д2 below,
// Ш1 left, Ш2 right). The tooltip names the band of each side. A side that
// names a band the band bank does not hold is drawn red, and so is the
// cell's border. A left click asks for the editor (clicked()).
class EdgeCell final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EdgeCell)

public:
    explicit EdgeCell(QWidget *parent = nullptr);

    lamira::LineEdges edges() const { return m_edges; }
    void setEdges(const lamira::LineEdges &edges);
    // The bands of the bank: any other name on a side shows the cell red.
    void setKnownBands(const QStringList &bands);
    // A side names a band the bank does not hold.
    bool isWrong() const;

    // "Д1: ПВХ 2", one side a line, "нет" for none.
    static QString describe(const lamira::LineEdges &edges, const QStringList &knownBands);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void refresh();
    bool isKnown(const QString &band) const;

    lamira::LineEdges m_edges;
    QStringList m_known;
    bool m_knownSet = false; // before the bank is known, every name counts as known
    bool m_pressed = false;
};
