#include "cutting/worklist.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <iterator>

namespace lamira {

void WorkList::append(std::vector<Run> &runs, Run run)
{
    if (run.Count <= 0)
        return;
    if (!runs.empty() && runs.back().KindNo == run.KindNo)
        runs.back().Count += run.Count;
    else
        runs.push_back(run);
}

void WorkList::Assign(const std::vector<Detail *> &sorted)
{
    m_kinds.clear();
    m_selected.clear();
    m_rest.clear();
    m_emptyRest = 0;
    m_firstSelected = 0;
    m_firstRest = 0;
    m_size = sorted.size();
    // The kinds of the current Width by Height and texture flag; a list
    // sorted by Width meets each kind within one stretch of its Width.
    m_widthKinds.clear();
    int width = 0;
    for (Detail *d : sorted) {
        if (d->Width != width) {
            m_widthKinds.clear();
            width = d->Width;
        }
        const auto [at, added] = m_widthKinds.try_emplace(
            std::int64_t(d->Height) * 2 + (d->Texture ? 1 : 0), m_kinds.size());
        const size_t k = at->second;
        if (added) {
            Kind &kind = m_kinds.emplace_back();
            kind.Width = d->Width;
            kind.Height = d->Height;
            kind.Texture = d->Texture;
        }
        m_kinds[k].Order.push_back(d);
        append(m_rest, Run{int(k), 1, d->Width});
    }
    m_restIndexed = false;
    index(m_selected, m_selectedIndex);
}

size_t WorkList::firstRest()
{
    while (m_firstRest < m_rest.size() && m_rest[m_firstRest].Count == 0)
        ++m_firstRest;
    return m_firstRest;
}

Detail *WorkList::Front()
{
    while (m_firstSelected < m_selected.size() && m_selected[m_firstSelected].Count == 0)
        ++m_firstSelected;
    const Run *run = m_firstSelected < m_selected.size() ? &m_selected[m_firstSelected]
                     : firstRest() < m_rest.size()       ? &m_rest[m_firstRest]
                                                         : nullptr;
    if (!run)
        return nullptr;
    const Kind &kind = m_kinds[size_t(run->KindNo)];
    return kind.Order[kind.Head];
}

void WorkList::selectPrefix(size_t from, int take)
{
    const size_t blockStart = m_selected.size();
    const int width = m_rest[from].Width;
    for (size_t i = from; take > 0 && i < m_rest.size() && m_rest[i].Width == width; ++i) {
        Run &run = m_rest[i];
        if (run.Count == 0)
            continue;
        const int here = std::min(run.Count, take);
        take -= here;
        run.Count -= here;
        if (run.Count == 0)
            ++m_emptyRest;
        m_selected.push_back(Run{run.KindNo, here, width});
        m_kinds[size_t(run.KindNo)].Taken += here;
    }
    // The prefix stands in reverse order, and so do the records of each of
    // its kinds.
    std::reverse(m_selected.begin() + std::ptrdiff_t(blockStart), m_selected.end());
    for (size_t i = blockStart; i < m_selected.size(); ++i) {
        Kind &kind = m_kinds[size_t(m_selected[i].KindNo)];
        if (kind.Taken > 0) {
            const auto first = kind.Order.begin() + std::ptrdiff_t(kind.Head);
            std::reverse(first, first + kind.Taken);
            kind.Taken = 0;
        }
    }
    // Runs of one kind side by side in the reversed block become one.
    size_t out = blockStart;
    for (size_t i = blockStart; i < m_selected.size(); ++i) {
        if (out > blockStart && m_selected[out - 1].KindNo == m_selected[i].KindNo)
            m_selected[out - 1].Count += m_selected[i].Count;
        else
            m_selected[out++] = m_selected[i];
    }
    m_selected.resize(out);
}

void WorkList::SelectStrip(StripSelector &selector, int sheetLength, int saw)
{
    // The list is sorted: everything is in the rest.
    const size_t first = firstRest();
    const int firstWidth = m_rest[first].Width;
    m_values.clear();
    for (size_t r = m_rest.size(); r-- > first;) {
        const int count = m_rest[r].Count - (r == first ? 1 : 0);
        if (count <= 0)
            continue;
        const std::int64_t value = std::int64_t(m_rest[r].Width) + saw;
        if (!m_values.empty() && m_values.back().Value == value)
            m_values.back().Count += count;
        else
            m_values.push_back(StripSelector::ValueRun{value, count});
    }
    const bool all = selector.SelectRuns(firstWidth, m_values, sheetLength, m_chosen);

    m_selected.clear();
    m_firstSelected = 0;
    if (all) {
        for (size_t r = first; r < m_rest.size();) {
            const int width = m_rest[r].Width;
            size_t end = r;
            int records = 0;
            while (end < m_rest.size() && m_rest[end].Width == width)
                records += m_rest[end++].Count;
            if (records > 0)
                selectPrefix(r, records);
            r = end;
        }
    } else {
        // Each chosen value takes the earliest unselected position of its
        // length; position 0 is always taken. Longest first, as in the list.
        std::sort(m_chosen.begin(), m_chosen.end(), std::greater<>());
        size_t c = 0;
        int take = 1;
        while (c < m_chosen.size() && m_chosen[c] - saw == firstWidth) {
            ++take;
            ++c;
        }
        selectPrefix(first, take);
        while (c < m_chosen.size()) {
            const std::int64_t width = m_chosen[c] - saw;
            take = 0;
            while (c < m_chosen.size() && m_chosen[c] - saw == width) {
                ++take;
                ++c;
            }
            const auto from =
                std::partition_point(m_rest.begin() + std::ptrdiff_t(first), m_rest.end(),
                                     [width](const Run &run) { return run.Width > width; });
            selectPrefix(size_t(from - m_rest.begin()), take);
        }
    }
    index(m_selected, m_selectedIndex);
}

void WorkList::FirstFit::Build(const std::vector<int> &values)
{
    m_count = values.size();
    m_leaves = 1;
    while (m_leaves < m_count)
        m_leaves *= 2;
    m_min.assign(2 * m_leaves, None);
    std::copy(values.begin(), values.end(), m_min.begin() + std::ptrdiff_t(m_leaves));
    for (size_t i = m_leaves; i-- > 1;)
        m_min[i] = std::min(m_min[2 * i], m_min[2 * i + 1]);
}

void WorkList::FirstFit::set(size_t i, int value)
{
    i += m_leaves;
    m_min[i] = value;
    for (i /= 2; i >= 1; i /= 2)
        m_min[i] = std::min(m_min[2 * i], m_min[2 * i + 1]);
}

size_t WorkList::FirstFit::First(size_t from, int limit) const
{
    if (from >= m_count)
        return m_count;
    size_t i = from + m_leaves;
    for (;;) {
        if (m_min[i] <= limit) {
            // The leftmost leaf below within the limit.
            while (i < m_leaves)
                i = m_min[2 * i] <= limit ? 2 * i : 2 * i + 1;
            return std::min(i - m_leaves, m_count);
        }
        // On to the subtree just right of this one: up while this one is a
        // right child, then across.
        while (i % 2 == 1) {
            i /= 2;
            if (i == 0)
                return m_count;
        }
        ++i;
    }
}

void WorkList::index(const std::vector<Run> &runs, BlockIndex &index)
{
    m_scratch.resize(runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        const Kind &kind = m_kinds[size_t(runs[i].KindNo)];
        m_scratch[i] = runs[i].Count > 0 ? kind.Height : FirstFit::None;
    }
    index.AsIs.Build(m_scratch);
    for (size_t i = 0; i < runs.size(); ++i) {
        if (m_kinds[size_t(runs[i].KindNo)].Texture)
            m_scratch[i] = FirstFit::None;
    }
    index.Turned.Build(m_scratch);
}

Detail *WorkList::Pick(const CTree &area)
{
    if (!m_restIndexed) {
        index(m_rest, m_restIndex);
        m_restIndexed = true;
    }
    // The first record of the list that fits the area as it lies or, if it
    // may be turned, turned. Each block is sorted by Width, longest first,
    // so the runs no longer than the area's Width (its Height, turned) are
    // a tail of the block; the first of those whose Height fits is found in
    // the index.
    auto pickFrom = [&](std::vector<Run> &runs, size_t &first, BlockIndex &index,
                        size_t *emptied) -> Detail * {
        while (first < runs.size() && runs[first].Count == 0)
            ++first;
        const auto tail = [&](int width) {
            return size_t(
                std::partition_point(runs.begin() + std::ptrdiff_t(first), runs.end(),
                                     [width](const Run &run) { return run.Width > width; }) -
                runs.begin());
        };
        const size_t asIsFrom = tail(area.Width);
        const size_t turnedFrom = tail(area.Height);
        for (;;) {
            const size_t i = std::min(index.AsIs.First(asIsFrom, area.Height),
                                      index.Turned.First(turnedFrom, area.Width));
            if (i >= runs.size())
                return nullptr;
            Run &run = runs[i];
            if (run.Count == 0) {
                // Emptied since the index was made.
                index.AsIs.Strike(i);
                index.Turned.Strike(i);
                continue;
            }
            Kind &kind = m_kinds[size_t(run.KindNo)];
            const bool fits = kind.Width <= area.Width && kind.Height <= area.Height;
            Detail *d = kind.Order[kind.Head++];
            --m_size;
            if (--run.Count == 0) {
                index.AsIs.Strike(i);
                index.Turned.Strike(i);
                if (emptied)
                    ++*emptied;
            }
            if (!fits) {
                // The turn is permanent: the record keeps it for every later use.
                std::swap(d->Width, d->Height);
            }
            return d;
        }
    };
    if (Detail *d = pickFrom(m_selected, m_firstSelected, m_selectedIndex, nullptr))
        return d;
    return pickFrom(m_rest, m_firstRest, m_restIndex, &m_emptyRest);
}

void WorkList::DropPlaced()
{
    const bool leftovers = std::any_of(m_selected.begin(), m_selected.end(),
                                       [](const Run &run) { return run.Count > 0; });
    if (leftovers || m_emptyRest * 2 > m_rest.size()) {
        // The two sorted blocks merged stably (of equal Widths, the selected
        // block's first), emptied runs dropped, neighbours of one kind joined.
        m_next.clear();
        std::merge(m_selected.begin(), m_selected.end(), m_rest.begin(), m_rest.end(),
                   std::back_inserter(m_next),
                   [](const Run &a, const Run &b) { return a.Width > b.Width; });
        m_rest.clear();
        for (const Run &run : m_next)
            append(m_rest, run);
        m_emptyRest = 0;
        m_firstRest = 0;
        m_restIndexed = false;
    }
    m_selected.clear();
    m_firstSelected = 0;
    index(m_selected, m_selectedIndex);
}

} // namespace lamira
