#include "cutting/deep/patterns.h"

#include "cutting/deep/coverlp.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace lamira::deep {

namespace {
// Rounds of pricing at most: the programme is nearly always optimal long
// before; the bound only guards against slow convergence.
constexpr int MaxRounds = 200;
// New patterns per round at most.
constexpr size_t PerRound = 30;
// Rounds of pricing after each rounding step.
constexpr int RoundsPerStep = 1;
} // namespace

PatternSearch::PatternSearch(const std::vector<PieceType> &types, int saw, int height, int maxWidth,
                             Work &work, int variant)
    : m_types(types), m_saw(saw), m_height(height), m_maxWidth(maxWidth), m_work(work),
      m_variant(variant)
{
    for (int t = 0; t < int(types.size()); ++t) {
        const PieceType &p = types[size_t(t)];
        if (p.h <= height && p.w <= maxWidth)
            m_items.push_back({t, false, p.w, p.h});
        if (p.turnable && p.w != p.h && p.w <= height && p.h <= maxWidth)
            m_items.push_back({t, true, p.h, p.w});
    }
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const Item &a, const Item &b) { return a.w < b.w; });
    for (const Item &i : m_items) {
        if (m_widths.empty() || m_widths.back() != i.w)
            m_widths.push_back(i.w);
    }
    m_cells = height + saw + 1;
}

int PatternSearch::widthIndex(int width) const
{
    return int(std::upper_bound(m_widths.begin(), m_widths.end(), width) - m_widths.begin()) - 1;
}

void PatternSearch::price(const std::vector<double> &duals, const std::vector<int> &counts,
                          std::vector<Pattern> &found)
{
    // Knapsack pieces: each placement's copies split in powers of two.
    m_pieces.clear();
    for (int i = 0; i < int(m_items.size()); ++i) {
        const Item &item = m_items[size_t(i)];
        if (duals[size_t(item.type)] <= 1e-12 || counts[size_t(item.type)] <= 0)
            continue;
        int left = std::min(counts[size_t(item.type)], (m_height + m_saw) / (item.h + m_saw));
        for (int k = 1; left > 0; k *= 2) {
            const int copies = std::min(k, left);
            m_pieces.push_back({i, copies});
            left -= copies;
        }
    }
    const size_t cells = size_t(m_cells);
    m_take.assign(m_pieces.size() * cells, 0);
    m_value.assign(m_widths.size() * cells, 0.0);
    m_lastOf.assign(m_widths.size(), -1);
    std::vector<double> best(cells, 0.0);
    size_t p = 0;
    for (size_t wi = 0; wi < m_widths.size(); ++wi) {
        for (; p < m_pieces.size() && m_items[size_t(m_pieces[p].item)].w == m_widths[wi]; ++p) {
            const Item &item = m_items[size_t(m_pieces[p].item)];
            const int weight = m_pieces[p].copies * (item.h + m_saw);
            const double value = m_pieces[p].copies * duals[size_t(item.type)];
            std::uint8_t *take = m_take.data() + p * cells;
            for (int c = m_cells - 1; c >= weight; --c) {
                const double v = best[size_t(c - weight)] + value;
                if (v > best[size_t(c)] + 1e-12) {
                    best[size_t(c)] = v;
                    take[c] = 1;
                }
            }
        }
        m_lastOf[wi] = int(p) - 1;
        std::copy(best.begin(), best.end(), m_value.begin() + std::ptrdiff_t(wi * cells));
    }
    m_work.Spend(m_pieces.size() * cells / 6 + m_widths.size() * cells / 8);

    // The best column under each opener: one stack, or two side by side.
    struct Candidate
    {
        double reduced;
        int opener;
        int first, second; // width indices of the stacks, -1 none
    };
    std::vector<Candidate> candidates;
    for (int o = 0; o < int(m_items.size()); ++o) {
        const Item &open = m_items[size_t(o)];
        if (counts[size_t(open.type)] <= 0)
            continue;
        const int below = m_height - open.h - m_saw;
        double value = duals[size_t(open.type)];
        int first = -1, second = -1;
        if (below > 0) {
            const size_t cap = size_t(below + m_saw);
            const int wo = widthIndex(open.w);
            double inside = m_value[size_t(wo) * cells + cap];
            first = wo;
            for (int j = 0; j <= wo; ++j) {
                const int rest = open.w - m_widths[size_t(j)] - m_saw;
                const int k = widthIndex(rest);
                if (k < 0)
                    break;
                const double v =
                    m_value[size_t(j) * cells + cap] + m_value[size_t(k) * cells + cap];
                if (v > inside + 1e-9) {
                    inside = v;
                    first = j;
                    second = k;
                }
            }
            value += inside;
        }
        const double reduced = double(open.w + m_saw) - value;
        if (reduced < -1e-6 * (open.w + m_saw))
            candidates.push_back({reduced, o, first, second});
    }
    m_work.Spend(m_items.size() * m_widths.size() / 4);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate &a, const Candidate &b) { return a.reduced < b.reduced; });
    const size_t keep = m_variant ? PerRound / 3 : PerRound;
    if (candidates.size() > keep)
        candidates.resize(keep);
    for (const Candidate &c : candidates) {
        Pattern pattern;
        pattern.width = m_items[size_t(c.opener)].w;
        pattern.opener = c.opener;
        const int below = m_height - m_items[size_t(c.opener)].h - m_saw;
        for (int wi : {c.first, c.second}) {
            if (wi < 0 || below <= 0)
                continue;
            std::vector<int> items;
            stack(wi, below + m_saw, items);
            if (!items.empty())
                pattern.stacks.push_back(std::move(items));
        }
        found.push_back(std::move(pattern));
    }
}

void PatternSearch::stack(int widthIndex, int capacity, std::vector<int> &items) const
{
    const size_t cells = size_t(m_cells);
    int c = capacity;
    for (int p = m_lastOf[size_t(widthIndex)]; p >= 0; --p) {
        if (!m_take[size_t(p) * cells + size_t(c)])
            continue;
        const Piece &piece = m_pieces[size_t(p)];
        const Item &item = m_items[size_t(piece.item)];
        for (int k = 0; k < piece.copies; ++k)
            items.push_back(piece.item);
        c -= piece.copies * (item.h + m_saw);
    }
    std::stable_sort(items.begin(), items.end(), [this](int a, int b) {
        const Item &x = m_items[size_t(a)];
        const Item &y = m_items[size_t(b)];
        if (x.w != y.w)
            return x.w > y.w;
        return x.h > y.h;
    });
}

bool PatternSearch::build(const Pattern &pattern, std::vector<int> &counts, Column &column) const
{
    const Item &open = m_items[size_t(pattern.opener)];
    if (counts[size_t(open.type)] <= 0)
        return false;
    column = Column{};
    column.width = open.w;
    column.height = m_height;
    auto add = [&](const Item &item) {
        --counts[size_t(item.type)];
        column.nodes.push_back({item.type, item.turned, -1, -1});
        column.pieceArea += m_types[size_t(item.type)].area();
        return int(column.nodes.size()) - 1;
    };
    add(open);
    int link = 0;         // node whose link takes the next stack
    bool viaBelow = true; // the first stack goes under the opener
    for (const auto &items : pattern.stacks) {
        int top = -1;
        int previous = -1;
        for (int i : items) {
            const Item &item = m_items[size_t(i)];
            if (counts[size_t(item.type)] <= 0)
                continue;
            const int node = add(item);
            if (previous < 0)
                top = node;
            else
                column.nodes[size_t(previous)].below = node;
            previous = node;
        }
        if (top < 0)
            continue;
        if (viaBelow)
            column.nodes[size_t(link)].below = top;
        else
            column.nodes[size_t(link)].right = top;
        link = top;
        viaBelow = false;
    }
    return true;
}

bool PatternSearch::Plan(const std::vector<int> &counts, std::vector<Column> &columns,
                         std::vector<int> &rest, double *bound)
{
    rest = counts;
    std::vector<double> demand(m_types.size(), 0.0);
    for (size_t t = 0; t < m_types.size(); ++t)
        demand[t] = std::max(0, counts[t]);
    CoverLp lp(demand);
    std::vector<Pattern> patterns;
    std::set<std::vector<std::pair<int, double>>> known;
    auto addPattern = [&](Pattern pattern) {
        std::map<int, double> amount;
        ++amount[m_items[size_t(pattern.opener)].type];
        for (const auto &s : pattern.stacks) {
            for (int i : s)
                ++amount[m_items[size_t(i)].type];
        }
        pattern.entries.assign(amount.begin(), amount.end());
        std::vector<std::pair<int, double>> key = pattern.entries;
        key.push_back({-1, double(pattern.width)});
        if (!known.insert(key).second)
            return false;
        lp.AddColumn(double(pattern.width + m_saw), pattern.entries);
        patterns.push_back(std::move(pattern));
        return true;
    };
    // Start from one pattern per kind: its copies stacked in a column of the
    // placement that takes the least length per copy.
    for (size_t t = 0; t < m_types.size(); ++t) {
        if (counts[t] <= 0)
            continue;
        int bestItem = -1;
        double bestLength = 0;
        for (int i = 0; i < int(m_items.size()); ++i) {
            const Item &item = m_items[size_t(i)];
            if (item.type != int(t))
                continue;
            const int copies = std::min(counts[t], (m_height + m_saw) / (item.h + m_saw));
            const double length = double(item.w + m_saw) / copies;
            if (bestItem < 0 || length < bestLength) {
                bestItem = i;
                bestLength = length;
            }
        }
        if (bestItem < 0)
            continue;
        const Item &item = m_items[size_t(bestItem)];
        Pattern p;
        p.width = item.w;
        p.opener = bestItem;
        const int copies = std::min(counts[t], (m_height + m_saw) / (item.h + m_saw));
        if (copies > 1)
            p.stacks.push_back(std::vector<int>(size_t(copies - 1), bestItem));
        addPattern(std::move(p));
    }
    if (patterns.empty())
        return true;

    // Column generation: price new patterns until none is cheaper than
    // what it covers.
    auto generate = [&](int rounds) {
        for (int round = 0; round < rounds; ++round) {
            if (!lp.Solve(m_work))
                return false;
            std::vector<Pattern> found;
            price(lp.Duals(), rest, found);
            bool added = false;
            for (Pattern &p : found)
                added = addPattern(std::move(p)) || added;
            if (!added)
                break;
        }
        return lp.Solve(m_work);
    };
    if (!generate(MaxRounds))
        return false;
    if (bound)
        *bound = lp.Objective();

    // Rounding: the patterns used a whole number of times are cut so often;
    // when none is, the most used one is cut once. The programme is then
    // solved again for the copies left (and new patterns priced for them),
    // until every copy is placed or no pattern fits what is left.
    auto whole = [&rest](const Pattern &p) {
        for (const auto &[type, amount] : p.entries) {
            if (rest[size_t(type)] < int(amount))
                return false;
        }
        return true;
    };
    for (;;) {
        const std::vector<double> x = lp.Solution();
        std::vector<size_t> order(patterns.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&x](size_t a, size_t b) { return x[a] > x[b]; });
        bool cut = false;
        for (size_t i : order) {
            const int copies = int(std::floor(x[i] + 1e-6));
            for (int k = 0; k < copies && whole(patterns[i]); ++k) {
                Column column;
                build(patterns[i], rest, column);
                columns.push_back(std::move(column));
                cut = true;
            }
        }
        if (!cut) {
            // Every pattern used at least half a time is cut once (the most
            // used first, while the copies last), else the most used one.
            for (size_t i : order) {
                if (x[i] <= 1e-6 || (cut && x[i] < (m_variant ? 0.3 : 0.5)))
                    break;
                if (!whole(patterns[i]))
                    continue;
                Column column;
                build(patterns[i], rest, column);
                columns.push_back(std::move(column));
                cut = true;
            }
        }
        if (!cut || std::all_of(rest.begin(), rest.end(), [](int c) { return c <= 0; }))
            break;
        std::vector<double> left(rest.size());
        for (size_t t = 0; t < rest.size(); ++t)
            left[t] = std::max(0, rest[t]);
        if (!lp.SetDemand(left, m_work) || !generate(RoundsPerStep))
            return false;
    }

    return true;
}

} // namespace lamira::deep
