#include "cutting/deep/columnpacker.h"

#include <algorithm>
#include <numeric>

namespace lamira::deep {

std::uint64_t Random::Next()
{
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

ColumnPacker::ColumnPacker(const std::vector<PieceType> &types, int saw, Params params, Work &work)
    : m_types(types), m_saw(saw), m_params(params), m_work(work), m_random(params.seed)
{
}

void ColumnPacker::Reset(std::vector<int> counts)
{
    m_counts = std::move(counts);
    m_remaining = std::accumulate(m_counts.begin(), m_counts.end(), 0);
    m_lastTop = {-1, false, 0, 0};
    m_lastStack.clear();
    m_byArea.clear();
    for (int t = 0; t < int(m_types.size()); ++t) {
        if (m_counts[size_t(t)] > 0)
            m_byArea.push_back(t);
    }
    std::stable_sort(m_byArea.begin(), m_byArea.end(), [this](int a, int b) {
        return m_types[size_t(a)].area() > m_types[size_t(b)].area();
    });
    m_work.Spend(m_byArea.size() / 2);
}

bool ColumnPacker::Pack(std::vector<int> counts, int height, int length, std::vector<Sheet> &out)
{
    Reset(std::move(counts));
    while (m_remaining > 0) {
        Sheet sheet;
        sheet.length = length;
        sheet.height = height;
        int room = length;
        while (room > 0 && m_remaining > 0) {
            Column column;
            if (!Next(height, room, column))
                break;
            // The tree gives the column a region to its right only when more
            // than a kerf is left.
            room = column.width + m_saw < room ? room - column.width - m_saw : 0;
            sheet.columns.push_back(std::move(column));
        }
        if (m_work.Exhausted() || sheet.columns.empty())
            return false;
        out.push_back(std::move(sheet));
    }
    return true;
}

bool ColumnPacker::Next(int height, int room, Column &out)
{
    if (m_remaining <= 0 || m_work.Exhausted())
        return false;
    std::vector<Choice> openers;
    if (!pickOpenings(height, room, std::max(3, m_params.lookahead), openers))
        return false;
    Choice top = openers.front();
    if (m_params.lookahead > 1 && openers.size() > 1) {
        // Each of the widest openers builds its column on trial; the column
        // that fills its length best is built.
        const std::vector<int> counts = m_counts;
        const int remaining = m_remaining;
        const Choice lastTop = m_lastTop;
        const std::vector<Choice> lastStack = m_lastStack;
        double best = -1;
        for (const Choice &o : openers) {
            Column trial;
            build(height, o, trial);
            const double fill = trial.pieceArea / (double(trial.width + m_saw) * height);
            if (fill > best + 1e-12) {
                best = fill;
                top = o;
            }
            m_counts = counts;
            m_remaining = remaining;
            m_lastTop = lastTop;
            m_lastStack = lastStack;
        }
        m_work.Spend(openers.size() * m_counts.size() / 8);
    } else if (m_params.noise > 0 && m_random.Uniform() < m_params.noise) {
        const size_t k = m_random.Uniform() < 0.5 ? 1 : 2;
        if (k < openers.size())
            top = openers[k];
    }
    build(height, top, out);
    return true;
}

void ColumnPacker::build(int height, const Choice &top, Column &out)
{
    --m_counts[size_t(top.type)];
    --m_remaining;
    std::vector<Choice> stack;
    fillColumn(height, top, stack);
    out = Column{};
    out.width = top.w;
    out.height = height;
    addColumn(out, top, stack);
}

bool ColumnPacker::pickOpenings(int height, int room, int n, std::vector<Choice> &found)
{
    // The widest fitting pieces; among equal widths the tallest, then the
    // first kind.
    found.clear();
    auto better = [](const Choice &a, const Choice &b) {
        if (a.w != b.w)
            return a.w > b.w;
        return a.h > b.h;
    };
    for (int t = 0; t < int(m_types.size()); ++t) {
        if (m_counts[size_t(t)] <= 0)
            continue;
        const PieceType &p = m_types[size_t(t)];
        Choice c{-1, false, 0, 0};
        if (p.w <= room && p.h <= height)
            c = {t, false, p.w, p.h};
        if (p.turnable && p.h <= room && p.w <= height && (c.type < 0 || p.h > c.w))
            c = {t, true, p.h, p.w};
        if (c.type < 0)
            continue;
        if (int(found.size()) == n && !better(c, found.back()))
            continue;
        found.insert(std::upper_bound(found.begin(), found.end(), c, better), c);
        if (int(found.size()) > n)
            found.pop_back();
    }
    m_work.Spend(m_types.size() / 2);
    return !found.empty();
}

void ColumnPacker::fillColumn(int height, const Choice &top, std::vector<Choice> &stack)
{
    stack.clear();
    const int capacity = height - top.h; // each stacked piece costs its height and a kerf
    if (capacity <= m_saw)
        return;

    // The same opening piece again: repeat the last column while its kinds last.
    if (m_lastTop.type == top.type && m_lastTop.turned == top.turned && !m_lastStack.empty()) {
        bool enough = true;
        for (const Choice &c : m_lastStack) {
            if (--m_counts[size_t(c.type)] < 0)
                enough = false;
        }
        for (const Choice &c : m_lastStack)
            ++m_counts[size_t(c.type)];
        if (enough) {
            stack = m_lastStack;
            for (const Choice &c : stack)
                --m_counts[size_t(c.type)];
            m_remaining -= int(stack.size());
            return;
        }
    }

    struct Candidate
    {
        Choice c;
        int gap;
        double value;
    };
    std::vector<Candidate> candidates;
    for (int t = 0; t < int(m_types.size()); ++t) {
        if (m_counts[size_t(t)] <= 0)
            continue;
        const PieceType &p = m_types[size_t(t)];
        Choice c{-1, false, 0, 0};
        if (p.w <= top.w && p.h + m_saw <= capacity)
            c = {t, false, p.w, p.h};
        if (p.turnable && p.h <= top.w && p.w + m_saw <= capacity && (c.type < 0 || p.h > c.w))
            c = {t, true, p.h, p.w};
        if (c.type < 0)
            continue;
        const int gap = top.w - c.w;
        const double value = double(c.h) * (c.w - m_params.lambda * gap);
        if (value > 0)
            candidates.push_back({c, gap, value});
    }
    m_work.Spend(m_types.size() / 2);
    const size_t window = std::min(candidates.size(), size_t(std::max(1, m_params.window)));
    std::partial_sort(candidates.begin(), candidates.begin() + std::ptrdiff_t(window),
                      candidates.end(), [](const Candidate &a, const Candidate &b) {
                          if (a.gap != b.gap)
                              return a.gap < b.gap;
                          return a.c.type < b.c.type;
                      });
    candidates.resize(window);

    // Bounded knapsack by binary splitting of each kind's copies.
    struct Item
    {
        int candidate;
        int copies;
        int weight;
        double value;
    };
    std::vector<Item> items;
    for (int i = 0; i < int(candidates.size()); ++i) {
        const Candidate &c = candidates[size_t(i)];
        const int unit = c.c.h + m_saw;
        int left = std::min(m_counts[size_t(c.c.type)], capacity / unit);
        for (int k = 1; left > 0; k *= 2) {
            const int copies = std::min(k, left);
            items.push_back({i, copies, copies * unit, copies * c.value});
            left -= copies;
        }
    }
    if (items.empty())
        return;
    const size_t cells = size_t(capacity) + 1;
    m_best.assign(cells, 0.0);
    m_take.assign(items.size() * cells, 0);
    for (size_t i = 0; i < items.size(); ++i) {
        const Item &item = items[i];
        std::uint8_t *take = m_take.data() + i * cells;
        for (int c = capacity; c >= item.weight; --c) {
            const double v = m_best[size_t(c - item.weight)] + item.value;
            if (v > m_best[size_t(c)] + 1e-9) {
                m_best[size_t(c)] = v;
                take[c] = 1;
            }
        }
    }
    m_work.Spend(items.size() * cells / 5);
    int c = int(std::max_element(m_best.begin(), m_best.end()) - m_best.begin());
    for (size_t i = items.size(); i-- > 0;) {
        if (!m_take[i * cells + size_t(c)])
            continue;
        const Item &item = items[i];
        for (int k = 0; k < item.copies; ++k)
            stack.push_back(candidates[size_t(item.candidate)].c);
        c -= item.weight;
    }
    for (const Choice &s : stack)
        --m_counts[size_t(s.type)];
    m_remaining -= int(stack.size());
    m_lastTop = top;
    m_lastStack = stack;
}

int ColumnPacker::addNode(Column &column, int type, bool turned)
{
    column.nodes.push_back({type, turned, -1, -1});
    column.pieceArea += m_types[size_t(type)].area();
    return int(column.nodes.size()) - 1;
}

void ColumnPacker::addColumn(Column &column, const Choice &top, const std::vector<Choice> &stack)
{
    std::vector<Choice> sorted = stack;
    // Widest first down the column: a piece's region below is only as wide
    // as the piece.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Choice &a, const Choice &b) {
        if (a.w != b.w)
            return a.w > b.w;
        return a.h > b.h;
    });
    const int height = column.height;
    addNode(column, top.type, top.turned);
    int previous = 0;
    int regionWidth = top.w;
    int y = top.h + m_saw; // top of the next piece, from the sheet's top
    for (const Choice &c : sorted) {
        const int node = addNode(column, c.type, c.turned);
        column.nodes[size_t(previous)].below = node;
        if (c.w + m_saw < regionWidth) {
            const int right = fillRegion(column, regionWidth - c.w - m_saw, height - y);
            column.nodes[size_t(node)].right = right;
        }
        previous = node;
        regionWidth = c.w;
        y += c.h + m_saw;
    }
    if (height - y > 0) {
        const int below = fillRegion(column, regionWidth, height - y);
        column.nodes[size_t(previous)].below = below;
    }
}

int ColumnPacker::fillRegion(Column &column, int width, int height)
{
    if (width <= 0 || height <= 0)
        return -1;
    // Kinds are scanned largest area first, so the first that fits is the
    // largest piece the region takes.
    int chosen = -1;
    bool turned = false;
    size_t scanned = 0;
    for (int t : m_byArea) {
        ++scanned;
        if (m_counts[size_t(t)] <= 0)
            continue;
        const PieceType &p = m_types[size_t(t)];
        const bool asIs = p.w <= width && p.h <= height;
        const bool turnedFits = p.turnable && p.h <= width && p.w <= height;
        if (!asIs && !turnedFits)
            continue;
        chosen = t;
        // Both fit: the wider placement keeps the region under it wider.
        turned = !asIs || (turnedFits && p.h > p.w);
        break;
    }
    m_work.Spend(scanned / 2);
    if (chosen < 0)
        return -1;
    --m_counts[size_t(chosen)];
    --m_remaining;
    const int node = addNode(column, chosen, turned);
    const PieceType &p = m_types[size_t(chosen)];
    const int w = turned ? p.h : p.w;
    const int h = turned ? p.w : p.h;
    if (w + m_saw < width) {
        const int right = fillRegion(column, width - w - m_saw, height);
        column.nodes[size_t(node)].right = right;
    }
    if (h + m_saw < height) {
        const int below = fillRegion(column, w, height - h - m_saw);
        column.nodes[size_t(node)].below = below;
    }
    return node;
}

void ColumnPacker::FillGaps(Column &column)
{
    if (m_remaining > 0 && !column.nodes.empty())
        fillGaps(column, 0, column.width, column.height);
}

void ColumnPacker::fillGaps(Column &column, int node, int width, int height)
{
    // The regions of a node: right of the piece (full height), under it (as
    // wide as the piece). The opener's right is the next column's place.
    const Node n = column.nodes[size_t(node)];
    const PieceType &p = m_types[size_t(n.type)];
    const int w = n.turned ? p.h : p.w;
    const int h = n.turned ? p.w : p.h;
    if (node != 0 && w + m_saw < width) {
        if (n.right >= 0)
            fillGaps(column, n.right, width - w - m_saw, height);
        else
            column.nodes[size_t(node)].right = fillRegion(column, width - w - m_saw, height);
    }
    if (h + m_saw < height) {
        if (n.below >= 0)
            fillGaps(column, n.below, w, height - h - m_saw);
        else
            column.nodes[size_t(node)].below = fillRegion(column, w, height - h - m_saw);
    }
}

} // namespace lamira::deep
