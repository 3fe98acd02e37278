#pragma once

#include "cutting/remnants/remnantsize.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace lamira {

class CTree;
struct Detail;
struct MapColours;

// What a node of a map is shown as. Inner nodes of the tree are not shown.
enum class NodeKind
{
    Sheet,    // the root
    FreeArea, // a free leaf below the root
    Detail    // a leaf holding a detail
};

NodeKind nodeKind(const CTree &node);
// The node is drawn: the root and every leaf.
bool isDrawn(const CTree &node);
QColor kindColour(NodeKind kind, const MapColours &colours);

// The caption a node carries on a map: a detail its size ("720 x 560", and
// where its bands make the finished size differ, that in brackets: "716 x
// 396 (720 x 400)"), a free area the word "Остаток" when oddVisible, a
// sheet nothing.
QString nodeCaption(const CTree &node, bool oddVisible);
// The node's size as it lies ("716 x 396"): a detail's caption when the
// finished size beside it does not fit.
QString nodeSize(const CTree &node);

// A free leaf of a map that is a usable remnant by the minimums given.
bool isUsableRemnant(const CTree &node, const RemnantMin &min);
// The captions of a usable remnant, the first that fits is drawn: its size
// after the word "Остаток" (when oddVisible), then the size alone
// ("1190 x 600").
QString remnantCaption(const CTree &node, bool oddVisible);
QString remnantShortCaption(const CTree &node);
// The first caption that fits a rectangle of that size in the font, as it
// lies or turned upwards; the last one when none does.
QString fittingCaption(const QFont &font, const QSizeF &size, const QString &caption,
                       const QString &shorter);

// Draws one node's rectangle: filled with its colour, hatched when asked (a
// usable remnant: diagonal lines in a darker shade), outlined in a darker
// shade of it (or in `frame` when given), the caption centred when it fits
// inside (turned upwards in a rectangle too narrow for it but high enough). A
// lowered rectangle (a selected free area in the editor) gets a sunken edge.
void drawNode(QPainter &painter, const QRectF &rect, const QColor &fill, const QString &caption,
              bool lowered = false, const QColor &frame = QColor(), bool hatched = false);

// Hatches the trim border of a sheet drawn in `sheet`: the band `trim`
// pixels wide inside its edge, in a darker shade of the fill, with a line
// along the usable area's edge. Nothing for a trim under a tenth of a pixel.
void drawTrimBorder(QPainter &painter, const QRectF &sheet, double trim, const QColor &fill);

// The banded sides of a placed detail drawn as thick lines inside its
// rectangle `rect` (as a drawing marks them), so the operator sees which
// side goes to the edgebander; they follow the detail's turn. Nothing for a
// detail without bands.
void drawEdgeMarks(QPainter &painter, const QRectF &rect, const Detail &detail);

struct MapDrawOptions
{
    bool OddVisible = false; // free areas carry "Остаток"
    bool DetailSizes = true; // details carry their size
    QColor Frame;            // outline of every rectangle; invalid: a darker fill
    // Free areas at least this large are usable remnants: hatched, with
    // their size. Off by default.
    RemnantMin Remnants{0, 0};
};

// Draws a whole map into `target`, to scale and keeping its proportions,
// with the sheet's top-left corner at the target's: the sheet first (the
// whole sheet, its trim border hatched), then
// its leaves in pre-order (Piece, Right, Below), so the saw cuts between the
// leaves show the sheet's colour. The viewer's panels paint with drawNode
// the same way; reports call this with a printer's painter.
void drawMap(QPainter &painter, const QRectF &target, const CTree &root, const MapColours &colours,
             const MapDrawOptions &options = {});

} // namespace lamira
