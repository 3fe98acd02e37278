#include "maps_ui/mapgeometry.h"

#include "cutting/ctree.h"

#include <algorithm>

namespace lamira {

namespace {

int truncated(double value)
{
    return static_cast<int>(value);
}

// The millimetres a node's panel covers: a trimmed sheet's root panel is the
// whole sheet, its trim border included.
struct Extent
{
    int Left, Top, Width, Height;
};

Extent extentOf(const CTree &node)
{
    const int t = node.Parent ? 0 : node.Trim;
    return {node.Left - t, node.Top - t, node.Width + 2 * t, node.Height + 2 * t};
}

} // namespace

QRect viewerRect(const CTree &node, int dx, int dy, float mapScale, float mapZoom)
{
    const double scale = mapScale;
    const double zoom = mapZoom;
    const Extent e = extentOf(node);
    return QRect(truncated((dx + e.Left) / scale * zoom), truncated((dy + e.Top) / scale * zoom),
                 truncated(e.Width / scale * zoom), truncated(e.Height / scale * zoom));
}

QRect workRect(const CTree &node, float scale)
{
    const double s = scale;
    const Extent e = extentOf(node);
    return QRect(truncated(s * e.Left), truncated(s * e.Top), truncated(s * e.Width),
                 truncated(s * e.Height));
}

QRect stripRect(const CTree &node, float scale, int offset)
{
    const double s = scale;
    const Extent e = extentOf(node);
    return QRect(truncated(s * e.Left + offset), truncated(s * e.Top), truncated(s * e.Width),
                 truncated(s * e.Height));
}

QSize layoutGrid(int viewMode)
{
    switch (viewMode) {
    case 2:
        return {2, 1};
    case 3:
        return {3, 1};
    case 4:
        return {1, 2};
    case 5:
        return {2, 2};
    case 6:
        return {3, 2};
    default:
        return {1, 1};
    }
}

std::vector<LayoutPlace> layoutPlaces(int viewMode, int width, int height)
{
    const QSize grid = layoutGrid(viewMode);
    const bool captions = grid.width() * grid.height() > 1;
    std::vector<LayoutPlace> places;
    // Row by row, left to right: the order in which the maps follow.
    for (int row = 0; row < grid.height(); ++row) {
        for (int column = 0; column < grid.width(); ++column) {
            places.push_back({int(places.size()), column * (width + 100), row * (height + 100),
                              captions ? (row + 1) * MapCaptionBand : 0});
        }
    }
    return places;
}

QString viewModeCaption(int viewMode)
{
    switch (viewMode) {
    case 2:
        return QStringLiteral("2x1");
    case 3:
        return QStringLiteral("3x1");
    case 4:
        return QStringLiteral("1x2");
    case 5:
        return QStringLiteral("2x2");
    case 6:
        return QStringLiteral("3x2");
    default:
        return QStringLiteral("1x1");
    }
}

float mapScaleFor(int maxWidth, int maxHeight, QSize area)
{
    const int across = std::max(area.width() - 300, MinimumDrawingExtent);
    const int down = std::max(area.height() - 300, MinimumDrawingExtent);
    return static_cast<float>(std::max({maxWidth / across, maxHeight / down, 1}));
}

float layoutScaleFor(int viewMode, int width, int height, QSize area)
{
    const QSize grid = layoutGrid(viewMode);
    const int columns = grid.width();
    const int rows = grid.height();
    // The sheets lie 10 mm in from their offsets; the drawing adds a 10-pixel
    // margin on the far sides (and the captions their bands).
    const double across = 10.0 + columns * double(width) + (columns - 1) * 100.0;
    const double down = 10.0 + rows * double(height) + (rows - 1) * 100.0;
    const int pixelsAcross = std::max(area.width() - 10, MinimumDrawingExtent);
    const int pixelsDown =
        std::max(area.height() - 10 - (rows > 1 || columns > 1 ? rows * MapCaptionBand : 0),
                 MinimumDrawingExtent);
    const double scale = std::max(across / pixelsAcross, down / pixelsDown);
    // A sheet is never drawn larger than one pixel per millimetre.
    return static_cast<float>(std::max(scale, 1.0));
}

QSize layoutExtent(const std::vector<QRect> &rects)
{
    int right = 0;
    int bottom = 0;
    for (const QRect &r : rects) {
        right = std::max(right, r.x() + r.width());
        bottom = std::max(bottom, r.y() + r.height());
    }
    return {right, bottom};
}

} // namespace lamira
