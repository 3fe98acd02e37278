#pragma once

#include "cutting/deep/layout.h"
#include "cutting/deep/work.h"

#include <vector>

namespace lamira::deep {

// Local search over the columns that are one plain stack (every piece under
// the one above it, nothing beside): a column is as wide as its widest
// piece, so moving that piece to another stack, or swapping it for a
// narrower piece of another stack, makes the column narrower when the
// heights still fit. Each move is kept only when the columns then take less
// length in all (a stack emptied takes its kerf with it). Columns with
// pieces side by side are left as they are. Returns the length saved;
// changed stacks are rebuilt widest piece first, as the tree needs.
// With `touched`, only moves involving a touched column are tried at first:
// moves between two others were tried before.
long long ExchangeStackPieces(const std::vector<PieceType> &types, int saw,
                              std::vector<Column> &columns, Work &work,
                              const std::vector<bool> *touched = nullptr);

// A column that is one plain stack: the pieces (kind and way round) one under
// another in the order given, widest first, the column as wide as the first.
Column StackColumn(const std::vector<PieceType> &types, const std::vector<Node> &pieces,
                   int height);

} // namespace lamira::deep
