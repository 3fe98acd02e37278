#include "cutting/deep/deepoptimizer.h"

#include "cutting/cutrun.h"
#include "cutting/deep/materialsearch.h"
#include "cutting/deep/placement.h"
#include "cutting/deep/stockrefill.h"
#include "cutting/lengthsahead.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <future>
#include <optional>
#include <set>
#include <thread>
#include <utility>

namespace lamira {

namespace {

using deep::Column;
using deep::MaterialModel;
using deep::MaterialSearch;
using deep::Node;
using deep::PieceType;
using deep::Sheet;
using deep::SheetKind;
using deep::Solution;
using deep::Work;

constexpr int MinLength = 1250;
constexpr int MaxLength = 5950;

// One material of a finished run, as the search sees it, with the records
// its copies stand for.
struct Material
{
    std::string name;
    MaterialModel model;
    std::vector<std::vector<Detail *>> records; // per kind, in map order
    // New sheets of the standard maps; maps cut from stock remnants are kept
    // as they are and not counted: the search cuts the details left on new
    // sheets only.
    double standardArea = 0;
    int standardSheets = 0;
    int trim = 0; // taken off every side of a sheet; the search sees the usable area
    // The stock remnants the run cut from, in map order, and every placed
    // copy of the material, those on the remnants too.
    std::vector<deep::StockPiece> stock;
    double stockDetails = 0; // detail area on them
    std::vector<Detail *> everyCopy;
    const SheetFormat *format = nullptr;

    // The area of whole sheets of a layout, trims included.
    double sheetArea(const Solution &solution) const
    {
        if (trim == 0)
            return solution.area;
        double area = 0;
        for (const Sheet &sheet : solution.sheets)
            area += double(sheet.length + 2 * trim) * (sheet.height + 2 * trim);
        return area;
    }
};

// The shortest length a kind needs on some sheet height of the material.
int neededLength(const PieceType &p, const std::vector<int> &heights)
{
    int best = 0;
    for (int s : heights) {
        if (p.h <= s && (best == 0 || p.w < best))
            best = p.w;
        if (p.turnable && p.w <= s && (best == 0 || p.h < best))
            best = p.h;
    }
    return best;
}

// Builds the maps of a layout on the material's Detail records, turning each
// record to the orientation it is placed in.
OwnedMaps materialize(const Material &m, const Solution &solution)
{
    const std::vector<PieceType> &types = m.model.types;
    std::vector<size_t> next(types.size(), 0);
    OwnedMaps maps;
    for (const Sheet &sheet : solution.sheets) {
        auto root = CTree::NewSheet(sheet.length + 2 * m.trim, sheet.height + 2 * m.trim,
                                    m.model.saw, m.name, m.trim);
        deep::PlaceColumns(*root, sheet.columns, types, m.records, next);
        maps.push_back(std::move(root));
    }
    return maps;
}

bool modelOf(Material &m, const std::vector<Detail *> &placed);

// The material of one slot of the run, or false when its maps and records
// do not agree (then the slot is left alone).
bool describe(CutRun &run, const MaterialSlot &slot, Material &m)
{
    if (slot.Maps.empty())
        return false;
    m.name = slot.Maps.front()->Material;
    m.model.saw = slot.Maps.front()->Saw;
    std::set<std::pair<int, int>> sizes;
    std::set<const Detail *> onRemnants;
    size_t onMaps = 0;
    for (const auto &map : slot.Maps) {
        std::vector<Detail *> details;
        map->CollectDetails(details);
        if (!map->Remnant.empty()) {
            onRemnants.insert(details.begin(), details.end());
            m.stock.push_back({map->Remnant, map->Width, map->Height});
            for (const Detail *d : details)
                m.stockDetails += double(d->Width) * d->Height;
            continue;
        }
        sizes.insert({map->Width, map->Height});
        m.standardArea += map->SheetArea() * map->Count;
        m.standardSheets += map->Count;
        onMaps += details.size() * size_t(map->Count);
    }
    m.model.maxSizes = int(sizes.size());
    if (sizes.empty())
        return false; // every map is cut from stock
    const SheetFormat &format = slot.Format;
    m.format = &format;
    m.trim = format.Trim;

    std::vector<Detail *> placed;
    for (Detail &d : run.Records()) {
        if (d.IsPlaced && d.Material == m.name) {
            m.everyCopy.push_back(&d);
            if (!onRemnants.count(&d))
                placed.push_back(&d);
        }
    }
    if (placed.size() != onMaps || placed.empty())
        return false;
    return modelOf(m, placed);
}

// The search's model of the copies given on the material's sheets, or false
// when a copy fits none.
bool modelOf(Material &m, const std::vector<Detail *> &placed)
{
    const SheetFormat &format = *m.format;
    m.model.types.clear();
    m.model.kinds.clear();
    m.records.clear();
    // The search fills the usable area of each sheet: the sheet less a
    // trim on every side.
    std::vector<int> heights;
    for (int s : format.Heights()) {
        if (format.Allows(*placed.front(), s) && format.Usable(s) > 0)
            heights.push_back(format.Usable(s));
    }
    if (heights.empty())
        return false;

    std::vector<PieceType> &types = m.model.types;
    GroupKinds(placed, types, m.records);
    if (format.Standard()) {
        // One fixed sheet: every map is a whole sheet of the format.
        const int length = format.Length - 2 * format.Trim;
        for (const PieceType &p : types) {
            if (!deep::fits(p, heights.front(), length))
                return false;
        }
        m.model.kinds.push_back({heights.front(), length, length});
        m.model.maxSizes = 1;
        return true;
    }
    int longest = 0;
    for (const PieceType &p : types) {
        const int need = neededLength(p, heights);
        if (need == 0)
            return false;
        longest = std::max(longest, need);
    }
    const int trims = 2 * format.Trim;
    int maxLength = std::max(MaxLength - trims, longest + 10);
    // A longest sheet of the material's own: the run's details all fit it.
    if (format.MaxLength > 0) {
        if (longest + 10 > format.MaxLength - trims)
            return false;
        maxLength = format.MaxLength - trims;
    }
    // Sold by length: one kind of sheet per height class.
    for (int h : heights)
        m.model.kinds.push_back({h, std::min(MinLength - trims, maxLength), maxLength});
    return true;
}

// Files the new sheets' maps of a material in place of its standard ones;
// the maps cut from stock remnants stay first, as they were, or `stock`
// takes their place.
void refile(CutRun &run, int index, OwnedMaps maps, OwnedMaps *stock = nullptr)
{
    SortMaps(maps);
    MaterialSlot &slot = run.MapStore.Slot(index);
    OwnedMaps filed;
    if (stock) {
        for (auto &map : *stock)
            filed.push_back(std::move(map));
    }
    for (auto &map : slot.Maps) {
        if (!stock && !map->Remnant.empty())
            filed.push_back(std::move(map));
    }
    for (auto &map : maps)
        filed.push_back(std::move(map));
    slot.SheetArea = 0;
    slot.KerfArea = 0;
    for (const auto &map : filed) {
        // As the run files them: the whole sheet, the trim as waste, the
        // kerfs those inside the usable area.
        slot.SheetArea += map->SheetArea();
        slot.KerfArea += double(map->Width) * map->Height - map->SumLeafArea();
    }
    const double leaf = slot.SheetArea - slot.KerfArea;
    slot.FillPercent = leaf > 0 ? std::min(99.99, slot.DetailArea / leaf * 100) : 0;
    MergeMaps(filed);
    slot.MaxSheetWidth = 0;
    slot.MaxSheetHeight = 0;
    for (const auto &map : filed) {
        slot.MaxSheetWidth = std::max(slot.MaxSheetWidth, map->SheetWidth());
        slot.MaxSheetHeight = std::max(slot.MaxSheetHeight, map->SheetHeight());
    }
    run.MapStore.ReplaceMaps(index, std::move(filed));
}

std::string squareMetres(double mm2)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f м²", mm2 / 1e6);
    std::string s = text;
    const auto dot = s.find('.');
    if (dot != std::string::npos)
        s[dot] = ',';
    return s;
}

} // namespace

std::uint64_t DeepUnitsPerSecond()
{
    // Measured on a busy two-core machine, so that the effort, not the clock,
    // usually ends a search there.
    return 150'000'000;
}

DeepOutcome DeepOptimize(CutRun &run, const DeepOptions &options, Progress &progress)
{
    using Clock = Work::Clock;
    DeepOutcome outcome;
    const auto start = Clock::now();
    // The search stops a little early: building and filing the maps it
    // found must fit in the time given too.
    const double seconds = std::max(0.0, options.Seconds);
    const auto deadline =
        start + std::chrono::microseconds(std::int64_t((seconds * 0.95 - 0.05) * 1e6));
    std::uint64_t units =
        options.Effort ? options.Effort : std::uint64_t(seconds * double(DeepUnitsPerSecond()));

    std::vector<Material> materials(size_t(run.MaterialCount()));
    std::vector<bool> usable(materials.size(), false);
    size_t copiesLeft = 0;
    for (int i = 0; i < run.MaterialCount(); ++i) {
        usable[size_t(i)] = describe(run, run.MapStore.Slot(i), materials[size_t(i)]);
        const Material &m = materials[size_t(i)];
        outcome.StandardArea += m.standardArea;
        outcome.StandardSheets += m.standardSheets;
        if (usable[size_t(i)]) {
            for (const PieceType &p : m.model.types)
                copiesLeft += size_t(p.count);
        }
    }
    outcome.DeepArea = outcome.StandardArea;
    outcome.DeepSheets = outcome.StandardSheets;

    // One bar: the time used; beside it the sheet area saved so far.
    progress.Caption = "Глубокая оптимизация";
    progress.Name1 = "Сэкономлено площади листов:";
    progress.Text1 = squareMetres(0);
    progress.Name2.clear();
    progress.Text2.clear();
    progress.Max1 = 1000;
    progress.Pos1 = 0;
    progress.Max2 = 0;
    progress.Pos2 = 0;
    progress.Refresh(Progress::Start);
    progress.SetParts(Progress::FirstBar | Progress::CancelButton);

    double savedBefore = 0;         // by the materials already done
    std::atomic<double> bestNow{0}; // best area of the material in hand, 0: none
    double standardNow = 0;         // its standard area
    const double total = std::max(1e-3, seconds);
    auto poll = [&] {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        progress.Pos1 = std::min(999, int(elapsed / total * 1000));
        const double best = bestNow.load();
        progress.Text1 =
            squareMetres(savedBefore + (best > 0 ? std::max(0.0, standardNow - best) : 0.0));
        if (progress.Cancelled())
            return true;
        progress.Refresh(Progress::Update);
        return false;
    };
    auto noteBetter = [&bestNow](double area) {
        double seen = bestNow.load();
        while ((seen == 0 || area < seen) && !bestNow.compare_exchange_weak(seen, area)) {
        }
    };

    bool stopped = false;
    std::uint64_t spentNow = 0; // by the searches of the material in hand
    // Both cores: two searches with different seeds, the better kept (the
    // first on a tie). This thread runs the first and keeps the display and
    // the cancel; the second stops when this one is told to. Returns the
    // better layout, or nothing.
    auto search = [&](const Material &m, std::uint64_t allowance,
                      Clock::time_point until) -> std::optional<Solution> {
        std::atomic<bool> stopHelper{false};
        std::promise<void> helperDone;
        std::future<void> helperEnd = helperDone.get_future();
        bool helperFailed = false;
        Work work(allowance, until, poll);
        Work helperWork(allowance, until, [&stopHelper] { return stopHelper.load(); });
        MaterialSearch first(m.model, work, 1);
        MaterialSearch helper(m.model, helperWork, 2);
        std::thread second([&] {
            try {
                helper.Run(noteBetter);
            } catch (...) {
                helperFailed = true;
            }
            helperDone.set_value();
        });
        struct Joiner
        {
            std::thread &thread;
            std::atomic<bool> &stop;
            ~Joiner()
            {
                stop = true;
                if (thread.joinable())
                    thread.join();
            }
        } joiner{second, stopHelper};
        first.Run(noteBetter);
        stopped = work.Stopped();
        // Wait for the second search, keeping the display alive.
        while (helperEnd.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
            if (stopped)
                stopHelper = true;
            else if (poll())
                stopped = true;
        }
        second.join();
        spentNow += std::max(work.Spent(), helperWork.Spent());
        outcome.Units += work.Spent() + helperWork.Spent();

        // Whole sheets are compared: with a trim, the area the search saw
        // is the usable area only.
        const Solution *best = first.Best();
        const Solution *other = helperFailed ? nullptr : helper.Best();
        if (other && (!best || deep::better(m.sheetArea(*other), other->count, m.sheetArea(*best),
                                            best->count)))
            best = other;
        if (!best)
            return std::nullopt;
        return *best;
    };

    for (int i = 0; i < run.MaterialCount() && !stopped; ++i) {
        Material &m = materials[size_t(i)];
        if (!usable[size_t(i)])
            continue;
        // Each material gets the share of the remaining allowance that its
        // copies are of the remaining copies; what it leaves passes on.
        size_t copies = 0;
        for (const PieceType &p : m.model.types)
            copies += size_t(p.count);
        const double share = double(copies) / double(std::max<size_t>(1, copiesLeft));
        copiesLeft -= copies;
        const auto now = Clock::now();
        const auto timeLeft = deadline > now ? deadline - now : Clock::duration(0);
        auto until = now + std::chrono::duration_cast<Clock::duration>(timeLeft * share);
        std::uint64_t allowance = std::uint64_t(double(units) * share);
        bestNow = 0;
        standardNow = m.standardArea;
        spentNow = 0;

        // Cut from stock first: the remnants are also filled again from all
        // the material's copies, and the copies left are cut on new sheets
        // by a search of their own; each search gets half of the share.
        std::vector<Pose> poses;
        SavePoses(m.everyCopy, poses);
        deep::StockRefill refill;
        Material other;
        bool refilled = false;
        if (options.RefillStock && !m.stock.empty() &&
            deep::RefillStock(m.stock, m.everyCopy, m.model.saw, m.name, run.RemnantLeastUse,
                              refill) &&
            refill.details > m.stockDetails) {
            other.name = m.name;
            other.model.saw = m.model.saw;
            other.model.maxSizes = m.model.maxSizes;
            other.trim = m.trim;
            other.format = m.format;
            refilled = refill.rest.empty() || modelOf(other, refill.rest);
        }
        std::vector<Pose> refilledPoses;
        SavePoses(m.everyCopy, refilledPoses);
        RestorePoses(m.everyCopy, poses);
        if (refilled) {
            allowance /= 2;
            until = now + (until - now) / 2;
        }

        const std::optional<Solution> best = search(m, allowance, until);
        double bestArea = best ? m.sheetArea(*best) : 0;
        int bestCount = best ? best->count : 0;
        // The stock filled again, when the copies left need less new board.
        std::optional<Solution> rest;
        bool restWins = false;
        if (refilled && !stopped) {
            const auto later = Clock::now();
            const auto left = deadline > later ? deadline - later : Clock::duration(0);
            const auto otherUntil =
                later + std::min<Clock::duration>(
                            left, std::max<Clock::duration>(Clock::duration(0), until - now));
            if (!refill.rest.empty())
                rest = search(other, allowance, otherUntil);
            const double restArea = rest ? other.sheetArea(*rest) : 0;
            const int restCount = rest ? rest->count : 0;
            if ((rest || refill.rest.empty()) &&
                (!best || deep::better(restArea, restCount, bestArea, bestCount))) {
                restWins = true;
                bestArea = restArea;
                bestCount = restCount;
            }
        }
        units -= std::min(units, spentNow);

        if ((best || restWins) &&
            deep::better(bestArea, bestCount, m.standardArea, m.standardSheets)) {
            if (restWins) {
                // The records lie again as the refill placed them; the
                // copies left go to the new sheets.
                RestorePoses(m.everyCopy, refilledPoses);
                OwnedMaps maps = rest ? materialize(other, *rest) : OwnedMaps{};
                refile(run, i, std::move(maps), &refill.maps);
            } else {
                refile(run, i, materialize(m, *best));
            }
            outcome.DeepArea += bestArea - m.standardArea;
            outcome.DeepSheets += bestCount - m.standardSheets;
            ++outcome.MaterialsImproved;
            savedBefore += m.standardArea - bestArea;
        }
        bestNow = 0;
    }
    outcome.Cancelled = stopped;

    if (outcome.MaterialsImproved > 0) {
        run.RebuildMaps();
        const MaterialSlot &last = run.MapStore.Slot(run.MaterialCount() - 1);
        run.MaxSheetWidth = last.MaxSheetWidth;
        run.MaxSheetHeight = last.MaxSheetHeight;
    }
    progress.Refresh(Progress::Finish);
    return outcome;
}

} // namespace lamira
