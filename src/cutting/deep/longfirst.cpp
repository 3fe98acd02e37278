/*
 * Finds the kinds too long for two copies to lie side by side along a fixed-length sheet, keeps
 * each one's least span across, and turns their counts into a lower bound on sheets.
 */
#include "cutting/deep/longfirst.h"

#include <cstddef>

namespace lamira::deep {

LongFirst::LongFirst(const std::vector<PieceType> &types, int saw, const SheetKind &kind)
    : m_saw(saw), m_kind(kind)
{
    const int length = kind.maxLength, height = kind.height;
    for (int t = 0; t < int(types.size()); ++t) {
        const PieceType &p = types[std::size_t(t)];
        int span = 0; // the least span across of the placements that fit, 0 none
        bool allLong = true;
        for (bool turned : {false, true}) {
            if (turned && !p.turnable)
                continue;
            const int w = turned ? p.h : p.w, h = turned ? p.w : p.h;
            if (w > length || h > height)
                continue;
            // A kind is long only if every fitting placement is; a kind fitting no way keeps span
            // 0 and is left out.
            allLong = allLong && 2 * w + saw > length;
            if (span == 0 || h < span)
                span = h;
        }
        if (span > 0 && allLong) {
            m_long.push_back(t);
            m_spans.push_back(span);
        }
    }
}

int LongFirst::SheetsNeeded(const std::vector<int> &counts) const
{
    long long spans = 0;
    for (std::size_t i = 0; i < m_long.size(); ++i)
        spans += (long long)(counts[std::size_t(m_long[i])]) * (m_spans[i] + m_saw);
    const long long capacity = m_kind.height + m_saw;
    // Rounded up: height 2070, saw 4 give 2074; three spans of 600 take 1812, one sheet; four take
    // 2416, two.
    return int((spans + capacity - 1) / capacity);
}

} // namespace lamira::deep
