#include "cutting/deep/placement.h"

#include "cutting/ctree.h"

#include <utility>

namespace lamira::deep {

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
            Detail &d = *records[size_t(n.type)][next[size_t(n.type)]++];
            d.Width = n.turned ? p.h : p.w;
            d.Height = n.turned ? p.w : p.h;
            at->PlaceDetail(d, none);
            if (n.below >= 0 && at->Below)
                todo.push_back({at->Below.get(), n.below});
            if (n.right >= 0 && at->Right)
                todo.push_back({at->Right.get(), n.right});
        }
        region = region->Right.get();
    }
}

} // namespace lamira::deep
