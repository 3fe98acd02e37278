/*
 * Builds, for each map of a cut run, its cut sequence and the detail cut at each detail leaf on
 * each of the sheets the map stands for. The first sheet takes the details its leaves hold. The
 * other sheets draw from a pool of placed details that no map holds, keyed by material and by size
 * in either orientation and handed out in the order they arrive. The CutRun overload gathers the
 * run's maps and records and gives each plan its material's least remnant.
 */
#include "cutting/cutorder/sheetplan.h"

#include "cutting/ctree.h"
#include "cutting/cutrun.h"
#include "cutting/detail.h"

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <tuple>
#include <unordered_set>

namespace lamira {

namespace {

// The placed details no map holds, by material and size as placed.
class MergedDetails
{
public:
    MergedDetails(const std::vector<CTree *> &maps, const std::vector<const Detail *> &details)
    {
        std::unordered_set<const Detail *> onMaps;
        for (const CTree *map : maps) {
            std::vector<Detail *> held;
            map->CollectDetails(held);
            onMaps.insert(held.begin(), held.end());
        }
        // A record may have been turned since it was placed: sizes are
        // matched either way round, save for a detail that keeps its grain.
        for (const Detail *d : details) {
            // Only placed details that sit on no map enter the pool. Each key's deque keeps the
            // order of `details`, so take hands them out first in, first out.
            if (d->IsPlaced && !onMaps.count(d))
                m_left[key(d->Material, d->Width, d->Height)].push_back(d);
        }
    }

    // The next one of that material that fits a leaf of that size, or
    // nullptr.
    const Detail *take(const std::string &material, int width, int height)
    {
        auto it = m_left.find(key(material, width, height));
        if (it == m_left.end())
            return nullptr;
        std::deque<const Detail *> &left = it->second;
        for (auto d = left.begin(); d != left.end(); ++d) {
            // A detail with Texture fits only a leaf of its exact width and height. For example, a
            // textured 600 x 400 detail is skipped for a 400 x 600 leaf, though both share the
            // key.
            if (!(*d)->Texture || ((*d)->Width == width && (*d)->Height == height)) {
                const Detail *found = *d;
                // The erased iterator is never used again, since the function returns at once.
                // Each detail is handed out at most once.
                left.erase(d);
                return found;
            }
        }
        return nullptr;
    }

private:
    static std::tuple<std::string, int, int> key(const std::string &material, int a, int b)
    {
        // Ordering the two sides makes 400 x 600 and 600 x 400 the same key.
        return {material, std::min(a, b), std::max(a, b)};
    }

    std::map<std::tuple<std::string, int, int>, std::deque<const Detail *>> m_left;
};

} // namespace

std::vector<MapPlan> planSheets(const std::vector<CTree *> &maps,
                                const std::vector<const Detail *> &details)
{
    MergedDetails merged(maps, details);
    std::vector<MapPlan> plans;
    plans.reserve(maps.size());
    for (size_t m = 0; m < maps.size(); ++m) {
        const CTree &map = *maps[m];
        MapPlan plan;
        plan.Map = &map;
        plan.Number = int(m + 1);
        plan.Sequence = cutSequence(map);
        plan.Leaves = plan.Sequence.detailParts();
        std::vector<const Detail *> first;
        first.reserve(plan.Leaves.size());
        for (const CTree *leaf : plan.Leaves)
            first.push_back(leaf->Item);
        plan.Sheets.push_back(std::move(first));
        // A Count of 0 or 1 leaves only the first sheet.
        for (int s = 1; s < map.Count; ++s) {
            std::vector<const Detail *> sheet;
            sheet.reserve(plan.Leaves.size());
            for (size_t i = 0; i < plan.Leaves.size(); ++i) {
                const CTree &leaf = *plan.Leaves[i];
                const Detail *d = merged.take(map.Material, leaf.Width, leaf.Height);
                // When the pool has no detail left for this leaf, the first sheet's detail at the
                // same leaf is repeated.
                sheet.push_back(d ? d : plan.Sheets.front()[i]);
            }
            plan.Sheets.push_back(std::move(sheet));
        }
        plans.push_back(std::move(plan));
    }
    return plans;
}

std::vector<MapPlan> planSheets(const CutRun &run)
{
    std::vector<CTree *> maps = run.MapStore.View();
    // When the store's view holds no maps, the run's Maps list is planned instead.
    if (maps.empty())
        maps = run.Maps;
    std::vector<const Detail *> details;
    details.reserve(run.Records().size());
    for (const Detail &d : run.Records())
        details.push_back(&d);
    std::vector<MapPlan> plans = planSheets(maps, details);
    for (MapPlan &plan : plans)
        plan.Remnants = RemnantMinOf(run, plan.Map->Material);
    return plans;
}

} // namespace lamira
