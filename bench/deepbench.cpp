// lamira-deep-bench: the standard run and the deep optimisation side by side
// on the same jobs: sheet area, utilisation (detail area over sheet area),
// sheets, distinct sheet sizes, time, and whether the deep maps pass the
// layout check.

#include "jobgenerator.h"

#include "cutting/cutrun.h"
#include "cutting/deep/deepoptimizer.h"
#include "cutting/layoutcheck.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>
#include <string>

namespace {

using lamira::CutJob;
using lamira::CutRun;

struct Figures
{
    double area = 0; // m²
    double utilisation = 0;
    int sheets = 0;
    int sizes = 0;
    double seconds = 0;
};

Figures figuresOf(const CutRun &run, double seconds)
{
    Figures f;
    f.seconds = seconds;
    double details = 0;
    for (const auto &slot : run.MapStore.Slots()) {
        std::set<std::pair<int, int>> sizes;
        for (const auto &map : slot.Maps) {
            f.area += map->SheetArea() * map->Count;
            f.sheets += map->Count;
            sizes.insert({map->Width, map->Height});
            std::vector<lamira::Detail *> on;
            map->CollectDetails(on);
            for (const auto *d : on)
                details += double(d->Width) * d->Height * map->Count;
        }
        f.sizes += int(sizes.size());
    }
    f.utilisation = f.area > 0 ? details / f.area * 100 : 0;
    f.area /= 1e6;
    return f;
}

struct Rules
{
    std::vector<std::vector<lamira::PlacedCopy>> copies;
    std::vector<lamira::LayoutRules> rules;
};

Rules rulesOf(CutRun &run, const CutJob &job)
{
    Rules r;
    for (const auto &slot : run.MapStore.Slots()) {
        r.copies.push_back(lamira::PlacedCopies(run, slot.Material));
        int saw = 0;
        for (const auto &m : job.Materials) {
            if (m.Name == slot.Material)
                saw = m.Saw;
        }
        r.rules.push_back(lamira::RulesAfterRun(run.MapStore.View(int(r.rules.size())),
                                                r.copies.back(), saw, slot.Format));
    }
    return r;
}

// The saw-width bound: every detail takes its own size plus one saw width
// along and across (the cut beside it and the cut under it).
double sawBound(const CutJob &job)
{
    double details = 0, widened = 0;
    for (const auto &r : job.Rows) {
        int saw = 0;
        for (const auto &m : job.Materials) {
            if (m.Name == r.Material)
                saw = m.Saw;
        }
        const double copies = double(r.Quantity) * std::max(1, r.ProductQuantity);
        details += double(r.Width) * r.Height * copies;
        widened += double(r.Width + saw) * (r.Height + saw) * copies;
    }
    return widened > 0 ? details / widened * 100 : 0;
}

// On fixed sheets the saw-width bound tightens further: the widened details
// need whole sheets (each sheet widened by one saw width too, for the cuts
// along its edges), and every sheet counts whole. Locked details longer than
// half the usable length can never lie side by side along a sheet, so in any
// layout their widths (each with its saw cut) stack across the sheet: they
// alone need as many sheets as those widths fill.
double bound(const CutJob &job)
{
    double best = sawBound(job);
    for (const auto &m : job.Materials) {
        if (!m.Standard())
            continue;
        const int length = m.SheetLength - 2 * m.Trim;
        const int width = m.SheetWidth - 2 * m.Trim;
        double details = 0, widened = 0, stacked = 0;
        for (const auto &r : job.Rows) {
            if (r.Material != m.Name)
                continue;
            const double copies = double(r.Quantity) * std::max(1, r.ProductQuantity);
            details += double(r.Width) * r.Height * copies;
            widened += double(r.Width + m.Saw) * (r.Height + m.Saw) * copies;
            if ((r.Texture || job.TextureAll) && 2 * r.Width + m.Saw > length)
                stacked += double(r.Height + m.Saw) * copies;
        }
        const double usable = double(length + m.Saw) * (width + m.Saw);
        const double sheets =
            std::max(std::ceil(widened / usable), std::ceil(stacked / (width + m.Saw)));
        if (sheets > 0)
            best = std::min(best, details / (sheets * m.SheetLength * m.SheetWidth) * 100);
    }
    return best;
}

// The job's one material on fixed sheets of length x width, no trim.
CutJob onSheets(CutJob job, int length, int width)
{
    for (auto &m : job.Materials) {
        m.SheetLength = length;
        m.SheetWidth = width;
        m.Trim = 0;
    }
    return job;
}

struct Deep
{
    Figures figures;
    bool valid = true;
    double units = 0; // millions
    double cpu = 0;   // processor seconds of the search, both threads
};

// With the clock off, only the work units end the search (for comparing
// versions of the search on a busy machine).
bool clockOff = false;
// Only the jobs whose name contains this text.
std::string only;
// Runs of each deep search; the times printed are their medians.
int repeats = 1;

Deep deepen(const CutJob &job, double seconds, std::uint64_t effort)
{
    CutRun run;
    lamira::NullProgress quiet;
    run.Run(job, quiet);
    const Rules rules = rulesOf(run, job);
    lamira::DeepOptions options;
    options.Seconds = clockOff ? seconds * 100 : seconds;
    options.Effort = effort;
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    const auto outcome = lamira::DeepOptimize(run, options, quiet);
    const std::clock_t cpuStop = std::clock();
    const auto stop = std::chrono::steady_clock::now();
    Deep d;
    d.figures = figuresOf(run, std::chrono::duration<double>(stop - start).count());
    d.cpu = double(cpuStop - cpuStart) / CLOCKS_PER_SEC;
    d.units = double(outcome.Units) / 1e6;
    for (size_t i = 0; i < rules.rules.size(); ++i) {
        if (!lamira::CheckLayout(run.MapStore.View(int(i)), rules.copies[i], rules.rules[i])
                 .empty())
            d.valid = false;
    }
    return d;
}

// One row of the table: the standard run, the deep search for each time
// given, and the saw-width bound.
void bench(const char *name, const CutJob &job, const std::vector<double> &seconds,
           std::uint64_t effortPerSecond, const char *goal = nullptr)
{
    if (!only.empty() && std::string(name).find(only) == std::string::npos)
        return;
    CutRun run;
    lamira::NullProgress quiet;
    const auto start = std::chrono::steady_clock::now();
    run.Run(job, quiet);
    const auto stop = std::chrono::steady_clock::now();
    const Figures standard = figuresOf(run, std::chrono::duration<double>(stop - start).count());
    std::printf("%-28s | %6.2f %5d %3d |", name, standard.utilisation, standard.sheets,
                standard.sizes);
    std::fflush(stdout);
    for (double s : seconds) {
        std::vector<Deep> runs;
        for (int r = 0; r < std::max(1, repeats); ++r)
            runs.push_back(deepen(job, s, std::uint64_t(s * double(effortPerSecond))));
        std::sort(runs.begin(), runs.end(), [](const Deep &a, const Deep &b) {
            return a.figures.seconds < b.figures.seconds;
        });
        const Deep &d = runs[runs.size() / 2];
        std::printf(" %6.2f %5d %3d %5.1f %5.1f%s |", d.figures.utilisation, d.figures.sheets,
                    d.figures.sizes, d.figures.seconds, d.cpu, d.valid ? "" : " FAULTS");
        std::fflush(stdout);
    }
    std::printf(" %6.2f", bound(job));
    if (goal)
        std::printf(" | %s", goal);
    std::printf("\n");
    std::fflush(stdout);
}

void header(const std::vector<double> &seconds, const char *last)
{
    std::printf("%-28s | %-16s |", "job", "standard");
    for (double s : seconds)
        std::printf(" deep %-6.0fs %17s |", s, "");
    std::printf(" bound%s\n", last);
}

// A display that presses "Отменить" at a given moment and notes the longest
// pause between two progress updates.
class CancelAt final : public lamira::Progress
{
public:
    using Clock = std::chrono::steady_clock;
    explicit CancelAt(double seconds)
        : m_start(Clock::now()),
          m_at(m_start + std::chrono::microseconds(std::int64_t(seconds * 1e6))), m_last(m_start)
    {
    }
    void SetParts(int) override {}
    void Refresh(int) override
    {
        const auto now = Clock::now();
        longestPause = std::max(longestPause, std::chrono::duration<double>(now - m_last).count());
        m_last = now;
    }
    bool Cancelled() const override { return Clock::now() >= m_at; }
    Clock::time_point pressed() const { return m_at; }
    double longestPause = 0;

private:
    Clock::time_point m_start, m_at, m_last;
};

void cancelling(const char *name, const CutJob &job, double seconds, double after)
{
    CutRun run;
    lamira::NullProgress quiet;
    run.Run(job, quiet);
    CancelAt progress(after);
    lamira::DeepOptions options;
    options.Seconds = seconds;
    const auto outcome = lamira::DeepOptimize(run, options, progress);
    const double late =
        std::chrono::duration<double>(CancelAt::Clock::now() - progress.pressed()).count();
    std::printf("%-28s | cancel at %.1f s: ended %.3f s later, %s; longest pause between "
                "progress updates %.3f s; saved %.2f m²\n",
                name, after, late, outcome.Cancelled ? "cancelled" : "not cancelled",
                progress.longestPause, (outcome.StandardArea - outcome.DeepArea) / 1e6);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    std::uint32_t seed = 2024;
    std::vector<double> seconds = {1, 5, 10};
    std::uint64_t effort = 0;
    bool quick = false;
    bool more = false;
    int table = 0; // both
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--seed") && i + 1 < argc) {
            seed = std::uint32_t(std::stoul(argv[++i]));
        } else if (!std::strcmp(argv[i], "--deep") && i + 1 < argc) {
            seconds.clear();
            for (std::string list = argv[++i]; !list.empty();) {
                const size_t comma = list.find(',');
                seconds.push_back(std::stod(list.substr(0, comma)));
                list = comma == std::string::npos ? std::string() : list.substr(comma + 1);
            }
        } else if (!std::strcmp(argv[i], "--effort") && i + 1 < argc) {
            effort = std::stoull(argv[++i]);
        } else if (!std::strcmp(argv[i], "--quick")) {
            quick = true;
        } else if (!std::strcmp(argv[i], "--repeat") && i + 1 < argc) {
            repeats = std::stoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--only") && i + 1 < argc) {
            only = argv[++i];
        } else if (!std::strcmp(argv[i], "--no-clock")) {
            clockOff = true;
        } else if (!std::strcmp(argv[i], "--more")) {
            more = true;
        } else if (!std::strcmp(argv[i], "--table") && i + 1 < argc) {
            table = std::stoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: lamira-deep-bench [--seed N] [--deep S1,S2,...] "
                                 "[--effort UNITS-PER-SECOND] [--no-clock] [--repeat N] [--only "
                                 "TEXT] [--quick] [--more] [--table 1|2]\n");
            return 2;
        }
    }
    if (effort == 0)
        effort = lamira::DeepUnitsPerSecond();
    std::printf("seed %u; utilisation %% = detail area / sheet area; per run: util, sheets, "
                "sizes, seconds (median), processor seconds; %.0f M work units per second "
                "given\n",
                seed, double(effort) / 1e6);
    if (table != 2) {
        std::printf("sheets by length (1250-5950 mm, heights 1000-2000 mm); bound: saw width\n");
        header(seconds, "");
        bench("1000 of 50 sizes, turning", lamira::GenerateSizesJob(1000, 50, false, seed), seconds,
              effort);
        bench("1000 of 50 sizes, grain", lamira::GenerateSizesJob(1000, 50, true, seed), seconds,
              effort);
        bench("1000 distinct, turning", lamira::GenerateSizesJob(1000, 1000, false, seed), seconds,
              effort);
        bench("1000 distinct, grain", lamira::GenerateSizesJob(1000, 1000, true, seed), seconds,
              effort);
        if (!quick) {
            bench("10000 of 200 sizes, turning", lamira::GenerateSizesJob(10000, 200, false, seed),
                  seconds, effort);
            bench("10000 of 200 sizes, grain", lamira::GenerateSizesJob(10000, 200, true, seed),
                  seconds, effort);
        }
    }
    if (table != 1) {
        // The same jobs on one standard format, every sheet counted whole.
        std::printf("standard format 2800 x 2070 mm, no trim; bound: whole sheets of the "
                    "saw-widened details, and of the\n"
                    "locked details too long to lie two along a sheet, stacked across it\n");
        header(seconds, " | goal in 10 s");
        bench("1000 distinct, turning",
              onSheets(lamira::GenerateSizesJob(1000, 1000, false, seed), 2800, 2070), seconds,
              effort, ">= 96.5");
        bench("1000 of 50 sizes, turning",
              onSheets(lamira::GenerateSizesJob(1000, 50, false, seed), 2800, 2070), seconds,
              effort, ">= 97.0");
        bench("1000 of 50 sizes, grain",
              onSheets(lamira::GenerateSizesJob(1000, 50, true, seed), 2800, 2070), seconds, effort,
              ">= 93.0");
        if (!quick)
            bench("10000 of 200 sizes, turning",
                  onSheets(lamira::GenerateSizesJob(10000, 200, false, seed), 2800, 2070), seconds,
                  effort, ">= 97.8");
    }
    if (!more)
        return 0;
    const double longest = *std::max_element(seconds.begin(), seconds.end());
    cancelling("1000 of 50 sizes, turning", lamira::GenerateSizesJob(1000, 50, false, seed),
               longest, 1.5);
    if (!quick)
        cancelling("10000 of 200 sizes, turning", lamira::GenerateSizesJob(10000, 200, false, seed),
                   longest, 3.0);
    bench("furniture 100", lamira::GenerateFurnitureJob(100, seed), seconds, effort);
    bench("furniture 1000", lamira::GenerateFurnitureJob(1000, seed), seconds, effort);
    if (!quick)
        bench("furniture 5000", lamira::GenerateFurnitureJob(5000, seed), seconds, effort);
    return 0;
}
