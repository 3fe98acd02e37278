#pragma once

#include "cutting/cutorder/cutsequence.h"

#include <QRectF>
#include <QWidget>

class QPainter;

namespace lamira {

class CTree;

// Draws the number of each cut on its line, in a small white box centred
// on the line's middle, over a map drawn with its whole sheet in `sheet`
// (as drawMap draws it). A number whose box would be larger than a third of
// its line is left out.
void drawCutNumbers(QPainter &painter, const QRectF &sheet, const CTree &root,
                    const CutSequence &sequence);

// The cut numbers of one map over its panels in the viewer: a widget as
// large as the sheet's panel, transparent to the mouse.
class CutNumbersOverlay final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CutNumbersOverlay)

public:
    CutNumbersOverlay(const CTree &map, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const CTree &m_map;
    CutSequence m_sequence;
};

} // namespace lamira
