#pragma once

#include <QByteArray>
#include <QString>

namespace lamira {

// An ASCII DXF drawing of release 12 (AC1009), the form every CAD program
// and viewer reads: layers, closed polylines, lines and texts in
// millimetres. Texts beyond ASCII are written as \U+XXXX, so the file itself
// stays plain ASCII.
class DxfWriter
{
public:
    // The layers the drawing uses, each with its ACI colour.
    struct Layer
    {
        QString name;
        int colour;
    };
    explicit DxfWriter(const std::initializer_list<Layer> &layers);

    // A closed rectangle with its corner at (x, y), y upwards.
    void rectangle(const QString &layer, double x, double y, double width, double height);
    void line(const QString &layer, double x1, double y1, double x2, double y2);
    // A text of the given height centred on (x, y).
    void text(const QString &layer, double x, double y, double height, const QString &text);

    // The whole file; `extent` gives the drawing's corners for the viewers'
    // first view.
    QByteArray finish(double minX, double minY, double maxX, double maxY);

private:
    void group(int code, const QByteArray &value);
    void group(int code, double value);
    void group(int code, int value);

    QByteArray m_tables;
    QByteArray m_entities;
    QByteArray *m_out;
};

} // namespace lamira
