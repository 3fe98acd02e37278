#include "cutting/edges/bandtotals.h"

#include "cutting/ctree.h"
#include "cutting/edges/detailedges.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

namespace lamira {

double PriceList::materialPrice(const std::string &material) const
{
    for (const auto &[name, price] : MaterialPrices) {
        if (name == material)
            return price;
    }
    return 0;
}

std::vector<BandTotal> bandTotals(const std::vector<CTree *> &maps, const PriceList &prices)
{
    struct Key
    {
        const DetailEdges *row;
        int side;
        bool operator<(const Key &o) const { return std::tie(row, side) < std::tie(o.row, o.side); }
    };
    std::vector<BandTotal> totals;
    std::map<Key, std::pair<size_t, size_t>> where; // -> band, line
    std::vector<std::string> materials;             // in the order the maps come
    for (const Band &band : prices.Bands)
        totals.push_back({band.Name, band.Thickness, band.Price, band.Overhang, {}, 0});

    std::vector<Detail *> placed;
    for (const CTree *map : maps) {
        placed.clear();
        map->CollectDetails(placed);
        for (const Detail *d : placed) {
            if (!d->Edges)
                continue;
            for (int side = 0; side < EdgeSideCount; ++side) {
                const std::string &name = d->Edges->Bands[size_t(side)];
                if (name.empty())
                    continue;
                const Key key{d->Edges.get(), side};
                auto found = where.find(key);
                if (found == where.end()) {
                    const auto band =
                        std::find_if(totals.begin(), totals.end(),
                                     [&](const BandTotal &t) { return t.Name == name; });
                    if (band == totals.end())
                        continue; // a run never cuts a detail whose band it does not know
                    const int length =
                        isLengthSide(side) ? d->Edges->CutLength : d->Edges->CutWidth;
                    band->Lines.push_back({d, side, length, 0, 0});
                    found = where
                                .emplace(key, std::make_pair(size_t(band - totals.begin()),
                                                             band->Lines.size() - 1))
                                .first;
                    if (std::find(materials.begin(), materials.end(), d->Material) ==
                        materials.end())
                        materials.push_back(d->Material);
                }
                totals[found->second.first].Lines[found->second.second].Count += map->Count;
            }
        }
    }

    const auto materialIndex = [&materials](const Detail *d) {
        return std::find(materials.begin(), materials.end(), d->Material) - materials.begin();
    };
    std::vector<BandTotal> used;
    for (BandTotal &total : totals) {
        if (total.Lines.empty())
            continue;
        std::stable_sort(
            total.Lines.begin(), total.Lines.end(), [&](const BandLine &a, const BandLine &b) {
                return std::make_tuple(materialIndex(a.Sample), a.Sample->RowNo, a.Side) <
                       std::make_tuple(materialIndex(b.Sample), b.Sample->RowNo, b.Side);
            });
        for (BandLine &line : total.Lines) {
            line.Metres = double(line.Count) * (line.Length + 2 * total.Overhang) * 0.001;
            total.Metres += line.Metres;
        }
        used.push_back(std::move(total));
    }
    return used;
}

std::vector<MaterialCost> materialCosts(const std::vector<CTree *> &maps, const PriceList &prices)
{
    std::vector<MaterialCost> costs;
    for (const CTree *map : maps) {
        auto cost = std::find_if(costs.begin(), costs.end(), [map](const MaterialCost &c) {
            return c.Material == map->Material;
        });
        if (cost == costs.end()) {
            costs.push_back({map->Material, 0, 0, 0, prices.materialPrice(map->Material), 0});
            cost = costs.end() - 1;
        }
        // The whole sheet is bought, its trim included.
        const double area = map->SheetArea() * 0.000001 * map->Count;
        const bool remnant = !map->Remnant.empty();
        (remnant ? cost->Remnants : cost->Sheets) += map->Count;
        cost->Area += area;
        cost->Cost += area * cost->Price * (remnant ? prices.RemnantShare * 0.01 : 1.0);
    }
    return costs;
}

double kopecks(double roubles)
{
    // Divided rather than multiplied back, so that 378.34 is the double
    // nearest to it (and is written so).
    return std::nearbyint(roubles * 100) / 100;
}

OrderCosts orderCosts(const std::vector<CTree *> &maps, const std::vector<BandTotal> &bands,
                      const PriceList &prices)
{
    double material = 0;
    for (const MaterialCost &cost : materialCosts(maps, prices))
        material += cost.Cost;
    double cutLength = 0;
    for (const CTree *map : maps)
        cutLength += map->CutLength() * map->Count;
    double bandCost = 0;
    for (const BandTotal &band : bands)
        bandCost += band.Metres * band.Price;

    OrderCosts costs;
    costs.Material = kopecks(material);
    costs.Bands = kopecks(bandCost);
    costs.Cuts = kopecks(cutLength * prices.CutPrice);
    costs.Total = kopecks(costs.Material + costs.Bands + costs.Cuts);
    return costs;
}

} // namespace lamira
