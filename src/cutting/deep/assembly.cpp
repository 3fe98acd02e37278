#include "cutting/deep/assembly.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <numeric>

namespace lamira::deep {

int usedLength(const std::vector<Column> &columns, int saw)
{
    int used = 0;
    for (const Column &c : columns)
        used += (used > 0 ? saw : 0) + c.width;
    return used;
}

double areaOf(const std::vector<Sheet> &sheets)
{
    double a = 0;
    for (const Sheet &s : sheets)
        a += double(s.length) * s.height;
    return a;
}

namespace {

struct Bins
{
    std::vector<std::vector<int>> members; // column indices per sheet
    std::vector<int> used;                 // length used per sheet, set by chooseLengths
};

// Best fit, the columns taken in the order given (widest first).
Bins packBestFit(const std::vector<Column> &columns, const std::vector<int> &order, int length,
                 int saw, Work &work)
{
    Bins bins;
    std::multimap<int, int> rooms; // room left (a kerf ahead of each column counted) -> sheet
    for (int c : order) {
        const int need = columns[size_t(c)].width + saw;
        auto it = rooms.lower_bound(need);
        int sheet;
        int room;
        if (it == rooms.end()) {
            sheet = int(bins.members.size());
            bins.members.emplace_back();
            room = length + saw;
        } else {
            sheet = it->second;
            room = it->first;
            rooms.erase(it);
        }
        bins.members[size_t(sheet)].push_back(c);
        room -= need;
        if (room > 0)
            rooms.insert({room, sheet});
    }
    work.Spend(order.size() * 4);
    return bins;
}

// Sheet after sheet, the widest column left and then the columns that fill
// the rest of the sheet best (a subset sum over the widths left, by bit
// sets): the minimum bin slack heuristic of bin packing.
Bins packTight(const std::vector<Column> &columns, const std::vector<int> &order, int length,
               int saw, Work &work)
{
    // Distinct widths, widest first, with their columns in order.
    std::vector<int> widths;
    std::vector<std::vector<int>> members;
    for (int c : order) {
        const int w = columns[size_t(c)].width;
        if (widths.empty() || widths.back() != w) {
            widths.push_back(w);
            members.emplace_back();
        }
        members.back().push_back(c);
    }
    for (auto &m : members)
        std::reverse(m.begin(), m.end()); // taken from the back, in order
    const int capacity = length + saw;
    const size_t words = size_t(capacity) / 64 + 1;
    std::vector<std::uint64_t> reach;
    struct Item
    {
        int width; // index
        int copies;
    };
    std::vector<Item> items;
    Bins bins;
    size_t left = order.size();
    while (left > 0) {
        bins.members.emplace_back();
        std::vector<int> &bin = bins.members.back();
        size_t first = 0;
        while (members[first].empty())
            ++first;
        bin.push_back(members[first].back());
        members[first].pop_back();
        --left;
        const int room = capacity - widths[first] - saw;
        // Items: the copies of each width split in powers of two.
        items.clear();
        for (size_t w = 0; w < widths.size(); ++w) {
            const int unit = widths[w] + saw;
            int n = std::min<int>(int(members[w].size()), room / unit);
            for (int k = 1; n > 0; k *= 2) {
                const int copies = std::min(k, n);
                items.push_back({int(w), copies});
                n -= copies;
            }
        }
        reach.assign((items.size() + 1) * words, 0);
        reach[0] = 1;
        for (size_t i = 0; i < items.size(); ++i) {
            const std::uint64_t *from = reach.data() + i * words;
            std::uint64_t *to = reach.data() + (i + 1) * words;
            const int shift = items[i].copies * (widths[size_t(items[i].width)] + saw);
            const size_t whole = size_t(shift) / 64;
            const int part = shift % 64;
            for (size_t k = 0; k < words; ++k) {
                std::uint64_t v = from[k];
                if (k >= whole) {
                    v |= from[k - whole] << part;
                    if (part && k > whole)
                        v |= from[k - whole - 1] >> (64 - part);
                }
                to[k] = v;
            }
        }
        work.Spend((items.size() + 1) * words / 3);
        // The fullest reachable length within the room.
        const std::uint64_t *last = reach.data() + items.size() * words;
        int best = room;
        while (best > 0 && !((last[size_t(best) / 64] >> (best % 64)) & 1))
            --best;
        for (size_t i = items.size(); i-- > 0;) {
            const std::uint64_t *before = reach.data() + i * words;
            if ((before[size_t(best) / 64] >> (best % 64)) & 1)
                continue;
            const Item &item = items[i];
            for (int k = 0; k < item.copies; ++k) {
                bin.push_back(members[size_t(item.width)].back());
                members[size_t(item.width)].pop_back();
                --left;
            }
            best -= item.copies * (widths[size_t(item.width)] + saw);
        }
        std::stable_sort(bin.begin(), bin.end(), [&columns](int a, int b) {
            return columns[size_t(a)].width > columns[size_t(b)].width;
        });
    }
    return bins;
}

// The cheapest lengths for the sheets with k distinct values (k = 1..max),
// each sheet as long as it needs or longer: contiguous groups of the sorted
// needs, each group cut to its longest.
void chooseLengths(const std::vector<Column> &columns, Bins bins, int saw, const SheetKind &kind,
                   int maxSizes, std::vector<Assembly> &best)
{
    bins.used.resize(bins.members.size());
    for (size_t s = 0; s < bins.members.size(); ++s) {
        int used = 0;
        for (int c : bins.members[s])
            used += (used > 0 ? saw : 0) + columns[size_t(c)].width;
        bins.used[s] = used;
    }
    const size_t n = bins.used.size();
    std::vector<int> need(n);
    for (size_t s = 0; s < n; ++s)
        need[s] = std::clamp(bins.used[s], kind.minLength, kind.maxLength);
    if (kind.fixedLength())
        std::fill(need.begin(), need.end(), kind.maxLength);
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&need](size_t a, size_t b) { return need[a] < need[b]; });
    // Distinct needs with their counts.
    std::vector<int> value;
    std::vector<int> count;
    for (size_t i : order) {
        if (value.empty() || value.back() != need[i]) {
            value.push_back(need[i]);
            count.push_back(0);
        }
        ++count.back();
    }
    const size_t m = value.size();
    const int kMax = std::min<int>(maxSizes, int(m));
    constexpr double None = std::numeric_limits<double>::infinity();
    // cost[k][j]: the first j distinct needs in k groups; from[k][j]: start.
    std::vector<std::vector<double>> cost(size_t(kMax) + 1, std::vector<double>(m + 1, None));
    std::vector<std::vector<size_t>> from(size_t(kMax) + 1, std::vector<size_t>(m + 1, 0));
    cost[0][0] = 0;
    for (int k = 1; k <= kMax; ++k) {
        for (size_t j = 1; j <= m; ++j) {
            long long sheets = 0;
            for (size_t i = j; i-- > 0;) {
                sheets += count[i];
                if (cost[size_t(k) - 1][i] == None)
                    continue;
                const double c = cost[size_t(k) - 1][i] + double(sheets) * value[j - 1];
                if (c < cost[size_t(k)][j]) {
                    cost[size_t(k)][j] = c;
                    from[size_t(k)][j] = i;
                }
            }
        }
    }
    for (int k = 1; k <= kMax; ++k) {
        if (cost[size_t(k)][m] == None)
            continue;
        const double area = cost[size_t(k)][m] * kind.height;
        Assembly &slot = best[size_t(k) - 1];
        if (!slot.sheets.empty() && !better(area, int(n), slot.area, int(slot.sheets.size())))
            continue;
        // The length of each distinct need.
        std::vector<int> lengthOf(m);
        for (size_t j = m, kk = size_t(k); kk > 0; --kk) {
            const size_t i = from[kk][j];
            for (size_t x = i; x < j; ++x)
                lengthOf[x] = value[j - 1];
            j = i;
        }
        slot.sheets.clear();
        slot.area = area;
        slot.sizes = k;
        for (size_t s = 0; s < n; ++s) {
            const size_t d =
                size_t(std::lower_bound(value.begin(), value.end(), need[s]) - value.begin());
            Sheet sheet;
            sheet.length = lengthOf[d];
            sheet.height = kind.height;
            for (int c : bins.members[s])
                sheet.columns.push_back(columns[size_t(c)]);
            slot.sheets.push_back(std::move(sheet));
        }
    }
}

} // namespace

std::vector<Assembly> Assemble(const std::vector<Column> &columns, const SheetKind &kind, int saw,
                               int maxSizes, Work &work)
{
    std::vector<Assembly> best;
    if (columns.empty() || maxSizes < 1)
        return best;
    maxSizes = kind.fixedLength() ? 1 : std::min(maxSizes, 3);
    best.resize(size_t(maxSizes));
    std::vector<int> order(columns.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&columns](int a, int b) {
        return columns[size_t(a)].width > columns[size_t(b)].width;
    });
    const int widest = columns[size_t(order.front())].width;

    chooseLengths(columns, packTight(columns, order, kind.maxLength, saw, work), saw, kind,
                  maxSizes, best);
    const Bins full = packBestFit(columns, order, kind.maxLength, saw, work);
    chooseLengths(columns, full, saw, kind, maxSizes, best);
    if (!kind.fixedLength() && maxSizes == 1) {
        // One length for all: the shortest that keeps the number of sheets,
        // or takes one sheet more.
        const size_t sheets = full.members.size();
        for (size_t target = sheets; target <= sheets + 1; ++target) {
            int low = std::max(kind.minLength, widest);
            int high = kind.maxLength;
            while (low < high) {
                const int mid = low + (high - low) / 2;
                if (packBestFit(columns, order, mid, saw, work).members.size() <= target)
                    high = mid;
                else
                    low = mid + 1;
            }
            for (const Bins &bins : {packBestFit(columns, order, low, saw, work),
                                     packTight(columns, order, low, saw, work)}) {
                if (bins.members.size() <= target)
                    chooseLengths(columns, bins, saw, kind, maxSizes, best);
            }
        }
    }
    std::vector<Assembly> out;
    for (Assembly &a : best) {
        if (!a.sheets.empty())
            out.push_back(std::move(a));
    }
    return out;
}

bool ChooseAssemblies(const std::vector<std::vector<Assembly>> &options, int maxSizes,
                      std::vector<size_t> &choice)
{
    choice.clear();
    for (const auto &o : options) {
        if (o.empty())
            return false;
    }
    std::vector<size_t> pick(options.size(), 0);
    bool found = false;
    double bestArea = 0;
    int bestCount = 0;
    for (;;) {
        double area = 0;
        int count = 0;
        int sizes = 0;
        for (size_t c = 0; c < options.size(); ++c) {
            const Assembly &a = options[c][pick[c]];
            area += a.area;
            count += int(a.sheets.size());
            sizes += a.sizes;
        }
        if (sizes <= maxSizes && (!found || better(area, count, bestArea, bestCount))) {
            choice = pick;
            bestArea = area;
            bestCount = count;
            found = true;
        }
        size_t c = 0;
        for (; c < pick.size(); ++c) {
            if (++pick[c] < options[c].size())
                break;
            pick[c] = 0;
        }
        if (c == pick.size())
            break;
    }
    return found;
}

} // namespace lamira::deep
