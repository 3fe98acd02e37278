#include "cutting/maplist.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <unordered_map>
#include <utility>

namespace lamira {

namespace {

CTree &rootOf(CTree *map)
{
    return *map;
}

CTree &rootOf(const std::unique_ptr<CTree> &map)
{
    return *map;
}

template <class List> void sortMaps(List &maps)
{
    // Two exchange sorts of neighbours, by Height and then by Width within
    // equal Heights: together a stable sort on (Height, Width) descending.
    std::stable_sort(maps.begin(), maps.end(), [](const auto &a, const auto &b) {
        const CTree &x = rootOf(a);
        const CTree &y = rootOf(b);
        if (x.Height != y.Height)
            return x.Height > y.Height;
        return x.Width > y.Width;
    });
}

bool largerSize(const CTree &x, const CTree &y)
{
    if (x.Height != y.Height)
        return x.Height > y.Height;
    return x.Width > y.Width;
}

// A map during shortening, with its free tail kept at hand.
struct Sheet
{
    CTree *root = nullptr;
    size_t index = 0; // in the list handed in
    int tail = 0;     // LastRightFree
    bool changed = false;
};

template <class List> void shortenSheets(List &maps)
{
    // Below this length a sheet is never shortened.
    constexpr int MinimumLength = 1250;
    sortMaps(maps);
    std::vector<Sheet> sheets;
    sheets.reserve(maps.size());
    for (size_t i = 0; i < maps.size(); ++i)
        sheets.push_back(Sheet{&rootOf(maps[i]), i, rootOf(maps[i]).LastRightFree(), false});

    // Each pass goes over the runs of one size in the order sorted by size;
    // a run is ordered by its tails on its own (stably), which leaves the
    // list's order alone until the next sort.
    std::vector<size_t> order;
    std::vector<Sheet> kept;
    std::vector<Sheet> moved;
    bool repeat = true;
    while (repeat) {
        repeat = false;
        bool anyChanged = false;
        for (size_t start = 0; start < sheets.size();) {
            const int width = sheets[start].root->Width;
            const int height = sheets[start].root->Height;
            size_t end = start;
            while (end < sheets.size() && sheets[end].root->Width == width &&
                   sheets[end].root->Height == height)
                ++end;
            const size_t count = end - start;
            auto shrink = [&](size_t i, int tail) {
                Sheet &sheet = sheets[i];
                sheet.root->ShrinkRight(*sheet.root, tail);
                sheet.tail = sheet.root->LastRightFree();
                sheet.changed = true;
                anyChanged = true;
            };
            if (count < 30) {
                int tail = sheets[start].tail;
                for (size_t i = start; i < end; ++i)
                    tail = std::min(tail, sheets[i].tail);
                if (tail > 0 && width - tail > MinimumLength) {
                    for (size_t i = start; i < end; ++i)
                        shrink(i, tail);
                }
            } else {
                // A long run gives up 15 sheets to a shorter size of their
                // own: the 15 longest tails, of equal tails the earlier maps.
                order.resize(count);
                for (size_t i = 0; i < count; ++i)
                    order[i] = start + i;
                const auto longer = [&](size_t x, size_t y) {
                    if (sheets[x].tail != sheets[y].tail)
                        return sheets[x].tail > sheets[y].tail;
                    return x < y;
                };
                std::partial_sort(order.begin(), order.begin() + 15, order.end(), longer);
                const int tail = sheets[order[14]].tail;
                if (tail > 0 && width - tail > MinimumLength) {
                    for (size_t k = 0; k < 15; ++k)
                        shrink(order[k], tail);
                    repeat = true;
                }
            }
            start = end;
        }
        if (!anyChanged)
            break;
        // The stable sort by size, done as a merge: the sheets left alone
        // are still sorted, the shortened ones are sorted among themselves
        // (each run kept its order and moved to a shorter length of its
        // height), and of equal sizes a shortened sheet stood earlier.
        kept.clear();
        moved.clear();
        for (Sheet &sheet : sheets) {
            if (sheet.changed) {
                sheet.changed = false;
                moved.push_back(sheet);
            } else {
                kept.push_back(sheet);
            }
        }
        const auto before = [](const Sheet &x, const Sheet &y) {
            return largerSize(*x.root, *y.root);
        };
        std::stable_sort(moved.begin(), moved.end(), before);
        sheets.clear();
        std::merge(moved.begin(), moved.end(), kept.begin(), kept.end(), std::back_inserter(sheets),
                   before);
    }

    // The maps in the order reached.
    List reordered(maps.size());
    for (size_t i = 0; i < sheets.size(); ++i)
        reordered[i] = std::move(maps[sheets[i].index]);
    maps = std::move(reordered);
}

template <class List> double seriesArea(const List &maps)
{
    double area = 0;
    for (size_t i = 1; i < maps.size(); ++i)
        area += rootOf(maps[i]).SheetArea();
    return area;
}

} // namespace

void SortMaps(std::vector<CTree *> &maps)
{
    sortMaps(maps);
}

void SortMaps(OwnedMaps &maps)
{
    sortMaps(maps);
}

void ShortenSheets(std::vector<CTree *> &maps)
{
    shortenSheets(maps);
}

void ShortenSheets(OwnedMaps &maps)
{
    shortenSheets(maps);
}

namespace {

// The same for maps of the same layout (SameLayout); others rarely collide.
std::uint64_t layoutHash(const CTree &root)
{
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    std::vector<const CTree *> stack{&root};
    while (!stack.empty()) {
        const CTree *n = stack.back();
        stack.pop_back();
        mix(std::uint64_t(std::uint32_t(n->Width)) << 32 | std::uint32_t(n->Height));
        mix(std::uint64_t(n->Free) | std::uint64_t(bool(n->Piece)) << 1 |
            std::uint64_t(bool(n->Right)) << 2 | std::uint64_t(bool(n->Below)) << 3);
        for (const CTree *c : {n->Below.get(), n->Right.get(), n->Piece.get()}) {
            if (c)
                stack.push_back(c);
        }
    }
    return h;
}

} // namespace

void MergeMaps(OwnedMaps &maps)
{
    // Each map joins the first earlier map of its layout, if any: the same
    // as every map taking in all later maps of its layout in turn.
    std::unordered_map<std::uint64_t, std::vector<size_t>> kept;
    OwnedMaps merged;
    for (auto &map : maps) {
        // A map cut from a stock remnant stands for that one remnant.
        if (!map->Remnant.empty()) {
            merged.push_back(std::move(map));
            continue;
        }
        std::vector<size_t> &same = kept[layoutHash(*map)];
        bool joined = false;
        for (size_t k : same) {
            if (SameLayout(*merged[k], *map)) {
                ++merged[k]->Count;
                joined = true;
                break;
            }
        }
        if (joined)
            continue;
        same.push_back(merged.size());
        merged.push_back(std::move(map));
    }
    maps = std::move(merged);
}

double SeriesArea(const std::vector<CTree *> &maps)
{
    return seriesArea(maps);
}

double SeriesArea(const OwnedMaps &maps)
{
    return seriesArea(maps);
}

std::vector<CTree *> MapView(const OwnedMaps &maps)
{
    std::vector<CTree *> view;
    view.reserve(maps.size());
    for (const auto &map : maps)
        view.push_back(map.get());
    return view;
}

} // namespace lamira
