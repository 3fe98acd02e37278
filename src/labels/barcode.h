#pragma once

#include <QByteArray>
#include <QRectF>
#include <QString>

#include <vector>

namespace lamira {

// The dark modules of a bar code as libzint encodes it, in module units: a
// linear code's bars run the whole height 1, a matrix code's modules are
// squares of 1.
struct BarcodeModules
{
    std::vector<QRectF> Dark;
    double Width = 0;  // modules across, quiet zones not included
    double Height = 0; // 1 for a linear code, the modules down for a matrix code
    QString Error;     // libzint's reason when the data could not be encoded

    bool valid() const { return Error.isEmpty() && Width > 0; }
};

enum class Symbology
{
    Code128,
    QrCode
};

// Encodes `data` (plain ASCII for Code 128).
BarcodeModules encodeBarcode(Symbology symbology, const QByteArray &data);

// The bars of the code drawn into a box of width x height millimetres, in
// millimetres from the box's corner: a linear code as wide as the box less
// its quiet zones of ten modules each side, with a module no wider than
// `largestModule` (centred then), and as high as the box; a matrix code as a
// square as large as the box allows, centred, with its quiet zone of
// `matrixQuiet` modules. Empty when even a module of `smallestModule` does
// not fit.
std::vector<QRectF> placeBars(const BarcodeModules &code, double width, double height,
                              double smallestModule, double largestModule, double matrixQuiet = 2);

} // namespace lamira
