#include "cutting/deepoptimizer.h"

#include "cutting/cutrun.h"
#include "cutting/deeppacker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <utility>

namespace lamira {

namespace {

using deep::Node;
using deep::Packer;
using deep::Params;
using deep::PieceType;
using deep::Sheet;
using deep::Work;

constexpr int MinLength = 1250;
constexpr int MaxLength = 5950;
constexpr int Heights[] = {1000, 1250, 1500, 2000};

// Whole-millimetre areas sum exactly in double, so equal layouts compare equal.
bool better(double area, int sheets, double bestArea, int bestSheets)
{
    return area < bestArea || (area == bestArea && sheets < bestSheets);
}

struct Solution
{
    std::vector<Sheet> sheets;
    double area = 0;
    int count = 0;
};

// One material of a finished run, as the search sees it.
struct Material
{
    std::string name;
    int saw = 0;
    std::vector<int> heights; // allowed classes, ascending
    int maxSizes = 1;         // distinct sheet sizes of the run's maps
    int maxLength = MaxLength;
    std::vector<PieceType> types;
    std::vector<std::vector<Detail *>> records; // per kind, in map order
    double standardArea = 0;
    int standardSheets = 0;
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

bool fits(const PieceType &p, int height, int length)
{
    return (p.h <= height && p.w <= length) || (p.turnable && p.w <= height && p.h <= length);
}

// Sheets of one height class in the alternatives that keep the number of
// sizes down: the last sheet cut to its used length (one size more), all
// sheets of one common length, or every sheet at the full length.
struct ClassOption
{
    std::vector<Sheet> sheets;
    double area = 0;
};

double areaOf(const std::vector<Sheet> &sheets)
{
    double a = 0;
    for (const Sheet &s : sheets)
        a += double(s.length) * s.height;
    return a;
}

class MaterialSearch
{
public:
    MaterialSearch(const Material &m, Work &work) : m_m(m), m_work(work) {}

    // Plans by the main height class and settings; keeps the best.
    void Run(const std::function<void(double)> &onBetter);
    const Solution *Best() const { return m_hasBest ? &m_best : nullptr; }

private:
    // Cuts the material with the main class and settings given and keeps the
    // result when it is the best so far. A plan that cannot place every copy
    // is skipped.
    void evaluate(int mainHeight, const Params &params);
    bool packClass(const std::vector<int> &counts, int height, const Params &params,
                   std::vector<ClassOption> &options);

    const Material &m_m;
    Work &m_work;
    Solution m_best;
    bool m_hasBest = false;
    std::function<void(double)> m_onBetter;
};

bool MaterialSearch::packClass(const std::vector<int> &counts, int height, const Params &params,
                               std::vector<ClassOption> &options)
{
    std::vector<Sheet> sheets;
    {
        Packer packer(m_m.types, m_m.saw, params, m_work);
        if (!packer.Pack(counts, height, m_m.maxLength, sheets))
            return false;
    }
    // Every sheet at the full length: one size.
    options.push_back({sheets, areaOf(sheets)});
    // The last sheet only as long as its columns: maybe one size more.
    sheets.back().length = std::max(MinLength, sheets.back().used);
    options.push_back({sheets, areaOf(sheets)});

    // Few sheets: every sheet length from the shortest possible up, in
    // 50 mm steps, each sheet then cut to the longest used length (one
    // size), or the last one to its own (two sizes).
    if (sheets.size() > 8)
        return true;
    int longest = 0;
    for (size_t t = 0; t < m_m.types.size(); ++t) {
        if (counts[t] > 0)
            longest = std::max(longest, neededLength(m_m.types[t], {height}));
    }
    ClassOption oneSize, twoSizes;
    auto keep = [](ClassOption &best, std::vector<Sheet> candidate) {
        const double area = areaOf(candidate);
        if (best.sheets.empty() ||
            better(area, int(candidate.size()), best.area, int(best.sheets.size())))
            best = {std::move(candidate), area};
    };
    for (int length = std::max(MinLength, longest); length < m_m.maxLength; length += 50) {
        std::vector<Sheet> trial;
        Packer packer(m_m.types, m_m.saw, params, m_work);
        if (!packer.Pack(counts, height, length, trial)) {
            if (m_work.Exhausted())
                return false;
            continue;
        }
        int common = MinLength;
        for (size_t i = 0; i + 1 < trial.size(); ++i)
            common = std::max(common, trial[i].used);
        if (trial.size() > 1) {
            std::vector<Sheet> two = trial;
            for (Sheet &s : two)
                s.length = common;
            two.back().length = std::max(MinLength, two.back().used);
            keep(twoSizes, std::move(two));
        }
        common = std::max(common, trial.back().used);
        for (Sheet &s : trial)
            s.length = common;
        keep(oneSize, std::move(trial));
    }
    for (ClassOption *o : {&oneSize, &twoSizes}) {
        if (!o->sheets.empty())
            options.push_back(std::move(*o));
    }
    return true;
}

void MaterialSearch::evaluate(int mainHeight, const Params &params)
{
    // Each kind goes to the main class when it fits there, else to the
    // smallest larger class that takes it.
    std::map<int, std::vector<int>> classes;
    for (size_t t = 0; t < m_m.types.size(); ++t) {
        const PieceType &p = m_m.types[t];
        int height = 0;
        for (int s : m_m.heights) {
            if (s >= mainHeight && fits(p, s, m_m.maxLength)) {
                height = s;
                break;
            }
        }
        if (!height)
            return;
        auto &counts = classes[height];
        counts.resize(m_m.types.size(), 0);
        counts[t] = p.count;
    }
    std::vector<std::vector<ClassOption>> options;
    for (const auto &[height, counts] : classes) {
        options.emplace_back();
        if (!packClass(counts, height, params, options.back()))
            return;
    }

    // The cheapest choice of options within the number of sheet sizes.
    std::vector<size_t> pick(options.size(), 0);
    std::vector<size_t> bestPick;
    double bestArea = 0;
    int bestCount = 0;
    for (;;) {
        std::set<std::pair<int, int>> sizes;
        double area = 0;
        int count = 0;
        for (size_t c = 0; c < options.size(); ++c) {
            const ClassOption &o = options[c][pick[c]];
            area += o.area;
            count += int(o.sheets.size());
            for (const Sheet &s : o.sheets)
                sizes.insert({s.length, s.height});
        }
        if (int(sizes.size()) <= m_m.maxSizes &&
            (bestPick.empty() || better(area, count, bestArea, bestCount))) {
            bestPick = pick;
            bestArea = area;
            bestCount = count;
        }
        size_t c = 0;
        for (; c < pick.size(); ++c) {
            if (++pick[c] < options[c].size())
                break;
            pick[c] = 0;
        }
        if (c == pick.size())
            break;
    }
    if (bestPick.empty())
        return;
    if (m_hasBest && !better(bestArea, bestCount, m_best.area, m_best.count))
        return;
    m_best.sheets.clear();
    for (size_t c = 0; c < options.size(); ++c) {
        for (Sheet &s : options[c][bestPick[c]].sheets)
            m_best.sheets.push_back(std::move(s));
    }
    m_best.area = bestArea;
    m_best.count = bestCount;
    m_hasBest = true;
    if (m_onBetter)
        m_onBetter(bestArea);
}

void MaterialSearch::Run(const std::function<void(double)> &onBetter)
{
    m_onBetter = onBetter;
    // Every class as the main one, the largest first.
    int bestHeight = m_m.heights.back();
    for (auto it = m_m.heights.rbegin(); it != m_m.heights.rend(); ++it) {
        const double before = m_hasBest ? m_best.area : 0;
        evaluate(*it, Params{});
        if (m_work.Exhausted())
            return;
        if (m_hasBest && (before == 0 || m_best.area < before))
            bestHeight = *it;
    }
    // Then other weights of the width lost in columns, and random variations
    // of the settings, until the work is done.
    for (double lambda : {0.0, 1.0, 0.25, 2.0}) {
        Params p;
        p.lambda = lambda;
        evaluate(bestHeight, p);
        if (m_work.Exhausted())
            return;
    }
    std::uint64_t seed = 1;
    std::uint64_t state = 0x2545F4914F6CDD1Dull;
    auto random = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return double(state >> 11) * (1.0 / 9007199254740992.0);
    };
    // A search that has found nothing better for a long while ends early:
    // small jobs need only a fraction of the time.
    constexpr int Patience = 150;
    int sinceBetter = 0;
    while (!m_work.Exhausted() && sinceBetter < Patience) {
        const double before = m_best.area;
        Params p;
        p.lambda = random() * 1.5;
        p.window = 8 + int(random() * 56);
        p.noise = random() < 0.5 ? 0 : random() * 0.2;
        p.seed = ++seed;
        const int height =
            random() < 0.75 ? bestHeight : m_m.heights[size_t(random() * m_m.heights.size())];
        evaluate(height, p);
        sinceBetter = m_best.area < before ? 0 : sinceBetter + 1;
    }
}

// Builds the maps of a layout on the material's Detail records, turning each
// record to the orientation it is placed in.
OwnedMaps materialize(const Material &m, const Solution &solution)
{
    std::vector<size_t> next(m.types.size(), 0);
    const std::vector<Detail *> none;
    OwnedMaps maps;
    for (const Sheet &sheet : solution.sheets) {
        auto root = CTree::NewSheet(sheet.length, sheet.height, m.saw, m.name);
        std::vector<std::pair<CTree *, int>> todo{{root.get(), 0}};
        while (!todo.empty()) {
            auto [region, index] = todo.back();
            todo.pop_back();
            const Node &n = sheet.nodes[size_t(index)];
            const PieceType &p = m.types[size_t(n.type)];
            Detail &d = *m.records[size_t(n.type)][next[size_t(n.type)]++];
            d.Width = n.turned ? p.h : p.w;
            d.Height = n.turned ? p.w : p.h;
            region->PlaceDetail(d, none);
            if (n.below >= 0 && region->Below)
                todo.push_back({region->Below.get(), n.below});
            if (n.right >= 0 && region->Right)
                todo.push_back({region->Right.get(), n.right});
        }
        maps.push_back(std::move(root));
    }
    return maps;
}

// The material of one slot of the run, or false when its maps and records
// do not agree (then the slot is left alone).
bool describe(CutRun &run, const MaterialSlot &slot, Material &m)
{
    if (slot.Maps.empty())
        return false;
    m.name = slot.Maps.front()->Material;
    m.saw = slot.Maps.front()->Saw;
    std::set<std::pair<int, int>> sizes;
    size_t onMaps = 0;
    for (const auto &map : slot.Maps) {
        sizes.insert({map->Width, map->Height});
        m.standardArea += map->SheetArea() * map->Count;
        m.standardSheets += map->Count;
        std::vector<Detail *> details;
        map->CollectDetails(details);
        onMaps += details.size() * size_t(map->Count);
    }
    m.maxSizes = int(sizes.size());
    // The search builds untrimmed sheets by length only: a standard format
    // and a trimmed material keep the maps the run made.
    if (slot.Format.Standard() || slot.Format.Trim > 0)
        return false;

    std::vector<Detail *> placed;
    for (Detail &d : run.Records()) {
        if (d.IsPlaced && d.Material == m.name)
            placed.push_back(&d);
    }
    if (placed.size() != onMaps || placed.empty())
        return false;
    for (int s : Heights) {
        if (allowsHeight(*placed.front(), s))
            m.heights.push_back(s);
    }
    if (m.heights.empty())
        return false;

    std::map<std::tuple<int, int, bool>, size_t> kinds;
    for (Detail *d : placed) {
        const bool turnable = !d->Texture;
        const int w = turnable ? std::max(d->Width, d->Height) : d->Width;
        const int h = turnable ? std::min(d->Width, d->Height) : d->Height;
        auto [it, added] = kinds.insert({{w, h, turnable}, m.types.size()});
        if (added) {
            m.types.push_back({w, h, turnable, 0});
            m.records.emplace_back();
        }
        ++m.types[it->second].count;
        m.records[it->second].push_back(d);
    }
    int longest = 0;
    for (const PieceType &p : m.types) {
        const int need = neededLength(p, m.heights);
        if (need == 0)
            return false;
        longest = std::max(longest, need);
    }
    m.maxLength = std::max(MaxLength, longest + 10);
    // A longest sheet of the material's own: the run's details all fit it.
    if (slot.Format.MaxLength > 0) {
        if (longest + 10 > slot.Format.MaxLength)
            return false;
        m.maxLength = slot.Format.MaxLength;
    }
    return true;
}

void refile(CutRun &run, int index, OwnedMaps maps)
{
    SortMaps(maps);
    MaterialSlot &slot = run.MapStore.Slot(index);
    slot.SheetArea = 0;
    slot.KerfArea = 0;
    for (const auto &map : maps) {
        const double sheet = double(map->Width) * map->Height;
        slot.SheetArea += sheet;
        slot.KerfArea += sheet - map->SumLeafArea();
    }
    const double leaf = slot.SheetArea - slot.KerfArea;
    slot.FillPercent = leaf > 0 ? std::min(99.99, slot.DetailArea / leaf * 100) : 0;
    MergeMaps(maps);
    slot.MaxSheetWidth = 0;
    slot.MaxSheetHeight = 0;
    for (const auto &map : maps) {
        slot.MaxSheetWidth = std::max(slot.MaxSheetWidth, map->SheetWidth());
        slot.MaxSheetHeight = std::max(slot.MaxSheetHeight, map->SheetHeight());
    }
    run.MapStore.ReplaceMaps(index, std::move(maps));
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
    return 20'000'000;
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
        options.Effort
            ? options.Effort
            : std::uint64_t(std::max(0.0, options.Seconds) * double(DeepUnitsPerSecond()));

    std::vector<Material> materials(size_t(run.MaterialCount()));
    std::vector<bool> usable(materials.size(), false);
    size_t copiesLeft = 0;
    for (int i = 0; i < run.MaterialCount(); ++i) {
        usable[size_t(i)] = describe(run, run.MapStore.Slot(i), materials[size_t(i)]);
        const Material &m = materials[size_t(i)];
        outcome.StandardArea += m.standardArea;
        outcome.StandardSheets += m.standardSheets;
        if (usable[size_t(i)]) {
            for (const PieceType &p : m.types)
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

    double savedBefore = 0; // by the materials already done
    double savedNow = 0;    // by the best layout of the material in hand
    const double total = std::max(1e-3, options.Seconds);
    auto poll = [&] {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        progress.Pos1 = std::min(999, int(elapsed / total * 1000));
        progress.Text1 = squareMetres(savedBefore + savedNow);
        if (progress.Cancelled())
            return true;
        progress.Refresh(Progress::Update);
        return false;
    };

    bool stopped = false;
    for (int i = 0; i < run.MaterialCount() && !stopped; ++i) {
        const Material &m = materials[size_t(i)];
        if (!usable[size_t(i)])
            continue;
        // Each material gets the share of the remaining allowance that its
        // copies are of the remaining copies; what it leaves passes on.
        size_t copies = 0;
        for (const PieceType &p : m.types)
            copies += size_t(p.count);
        const double share = double(copies) / double(std::max<size_t>(1, copiesLeft));
        copiesLeft -= copies;
        const auto now = Clock::now();
        const auto timeLeft = deadline > now ? deadline - now : Clock::duration(0);
        Work work(std::uint64_t(double(units) * share),
                  now + std::chrono::duration_cast<Clock::duration>(timeLeft * share), poll);
        savedNow = 0;
        MaterialSearch search(m, work);
        search.Run([&](double area) { savedNow = std::max(0.0, m.standardArea - area); });
        units -= std::min(units, work.Spent());
        outcome.Units += work.Spent();
        stopped = work.Stopped();

        const Solution *best = search.Best();
        if (best && better(best->area, best->count, m.standardArea, m.standardSheets)) {
            refile(run, i, materialize(m, *best));
            outcome.DeepArea += best->area - m.standardArea;
            outcome.DeepSheets += best->count - m.standardSheets;
            ++outcome.MaterialsImproved;
            savedBefore += m.standardArea - best->area;
        }
        savedNow = 0;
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
