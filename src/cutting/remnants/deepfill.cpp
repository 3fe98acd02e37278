#include "cutting/remnants/deepfill.h"

#include "cutting/ctree.h"
#include "cutting/deep/columnpacker.h"
#include "cutting/deep/placement.h"

namespace lamira {

namespace {

// Work units of one packing: enough for a sheet's columns of a large order,
// counted, not timed, so the same stock and details give the same layout.
constexpr std::uint64_t PackUnits = 400000;
constexpr double Lambdas[] = {0.0, 0.5, 1.0};
// The thorough fill: more weights, each also with openers tried ahead.
constexpr double MoreLambdas[] = {0.0, 0.25, 0.5, 1.0, 2.0};
constexpr int Lookaheads[] = {0, 4, 12};

} // namespace

std::unique_ptr<CTree> DeepFillSheet(const std::vector<Detail *> &details, int width, int height,
                                     int saw, const std::string &material, bool thorough)
{
    using namespace deep;
    // Kinds of interchangeable copies, of only the copies the sheet takes
    // one way or the other.
    std::vector<Detail *> fitting;
    for (Detail *d : details) {
        if ((d->Width <= width && d->Height <= height) ||
            (!d->Texture && d->Height <= width && d->Width <= height))
            fitting.push_back(d);
    }
    std::vector<PieceType> types;
    std::vector<std::vector<Detail *>> records;
    GroupKinds(fitting, types, records);
    if (types.empty())
        return nullptr;
    std::vector<int> counts;
    for (const PieceType &p : types)
        counts.push_back(p.count);

    // One sheet of columns under each setting; the fullest is kept (the
    // first on a tie).
    std::vector<Params> settings;
    if (thorough) {
        for (int look : Lookaheads) {
            for (double lambda : MoreLambdas) {
                settings.emplace_back();
                settings.back().lambda = lambda;
                settings.back().lookahead = look;
            }
        }
    } else {
        for (double lambda : Lambdas) {
            settings.emplace_back();
            settings.back().lambda = lambda;
        }
    }
    std::vector<Column> best;
    double bestArea = 0;
    for (const Params &params : settings) {
        Work work(PackUnits, Work::Clock::now() + std::chrono::seconds(5));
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
