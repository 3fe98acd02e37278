#include "cutting/deep/stockrefill.h"

#include "cutting/ctree.h"
#include "cutting/remnants/deepfill.h"

#include <set>

namespace lamira::deep {

bool RefillStock(const std::vector<StockPiece> &stock, const std::vector<Detail *> &copies, int saw,
                 const std::string &material, int leastUse, StockRefill &out)
{
    std::set<const Detail *> taken;
    std::vector<Detail *> left = copies;
    for (const StockPiece &piece : stock) {
        auto map = DeepFillSheet(left, piece.width, piece.height, saw, material, true);
        if (!map || map->IsLeaf() || map->UsePercent() < leastUse)
            return false;
        std::vector<Detail *> details;
        map->CollectDetails(details);
        for (const Detail *d : details) {
            taken.insert(d);
            out.details += double(d->Width) * d->Height;
        }
        std::vector<Detail *> rest;
        for (Detail *d : left) {
            if (!taken.count(d))
                rest.push_back(d);
        }
        left = std::move(rest);
        map->Remnant = piece.code;
        out.maps.push_back(std::move(map));
    }
    out.rest = std::move(left);
    return true;
}

} // namespace lamira::deep
