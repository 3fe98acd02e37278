/*
 * Gathers the copies into kinds and places planned columns onto a sheet's region tree. GroupKinds
 * keys copies by size and turnability. PlaceColumns walks each column's nodes depth first, pairs
 * each node with a region, and takes the kind's next record.
 */
#include "cutting/deep/placement.h"

#include "cutting/ctree.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

namespace lamira::deep {

void GroupKinds(const std::vector<Detail *> &copies, std::vector<PieceType> &types,
                std::vector<std::vector<Detail *>> &records)
{
    std::map<std::tuple<int, int, bool>, size_t> kinds;
    for (Detail *d : copies) {
        // A copy with a texture keeps its orientation; any other is stored long side first: 300 x
        // 500 becomes w 500, h 300.
        const bool turnable = !d->Texture;
        const int w = turnable ? std::max(d->Width, d->Height) : d->Width;
        const int h = turnable ? std::min(d->Width, d->Height) : d->Height;
        // On a known key, insert returns the existing kind's index; types.size() is used only for
        // a new kind.
        auto [it, added] = kinds.insert({{w, h, turnable}, types.size()});
        if (added) {
            types.push_back({w, h, turnable, 0});
            records.emplace_back();
        }
        ++types[it->second].count;
        records[it->second].push_back(d);
    }
}

void PlaceColumns(CTree &root, const std::vector<Column> &columns,
                  const std::vector<PieceType> &types,
                  const std::vector<std::vector<Detail *>> &records, std::vector<size_t> &next)
{
    const std::vector<Detail *> none;
    CTree *region = &root;
    for (const Column &column : columns) {
        if (!region)
            break; // the columns always fit the sheet; a guard only
        std::vector<std::pair<CTree *, int>> todo{{region, 0}};
        while (!todo.empty()) {
            auto [at, index] = todo.back();
            todo.pop_back();
            const Node &n = column.nodes[size_t(index)];
            const PieceType &p = types[size_t(n.type)];
            // `next` persists across columns and calls, so no record is placed twice.
            Detail &d = *records[size_t(n.type)][next[size_t(n.type)]++];
            d.Width = n.turned ? p.h : p.w;
            d.Height = n.turned ? p.w : p.h;
            at->PlaceDetail(d, none);
            // A child node is placed only when the region has a region below (or right) after the
            // placement.
            if (n.below >= 0 && at->Below)
                todo.push_back({at->Below.get(), n.below});
            if (n.right >= 0 && at->Right)
                todo.push_back({at->Right.get(), n.right});
        }
        // Each following column goes into the region right of the one before.
        region = region->Right.get();
    }
}

} // namespace lamira::deep
