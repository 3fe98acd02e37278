#pragma once

#include "cutting/detail.h"

#include <cstdint>
#include <vector>

namespace lamira {

// Which details open a new sheet's first strip: the longest detail (position
// 0) always, plus the set of other details whose lengths, each with one saw
// cut, fill the rest of the sheet length (less the 10 mm edge allowance) as
// exactly as possible. A one-dimensional subset-sum search over combination
// sizes 1, 2, 3, ... whose visiting order, tie rules and bound of 2,000,000
// combinations per size decide the result.
//
// The list must be sorted by Width, longest first (every caller sorts it).
// The result has one flag per list position, 1 = selected.

// More than this many combinations of one size end that size's enumeration.
inline constexpr std::uint64_t StripCombinationBound = 2000000;

// The fast search. It visits the combinations in exactly the order the
// enumeration stores them, counts them exactly against the bound, and skips
// whole groups of combinations only where no total in the group can beat the
// best total found or hit the capacity exactly. Keeps its scratch buffers
// between calls, so one selector per cut run does not allocate per sheet.
class StripSelector
{
public:
    // The bound is only ever lowered by tests, to reach it with short lists.
    explicit StripSelector(std::uint64_t bound = StripCombinationBound) : m_bound(bound) {}
    // Where the counts of combinations stop growing: far above any bound.
    static constexpr std::uint64_t CountSaturated = std::uint64_t(1) << 62;
    void SetBound(std::uint64_t bound) { m_bound = bound; }

    void Select(const std::vector<Detail *> &list, int sheetLength, int saw,
                std::vector<char> &flags);

    // Equal lengths of a list, from its back: Value = length + saw.
    struct ValueRun
    {
        std::int64_t Value = 0;
        int Count = 0;
    };
    // The same search on a sorted list given as the length at position 0 and
    // the runs of positions 1.. from the back (non-decreasing values). True
    // when every position is selected; else `chosen` holds the values of the
    // selected positions besides position 0 (empty: position 0 alone), each
    // to be taken from the earliest unselected position of that value.
    bool SelectRuns(int firstWidth, const std::vector<ValueRun> &runs, int sheetLength,
                    std::vector<std::int64_t> &chosen);

private:
    bool combine(int d, int s, std::int64_t pre);
    bool tail(int d, int s, std::int64_t pre);
    bool leaf(int s, int last, std::int64_t pre, int base);
    void record(int fixedCount, int start);
    template <class Count, class Children, class Max>
    bool skipHopeless(int &i, int last, const Count &loopCount, const Children &children,
                      const Max &iterMax);
    enum class Stretch
    {
        None,     // no stretch here: take step i as usual
        Moved,    // settled up to the new i, the loop goes on after it
        LoopOver, // the loop is over
        Hit,      // the capacity was hit: the search is over
    };
    template <class Count, class Stored>
    Stretch settle(int &i, int t0, int equal, int last, const Count &loopCount,
                   const Stored &stored, int fixedCount, int base);
    // Combinations the enumeration's two procedures store with r levels
    // left and m loop steps, saturated at a bound far above any store bound.
    std::uint64_t tailCount(int r, int m) { return known(m_tailRows, true, r, m); }
    std::uint64_t combineCount(int r, int m) { return known(m_combineRows, false, r, m); }
    struct CountRow
    {
        std::vector<std::uint64_t> Steps; // by m, from 0
        bool Saturated = false;           // every m past Steps is saturated too
    };
    // A count already spelt out, else count() spells it out.
    std::uint64_t known(std::vector<CountRow> &rows, bool tail, int r, int m)
    {
        if (r > 0 && m > 0 && size_t(r) < rows.size()) {
            const CountRow &row = rows[size_t(r)];
            if (size_t(m) < row.Steps.size())
                return row.Steps[size_t(m)];
            if (row.Saturated)
                return CountSaturated;
        }
        return count(rows, tail, r, m);
    }
    std::uint64_t count(std::vector<CountRow> &rows, bool tail, int r, int m);
    void setRuns(const std::vector<ValueRun> &runs);
    // The search over the runs set; true when everything fits.
    bool search(std::int64_t cap);
    // The run holding position t (the last run for t == m_nv).
    int runOf(int t) const
    {
        int r = m_blockRun[size_t(t >> m_blockShift)];
        while (r + 1 < int(m_runStart.size()) && m_runStart[size_t(r) + 1] <= t)
            ++r;
        return r;
    }
    // Candidate value at position t (from the back of the list) and the sum
    // of the values before position t.
    std::int64_t val(int t) const
    {
        return m_dense ? m_values[size_t(t)] : m_runValue[size_t(runOf(t))];
    }
    std::int64_t sum(int t) const
    {
        if (m_dense)
            return m_prefix[size_t(t)];
        const int r = runOf(t);
        return m_runBefore[size_t(r)] +
               std::int64_t(t - m_runStart[size_t(r)]) * m_runValue[size_t(r)];
    }
    // The first position in [lo, hi) whose value exceeds x (strict) or is at
    // least x; hi when there is none.
    int firstValue(int lo, int hi, std::int64_t x, bool strict) const;

    // Candidate values from the back of the list (non-decreasing) as runs of
    // equal values: first position, value and the sum of the values before.
    std::vector<int> m_runStart;
    std::vector<std::int64_t> m_runValue;
    std::vector<std::int64_t> m_runBefore;
    int m_nv = 0; // positions in the runs
    // Short runs are spelt out value by value (m_dense); long runs are found
    // through the run at the start of every block of 2^m_blockShift positions.
    bool m_dense = false;
    std::vector<std::int64_t> m_values;
    std::vector<std::int64_t> m_prefix;
    std::vector<int> m_blockRun;
    int m_blockShift = 0;
    std::vector<ValueRun> m_listRuns;
    // Combinations stored by the enumeration's two procedures, by remaining
    // depth r (the row) and number of loop steps m: the same for every call.
    // A row is spelt out only as far as it was asked for or until it
    // saturates, which the deeper rows do after a few steps; a full table
    // would need as many columns as there are copies in the list.
    std::vector<CountRow> m_tailRows;
    std::vector<CountRow> m_combineRows;

    std::vector<int> m_fixed;               // value indices fixed by the enclosing levels
    std::vector<std::int64_t> m_bestValues; // values of the best combination, in stored order
    int m_e = 0;
    int m_p = 0;
    std::int64_t m_cap = 0;
    std::int64_t m_best = 0;
    std::uint64_t m_count = 0;
    std::uint64_t m_bound;
};

// Convenience form of StripSelector::Select.
std::vector<char> SelectStrip(const std::vector<Detail *> &list, int sheetLength, int saw);

// The straightforward search that materialises every combination of a size
// in a store before evaluating them, as the procedure is written down. Slow;
// it is the yardstick the fast search is tested and measured against.
std::vector<char> SelectStripReference(const std::vector<Detail *> &list, int sheetLength, int saw,
                                       std::uint64_t bound = StripCombinationBound);

} // namespace lamira
