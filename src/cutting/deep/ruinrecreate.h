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
class RuinRecreate
{
public:
    RuinRecreate(const std::vector<PieceType> &types, int saw, const SheetKind &kind,
                 std::vector<Column> columns, Work &work, std::uint64_t seed);

    // One step. True when the columns got shorter in all.
    bool Step();
    const std::vector<Column> &Columns() const { return m_columns; }
    // Sum of the column widths, a kerf each.
    long long Length() const { return m_length; }

private:
    void ruin(std::vector<size_t> &chosen);
    double fill(const Column &c) const;

    const std::vector<PieceType> &m_types;
    int m_saw;
    SheetKind m_kind;
    std::vector<Column> m_columns;
    Work &m_work;
    Random m_random;
    long long m_length = 0;
};

} // namespace lamira::deep
