#include "cutting/deep/patterns.h"

#include "cutting/deep/coverlp.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numeric>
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
// Rounds of pricing whole sheets at most (one sheet pattern a round), and
// after each rounding step.
constexpr int SheetRounds = 400;
constexpr int SheetRoundsPerStep = 1;
// Sheet patterns per round at most.
constexpr int SheetsPerRound = 20;
// Rounds of pricing whole sheets with columns as trees at most, while the
// work spent stays within this share of the whole: a quarter is kept for
// the rounding and the search after it.
constexpr int TreeRounds = 40;
constexpr double TreeShare = 0.75;

// The copies left cover the entries of a pattern.
bool covered(const std::vector<std::pair<int, double>> &entries, const std::vector<int> &rest)
{
    for (const auto &[type, amount] : entries) {
        if (rest[size_t(type)] < int(amount))
            return false;
    }
    return true;
}

// Rounding: the patterns used a whole number of times are cut so often
// (while `whole` says their copies are left); when none is, every pattern
// used at least `half` a time is cut once (the most used first), else the
// most used one. The programme is then solved again for the copies left
// (`again`, with the demand left, pricing new patterns for it), until every copy is placed
// or no pattern fits what is left. False when the work ran out.
bool roundSolution(CoverLp &lp, double half, const std::vector<int> &rest,
                   const std::function<bool(size_t)> &whole, const std::function<void(size_t)> &cut,
                   const std::function<bool(const std::vector<double> &)> &again)
{
    for (;;) {
        const std::vector<double> x = lp.Solution();
        std::vector<size_t> order(x.size()); // the patterns added so far
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&x](size_t a, size_t b) { return x[a] > x[b]; });
        bool any = false;
        for (size_t i : order) {
            const int copies = int(std::floor(x[i] + 1e-6));
            for (int k = 0; k < copies && whole(i); ++k) {
                cut(i);
                any = true;
            }
        }
        if (!any) {
            for (size_t i : order) {
                if (x[i] <= 1e-6 || (any && x[i] < half))
                    break;
                if (!whole(i))
                    continue;
                cut(i);
                any = true;
            }
        }
        if (!any || std::all_of(rest.begin(), rest.end(), [](int c) { return c <= 0; }))
            return true;
        std::vector<double> left(rest.size());
        for (size_t t = 0; t < rest.size(); ++t)
            left[t] = std::max(0, rest[t]);
        if (!again(left))
            return false;
    }
}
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
    m_treeStep = height + saw;
    for (const Item &item : m_items)
        m_treeStep = std::gcd(m_treeStep, item.h + saw);
    m_treeStep = std::max(m_treeStep, 1);
    m_treeOffset = (height + saw) % m_treeStep;
}

int PatternSearch::widthIndex(int width) const
{
    return int(std::upper_bound(m_widths.begin(), m_widths.end(), width) - m_widths.begin()) - 1;
}

void PatternSearch::knapsacks(const std::vector<double> &duals, const std::vector<int> &counts)
{
    // Knapsack pieces: each placement's copies split in powers of two,
    // added narrowest first; the best values kept after each width.
    const size_t cells = size_t(m_cells);
    m_knapsack = Knapsack(m_cells - 1);
    m_pieces.clear();
    m_value.assign(m_widths.size() * cells, 0.0);
    m_lastOf.assign(m_widths.size(), -1);
    size_t i = 0;
    for (size_t wi = 0; wi < m_widths.size(); ++wi) {
        for (; i < m_items.size() && m_items[i].w == m_widths[wi]; ++i) {
            const Item &item = m_items[i];
            if (duals[size_t(item.type)] <= 1e-12 || counts[size_t(item.type)] <= 0)
                continue;
            const int weight = item.h + m_saw;
            m_knapsack.AddCopies(std::min(counts[size_t(item.type)], (m_height + m_saw) / weight),
                                 weight, duals[size_t(item.type)], [&](int n) {
                                     m_pieces.push_back({int(i), n});
                                 });
        }
        m_lastOf[wi] = int(m_pieces.size()) - 1;
        const std::vector<double> &best = m_knapsack.Values();
        std::copy(best.begin(), best.end(), m_value.begin() + std::ptrdiff_t(wi * cells));
    }
    m_work.Spend(m_pieces.size() * cells / 6 + m_widths.size() * cells / 8);
}

void PatternSearch::bestColumns(const std::vector<double> &duals, const std::vector<int> &counts,
                                std::vector<Candidate> &candidates)
{
    candidates.clear();
    if (m_trees) {
        trees(duals, counts);
        for (int o = 0; o < int(m_items.size()); ++o) {
            const int type = m_items[size_t(o)].type;
            if (counts[size_t(type)] > 0)
                candidates.push_back({duals[size_t(type)] + treeValue(o), o, {}});
        }
        return;
    }
    knapsacks(duals, counts);
    const size_t cells = size_t(m_cells);
    // The best column under each opener: one stack, or two side by side.
    for (int o = 0; o < int(m_items.size()); ++o) {
        const Item &open = m_items[size_t(o)];
        if (counts[size_t(open.type)] <= 0)
            continue;
        const int below = m_height - open.h - m_saw;
        double value = duals[size_t(open.type)];
        std::vector<int> stacks;
        if (below > 0) {
            const size_t cap = size_t(below + m_saw);
            const int wo = widthIndex(open.w);
            double inside = m_value[size_t(wo) * cells + cap];
            stacks = {wo};
            for (int j = 0; j <= wo; ++j) {
                const int rest = open.w - m_widths[size_t(j)] - m_saw;
                const int k = widthIndex(rest);
                if (k < 0)
                    break;
                const double v =
                    m_value[size_t(j) * cells + cap] + m_value[size_t(k) * cells + cap];
                if (v > inside + 1e-9) {
                    inside = v;
                    stacks = {j, k};
                }
            }
            value += inside;
        }
        candidates.push_back({value, o, std::move(stacks)});
    }
    m_work.Spend(m_items.size() * m_widths.size() / 4);
}

PatternSearch::Pattern PatternSearch::patternOf(const Candidate &c) const
{
    Pattern pattern;
    pattern.width = m_items[size_t(c.opener)].w;
    pattern.opener = c.opener;
    if (m_trees) {
        treePattern(pattern);
        fillEntries(pattern);
        return pattern;
    }
    const int below = m_height - m_items[size_t(c.opener)].h - m_saw;
    for (int wi : c.stacks) {
        if (below <= 0)
            continue;
        std::vector<int> items;
        stack(wi, below + m_saw, items);
        if (!items.empty())
            pattern.stacks.push_back(std::move(items));
    }
    fillEntries(pattern);
    return pattern;
}

void PatternSearch::fillEntries(Pattern &pattern) const
{
    std::map<int, double> amount;
    if (!pattern.tree.empty()) {
        for (const Node &n : pattern.tree)
            ++amount[m_items[size_t(n.type)].type];
        pattern.entries.assign(amount.begin(), amount.end());
        return;
    }
    ++amount[m_items[size_t(pattern.opener)].type];
    for (const auto &s : pattern.stacks) {
        for (int i : s)
            ++amount[m_items[size_t(i)].type];
    }
    pattern.entries.assign(amount.begin(), amount.end());
}

void PatternSearch::price(const std::vector<double> &duals, const std::vector<int> &counts,
                          std::vector<Pattern> &found)
{
    std::vector<Candidate> candidates;
    bestColumns(duals, counts, candidates);
    std::erase_if(candidates, [this](Candidate &c) {
        const int width = m_items[size_t(c.opener)].w + m_saw;
        c.value = double(width) - c.value; // the reduced cost
        return c.value >= -1e-6 * width;
    });
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate &a, const Candidate &b) { return a.value < b.value; });
    const size_t keep = m_variant ? PerRound / 3 : PerRound;
    if (candidates.size() > keep)
        candidates.resize(keep);
    for (const Candidate &c : candidates)
        found.push_back(patternOf(c));
}

void PatternSearch::stack(int widthIndex, int capacity, std::vector<int> &items) const
{
    m_knapsack.Take(size_t(m_lastOf[size_t(widthIndex)] + 1), capacity, [&](size_t p) {
        items.insert(items.end(), size_t(m_pieces[p].copies), m_pieces[p].item);
    });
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
    if (!pattern.tree.empty()) {
        buildTree(pattern, counts, column);
        return true;
    }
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

bool PatternSearch::singleKind(int type, int count, Pattern &pattern) const
{
    // The copies stacked in a column of the placement that takes the least
    // length per copy.
    int bestItem = -1;
    double bestLength = 0;
    for (int i = 0; i < int(m_items.size()); ++i) {
        const Item &item = m_items[size_t(i)];
        if (item.type != type)
            continue;
        const int copies = std::min(count, (m_height + m_saw) / (item.h + m_saw));
        const double length = double(item.w + m_saw) / copies;
        if (bestItem < 0 || length < bestLength) {
            bestItem = i;
            bestLength = length;
        }
    }
    if (bestItem < 0)
        return false;
    const Item &item = m_items[size_t(bestItem)];
    pattern = Pattern{};
    pattern.width = item.w;
    pattern.opener = bestItem;
    const int copies = std::min(count, (m_height + m_saw) / (item.h + m_saw));
    if (copies > 1)
        pattern.stacks.push_back(std::vector<int>(size_t(copies - 1), bestItem));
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
        fillEntries(pattern);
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
        Pattern p;
        if (counts[t] > 0 && singleKind(int(t), counts[t], p))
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

    return roundSolution(
        lp, m_variant ? 0.3 : 0.5, rest,
        [&](size_t i) { return covered(patterns[i].entries, rest); },
        [&](size_t i) {
            Column column;
            build(patterns[i], rest, column);
            columns.push_back(std::move(column));
        },
        [&](const std::vector<double> &left) {
            return lp.SetDemand(left, m_work) && generate(RoundsPerStep);
        });
}

bool PatternSearch::priceSheet(const std::vector<double> &duals, const std::vector<int> &counts,
                               std::vector<std::vector<Pattern>> &found)
{
    std::vector<Candidate> candidates;
    bestColumns(duals, counts, candidates);
    // The columns worth something, each as often as its copies allow,
    // split in powers of two for a 0-1 knapsack over the sheet's length.
    struct Piece
    {
        size_t column;
        int copies;
    };
    std::vector<Pattern> columns;
    std::vector<double> values;
    std::vector<Piece> pieces;
    const int capacity = m_maxWidth + m_saw;
    Knapsack knapsack(capacity);
    for (const Candidate &c : candidates) {
        if (c.value <= 1e-12)
            continue;
        Pattern p = patternOf(c);
        int most = capacity / (p.width + m_saw);
        for (const auto &[type, amount] : p.entries)
            most = std::min(most, counts[size_t(type)] / int(amount));
        most = std::max(most, 1);
        knapsack.AddCopies(most, p.width + m_saw, c.value, [&](int n) {
            pieces.push_back({columns.size(), n});
        });
        columns.push_back(std::move(p));
        values.push_back(c.value);
    }
    m_work.Spend(pieces.size() * knapsack.Cells() / 6);
    // The best sheet, and the best with each column worth the most per
    // length put first (the knapsack's table gives the rest of the sheet
    // for any length left).
    auto fill = [&](int c, std::vector<Pattern> &sheet) {
        knapsack.Take(pieces.size(), c, [&](size_t i) {
            sheet.insert(sheet.end(), size_t(pieces[i].copies), columns[pieces[i].column]);
        });
        std::stable_sort(sheet.begin(), sheet.end(),
                         [](const Pattern &a, const Pattern &b) { return a.width > b.width; });
    };
    struct Start
    {
        double value;
        int column; // -1: the best sheet
    };
    std::vector<Start> starts;
    if (knapsack.Best(capacity) > 1 + 1e-9)
        starts.push_back({knapsack.Best(capacity) + 1, -1});
    for (size_t j = 0; j < columns.size(); ++j) {
        const int weight = columns[j].width + m_saw;
        const double v = values[j] + knapsack.Best(capacity - weight);
        if (v > 1 + 1e-9)
            starts.push_back({v, int(j)});
    }
    std::stable_sort(starts.begin(), starts.end(),
                     [](const Start &a, const Start &b) { return a.value > b.value; });
    if (starts.size() > size_t(SheetsPerRound))
        starts.resize(size_t(SheetsPerRound));
    for (const Start &start : starts) {
        std::vector<Pattern> sheet;
        if (start.column < 0) {
            fill(capacity, sheet);
        } else {
            const Pattern &first = columns[size_t(start.column)];
            fill(capacity - first.width - m_saw, sheet);
            sheet.insert(sheet.begin(), first);
            std::stable_sort(sheet.begin(), sheet.end(),
                             [](const Pattern &a, const Pattern &b) { return a.width > b.width; });
        }
        if (!sheet.empty())
            found.push_back(std::move(sheet));
    }
    return !found.empty();
}

bool PatternSearch::PlanSheets(const std::vector<int> &counts, std::vector<Sheet> &sheets,
                               std::vector<int> &rest, const std::vector<Sheet> *start)
{
    rest = counts;
    std::vector<double> demand(m_types.size(), 0.0);
    for (size_t t = 0; t < m_types.size(); ++t)
        demand[t] = std::max(0, counts[t]);
    CoverLp lp(demand);
    std::vector<std::vector<Pattern>> plans;
    std::vector<std::vector<std::pair<int, double>>> entries;
    std::set<std::vector<std::pair<int, double>>> known;
    auto addPlan = [&](std::vector<Pattern> plan) {
        std::map<int, double> amount;
        std::vector<std::pair<int, double>> key;
        for (const Pattern &p : plan) {
            for (const auto &[type, a] : p.entries)
                amount[type] += a;
            key.push_back({-1, double(p.width)});
        }
        std::vector<std::pair<int, double>> e(amount.begin(), amount.end());
        key.insert(key.end(), e.begin(), e.end());
        if (plan.empty() || !known.insert(key).second)
            return false;
        lp.AddColumn(1.0, e);
        plans.push_back(std::move(plan));
        entries.push_back(std::move(e));
        return true;
    };
    // Start from one sheet per kind: columns of its copies only, stacked
    // in the placement that takes the least length per copy.
    for (size_t t = 0; t < m_types.size(); ++t) {
        Pattern p;
        if (counts[t] <= 0 || !singleKind(int(t), counts[t], p))
            continue;
        fillEntries(p);
        const int perColumn = int(p.entries.front().second);
        const int columns = std::min((m_maxWidth + m_saw) / (p.width + m_saw),
                                     (counts[t] + perColumn - 1) / perColumn);
        addPlan(std::vector<Pattern>(size_t(std::max(columns, 1)), p));
    }
    // A layout found before starts the programme near its optimum: far
    // fewer rounds of pricing lead there.
    if (start) {
        for (std::vector<Pattern> &plan : plansOf(*start))
            addPlan(std::move(plan));
    }
    if (plans.empty())
        return true;

    // `trees`: columns priced as whole trees, while the work allows.
    auto generate = [&](int rounds, bool trees) {
        m_trees = trees;
        for (int round = 0; round < rounds; ++round) {
            if (trees && double(m_work.Spent() + treeCost()) > TreeShare * double(m_work.Units()))
                break;
            if (!lp.Solve(m_work))
                return false;
            std::vector<std::vector<Pattern>> found;
            if (!priceSheet(lp.Duals(), rest, found))
                break;
            bool added = false;
            for (auto &sheet : found)
                added = addPlan(std::move(sheet)) || added;
            if (!added)
                break;
        }
        m_trees = false;
        return lp.Solve(m_work);
    };
    // The columns as trees find the copies a column takes in the gaps
    // beside its narrower pieces: a few rounds of those, started where the
    // cheaper columns of stacks end, lower the programme further.
    if (!generate(SheetRounds, false) || !generate(TreeRounds, true))
        return false;

    auto cutSheet = [&](size_t i) {
        Sheet sheet;
        sheet.length = m_maxWidth;
        sheet.height = m_height;
        for (const Pattern &p : plans[i]) {
            Column column;
            if (build(p, rest, column))
                sheet.columns.push_back(std::move(column));
        }
        sheets.push_back(std::move(sheet));
    };
    return roundSolution(
        lp, 0.5, rest, [&](size_t i) { return covered(entries[i], rest); }, cutSheet,
        [&](const std::vector<double> &left) {
            return lp.SetDemand(left, m_work) && generate(SheetRoundsPerStep, false);
        });
}

} // namespace lamira::deep
