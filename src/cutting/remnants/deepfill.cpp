#include "cutting/remnants/deepfill.h"

#include "cutting/ctree.h"
#include "cutting/deeppacker.h"

#include <map>
#include <tuple>

namespace lamira {

namespace {

// Work units of one packing: enough for a sheet's columns of a large order,
// counted, not timed, so the same stock and details give the same layout.
constexpr std::uint64_t PackUnits = 400000;
constexpr double Lambdas[] = {0.0, 0.5, 1.0};

} // namespace

std::unique_ptr<CTree> DeepFillSheet(const std::vector<Detail *> &details, int width, int height,
                                     int saw, const std::string &material)
{
    using namespace deep;
    // Kinds of interchangeable copies, a turnable one long side first; only
    // copies the sheet takes one way or the other.
    std::vector<PieceType> types;
    std::vector<std::vector<Detail *>> records;
    std::map<std::tuple<int, int, bool>, size_t> kinds;
    for (Detail *d : details) {
        const bool turnable = !d->Texture;
        const int w = turnable ? std::max(d->Width, d->Height) : d->Width;
        const int h = turnable ? std::min(d->Width, d->Height) : d->Height;
        const bool fits = (w <= width && h <= height) || (turnable && h <= width && w <= height);
        if (!fits)
            continue;
        auto [it, added] = kinds.insert({{w, h, turnable}, types.size()});
        if (added) {
            types.push_back({w, h, turnable, 0});
            records.emplace_back();
        }
        ++types[it->second].count;
        records[it->second].push_back(d);
    }
    if (types.empty())
        return nullptr;
    std::vector<int> counts;
    for (const PieceType &p : types)
        counts.push_back(p.count);

    Sheet best;
    for (double lambda : Lambdas) {
        Work work(PackUnits, Work::Clock::now() + std::chrono::seconds(5));
        Params params;
        params.lambda = lambda;
        Packer packer(types, saw, params, work);
        std::vector<Sheet> sheets;
        // Every sheet the packer made is a layout of its own; a packing the
        // units cut short still offers the sheets it finished.
        packer.Pack(counts, height, width, sheets);
        for (Sheet &s : sheets) {
            if (s.pieceArea > best.pieceArea)
                best = std::move(s);
        }
    }
    if (best.nodes.empty())
        return nullptr;

    auto root = CTree::NewSheet(width, height, saw, material);
    std::vector<size_t> next(types.size(), 0);
    const std::vector<Detail *> none;
    std::vector<std::pair<CTree *, int>> todo{{root.get(), 0}};
    while (!todo.empty()) {
        auto [region, index] = todo.back();
        todo.pop_back();
        const Node &n = best.nodes[size_t(index)];
        const PieceType &p = types[size_t(n.type)];
        Detail &d = *records[size_t(n.type)][next[size_t(n.type)]++];
        d.Width = n.turned ? p.h : p.w;
        d.Height = n.turned ? p.w : p.h;
        region->PlaceDetail(d, none);
        if (n.below >= 0 && region->Below)
            todo.push_back({region->Below.get(), n.below});
        if (n.right >= 0 && region->Right)
            todo.push_back({region->Right.get(), n.right});
    }
    return root;
}

} // namespace lamira
