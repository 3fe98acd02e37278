#include "cutting/deep/lanes.h"

#include "cutting/deep/coverlp.h"
#include "cutting/deep/knapsack.h"
#include "cutting/deep/stackexchange.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>
#include <set>

namespace lamira::deep {

namespace {

// A bounded knapsack over kinds added in stages (copies split in powers of
// two for a 0-1 table): the knapsack over any prefix of the kinds can be
// taken apart, and read where the best values were kept after its stage.
class StagedKnapsack
{
public:
    explicit StagedKnapsack(int capacity) : m_knapsack(capacity) {}

    // Adds a kind's copies as the next stage; with `kept`, the best values
    // after it are kept to be read.
    void AddStage(int kind, int copies, int weight, double value, bool kept)
    {
        const int cells = int(m_knapsack.Cells());
        if (value > 1e-12 && weight < cells) {
            m_knapsack.AddCopies(std::min(copies, (cells - 1) / weight), weight, value, [&](int n) {
                m_pieces.push_back({kind, n});
            });
        }
        m_stageEnd.push_back(m_knapsack.Pieces());
        m_snapshots.push_back(kept ? m_knapsack.Values() : std::vector<double>{});
    }
    size_t Cells() const { return m_knapsack.Pieces() * m_knapsack.Cells(); }

    // The best value of the kinds of stages 0..stage within the capacity
    // (a stage kept).
    double Value(size_t stage, int capacity) const
    {
        return capacity < 0 ? -1 : m_snapshots[stage][size_t(capacity)];
    }
    // The kinds of that best value, one entry per copy.
    void Take(size_t stage, int capacity, std::vector<int> &kinds) const
    {
        m_knapsack.Take(m_stageEnd[stage], capacity, [&](size_t i) {
            kinds.insert(kinds.end(), size_t(m_pieces[i].copies), m_pieces[i].kind);
        });
    }

private:
    struct Piece
    {
        int kind, copies;
    };
    Knapsack m_knapsack;
    std::vector<Piece> m_pieces;
    std::vector<size_t> m_stageEnd;
    std::vector<std::vector<double>> m_snapshots;
};

} // namespace

bool PlanLanes(const std::vector<PieceType> &types, int saw, const SheetKind &kind,
               const std::vector<int> &counts, Work &work, std::vector<LanePlan> &plans)
{
    // Rows of the programme: every kind with copies. A sheet pattern is a
    // row of lanes side by side along the sheet, each a stack of copies
    // across the sheet under the widest of them.
    const int length = kind.maxLength, height = kind.height;
    const int capacity = height + saw, lengthCapacity = length + saw;
    struct Item
    {
        int row;
        bool turned;
        int w, h;
    };
    std::vector<int> rowType;
    std::vector<Item> items; // every placement of every row, narrowest first
    for (int t = 0; t < int(types.size()); ++t) {
        if (counts[size_t(t)] <= 0)
            continue;
        const PieceType &p = types[size_t(t)];
        const int row = int(rowType.size());
        bool any = false;
        for (bool turned : {false, true}) {
            if (turned && (!p.turnable || p.w == p.h))
                continue;
            const int w = turned ? p.h : p.w, h = turned ? p.w : p.h;
            if (w > length || h > height)
                continue;
            items.push_back({row, turned, w, h});
            any = true;
        }
        if (any)
            rowType.push_back(t);
    }
    plans.clear();
    if (items.empty())
        return true;
    std::stable_sort(items.begin(), items.end(),
                     [](const Item &a, const Item &b) { return a.w < b.w; });
    // The last item no wider than each: the stack under an opener.
    std::vector<size_t> upTo(items.size());
    for (size_t i = items.size(); i-- > 0;)
        upTo[i] = i + 1 < items.size() && items[i + 1].w == items[i].w ? upTo[i + 1] : i;
    const size_t rows = rowType.size();
    std::vector<double> demand(rows);
    std::vector<int> left(rows);
    for (size_t r = 0; r < rows; ++r)
        left[r] = int(demand[r] = counts[size_t(rowType[r])]);

    using Lane = std::vector<int>; // items, the opener first
    using Pattern = std::vector<Lane>;
    std::vector<Pattern> patterns;
    std::set<std::vector<int>> known;
    CoverLp lp(demand);
    auto add = [&](Pattern p) {
        for (Lane &lane : p)
            std::sort(lane.begin() + 1, lane.end());
        std::sort(p.begin(), p.end());
        std::vector<int> key;
        for (const Lane &lane : p) {
            key.insert(key.end(), lane.begin(), lane.end());
            key.push_back(-1);
        }
        if (!known.insert(key).second)
            return false;
        std::vector<int> used(rows, 0);
        for (const Lane &lane : p) {
            for (int i : lane)
                ++used[size_t(items[size_t(i)].row)];
        }
        std::vector<std::pair<int, double>> entries;
        for (size_t r = 0; r < rows; ++r) {
            if (used[r] > 0)
                entries.push_back({int(r), double(used[r])});
        }
        lp.AddColumn(1.0, entries);
        patterns.push_back(std::move(p));
        return true;
    };
    for (size_t i = 0; i < items.size(); ++i) {
        const int n = std::min(left[size_t(items[i].row)], capacity / (items[i].h + saw));
        add({Lane(size_t(n), int(i))});
    }
    // New patterns at the programme's prices: the best stack under each
    // opener (a knapsack over the items no wider, read from one staged
    // knapsack), then the best lanes along the sheet (a knapsack over the
    // sheet's length of those stacks).
    std::vector<double> laneValue(items.size());
    auto bestSheet = [&](const std::vector<double> &duals, double &value) {
        StagedKnapsack stacks(capacity);
        for (size_t i = 0; i < items.size(); ++i) {
            const Item &it = items[i];
            stacks.AddStage(int(i), left[size_t(it.row)], it.h + saw, duals[size_t(it.row)],
                            upTo[i] == i);
        }
        for (size_t i = 0; i < items.size(); ++i) {
            const int under = capacity - (items[i].h + saw);
            laneValue[i] = left[size_t(items[i].row)] > 0
                               ? duals[size_t(items[i].row)] + stacks.Value(upTo[i], under)
                               : 0.0;
        }
        // The lanes along the sheet: each opener's stack as often as the
        // copies left allow it, split in powers of two for a 0-1 knapsack
        // over the sheet's length.
        struct LaneCopies
        {
            size_t lane;
            int copies;
        };
        std::vector<Lane> lanes;
        std::vector<LaneCopies> pieces;
        Knapsack along(lengthCapacity);
        std::vector<int> need(rows);
        for (size_t i = 0; i < items.size(); ++i) {
            if (laneValue[i] <= 1e-12)
                continue;
            Lane lane{int(i)};
            stacks.Take(upTo[i], capacity - (items[i].h + saw), lane);
            std::fill(need.begin(), need.end(), 0);
            for (int k : lane)
                ++need[size_t(items[size_t(k)].row)];
            int most = lengthCapacity / (items[i].w + saw);
            for (size_t r = 0; r < rows; ++r) {
                if (need[r] > 0)
                    most = std::min(most, left[r] / need[r]);
            }
            if (most <= 0)
                continue;
            along.AddCopies(most, items[i].w + saw, laneValue[i], [&](int n) {
                pieces.push_back({lanes.size(), n});
            });
            lanes.push_back(std::move(lane));
        }
        work.Spend(stacks.Cells() / 2 + pieces.size() * along.Cells() / 4);
        value = along.Best(lengthCapacity);
        Pattern p;
        along.Take(pieces.size(), lengthCapacity, [&](size_t k) {
            p.insert(p.end(), size_t(pieces[k].copies), lanes[pieces[k].lane]);
        });
        return p;
    };
    auto price = [&](const std::vector<double> &duals) {
        double value = 0;
        Pattern p = bestSheet(duals, value);
        return value > 1 + 1e-9 && add(std::move(p));
    };
    auto generate = [&](int rounds) {
        for (int k = 0; k < rounds; ++k) {
            if (!lp.Solve(work))
                return false;
            if (!price(lp.Duals()))
                return true;
        }
        return lp.Solve(work);
    };
    if (!generate(300))
        return false;
    std::vector<Sheet> sheets;
    std::vector<int> rest = counts;
    auto whole = [&](const Pattern &p) {
        std::vector<int> need(rows, 0);
        for (const Lane &lane : p) {
            for (int i : lane) {
                const int r = items[size_t(i)].row;
                if (++need[size_t(r)] > left[size_t(r)])
                    return false;
            }
        }
        return true;
    };
    auto cut = [&](const Pattern &p) {
        Sheet sheet;
        sheet.length = length;
        sheet.height = height;
        for (const Lane &lane : p) {
            // The copies still to place, widest first down the lane: each
            // copy's region below is as wide as the copy.
            std::vector<const Item *> stack;
            for (int i : lane) {
                const Item &it = items[size_t(i)];
                if (left[size_t(it.row)] <= 0)
                    continue;
                --left[size_t(it.row)];
                --rest[size_t(rowType[size_t(it.row)])];
                stack.push_back(&it);
            }
            if (stack.empty())
                continue;
            std::stable_sort(stack.begin(), stack.end(), [](const Item *a, const Item *b) {
                return a->w > b->w || (a->w == b->w && a->h > b->h);
            });
            std::vector<Node> pieces;
            for (const Item *it : stack)
                pieces.push_back({rowType[size_t(it->row)], it->turned, -1, -1});
            sheet.columns.push_back(StackColumn(types, pieces, height));
        }
        if (sheet.columns.empty())
            return false;
        std::stable_sort(sheet.columns.begin(), sheet.columns.end(),
                         [](const Column &a, const Column &b) { return a.width > b.width; });
        sheets.push_back(std::move(sheet));
        return true;
    };
    // Where the rounding is stopped, in sheets still to plan.
    const double stops[] = {30, 20, 15, 12, 10, 8, 7, 6, 5, 4, 3, 2};
    size_t nextStop = 0;
    bool first = true; // the programme's first solution is rounded in any case
    while (std::accumulate(left.begin(), left.end(), 0) > 0) {
        for (; !first && nextStop < std::size(stops) && lp.Objective() <= stops[nextStop] + 1e-9;
             ++nextStop) {
            if (plans.empty() || plans.back().sheets.size() != sheets.size())
                plans.push_back({sheets, rest});
        }
        first = false;
        const std::vector<double> x = lp.Solution();
        std::vector<size_t> order(x.size());
        std::iota(order.begin(), order.end(), size_t(0));
        std::stable_sort(order.begin(), order.end(),
                         [&x](size_t a, size_t b) { return x[a] > x[b]; });
        bool any = false;
        for (size_t i : order) {
            for (int k = int(std::floor(x[i] + 1e-6)); k > 0 && whole(patterns[i]); --k)
                any = cut(patterns[i]) || any;
        }
        if (!any) {
            // No pattern used whole: the most used one once, as far as its
            // copies are left.
            for (size_t i : order) {
                if (x[i] <= 1e-6)
                    break;
                if ((any = cut(patterns[i])))
                    break;
            }
        }
        if (!any)
            break;
        std::vector<double> d(rows);
        for (size_t r = 0; r < rows; ++r)
            d[r] = left[r];
        if (!lp.SetDemand(d, work) || !generate(20))
            return false;
    }
    plans.push_back({std::move(sheets), std::move(rest)});
    return true;
}

} // namespace lamira::deep
