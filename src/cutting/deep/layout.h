#pragma once

#include <vector>

namespace lamira::deep {

// One kind of interchangeable detail copies of a material: same size and the
// same freedom to turn. A turnable kind is kept long side first.
struct PieceType
{
    int w = 0; // along the sheet's length
    int h = 0; // across the sheet
    bool turnable = false;
    int count = 0;
    double area() const { return double(w) * h; }
};

// A node of a layout in the shape of the cutting-map tree: a piece at the
// corner of its region, the region right of it (full height) and the one
// under it (as wide as the piece). Links are indices into the column's nodes.
struct Node
{
    int type = -1;
    bool turned = false;
    int right = -1;
    int below = -1;
};

// A column across the sheet's whole height: nodes[0] is the piece that opens
// it, as wide as the column; the region under it holds the rest. The
// opener's right link stays -1: the next column of the sheet follows there.
struct Column
{
    int width = 0;
    int height = 0;
    double pieceArea = 0;
    std::vector<Node> nodes;
};

// One sheet of a layout: its columns side by side, the saw width between.
struct Sheet
{
    int length = 0;
    int height = 0;
    std::vector<Column> columns;
};

// Length the columns take with the kerfs between them.
int usedLength(const std::vector<Column> &columns, int saw);

double areaOf(const std::vector<Sheet> &sheets);

// What a material may be cut from. A material sold by length has one kind
// per allowed height class, of any length within the range. A standard
// format (its trim taken off, so that the kind is the usable area) has
// minLength == maxLength and every sheet counts whole.
struct SheetKind
{
    int height = 0;
    int minLength = 0;
    int maxLength = 0;
    bool fixedLength() const { return minLength == maxLength; }
};

} // namespace lamira::deep

namespace lamira::deep {

// The piece fits a region of the size given, as it is or turned.
inline bool fits(const PieceType &p, int height, int length)
{
    return (p.h <= height && p.w <= length) || (p.turnable && p.w <= height && p.h <= length);
}

} // namespace lamira::deep
