#include "cutting/stripselect.h"

#include <algorithm>

namespace lamira {

namespace {

constexpr std::uint64_t Saturated = StripSelector::CountSaturated;

std::uint64_t satAdd(std::uint64_t a, std::uint64_t b)
{
    return a + b >= Saturated ? Saturated : a + b;
}

// The first i in [lo, hi) whose f(i) exceeds `best`, for f non-decreasing;
// hi when there is none.
template <class F> int firstAbove(int lo, int hi, const F &f, std::int64_t best)
{
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (f(mid) > best)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

} // namespace

// The enumeration of one combination size e over p candidate values P (the
// values from the back of the list, so non-decreasing) is a pair of mutually
// recursive procedures. Combine(d, s) loops i = s .. p - e - d, writes
// K[k] = P[k + i + d] for k = d .. e-1, stores K, returns at the last i, and
// else calls CombineTail(d + 1, i) and Combine(d + 1, i). CombineTail(d, s)
// does the same for k = d + 1 .. e-1 and only calls CombineTail(d + 1, i).
// Each stored K is therefore a prefix fixed by the enclosing levels plus a
// window of consecutive values, so its total is a prefix sum difference.
//
// Within one loop every index of K only grows with i, so the totals of an
// iteration's subtree lie between its own stored total and the total with
// the largest values in the free places; both bounds are monotone in i. A
// subtree whose totals all lie at or below the best total or above the
// capacity can change nothing and is skipped, with the number of
// combinations it would have stored added to the count, which depends only
// on the depth left and the loop length. The count stays exact wherever the
// 2,000,000 bound can be reached; after the bound every procedure stores at
// most one more combination, as the enumeration does.

std::uint64_t StripSelector::count(std::vector<CountRow> &rows, bool tail, int r, int m)
{
    if (r <= 0 || m <= 0)
        return 0;
    // The rows a row is made from are shallower, so spelling them out never
    // moves this row.
    if (rows.size() <= size_t(r))
        rows.resize(size_t(r) + 1);
    CountRow &row = rows[size_t(r)];
    std::vector<std::uint64_t> &steps = row.Steps;
    if (steps.empty())
        steps.push_back(0);
    while (!row.Saturated && steps.size() <= size_t(m)) {
        const int k = int(steps.size());
        std::uint64_t n;
        if (tail) {
            // CombineTail: each step stores one and recurses one level deeper
            // with one step less to go.
            n = satAdd(satAdd(steps[size_t(k) - 1], 1), tailCount(r - 1, k - 1));
        } else if (k == 1) {
            n = 1;
        } else {
            // Combine: the last step only stores; every other step also runs
            // a CombineTail two levels shorter and a Combine one level
            // shorter.
            n = satAdd(satAdd(satAdd(steps[size_t(k) - 1], 1), tailCount(r - 2, k - 1)),
                       combineCount(r - 1, k - 1));
        }
        steps.push_back(n);
        row.Saturated = n >= Saturated;
    }
    return size_t(m) < steps.size() ? steps[size_t(m)] : Saturated;
}

void StripSelector::record(int fixedCount, int start)
{
    m_bestValues.resize(m_e);
    for (int k = 0; k < fixedCount; ++k)
        m_bestValues[k] = val(m_fixed[k]);
    for (int k = fixedCount; k < m_e; ++k)
        m_bestValues[k] = val(start + k - fixedCount);
}

// A loop whose steps have no children: step i stores the fixed prefix plus
// the single value P[base + i], so its totals are non-decreasing in i and the
// outcome follows from two binary searches.
bool StripSelector::leaf(int s, int last, std::int64_t pre, int base)
{
    int i0 = s;
    int end = s; // after the bound, a procedure stores one combination only
    if (m_count <= m_bound) {
        i0 = firstValue(base + s, base + last + 1, m_best - pre, true) - base;
        const std::uint64_t skipped = std::uint64_t(i0 - s);
        m_count += skipped;
        if (m_count > m_bound)
            return false; // the bound falls among totals that cannot count
        if (i0 > last)
            return false;
        const std::uint64_t room = m_bound - m_count; // stores before the bound's
        end = int(std::min<std::uint64_t>(std::uint64_t(last), std::uint64_t(i0) + room));
    }
    const int j = firstValue(base + i0, base + end + 1, m_cap - pre, false) - base;
    if (j <= end && pre + val(base + j) == m_cap) {
        record(m_e - 1, base + j);
        return true;
    }
    if (j > i0) {
        // Each larger total below the capacity replaced the best in turn; the
        // last replacement is the largest total, at its first occurrence.
        const std::int64_t top = pre + val(base + j - 1);
        if (top > m_best) {
            const int f = firstValue(base + i0, base + j, top - pre, false) - base;
            m_best = top;
            record(m_e - 1, base + f);
        }
    }
    m_count += std::uint64_t(end - i0 + 1);
    return false;
}

// Skips from step i of a loop to the first step whose subtree can beat the
// best total (iterMax bounds a step's totals and grows with i); false when
// the loop is over or the bound stopped it. loopCount gives what the steps
// left store, children what one step's children store with m steps left.
template <class Count, class Children, class Max>
bool StripSelector::skipHopeless(int &i, int last, const Count &loopCount, const Children &children,
                                 const Max &iterMax)
{
    if (m_count > m_bound || iterMax(i) > m_best)
        return true;
    const int i1 = firstAbove(i, last + 1, iterMax, m_best);
    const std::uint64_t fromI = loopCount(last - i + 1);
    if (fromI < Saturated) {
        const std::uint64_t skipped = fromI - loopCount(last - i1 + 1);
        if (m_count + skipped <= m_bound) {
            m_count += skipped;
            i = i1;
        }
    }
    // The bound may fall inside these steps: walk them one by one so that
    // the enumeration stops exactly where it would.
    for (; i < i1; ++i) {
        ++m_count;
        if (m_count > m_bound || i == last)
            return false;
        m_count = satAdd(m_count, children(last - i));
    }
    return i <= last;
}

// Steps of a loop whose children repeat the previous step's (their first
// values equal the previous ones) differ only in their own stored total,
// which grows with i: from step i (whose first child value is at t0, equal
// to the `equal` values after it) to the end of that run of equal values,
// they are settled at once: the best total among them by binary search, the
// count as the difference of two loop counts (loopCount of the steps left).
// Where the bound may fall inside, they are walked step by step instead.
template <class Count, class Stored>
StripSelector::Stretch StripSelector::settle(int &i, int t0, int equal, int last,
                                             const Count &loopCount, const Stored &stored,
                                             int fixedCount, int base)
{
    const std::int64_t v = val(t0);
    for (int k = 1; k <= equal; ++k) {
        if (val(t0 + k) != v)
            return Stretch::None;
    }
    const int runEnd = firstValue(t0, m_nv, v, true);
    const int b = std::min(last, runEnd - (t0 - i) - equal - 1);
    if (b <= i)
        return Stretch::None;
    const std::uint64_t fromI = loopCount(last - i + 1);
    if (fromI >= Saturated)
        return Stretch::None;
    const std::uint64_t inStretch = fromI - loopCount(last - b);
    if (m_count + inStretch > m_bound)
        return Stretch::None;
    const int over = firstAbove(i, b + 1, stored, m_cap);
    if (over > i) {
        const std::int64_t top = stored(over - 1);
        if (top > m_best) {
            const int f = firstAbove(i, over, stored, top - 1);
            record(fixedCount, base + f);
            if (top == m_cap)
                return Stretch::Hit;
            m_best = top;
        }
    }
    if (over <= b) {
        m_count = satAdd(m_count, fromI);
        return Stretch::LoopOver;
    }
    m_count += inStretch;
    if (b == last)
        return Stretch::LoopOver;
    i = b;
    return Stretch::Moved;
}

bool StripSelector::combine(int d, int s, std::int64_t pre)
{
    const int e = m_e;
    const int p = m_p;
    if (d >= e)
        return false;
    const int last = p - e - d;
    if (s > last)
        return false;
    if (d == e - 1)
        return leaf(s, last, pre, 2 * d);

    const auto B = [this](int t) { return val(t); };
    const auto Q = [this](int t) { return sum(t); };
    const int r = e - d;
    const std::int64_t topRest = Q(p) - Q(p - e + d + 1);
    auto stored = [&](int i) { return pre + Q(e + i + d) - Q(2 * d + i); };
    auto iterMax = [&](int i) { return i < last ? pre + B(2 * d + i) + topRest : stored(i); };

    // A stretch of steps whose children both repeat the previous step's is
    // settled at once (see settle).
    for (int i = s; i <= last; ++i) {
        if (!skipHopeless(
                i, last, [&](int m) { return combineCount(r, m); },
                [&](int m) { return satAdd(tailCount(r - 2, m), combineCount(r - 1, m)); },
                iterMax))
            return false;
        if (i > s) {
            const Stretch stretch = settle(
                i, 2 * d + i - 1, d + 2 < e ? 2 : 1, last,
                [&](int m) { return combineCount(r, m); }, stored, d, 2 * d);
            if (stretch == Stretch::Moved)
                continue;
            if (stretch != Stretch::None)
                return stretch == Stretch::Hit;
        }
        const std::int64_t total = stored(i);
        if (total > m_cap) {
            // Every later total of this loop is at least as large.
            m_count = satAdd(m_count, combineCount(r, last - i + 1));
            return false;
        }
        ++m_count;
        if (total > m_best) {
            if (total == m_cap) {
                record(d, 2 * d + i);
                return true;
            }
            m_best = total;
            record(d, 2 * d + i);
        }
        if (m_count > m_bound || i == last)
            return false;

        // A child whose fixed values equal those of the previous step's
        // child walks the tail of that child's loop again: the same
        // combinations of values, which can change nothing but the count.
        const std::int64_t pre1 = pre + B(2 * d + i);
        if (d + 2 < e) {
            const std::int64_t pre2 = pre1 + B(2 * d + i + 1);
            const std::int64_t lowest = pre2 + Q(e + i + d + 1) - Q(2 * d + 3 + i);
            const std::int64_t highest = pre2 + Q(p) - Q(p - e + d + 2);
            const bool repeat = i > s && B(2 * d + i + 1) == B(2 * d + i - 1);
            if (repeat || highest <= m_best || lowest > m_cap) {
                m_count = satAdd(m_count, tailCount(r - 2, last - i));
            } else {
                m_fixed[d] = 2 * d + i;
                m_fixed[d + 1] = 2 * d + i + 1;
                if (tail(d + 1, i, pre2))
                    return true;
            }
        }
        const std::int64_t lowest = pre1 + Q(e + i + d + 1) - Q(2 * d + 2 + i);
        const std::int64_t highest = pre1 + topRest;
        const bool repeat = i > s && B(2 * d + i) == B(2 * d + i - 1);
        if (repeat || highest <= m_best || lowest > m_cap) {
            m_count = satAdd(m_count, combineCount(r - 1, last - i));
        } else {
            m_fixed[d] = 2 * d + i;
            if (combine(d + 1, i, pre1))
                return true;
        }
    }
    return false;
}

bool StripSelector::tail(int d, int s, std::int64_t pre)
{
    const int e = m_e;
    const int p = m_p;
    if (d + 1 >= e)
        return false;
    const int last = p - e - d;
    if (s > last)
        return false;
    if (d == e - 2)
        return leaf(s, last, pre, 2 * d + 1);

    const auto B = [this](int t) { return val(t); };
    const auto Q = [this](int t) { return sum(t); };
    const int r = e - d - 1;
    const std::int64_t topRest = Q(p) - Q(p - e + d + 2);
    auto stored = [&](int i) { return pre + Q(e + i + d) - Q(2 * d + 1 + i); };
    auto iterMax = [&](int i) { return i < last ? pre + B(2 * d + 1 + i) + topRest : stored(i); };

    // As in combine: a stretch of steps whose child repeats the previous
    // step's is settled at once.
    for (int i = s; i <= last; ++i) {
        if (!skipHopeless(
                i, last, [&](int m) { return tailCount(r, m); },
                [&](int m) { return tailCount(r - 1, m); }, iterMax))
            return false;
        if (i > s) {
            const Stretch stretch = settle(
                i, 2 * d + i, 1, last, [&](int m) { return tailCount(r, m); }, stored, d + 1,
                2 * d + 1);
            if (stretch == Stretch::Moved)
                continue;
            if (stretch != Stretch::None)
                return stretch == Stretch::Hit;
        }
        const std::int64_t total = stored(i);
        if (total > m_cap) {
            m_count = satAdd(m_count, tailCount(r, last - i + 1));
            return false;
        }
        ++m_count;
        if (total > m_best) {
            if (total == m_cap) {
                record(d + 1, 2 * d + 1 + i);
                return true;
            }
            m_best = total;
            record(d + 1, 2 * d + 1 + i);
        }
        if (m_count > m_bound)
            return false;
        if (i == last)
            continue; // the deeper loop would have no steps

        const std::int64_t pre1 = pre + B(2 * d + 1 + i);
        const std::int64_t lowest = pre1 + Q(e + i + d + 1) - Q(2 * d + 3 + i);
        const std::int64_t highest = pre1 + topRest;
        // As in combine: the same fixed value as the previous step's child.
        const bool repeat = i > s && B(2 * d + 1 + i) == B(2 * d + i);
        if (repeat || highest <= m_best || lowest > m_cap) {
            m_count = satAdd(m_count, tailCount(r - 1, last - i));
        } else {
            m_fixed[d + 1] = 2 * d + 1 + i;
            if (tail(d + 1, i, pre1))
                return true;
        }
    }
    return false;
}

int StripSelector::firstValue(int lo, int hi, std::int64_t x, bool strict) const
{
    hi = std::max(lo, hi);
    if (m_dense) {
        const auto from = m_values.begin() + lo;
        const auto to = m_values.begin() + hi;
        return int((strict ? std::upper_bound(from, to, x) : std::lower_bound(from, to, x)) -
                   m_values.begin());
    }
    const auto r = strict ? std::upper_bound(m_runValue.begin(), m_runValue.end(), x)
                          : std::lower_bound(m_runValue.begin(), m_runValue.end(), x);
    const int t = r == m_runValue.end() ? m_nv : m_runStart[size_t(r - m_runValue.begin())];
    return std::clamp(t, lo, hi);
}

void StripSelector::setRuns(const std::vector<ValueRun> &runs)
{
    m_runStart.clear();
    m_runValue.clear();
    m_runBefore.clear();
    int at = 0;
    std::int64_t before = 0;
    for (const ValueRun &run : runs) {
        if (run.Count <= 0)
            continue;
        if (!m_runValue.empty() && m_runValue.back() == run.Value) {
            before += run.Value * run.Count;
            at += run.Count;
            continue;
        }
        m_runStart.push_back(at);
        m_runValue.push_back(run.Value);
        m_runBefore.push_back(before);
        before += run.Value * run.Count;
        at += run.Count;
    }
    m_nv = at;

    const size_t runCount = m_runValue.size();
    m_dense = size_t(m_nv) <= std::max<size_t>(8 * runCount, 2048);
    if (m_dense) {
        m_values.resize(size_t(m_nv));
        m_prefix.resize(size_t(m_nv) + 1);
        m_prefix[0] = 0;
        size_t t = 0;
        for (size_t r = 0; r < runCount; ++r) {
            const size_t end = r + 1 < runCount ? size_t(m_runStart[r + 1]) : size_t(m_nv);
            for (; t < end; ++t) {
                m_values[t] = m_runValue[r];
                m_prefix[t + 1] = m_prefix[t] + m_runValue[r];
            }
        }
        return;
    }
    // Blocks about as many as the runs, so that a block holds one run start
    // on average.
    m_blockShift = 0;
    while ((size_t(m_nv) >> m_blockShift) > runCount)
        ++m_blockShift;
    m_blockRun.assign((size_t(m_nv) >> m_blockShift) + 1, 0);
    size_t r = 0;
    for (size_t b = 0; b < m_blockRun.size(); ++b) {
        const int first = int(b << m_blockShift);
        while (r + 1 < runCount && m_runStart[r + 1] <= first)
            ++r;
        m_blockRun[b] = int(r);
    }
}

bool StripSelector::search(std::int64_t cap)
{
    const int nv = m_nv;
    m_bestValues.clear();
    // Everything fits when the running sum in list order never exceeds cap;
    // every length is positive, so that is the whole sum.
    if (nv == 0 || sum(nv) <= cap)
        return true;

    m_cap = cap;
    m_best = 0;
    for (int e = 1;; ++e) {
        if (e - 1 > nv)
            break;
        // Candidates: the e - 1 shortest values unconditionally, then the
        // following ones while each fits beside those e - 1 (the first that
        // does not fit ends the walk; the values only grow from there).
        const std::int64_t base = sum(e - 1);
        const int p = firstValue(e - 1, nv, cap - base, true);
        if (p < e)
            break;
        // No combination of this size can beat the best total (nor hit the
        // capacity, which lies above it): the size changes nothing.
        if (sum(p) - sum(p - e) <= m_best)
            continue;
        m_e = e;
        m_p = p;
        m_count = 0;
        m_fixed.assign(e, 0);
        if (combine(0, 0, 0))
            break;
    }
    return false;
}

void StripSelector::Select(const std::vector<Detail *> &list, int sheetLength, int saw,
                           std::vector<char> &flags)
{
    const int n = int(list.size());
    flags.assign(list.size(), 0);
    if (n == 0)
        return;
    flags[0] = 1;
    const std::int64_t cap = std::int64_t(sheetLength) - list[0]->Width - 10;

    m_listRuns.clear();
    for (int j = n - 1; j >= 1; --j) {
        const std::int64_t value = std::int64_t(list[j]->Width) + saw;
        if (!m_listRuns.empty() && value < m_listRuns.back().Value) {
            // The skipping relies on the sorted order; an unsorted list
            // still gets the exact answer, slowly.
            flags = SelectStripReference(list, sheetLength, saw, m_bound);
            return;
        }
        if (!m_listRuns.empty() && value == m_listRuns.back().Value)
            ++m_listRuns.back().Count;
        else
            m_listRuns.push_back(ValueRun{value, 1});
    }
    setRuns(m_listRuns);
    if (search(cap)) {
        std::fill(flags.begin(), flags.end(), 1);
        return;
    }
    if (m_bestValues.empty())
        return;

    // Mark by value: each value takes the earliest unselected position of
    // that length, so equal lengths are chosen from the front of the list.
    for (const std::int64_t value : m_bestValues) {
        for (int j = 1; j < n; ++j) {
            if (!flags[j] && std::int64_t(list[j]->Width) + saw == value) {
                flags[j] = 1;
                break;
            }
        }
    }
}

bool StripSelector::SelectRuns(int firstWidth, const std::vector<ValueRun> &runs, int sheetLength,
                               std::vector<std::int64_t> &chosen)
{
    setRuns(runs);
    const bool all = search(std::int64_t(sheetLength) - firstWidth - 10);
    chosen = m_bestValues;
    return all;
}

std::vector<char> SelectStrip(const std::vector<Detail *> &list, int sheetLength, int saw)
{
    thread_local StripSelector selector;
    std::vector<char> flags;
    selector.Select(list, sheetLength, saw, flags);
    return flags;
}

} // namespace lamira
