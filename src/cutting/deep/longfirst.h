#pragma once

#include "cutting/deep/layout.h"

#include <vector>

namespace lamira::deep {

// Details longer than half a sheet of fixed length (with the saw between)
// never lie side by side along it: on every sheet their spans across the
// sheet are disjoint, so that those spans, a saw width each, must share the
// sheets' heights. When such details make up most of a job, they decide how
// many sheets it needs at the least.
class LongFirst
{
public:
    LongFirst(const std::vector<PieceType> &types, int saw, const SheetKind &kind);

    // The kinds that are long on the sheet: too long for two of them to lie
    // side by side along it however they are turned.
    const std::vector<int> &LongKinds() const { return m_long; }
    // The least number of sheets the long copies of `counts` need: their
    // least spans across the sheet plus a saw width each, over the sheet's
    // height plus a saw width.
    int SheetsNeeded(const std::vector<int> &counts) const;

private:
    int m_saw;
    SheetKind m_kind;
    std::vector<int> m_long;  // long kinds
    std::vector<int> m_spans; // per long kind, its least span across the sheet
};

} // namespace lamira::deep
