#pragma once

#include "cutting/deep/layout.h"

#include <cstddef>
#include <vector>

namespace lamira {

class CTree;
struct Detail;

namespace deep {

// Sorts the copies into kinds of interchangeable copies, in the order first
// met: a turnable kind long side first. `types[k]` counts the copies of kind
// k and `records[k]` holds them; both are appended to.
void GroupKinds(const std::vector<Detail *> &copies, std::vector<PieceType> &types,
                std::vector<std::vector<Detail *>> &records);

// Places the columns side by side on the sheet `root`, each copy of a kind
// on the next of that kind's records (`next` counts those taken), turning
// the record to the way it lies.
void PlaceColumns(CTree &root, const std::vector<Column> &columns,
                  const std::vector<PieceType> &types,
                  const std::vector<std::vector<Detail *>> &records, std::vector<size_t> &next);

} // namespace deep

} // namespace lamira
