#pragma once

#include "cutting/deep/layout.h"

#include <cstddef>
#include <vector>

namespace lamira {

class CTree;
struct Detail;

namespace deep {

// Places the columns side by side on the sheet `root`, each copy of a kind
// on the next of that kind's records (`next` counts those taken), turning
// the record to the way it lies.
void PlaceColumns(CTree &root, const std::vector<Column> &columns,
                  const std::vector<PieceType> &types,
                  const std::vector<std::vector<Detail *>> &records, std::vector<size_t> &next);

} // namespace deep

} // namespace lamira
