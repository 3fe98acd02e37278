#include "cutting/worklist.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>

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
    m_firstSelected = 0;
    m_firstRest = 0;
    m_indexed = false;
    m_size = sorted.size();
    // The kinds of the current Width; a list sorted by Width meets each
    // kind within one stretch of its Width.
    size_t widthKinds = 0;
    for (Detail *d : sorted) {
        if (widthKinds < m_kinds.size() && m_kinds[widthKinds].Width != d->Width)
            widthKinds = m_kinds.size();
        size_t k = widthKinds;
        while (k < m_kinds.size() &&
               (m_kinds[k].Height != d->Height || m_kinds[k].Texture != d->Texture))
            ++k;
        if (k == m_kinds.size()) {
            Kind &kind = m_kinds.emplace_back();
            kind.Width = d->Width;
            kind.Height = d->Height;
            kind.Texture = d->Texture;
        }
        m_kinds[k].Order.push_back(d);
        append(m_rest, Run{int(k), 1});
    }
    m_prefixOfKind.assign(m_kinds.size(), 0);
}

Detail *WorkList::Front() const
{
    for (const std::vector<Run> *runs : {&m_selected, &m_rest}) {
        for (const Run &run : *runs) {
            if (run.Count > 0) {
                const Kind &kind = m_kinds[size_t(run.KindNo)];
                return kind.Order[kind.Head];
            }
        }
    }
    return nullptr;
}

void WorkList::SelectStrip(StripSelector &selector, int sheetLength, int saw)
{
    // The list is sorted: everything is in the rest.
    const int firstWidth = m_kinds[size_t(m_rest.front().KindNo)].Width;
    m_values.clear();
    for (size_t r = m_rest.size(); r-- > 0;) {
        const int count = m_rest[r].Count - (r == 0 ? 1 : 0);
        const std::int64_t value = std::int64_t(m_kinds[size_t(m_rest[r].KindNo)].Width) + saw;
        if (count <= 0)
            continue;
        if (!m_values.empty() && m_values.back().Value == value)
            m_values.back().Count += count;
        else
            m_values.push_back(StripSelector::ValueRun{value, count});
    }
    const bool all = selector.SelectRuns(firstWidth, m_values, sheetLength, m_chosen);
    // Values of the chosen positions, longest first, to meet them in list order.
    std::sort(m_chosen.begin(), m_chosen.end(), std::greater<>());
    size_t nextChosen = 0;

    m_selected.clear();
    m_next.clear();
    size_t r = 0;
    bool firstSegment = true;
    while (r < m_rest.size()) {
        const int width = m_kinds[size_t(m_rest[r].KindNo)].Width;
        size_t end = r;
        int segmentSize = 0;
        while (end < m_rest.size() && m_kinds[size_t(m_rest[end].KindNo)].Width == width)
            segmentSize += m_rest[end++].Count;
        // How many of this length's earliest positions are selected.
        int take = 0;
        if (all) {
            take = segmentSize;
        } else {
            take = firstSegment ? 1 : 0;
            while (nextChosen < m_chosen.size() && m_chosen[nextChosen] - saw == width) {
                ++take;
                ++nextChosen;
            }
        }
        firstSegment = false;
        // The selected prefix goes to the selected block in reverse order;
        // each of its kinds' records reverse with it.
        const size_t blockStart = m_selected.size();
        for (size_t i = r; i < end; ++i) {
            const Run run = m_rest[i];
            const int here = std::min(run.Count, take);
            take -= here;
            if (here > 0) {
                m_selected.push_back(Run{run.KindNo, here});
                m_prefixOfKind[size_t(run.KindNo)] += here;
            }
            append(m_next, Run{run.KindNo, run.Count - here});
        }
        std::reverse(m_selected.begin() + std::ptrdiff_t(blockStart), m_selected.end());
        for (size_t i = blockStart; i < m_selected.size(); ++i) {
            int &count = m_prefixOfKind[size_t(m_selected[i].KindNo)];
            if (count > 0) {
                Kind &kind = m_kinds[size_t(m_selected[i].KindNo)];
                const auto first = kind.Order.begin() + std::ptrdiff_t(kind.Head);
                std::reverse(first, first + count);
                count = 0;
            }
        }
        r = end;
    }
    // Runs of one kind side by side in the reversed block become one.
    size_t out = 0;
    for (size_t i = 0; i < m_selected.size(); ++i) {
        if (out > 0 && m_selected[out - 1].KindNo == m_selected[i].KindNo)
            m_selected[out - 1].Count += m_selected[i].Count;
        else
            m_selected[out++] = m_selected[i];
    }
    m_selected.resize(out);
    m_rest.swap(m_next);
    m_firstSelected = 0;
    m_firstRest = 0;
    m_indexed = false;
}

void WorkList::index(const std::vector<Run> &runs, std::vector<int> &shortestFrom) const
{
    shortestFrom.resize(runs.size() + 1);
    shortestFrom[runs.size()] = INT32_MAX;
    for (size_t i = runs.size(); i-- > 0;) {
        const Kind &kind = m_kinds[size_t(runs[i].KindNo)];
        shortestFrom[i] = std::min(shortestFrom[i + 1], std::min(kind.Width, kind.Height));
    }
}

Detail *WorkList::Pick(const CTree &area)
{
    if (!m_indexed) {
        index(m_selected, m_shortestSelected);
        index(m_rest, m_shortestRest);
        m_indexed = true;
    }
    const int shortSide = std::min(area.Width, area.Height);
    const int longSide = std::max(area.Width, area.Height);
    auto pickFrom = [&](std::vector<Run> &runs, size_t &first,
                        const std::vector<int> &shortestFrom) -> Detail * {
        while (first < runs.size() && runs[first].Count == 0)
            ++first;
        // Each block is sorted by Width: runs longer than the area's longer
        // side fit neither way.
        auto from = std::partition_point(
            runs.begin() + std::ptrdiff_t(first), runs.end(),
            [&](const Run &run) { return m_kinds[size_t(run.KindNo)].Width > longSide; });
        for (size_t i = size_t(from - runs.begin()); i < runs.size(); ++i) {
            // No kind from here on has a side short enough.
            if (shortestFrom[i] > shortSide)
                break;
            Run &run = runs[i];
            if (run.Count == 0)
                continue;
            Kind &kind = m_kinds[size_t(run.KindNo)];
            const bool fits = kind.Width <= area.Width && kind.Height <= area.Height;
            const bool turned =
                !fits && !kind.Texture && kind.Width <= area.Height && kind.Height <= area.Width;
            if (!fits && !turned)
                continue;
            Detail *d = kind.Order[kind.Head++];
            --run.Count;
            --m_size;
            if (turned) {
                // The turn is permanent: the record keeps it for every later use.
                std::swap(d->Width, d->Height);
            }
            return d;
        }
        return nullptr;
    };
    if (Detail *d = pickFrom(m_selected, m_firstSelected, m_shortestSelected))
        return d;
    return pickFrom(m_rest, m_firstRest, m_shortestRest);
}

void WorkList::DropPlaced()
{
    m_next.clear();
    size_t a = 0;
    size_t b = 0;
    const auto width = [this](const Run &run) { return m_kinds[size_t(run.KindNo)].Width; };
    for (;;) {
        while (a < m_selected.size() && m_selected[a].Count == 0)
            ++a;
        while (b < m_rest.size() && m_rest[b].Count == 0)
            ++b;
        if (a == m_selected.size() || b == m_rest.size())
            break;
        // Of equal Widths, the selected block's leftovers come first.
        if (width(m_rest[b]) > width(m_selected[a]))
            append(m_next, m_rest[b++]);
        else
            append(m_next, m_selected[a++]);
    }
    for (; a < m_selected.size(); ++a)
        append(m_next, m_selected[a]);
    for (; b < m_rest.size(); ++b)
        append(m_next, m_rest[b]);
    m_rest.swap(m_next);
    m_selected.clear();
    m_firstSelected = 0;
    m_firstRest = 0;
    m_indexed = false;
}

} // namespace lamira
