// Continues class CutRun (cutrun.h): a material cut from its stock remnants
// first, then on new sheets.

#include "cutting/cutrun.h"
#include "cutting/lengthsahead.h"
#include "cutting/remnants/deepfill.h"
#include "cutting/remnants/stock.h"

#include <algorithm>

namespace lamira {

namespace {

bool fitsRemnant(const Detail &d, int width, int height)
{
    return (d.Width <= width && d.Height <= height) ||
           (!d.Texture && d.Height <= width && d.Width <= height);
}

double detailArea(const CTree &map)
{
    std::vector<Detail *> details;
    map.CollectDetails(details);
    double area = 0;
    for (const Detail *d : details)
        area += double(d->Width) * d->Height;
    return area;
}

// How many times a material is cut again with less stock when the stock
// did not save new board, before it is cut without any.
constexpr int StockAttempts = 4;

} // namespace

struct CutRun::StockTrial
{
    OwnedMaps stockMaps;               // cut from stock remnants
    OwnedMaps newMaps;                 // on new sheets, after the passes
    std::vector<Detail *> details;     // RunDetails as prepared
    std::vector<Pose> poses;           // the records as the trial left them
    std::vector<std::string> messages; // told only if the trial is kept
    double newArea = 0;                // mm² of new sheets, every copy
};

std::vector<const CutJob::Remnant *> CutRun::usableStock(const CutJob &job,
                                                         const CutJob::Material &bank)
{
    std::vector<const CutJob::Remnant *> usable;
    for (const CutJob::Remnant *r : StockOrder(job.Stock, bank.Name)) {
        if (const std::string problem = StockRemnantProblem(*r, bank); !problem.empty())
            message(problem + ", остаток не использован");
        else
            usable.push_back(r);
    }
    return usable;
}

void CutRun::FillStock(const std::vector<const CutJob::Remnant *> &stock, OwnedMaps &maps)
{
    std::vector<Pose> before;
    for (const CutJob::Remnant *r : stock) {
        // Details reported as fitting no sheet stay uncut here too.
        std::vector<Detail *> candidates;
        for (Detail *d : RunDetails) {
            if (!d->IsPlaced && d->SheetHeight != 0 && fitsRemnant(*d, r->Width, r->Height))
                candidates.push_back(d);
        }
        if (candidates.empty())
            continue;
        SavePoses(candidates, before);
        std::unique_ptr<CTree> map;
        double area = 0;
        std::vector<Pose> chosen;
        if (StockFillWith != StockFill::Deep) {
            std::vector<Detail *> work = candidates;
            map = plainSheet(work, r->Width, r->Height, 0);
            area = detailArea(*map);
            SavePoses(candidates, chosen);
            RestorePoses(candidates, before);
        }
        if (StockFillWith != StockFill::Plain) {
            auto deep = DeepFillSheet(candidates, r->Width, r->Height, SawWidth,
                                      candidates.front()->Material);
            // Ties go to the run's own fill.
            if (deep && (!map || detailArea(*deep) > area)) {
                map = std::move(deep);
                SavePoses(candidates, chosen);
            }
            RestorePoses(candidates, before);
        }
        // A remnant used too little stays in stock; the records are as before.
        if (!map || map->IsLeaf() || map->UsePercent() < RemnantLeastUse)
            continue;
        RestorePoses(candidates, chosen);
        map->Remnant = r->Code;
        maps.push_back(std::move(map));
    }
}

bool CutRun::stockTrial(const std::vector<const CutJob::Remnant *> &stock,
                        const std::vector<Detail *> &collected, const std::vector<Pose> &start,
                        StockTrial &trial, Progress &progress)
{
    RunDetails = collected;
    RestorePoses(collected, start);
    m_heldMessages = &trial.messages;
    struct Release
    {
        std::vector<std::string> *&held;
        ~Release() { held = nullptr; }
    } release{m_heldMessages};

    PrepareDetails();
    trial.details = RunDetails;
    FillStock(stock, trial.stockMaps);
    std::vector<Detail *> rest;
    for (Detail *d : trial.details) {
        if (!d->IsPlaced)
            rest.push_back(d);
    }
    RunDetails = rest;
    const bool done = CutGroups(trial.newMaps, progress) && ImproveMaps(trial.newMaps, progress);
    RunDetails = trial.details;
    if (!done)
        return false;
    for (const auto &map : trial.newMaps)
        trial.newArea += map->SheetArea() * map->Count;
    SavePoses(collected, trial.poses);
    return true;
}

bool CutRun::cutWithStock(const std::vector<const CutJob::Remnant *> &stock, Progress &progress)
{
    const std::vector<Detail *> collected = RunDetails;
    std::vector<Pose> start;
    SavePoses(collected, start);

    // The yardstick: the material as the run cuts it without stock.
    StockTrial plain;
    if (!stockTrial({}, collected, start, plain, progress))
        return false;

    // The stock is kept only when it saves new board. When it does not, the
    // remnant that took the least detail area stays in stock and the
    // material is cut again.
    std::vector<const CutJob::Remnant *> offered = stock;
    StockTrial with;
    bool saves = false;
    for (int attempt = 0; attempt < StockAttempts && !offered.empty(); ++attempt) {
        with = StockTrial{};
        if (!stockTrial(offered, collected, start, with, progress))
            return false;
        if (with.stockMaps.empty())
            break;
        if (with.newArea < plain.newArea) {
            saves = true;
            break;
        }
        const auto least = std::min_element(
            with.stockMaps.begin(), with.stockMaps.end(),
            [](const auto &a, const auto &b) { return detailArea(*a) < detailArea(*b); });
        const std::string code = (*least)->Remnant;
        offered.erase(std::find_if(offered.begin(), offered.end(),
                                   [&code](const auto *r) { return r->Code == code; }));
    }

    StockTrial &kept = saves ? with : plain;
    RestorePoses(collected, kept.poses);
    RunDetails = kept.details;
    for (const std::string &text : kept.messages)
        message(text);
    OwnedMaps maps = std::move(kept.stockMaps);
    for (auto &map : kept.newMaps)
        maps.push_back(std::move(map));
    FileMaps(maps);
    return true;
}

} // namespace lamira
