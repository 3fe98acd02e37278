#include "cutting/deep/patterns.h"

#include <algorithm>

namespace lamira::deep {

// Columns priced as whole trees. A tree fills a region of width W and
// capacity c (its height plus a kerf): its first piece i (w_i <= W) sits at
// the corner, the region right of it (W - w_i - kerf wide, the full height)
// and the one under it (w_i wide) take trees of their own:
//   tree(W, c) = max(0, max_i value_i + tree(W - w_i - kerf, c)
//                                    + tree(w_i, c - h_i - kerf)).
// Widths are those of the items, a region's width rounded down to the
// nearest of them. Grouping the items by width, the best first piece of
// each width at each capacity is found once and then combined with the
// region right of it for every wider W.
void PatternSearch::trees(const std::vector<double> &duals, const std::vector<int> &counts)
{
    const size_t cells = size_t(m_cells);
    const size_t widths = m_widths.size();
    if (m_gapOf.size() != widths * widths) {
        // A gap no item fits refers to the slot after the last width, which
        // holds nothing.
        m_gapOf.assign(widths * widths, int(widths));
        for (size_t j = 0; j < widths; ++j) {
            for (size_t k = 0; k <= j; ++k) {
                const int g = widthIndex(m_widths[j] - m_widths[k] - m_saw);
                if (g >= 0)
                    m_gapOf[j * widths + k] = g;
            }
        }
    }
    // The items worth something, grouped by width index.
    std::vector<int> useful;
    std::vector<size_t> groupEnd(widths, 0);
    for (size_t wi = 0, i = 0; wi < widths; ++wi) {
        for (; i < m_items.size() && m_items[i].w == m_widths[wi]; ++i) {
            const int type = m_items[i].type;
            if (duals[size_t(type)] > 1e-12 && counts[size_t(type)] > 0)
                useful.push_back(int(i));
        }
        groupEnd[wi] = useful.size();
    }
    m_treeCounts = counts;
    m_tree.assign(widths * cells, 0.0);
    m_treeTake.assign(widths * cells, -1);
    constexpr double None = -1e300;
    std::vector<double> best(widths);
    std::vector<int> bestItem(widths);
    std::vector<double> now(widths + 1, 0.0); // the trees at this capacity
    // Every capacity a tree meets is the column's less whole items with
    // their kerfs: only those in the step of their common divisor.
    for (size_t c = size_t(m_treeOffset); c < cells; c += size_t(m_treeStep)) {
        // The best first piece of each width at this capacity.
        for (size_t k = 0, u = 0; k < widths; ++k) {
            best[k] = None;
            bestItem[k] = -1;
            for (; u < groupEnd[k]; ++u) {
                const Item &item = m_items[size_t(useful[u])];
                const int under = int(c) - item.h - m_saw;
                if (under < 0)
                    continue;
                const double v = duals[size_t(item.type)] + m_tree[k * cells + size_t(under)];
                if (v > best[k] + 1e-12) {
                    best[k] = v;
                    bestItem[k] = useful[u];
                }
            }
        }
        for (size_t j = 0; j < widths; ++j) {
            // Four running maxima break the chain of comparisons; the first
            // best k wins a tie, as in one pass.
            const int *gap = m_gapOf.data() + j * widths;
            double top[4] = {0, 0, 0, 0};
            size_t at[4] = {widths, widths, widths, widths};
            size_t k = 0;
            for (; k + 4 <= j + 1; k += 4) {
                for (size_t l = 0; l < 4; ++l) {
                    const double v = best[k + l] + now[size_t(gap[k + l])];
                    const bool more = v > top[l];
                    top[l] = more ? v : top[l];
                    at[l] = more ? k + l : at[l];
                }
            }
            for (; k <= j; ++k) {
                const double v = best[k] + now[size_t(gap[k])];
                const bool more = v > top[0];
                top[0] = more ? v : top[0];
                at[0] = more ? k : at[0];
            }
            double value = top[0];
            size_t take = at[0];
            for (size_t l = 1; l < 4; ++l) {
                if (top[l] > value || (top[l] == value && at[l] < take)) {
                    value = top[l];
                    take = at[l];
                }
            }
            now[j] = value;
            m_tree[j * cells + c] = value;
            m_treeTake[j * cells + c] = take < widths ? bestItem[take] : -1;
        }
    }
    m_work.Spend(treeCost());
}

std::uint64_t PatternSearch::treeCost() const
{
    const std::uint64_t widths = m_widths.size();
    const std::uint64_t capacities = std::uint64_t(m_cells) / std::uint64_t(m_treeStep) + 1;
    return capacities * (m_items.size() + widths * widths / 2) / 3;
}

double PatternSearch::treeValue(int opener) const
{
    const Item &open = m_items[size_t(opener)];
    const int capacity = m_height - open.h; // the region under it, plus a kerf
    if (capacity <= 0)
        return 0;
    return m_tree[size_t(widthIndex(open.w)) * size_t(m_cells) + size_t(capacity)];
}

void PatternSearch::treePattern(Pattern &pattern) const
{
    const size_t cells = size_t(m_cells);
    const Item &open = m_items[size_t(pattern.opener)];
    pattern.tree.assign(1, Node{pattern.opener, false, -1, -1});
    // Regions still to fill: the node whose link takes the region (below
    // or right), the region's width index and capacity.
    struct Region
    {
        int node;
        bool below;
        int j, c;
    };
    // The trees count no copies: a piece whose kind has none left gives
    // its region to the better of the trees right of and under it, both of
    // which fit there.
    std::vector<int> left = m_treeCounts;
    --left[size_t(open.type)];
    std::vector<Region> regions{{0, true, widthIndex(open.w), m_height - open.h}};
    while (!regions.empty()) {
        const Region r = regions.back();
        regions.pop_back();
        if (r.c <= 0 || r.j < 0)
            continue;
        const int i = m_treeTake[size_t(r.j) * cells + size_t(r.c)];
        if (i < 0)
            continue;
        const Item &item = m_items[size_t(i)];
        const int k = widthIndex(item.w);
        const int gap = m_gapOf[size_t(r.j) * m_widths.size() + size_t(k)];
        const Region right{-1, false, gap < int(m_widths.size()) ? gap : -1, r.c};
        const Region under{-1, true, k, r.c - item.h - m_saw};
        if (left[size_t(item.type)] <= 0) {
            auto value = [&](const Region &x) {
                return x.j < 0 || x.c <= 0 ? 0.0 : m_tree[size_t(x.j) * cells + size_t(x.c)];
            };
            const Region &better = value(right) >= value(under) ? right : under;
            regions.push_back({r.node, r.below, better.j, better.c});
            continue;
        }
        --left[size_t(item.type)];
        const int node = int(pattern.tree.size());
        pattern.tree.push_back(Node{i, false, -1, -1});
        Node &parent = pattern.tree[size_t(r.node)];
        (r.below ? parent.below : parent.right) = node;
        regions.push_back({node, true, under.j, under.c});
        regions.push_back({node, false, right.j, right.c});
    }
}

} // namespace lamira::deep
