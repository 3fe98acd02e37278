#include "store/lineedges.h"

namespace lamira {

namespace {

const QString Columns[4] = {QStringLiteral("EdgeL1"), QStringLiteral("EdgeL2"),
                            QStringLiteral("EdgeW1"), QStringLiteral("EdgeW2")};

} // namespace

QVariantList edgeValues(const LineEdges &edges)
{
    QVariantList values;
    for (const QString &band : edges.bands)
        values << (band.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(band));
    return values;
}

LineEdges edgesOf(const Cursor &row)
{
    LineEdges edges;
    for (int side = 0; side < 4; ++side) {
        // A name typed with blanks around it by hand names the band all the same.
        edges.bands[size_t(side)] = row.text(Columns[side]).trimmed();
    }
    return edges;
}

} // namespace lamira
