#pragma once

#include "cutting/deep/columnpacker.h"
#include "cutting/deep/layout.h"
#include "cutting/deep/work.h"

#include <cstdint>
#include <vector>

namespace lamira::deep {

// Local search over the columns of one sheet kind by ruin and recreate: a
// few columns are taken out (the worst filled among a sample and others of
// about its width, or any few) and their copies are built into columns
// again with randomised greedy settings; the change is kept when the
// columns then take no more length. The total length of the columns (each
// with a kerf) is what the sheets are assembled from.
//
// Copies of (nearly) all different sizes fill columns only as well as the
// widths of the pieces under each opener match it: there the columns taken
// out are those nearest in width to one of them, or holding a piece nearest
// in width to one of its pieces, so that the rebuild can match them better;
// half the rebuilds keep within the widest column taken out, turning pieces
// across where they must; and the pieces of plain stacks are exchanged
// between columns after each step that shortens them.
class RuinRecreate
{
public:
    RuinRecreate(const std::vector<PieceType> &types, int saw, const SheetKind &kind,
                 std::vector<Column> columns, Work &work, std::uint64_t seed);

    // One step. True when the columns got shorter in all.
    bool Step();
    // Copies of (nearly) all different sizes: steps match widths, and
    // Exchange pays.
    bool Distinct() const { return m_distinct; }
    // Moves the widest pieces of plain stacks between the columns while
    // that shortens them (see ExchangeStackPieces). True when it did.
    bool Exchange();
    const std::vector<Column> &Columns() const { return m_columns; }
    // Sum of the column widths, a kerf each.
    long long Length() const { return m_length; }

private:
    void ruin(std::vector<size_t> &chosen);
    // Adds the k - 1 columns nearest to column `first` in width or, with
    // `byPiece`, those holding a piece nearest in width to `width`.
    void nearest(std::vector<size_t> &chosen, size_t first, size_t k, bool byPiece, int width);
    double fill(const Column &c) const;

    const std::vector<PieceType> &m_types;
    int m_saw;
    SheetKind m_kind;
    std::vector<Column> m_columns;
    Work &m_work;
    Random m_random;
    long long m_length = 0;
    bool m_distinct = false;
    // Columns changed since the last exchange: the moves between two others
    // were tried then.
    std::vector<bool> m_touched;
};

} // namespace lamira::deep
