/*
 * Turns the columns of an earlier layout into patterns whose trees name items, and cuts such a
 * pattern back into a column. patternOfColumn maps each node's kind and orientation onto an item
 * index. plansOf keeps the sheets of this search's height and length whose columns all map.
 * buildTree walks a pattern's tree breadth first, spends one copy per kept node, then relinks the
 * kept nodes by their new indices.
 */
#include "cutting/deep/patterns.h"

#include <algorithm>

namespace lamira::deep {

// Patterns that are whole column trees: the columns of a layout found
// before, taken as they are.

bool PatternSearch::patternOfColumn(const Column &column, Pattern &pattern) const
{
    if (column.nodes.empty())
        return false;
    // Reset, so nothing from an earlier pattern stays in the stacks or entries.
    pattern = Pattern{};
    pattern.tree = column.nodes;
    for (Node &n : pattern.tree) {
        if (n.type < 0 || n.type >= int(m_types.size()))
            return false;
        const PieceType &p = m_types[size_t(n.type)];
        const int w = n.turned ? p.h : p.w;
        const int h = n.turned ? p.w : p.h;
        const auto it = std::find_if(m_items.begin(), m_items.end(), [&](const Item &i) {
            return i.type == n.type && i.w == w && i.h == h;
        });
        if (it == m_items.end())
            return false;
        // From here on the node's type is an item index, not a kind index.
        n.type = int(it - m_items.begin());
    }
    pattern.opener = pattern.tree.front().type;
    pattern.width = m_items[size_t(pattern.opener)].w;
    fillEntries(pattern);
    // The pattern is filled even on a width mismatch; false tells the caller to drop it.
    return pattern.width == column.width;
}

std::vector<std::vector<PatternSearch::Pattern>>
PatternSearch::plansOf(const std::vector<Sheet> &start) const
{
    std::vector<std::vector<Pattern>> plans;
    size_t nodes = 0;
    for (const Sheet &sheet : start) {
        if (sheet.height != m_height || sheet.length != m_maxWidth)
            continue;
        std::vector<Pattern> plan;
        for (const Column &c : sheet.columns) {
            nodes += c.nodes.size();
            Pattern p;
            if (!patternOfColumn(c, p)) {
                // One column that does not map drops the whole sheet: the cleared plan fails the
                // empty check below, as does a sheet with no columns.
                plan.clear();
                break;
            }
            plan.push_back(std::move(p));
        }
        if (!plan.empty())
            plans.push_back(std::move(plan));
    }
    // Charges the linear item search of each node: for example, 40 nodes over 16 items spend 80.
    m_work.Spend(nodes * m_items.size() / 8);
    return plans;
}

void PatternSearch::buildTree(const Pattern &pattern, std::vector<int> &counts,
                              Column &column) const
{
    // Pieces whose copies ran out are left out with everything under and
    // right of them: their regions stay free for the gap filling.
    std::vector<int> index(pattern.tree.size(), -1);
    // Breadth first from node 0; a node's children are queued only when it got a copy, so nothing
    // under or right of a skipped node is ever visited.
    std::vector<size_t> order{0};
    for (size_t at = 0; at < order.size(); ++at) {
        const Node &n = pattern.tree[order[at]];
        const Item &item = m_items[size_t(n.type)];
        if (counts[size_t(item.type)] <= 0)
            continue;
        --counts[size_t(item.type)];
        index[order[at]] = int(column.nodes.size());
        // Links stay -1 here, since the children's new indices are not known until the walk ends.
        column.nodes.push_back({item.type, item.turned, -1, -1});
        column.pieceArea += m_types[size_t(item.type)].area();
        if (n.below >= 0)
            order.push_back(size_t(n.below));
        if (n.right >= 0)
            order.push_back(size_t(n.right));
    }
    // A kept child maps to its new index; a skipped child has index -1, so the link stays -1.
    for (size_t t = 0; t < pattern.tree.size(); ++t) {
        if (index[t] < 0)
            continue;
        Node &node = column.nodes[size_t(index[t])];
        const Node &n = pattern.tree[t];
        if (n.below >= 0)
            node.below = index[size_t(n.below)];
        if (n.right >= 0)
            node.right = index[size_t(n.right)];
    }
}

} // namespace lamira::deep
