#include "cutting/edges/band.h"

namespace lamira {

const char *edgeSideName(int side)
{
    static const char *const names[EdgeSideCount] = {"Д1", "Д2", "Ш1", "Ш2"};
    return side >= 0 && side < EdgeSideCount ? names[side] : "";
}

const Band *findBand(const std::vector<Band> &bands, const std::string &name)
{
    for (const Band &band : bands) {
        if (band.Name == name)
            return &band;
    }
    return nullptr;
}

} // namespace lamira
