#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

namespace lamira {

class CTree;

// Pixel geometry of map panels. Every value is truncated towards zero. The
// panel of a trimmed sheet's root covers the whole sheet, trim included.

// Maps tab: a node of a map drawn at the offset (dx, dy) in millimetres,
// at mapScale millimetres per pixel and the zoom factor.
QRect viewerRect(const CTree &node, int dx, int dy, float mapScale, float mapZoom);
// Editor work areas and loose pieces: scale in pixels per millimetre.
QRect workRect(const CTree &node, float scale);
// Editor strip: scale in pixels per millimetre and a horizontal offset in
// pixels.
QRect stripRect(const CTree &node, float scale, int offset);

// Pixels kept free above each row of a layout of several maps, for the
// caption that names each map ("3 / 12 · 2 шт.").
inline constexpr int MapCaptionBand = 20;

// One place of a layout of the maps tab: the map `step` places after the
// current one, drawn at (dx, dy) millimetres and moved `band` pixels down to
// leave room for the captions of its row and of the rows above it.
struct LayoutPlace
{
    int step;
    int dx;
    int dy;
    int band = 0;
};
// The places of ViewMode 1 to 6 for sheets up to width x height: the current
// map at (0, 0), further maps 100 mm apart in rows of one to three. A single
// map gets no caption band.
std::vector<LayoutPlace> layoutPlaces(int viewMode, int width, int height);
// Columns and rows of a layout: 1x1, 2x1, 3x1, 1x2, 2x2, 3x2.
QSize layoutGrid(int viewMode);
// "1x1", "2x1", "3x1", "1x2", "2x2", "3x2".
QString viewModeCaption(int viewMode);

// The smallest drawing extent the scale formula divides by: an area of 400
// pixels or less is treated as 400 wide (or high).
inline constexpr int MinimumDrawingExtent = 100;
// Millimetres per pixel for sheets up to maxWidth x maxHeight in a drawing
// area of that size: the larger of the two integer quotients of the sheet
// size and the area less 300 pixels; at least 1, so a large area never gives
// a scale of 0.
float mapScaleFor(int maxWidth, int maxHeight, QSize area);

// Millimetres per pixel at which every map of a layout of several maps
// (sheets up to width x height, drawn 10 mm in from their offsets), with the
// caption bands and the drawing's 10-pixel margin, fits an area of that size.
// Tiny areas are treated as MinimumDrawingExtent pixels for the maps.
float layoutScaleFor(int viewMode, int width, int height, QSize area);

// The size a drawing area needs to hold every rectangle, from its origin.
QSize layoutExtent(const std::vector<QRect> &rects);

} // namespace lamira
