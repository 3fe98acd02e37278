#include "export/dxfwriter.h"

#include <cmath>

namespace lamira {

namespace {

// A number as DXF takes it: a point for decimals, at most three of them.
QByteArray number(double value)
{
    const double rounded = std::round(value * 1000) / 1000;
    if (rounded == std::floor(rounded) && std::abs(rounded) < 1e15)
        return QByteArray::number(qint64(rounded));
    QByteArray text = QByteArray::number(rounded, 'f', 3);
    while (text.endsWith('0'))
        text.chop(1);
    return text;
}

// ASCII as it is, everything else as \U+XXXX (control characters dropped).
QByteArray escaped(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x7f)
            out += char(u);
        else if (u >= 0x80)
            out += "\\U+" + QByteArray::number(int(u), 16).toUpper().rightJustified(4, '0');
    }
    return out;
}

} // namespace

DxfWriter::DxfWriter(const std::initializer_list<Layer> &layers) : m_out(&m_tables)
{
    group(0, "SECTION");
    group(2, "TABLES");
    group(0, "TABLE");
    group(2, "LTYPE");
    group(70, 1);
    group(0, "LTYPE");
    group(2, "CONTINUOUS");
    group(70, 0);
    group(3, "Solid line");
    group(72, 65);
    group(73, 0);
    group(40, 0.0);
    group(0, "ENDTAB");
    group(0, "TABLE");
    group(2, "LAYER");
    group(70, int(layers.size()) + 1);
    group(0, "LAYER");
    group(2, "0");
    group(70, 0);
    group(62, 7);
    group(6, "CONTINUOUS");
    for (const Layer &layer : layers) {
        group(0, "LAYER");
        group(2, escaped(layer.name));
        group(70, 0);
        group(62, layer.colour);
        group(6, "CONTINUOUS");
    }
    group(0, "ENDTAB");
    group(0, "TABLE");
    group(2, "STYLE");
    group(70, 1);
    group(0, "STYLE");
    group(2, "STANDARD");
    group(70, 0);
    group(40, 0.0);
    group(41, 1.0);
    group(50, 0.0);
    group(71, 0);
    group(42, 2.5);
    group(3, "txt");
    group(4, "");
    group(0, "ENDTAB");
    group(0, "ENDSEC");
    m_out = &m_entities;
}

void DxfWriter::group(int code, const QByteArray &value)
{
    *m_out += QByteArray::number(code).rightJustified(3, ' ');
    *m_out += '\n';
    *m_out += value;
    *m_out += '\n';
}

void DxfWriter::group(int code, double value)
{
    group(code, number(value));
}

void DxfWriter::group(int code, int value)
{
    group(code, QByteArray::number(value));
}

void DxfWriter::rectangle(const QString &layer, double x, double y, double width, double height)
{
    const QByteArray name = escaped(layer);
    group(0, "POLYLINE");
    group(8, name);
    group(66, 1);
    group(10, 0.0);
    group(20, 0.0);
    group(30, 0.0);
    group(70, 1); // closed
    const double corners[4][2] = {{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}};
    for (const auto &corner : corners) {
        group(0, "VERTEX");
        group(8, name);
        group(10, corner[0]);
        group(20, corner[1]);
        group(30, 0.0);
    }
    group(0, "SEQEND");
    group(8, name);
}

void DxfWriter::line(const QString &layer, double x1, double y1, double x2, double y2)
{
    group(0, "LINE");
    group(8, escaped(layer));
    group(10, x1);
    group(20, y1);
    group(30, 0.0);
    group(11, x2);
    group(21, y2);
    group(31, 0.0);
}

void DxfWriter::text(const QString &layer, double x, double y, double height, const QString &text)
{
    group(0, "TEXT");
    group(8, escaped(layer));
    group(10, x);
    group(20, y);
    group(30, 0.0);
    group(40, height);
    group(1, escaped(text));
    group(72, 1); // centred...
    group(11, x);
    group(21, y);
    group(31, 0.0);
    group(73, 2); // ...on the middle of the text
}

QByteArray DxfWriter::finish(double minX, double minY, double maxX, double maxY)
{
    QByteArray header;
    m_out = &header;
    group(0, "SECTION");
    group(2, "HEADER");
    group(9, "$ACADVER");
    group(1, "AC1009");
    group(9, "$INSUNITS");
    group(70, 4); // millimetres
    group(9, "$EXTMIN");
    group(10, minX);
    group(20, minY);
    group(30, 0.0);
    group(9, "$EXTMAX");
    group(10, maxX);
    group(20, maxY);
    group(30, 0.0);
    group(0, "ENDSEC");
    QByteArray file = header + m_tables;
    m_out = &file;
    group(0, "SECTION");
    group(2, "BLOCKS");
    group(0, "ENDSEC");
    group(0, "SECTION");
    group(2, "ENTITIES");
    file += m_entities;
    group(0, "ENDSEC");
    group(0, "EOF");
    m_out = &m_entities;
    return file;
}

} // namespace lamira
