#include "cutting/remnants/remnantsize.h"

#include "cutting/cutrun.h"

#include <algorithm>

namespace lamira {

bool RemnantMin::Usable(int w, int h) const
{
    if (Off())
        return false;
    return std::max(w, h) >= Length && std::min(w, h) >= Width;
}

std::vector<const CTree *> UsableRemnants(const CTree &root, const RemnantMin &min)
{
    std::vector<const CTree *> found;
    if (min.Off())
        return found;
    // Every free leaf counts, also the place of a detail taken off in the
    // editor (a free Piece): it is drawn and cut as free board.
    std::vector<const CTree *> pending{&root};
    while (!pending.empty()) {
        const CTree *n = pending.back();
        pending.pop_back();
        if (n->Parent && n->Free && n->IsLeaf() && min.Usable(n->Width, n->Height))
            found.push_back(n);
        for (const auto *child : {n->Below.get(), n->Right.get(), n->Piece.get()}) {
            if (child)
                pending.push_back(child);
        }
    }
    return found;
}

RemnantMin RemnantMinOf(const CutRun &run, const std::string &material)
{
    const int slot = run.MapStore.Find(material);
    return slot >= 0 ? run.MapStore.Slot(slot).Remnants : RemnantMin{0, 0};
}

std::vector<NewRemnant> NewRemnants(const CutRun &run)
{
    std::vector<NewRemnant> list;
    const auto &slots = run.MapStore.Slots();
    for (size_t s = 0; s < slots.size(); ++s) {
        const MaterialSlot &slot = slots[s];
        for (size_t m = 0; m < slot.Maps.size(); ++m) {
            const CTree &map = *slot.Maps[m];
            const std::vector<const CTree *> areas = UsableRemnants(map, slot.Remnants);
            for (int copy = 0; copy < map.Count; ++copy) {
                for (const CTree *area : areas)
                    list.push_back(
                        {slot.Material, area->Width, area->Height, int(m) + 1, int(s), area});
            }
        }
    }
    return list;
}

std::vector<std::string> RemnantsUsed(const CutRun &run)
{
    std::vector<std::string> codes;
    for (const MaterialSlot &slot : run.MapStore.Slots()) {
        for (const auto &map : slot.Maps) {
            if (!map->Remnant.empty())
                codes.push_back(map->Remnant);
        }
    }
    return codes;
}

} // namespace lamira
