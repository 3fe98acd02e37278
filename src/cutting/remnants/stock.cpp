#include "cutting/remnants/stock.h"

#include "cutting/sheetformat.h"

#include <algorithm>
#include <set>

namespace lamira {

std::vector<const CutJob::Remnant *> StockOrder(const std::vector<CutJob::Remnant> &stock,
                                                const std::string &material)
{
    std::vector<const CutJob::Remnant *> order;
    for (const CutJob::Remnant &r : stock) {
        if (r.Material == material)
            order.push_back(&r);
    }
    std::stable_sort(order.begin(), order.end(), [](const auto *a, const auto *b) {
        const double areaA = double(a->Width) * a->Height;
        const double areaB = double(b->Width) * b->Height;
        if (areaA != areaB)
            return areaA > areaB;
        if (a->Width != b->Width)
            return a->Width > b->Width;
        return a->Code < b->Code;
    });
    return order;
}

std::string StockRemnantProblem(const CutJob::Remnant &remnant, const CutJob::Material &material)
{
    const std::string name = "Остаток " + (remnant.Code.empty() ? "" : remnant.Code + " ") +
                             std::to_string(remnant.Width) + " x " +
                             std::to_string(remnant.Height) + " мм";
    if (remnant.Width <= 0 || remnant.Height <= 0)
        return name + ": размеры должны быть больше нуля";
    const SheetFormat format = SheetFormat::Of(material);
    int across = 0;
    int along = 0;
    if (format.Standard()) {
        across = format.Usable(format.Width);
        along = format.Length - 2 * format.Trim;
    } else {
        // The tallest height class the material is sold in; without any,
        // the tallest there is.
        for (int s : format.Heights()) {
            if (material.AllowsHeight(s))
                across = format.Usable(s);
        }
        if (across == 0)
            across = format.Usable(format.TallestHeight());
        along = (format.MaxLength > 0 ? format.MaxLength : 6000) - 2 * format.Trim;
    }
    if (remnant.Width > along || remnant.Height > across)
        return name + " больше любого листа материала «" + material.Name + "» (" +
               std::to_string(along) + " x " + std::to_string(across) + " мм после обпила)";
    return {};
}

std::string StockProblem(const std::vector<CutJob::Remnant> &stock)
{
    std::set<std::string> codes;
    for (const CutJob::Remnant &r : stock) {
        if (r.Code.empty())
            return "У остатка материала «" + r.Material + "» " + std::to_string(r.Width) + " x " +
                   std::to_string(r.Height) + " мм нет номера";
        if (r.Width <= 0 || r.Height <= 0)
            return "Остаток " + r.Code + ": размеры должны быть больше нуля";
        if (!codes.insert(r.Code).second)
            return "Номер остатка " + r.Code + " встречается дважды";
    }
    return {};
}

} // namespace lamira
