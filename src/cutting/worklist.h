#pragma once

#include "cutting/ctree.h"
#include "cutting/detail.h"
#include "cutting/stripselect.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace lamira {

// The working list of a sheet series held as runs of interchangeable
// records (same Width, Height and texture flag), so that a sheet costs time
// by the runs and the details placed, not by the copies left.
//
// It behaves exactly as the list of records it stands for, kept sorted by
// Width, longest first, after every sheet: the strip selection takes the
// earliest positions of each length, the selected block goes to the front
// (each selected record in turn to the very front, then stably sorted), the
// fill takes the first record that fits, and the leftovers of the selected
// block and of the rest are merged stably. Which record of a kind stands
// where follows from two facts: a kind's records are always consecutive in
// the order of that kind, the fill takes a kind's records from the front of
// that order, and moving the selected block reverses the order of the
// kind's first selected records. So each kind keeps its records in list
// order and only counts live in the runs.
class WorkList final : public DetailSource
{
public:
    // Takes a list sorted by Width, longest first.
    void Assign(const std::vector<Detail *> &sorted);
    size_t Size() const { return m_size; }
    bool Empty() const { return m_size == 0; }
    // The record at the front of the list.
    Detail *Front();

    // Runs the strip selection for a sheet of the given length and moves the
    // selected records to the front as described above.
    void SelectStrip(StripSelector &selector, int sheetLength, int saw);
    // The fill's source: the first record that fits, turned if need be.
    Detail *Pick(const CTree &area) override;
    // Drops the records placed by the fill and merges the selected block's
    // leftovers with the rest's; the list is sorted again.
    void DropPlaced();

private:
    struct Kind
    {
        int Width = 0;
        int Height = 0;
        bool Texture = false;
        std::vector<Detail *> Order; // the kind's records in list order, from Head
        size_t Head = 0;
        int Taken = 0; // records selected from the kind's run(s) of one Width
    };
    struct Run
    {
        int KindNo = 0;
        int Count = 0;
        int Width = 0; // the kind's
    };
    // The first run of a block that can still take an area: by run, the
    // Height of its kind (for the area's Height when it lies as it is) or,
    // for the kinds that may be turned, again the Height (for the area's
    // Width when turned), and no value once the run is empty. Between two
    // indexings counts only fall, so a run emptied since is found and
    // struck out when it is met.
    class FirstFit
    {
    public:
        static constexpr int None = 2147483647;
        void Build(const std::vector<int> &values);
        void Strike(size_t i) { set(i, None); }
        // The first run from `from` on whose value is at most `limit`, or
        // the number of runs.
        size_t First(size_t from, int limit) const;

    private:
        void set(size_t i, int value);
        size_t m_count = 0;
        size_t m_leaves = 1;
        std::vector<int> m_min; // a tournament tree, leaves from m_leaves on
    };
    struct BlockIndex
    {
        FirstFit AsIs;
        FirstFit Turned;
    };
    static void append(std::vector<Run> &runs, Run run);
    void index(const std::vector<Run> &runs, BlockIndex &index);
    // The first run of the rest with a record left, from m_firstRest on.
    size_t firstRest();
    // Moves the `take` earliest records of the rest's runs of one Width,
    // from run `from` on, to the end of the selected block in reverse order.
    void selectPrefix(size_t from, int take);

    std::vector<Kind> m_kinds;
    // The list: the selected block, then the rest. Runs emptied by the
    // selection or the fill stay in the rest (they keep it sorted) until
    // they are many.
    std::vector<Run> m_selected;
    std::vector<Run> m_rest;
    size_t m_emptyRest = 0;
    size_t m_size = 0;
    // Scratch of the selection and the merge.
    std::vector<StripSelector::ValueRun> m_values;
    std::vector<std::int64_t> m_chosen;
    std::vector<Run> m_next;
    // Fill position: the runs before it in the selected block or the rest
    // have no record left.
    size_t m_firstSelected = 0;
    size_t m_firstRest = 0;
    // The runs as they were when last indexed (the rest's at the first pick
    // after it changed); the fill takes the first record that fits by them
    // in logarithmic time, however many kinds the list holds.
    BlockIndex m_selectedIndex;
    BlockIndex m_restIndex;
    bool m_restIndexed = false;
    std::vector<int> m_scratch;
    std::unordered_map<std::int64_t, size_t> m_widthKinds; // of Assign
};

} // namespace lamira
