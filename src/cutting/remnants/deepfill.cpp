#include "cutting/remnants/deepfill.h"

#include "cutting/ctree.h"
#include "cutting/deep/columnpacker.h"
#include "cutting/deep/placement.h"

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

    // One sheet of columns under each weight; the fullest is kept.
    std::vector<Column> best;
    double bestArea = 0;
    for (double lambda : Lambdas) {
        Work work(PackUnits, Work::Clock::now() + std::chrono::seconds(5));
        Params params;
        params.lambda = lambda;
        ColumnPacker packer(types, saw, params, work);
        packer.Reset(counts);
        std::vector<Column> columns;
        double area = 0;
        int room = width;
        while (room > 0 && packer.Remaining() > 0) {
            Column column;
            if (!packer.Next(height, room, column))
                break;
            // The tree gives a column a region to its right only when more
            // than a kerf is left.
            room = column.width + saw < room ? room - column.width - saw : 0;
            area += column.pieceArea;
            columns.push_back(std::move(column));
        }
        if (area > bestArea) {
            bestArea = area;
            best = std::move(columns);
        }
    }
    if (best.empty())
        return nullptr;

    auto root = CTree::NewSheet(width, height, saw, material);
    std::vector<size_t> next(types.size(), 0);
    PlaceColumns(*root, best, types, records, next);
    return root;
}

} // namespace lamira
