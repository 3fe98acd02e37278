// lamira-deep-bench: the standard run and the deep optimisation side by side
// on the same jobs: sheet area, utilisation (detail area over sheet area),
// sheets, distinct sheet sizes, time, and whether the deep maps pass the
// layout check.

#include "jobgenerator.h"

#include "cutting/cutrun.h"
#include "cutting/deepoptimizer.h"
#include "cutting/layoutcheck.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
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
            f.area += double(map->Width) * map->Height * map->Count;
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
                                                r.copies.back(), saw));
    }
    return r;
}

void bench(const char *name, const CutJob &job, double seconds)
{
    CutRun run;
    lamira::NullProgress quiet;
    auto start = std::chrono::steady_clock::now();
    run.Run(job, quiet);
    auto stop = std::chrono::steady_clock::now();
    const Figures standard = figuresOf(run, std::chrono::duration<double>(stop - start).count());
    const Rules rules = rulesOf(run, job);

    lamira::DeepOptions options;
    options.Seconds = seconds;
    start = std::chrono::steady_clock::now();
    const auto outcome = lamira::DeepOptimize(run, options, quiet);
    stop = std::chrono::steady_clock::now();
    const Figures deep = figuresOf(run, std::chrono::duration<double>(stop - start).count());

    size_t faults = 0;
    for (size_t i = 0; i < rules.rules.size(); ++i)
        faults += lamira::CheckLayout(run.MapStore.View(int(i)), rules.copies[i], rules.rules[i])
                      .size();

    std::printf("%-28s | %9.2f %6.2f %6d %5d %7.2f | %9.2f %6.2f %6d %5d %7.2f | %+6.2f %6.1f %s\n",
                name,
                standard.area, standard.utilisation, standard.sheets, standard.sizes,
                standard.seconds, deep.area, deep.utilisation, deep.sheets, deep.sizes,
                deep.seconds, deep.utilisation - standard.utilisation,
                double(outcome.Units) / 1e6 / deep.seconds, faults ? "FAULTS" : "valid");
    std::fflush(stdout);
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
    double seconds = 10;
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--seed") && i + 1 < argc)
            seed = std::uint32_t(std::stoul(argv[++i]));
        else if (!std::strcmp(argv[i], "--deep") && i + 1 < argc)
            seconds = std::stod(argv[++i]);
        else if (!std::strcmp(argv[i], "--quick"))
            quick = true;
        else {
            std::fprintf(stderr, "usage: lamira-deep-bench [--seed N] [--deep SECONDS] [--quick]\n");
            return 2;
        }
    }
    std::printf("seed %u, deep %.0f s; area m², utilisation %% = detail area / sheet area\n", seed,
                seconds);
    std::printf("%-28s | %9s %6s %6s %5s %7s | %9s %6s %6s %5s %7s | %6s %6s\n", "job", "standard",
                "util", "sheets", "sizes", "time s", "deep", "util", "sheets", "sizes", "time s",
                "gain", "Mu/s");
    bench("1000 of 50 sizes, turning", lamira::GenerateSizesJob(1000, 50, false, seed), seconds);
    bench("1000 of 50 sizes, grain", lamira::GenerateSizesJob(1000, 50, true, seed), seconds);
    bench("1000 distinct, turning", lamira::GenerateSizesJob(1000, 1000, false, seed), seconds);
    bench("1000 distinct, grain", lamira::GenerateSizesJob(1000, 1000, true, seed), seconds);
    if (!quick) {
        bench("10000 of 200 sizes, turning", lamira::GenerateSizesJob(10000, 200, false, seed),
              seconds);
        bench("10000 of 200 sizes, grain", lamira::GenerateSizesJob(10000, 200, true, seed),
              seconds);
    }
    cancelling("1000 of 50 sizes, turning", lamira::GenerateSizesJob(1000, 50, false, seed),
               seconds, 1.5);
    if (!quick)
        cancelling("10000 of 200 sizes, turning",
                   lamira::GenerateSizesJob(10000, 200, false, seed), seconds, 3.0);
    bench("furniture 100", lamira::GenerateFurnitureJob(100, seed), seconds);
    bench("furniture 1000", lamira::GenerateFurnitureJob(1000, seed), seconds);
    if (!quick)
        bench("furniture 5000", lamira::GenerateFurnitureJob(5000, seed), seconds);
    return 0;
}
