#pragma once

#include "store/cursor.h"
#include "store/ordercontent.h"

#include <QVariantList>

namespace lamira {

// The edge columns of Detail and DetailBank, in the order of LineEdges.
inline const QString EdgeColumns = QStringLiteral("EdgeL1,EdgeL2,EdgeW1,EdgeW2");

// The four edge columns of a row (NULL for none).
QVariantList edgeValues(const LineEdges &edges);
// The edges of the cursor's row; NULL and blank read as none.
LineEdges edgesOf(const Cursor &row);

} // namespace lamira
