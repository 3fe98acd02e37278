#include "labels/barcode.h"

#include <zint.h>

#include <algorithm>
#include <memory>

namespace lamira {

namespace {

struct SymbolDeleter
{
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};

// Quiet zone of a linear code each side, in modules.
constexpr double LinearQuiet = 10;

} // namespace

BarcodeModules encodeBarcode(Symbology symbology, const QByteArray &data)
{
    BarcodeModules code;
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) {
        code.Error = QStringLiteral("нет памяти для штрихкода");
        return code;
    }
    symbol->symbology = symbology == Symbology::Code128 ? BARCODE_CODE128 : BARCODE_QRCODE;
    symbol->show_hrt = 0;
    symbol->output_options = BARCODE_NO_QUIET_ZONES;
    symbol->input_mode = DATA_MODE;
    if (symbology == Symbology::QrCode)
        symbol->option_1 = 2; // error correction level M
    const int status = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()),
        0);
    if (status >= ZINT_ERROR || !symbol->vector) {
        code.Error = QString::fromLatin1(symbol->errtxt);
        if (code.Error.isEmpty())
            code.Error = QStringLiteral("штрихкод не построен");
        return code;
    }
    // The vector is drawn at a scale of its own: its width over the modules.
    const zint_vector &vector = *symbol->vector;
    const double unit = symbol->width > 0 ? vector.width / symbol->width : 1;
    code.Width = symbol->width;
    code.Height = symbology == Symbology::Code128 ? 1 : symbol->rows;
    for (const zint_vector_rect *r = vector.rectangles; r; r = r->next) {
        if (r->colour != -1 && r->colour != 7)
            continue; // only the dark modules
        if (symbology == Symbology::Code128)
            code.Dark.emplace_back(r->x / unit, 0, r->width / unit, 1);
        else
            code.Dark.emplace_back(r->x / unit, r->y / unit, r->width / unit, r->height / unit);
    }
    return code;
}

std::vector<QRectF> placeBars(const BarcodeModules &code, double width, double height,
                              double smallestModule, double largestModule, double matrixQuiet)
{
    std::vector<QRectF> bars;
    if (!code.valid() || width <= 0 || height <= 0)
        return bars;
    const bool linear = code.Height == 1;
    double module = 0;
    double left = 0;
    double top = 0;
    if (linear) {
        module = std::min(largestModule, width / (code.Width + 2 * LinearQuiet));
        left = (width - module * code.Width) / 2;
    } else {
        const double side = std::min(width, height);
        module = std::min(largestModule, side / (code.Width + 2 * matrixQuiet));
        left = (width - module * code.Width) / 2;
        top = (height - module * code.Height) / 2;
    }
    if (module < smallestModule)
        return bars;
    bars.reserve(code.Dark.size());
    for (const QRectF &m : code.Dark) {
        if (linear)
            bars.emplace_back(left + m.left() * module, 0, m.width() * module, height);
        else
            bars.emplace_back(left + m.left() * module, top + m.top() * module, m.width() * module,
                              m.height() * module);
    }
    return bars;
}

} // namespace lamira
