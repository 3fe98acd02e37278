// lamira-remnants-bench: a workshop's month of orders cut one after another,
// each with the stock of remnants the earlier runs left, side by side with
// the same orders cut from new sheets only: the new board bought, the
// remnants used, the stock left and the time of each run. The stock is
// also filled with only the run's own fill and only the deep packer's, to
// measure the two against each other.

#include "jobgenerator.h"

#include "cutting/cutrun.h"
#include "cutting/remnants/remnantsize.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using lamira::CutJob;
using lamira::CutRun;

struct Options
{
    std::uint32_t seed = 2024;
    int orders = 20;
    bool standard = false; // the materials in standard formats
    bool quick = false;    // only the better of the two fills
};

// The month's orders: 50 to 400 details each over the three materials of
// the furniture jobs (two chipboards, one hardboard; fronts and doors mostly
// grain-locked).
std::vector<CutJob> monthOf(const Options &o)
{
    std::mt19937 rng(o.seed);
    std::vector<CutJob> jobs;
    for (int i = 0; i < o.orders; ++i) {
        const int copies = std::uniform_int_distribution<int>(50, 400)(rng);
        CutJob job = lamira::GenerateFurnitureJob(copies, o.seed + 1 + std::uint32_t(i));
        if (o.standard) {
            // The formats a workshop buys, trimmed 10 mm on each side.
            const int formats[][2] = {{2800, 2070}, {2800, 2070}, {2745, 1700}};
            for (size_t m = 0; m < job.Materials.size(); ++m) {
                job.Materials[m].SheetLength = formats[m][0];
                job.Materials[m].SheetWidth = formats[m][1];
                job.Materials[m].Trim = m < 2 ? 10 : 0;
            }
        }
        jobs.push_back(std::move(job));
    }
    return jobs;
}

double newBoard(const CutRun &run)
{
    double area = 0;
    for (const auto &slot : run.MapStore.Slots()) {
        for (const auto &map : slot.Maps) {
            if (map->Remnant.empty())
                area += map->SheetArea() * map->Count;
        }
    }
    return area / 1e6;
}

double stockArea(const std::vector<CutJob::Remnant> &stock)
{
    double area = 0;
    for (const auto &r : stock)
        area += double(r.Width) * r.Height;
    return area / 1e6;
}

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct Month
{
    double board = 0;
    int used = 0;
    double usedArea = 0;
    std::vector<CutJob::Remnant> stock;
    double slowest = 0; // the largest extra time of one order's run, s
};

// Cuts the month with stock; `print` writes a line per order beside the run
// without stock.
Month cutMonth(const std::vector<CutJob> &jobs, CutRun::StockFill fill, bool print)
{
    Month month;
    int nextCode = 1;
    double boardWithout = 0;
    double timeWithout = 0;
    double timeWith = 0;
    if (print)
        std::printf("| order | details | new board m² without | with | saved %% | remnants used "
                    "| m² | stock after | m² | time without s | with s |\n"
                    "|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|\n");
    for (size_t i = 0; i < jobs.size(); ++i) {
        lamira::NullProgress progress;
        CutRun plain;
        auto started = std::chrono::steady_clock::now();
        plain.Run(jobs[i], progress);
        const double plainTime = seconds(started);

        CutJob job = jobs[i];
        job.UseRemnants = true;
        job.Stock = month.stock;
        CutRun run;
        run.StockFillWith = fill;
        started = std::chrono::steady_clock::now();
        run.Run(job, progress);
        const double withTime = seconds(started);

        const std::vector<std::string> used = lamira::RemnantsUsed(run);
        const std::set<std::string> gone(used.begin(), used.end());
        double usedArea = 0;
        std::vector<CutJob::Remnant> left;
        for (const auto &r : month.stock) {
            if (gone.count(r.Code))
                usedArea += double(r.Width) * r.Height / 1e6;
            else
                left.push_back(r);
        }
        for (const lamira::NewRemnant &r : lamira::NewRemnants(run))
            left.push_back({"О-" + std::to_string(nextCode++), r.Material, r.Width, r.Height});
        month.stock = std::move(left);

        const double without = newBoard(plain);
        const double with = newBoard(run);
        month.board += with;
        month.used += int(used.size());
        month.usedArea += usedArea;
        month.slowest = std::max(month.slowest, withTime - plainTime);
        boardWithout += without;
        timeWithout += plainTime;
        timeWith += withTime;
        if (with > without + 1e-9)
            std::printf("!! order %zu buys more new board with remnants\n", i + 1);
        if (print) {
            int details = 0;
            for (const auto &row : jobs[i].Rows)
                details += row.Quantity * row.ProductQuantity;
            std::printf(
                "| %zu | %d | %.2f | %.2f | %.1f | %zu | %.2f | %zu | %.2f | %.3f | %.3f |\n",
                i + 1, details, without, with, without > 0 ? (without - with) / without * 100 : 0.0,
                used.size(), usedArea, month.stock.size(), stockArea(month.stock), plainTime,
                withTime);
        }
    }
    if (print)
        std::printf("| month | | %.2f | %.2f | %.1f | %d | %.2f | %zu | %.2f | %.3f | %.3f |\n\n",
                    boardWithout, month.board, (boardWithout - month.board) / boardWithout * 100,
                    month.used, month.usedArea, month.stock.size(), stockArea(month.stock),
                    timeWithout, timeWith);
    return month;
}

} // namespace

int main(int argc, char **argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--seed") && i + 1 < argc)
            o.seed = std::uint32_t(std::strtoul(argv[++i], nullptr, 10));
        else if (!std::strcmp(argv[i], "--orders") && i + 1 < argc)
            o.orders = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--standard"))
            o.standard = true;
        else if (!std::strcmp(argv[i], "--quick"))
            o.quick = true;
        else {
            std::fprintf(stderr,
                         "usage: lamira-remnants-bench [--seed N] [--orders N] [--standard] "
                         "[--quick]\n");
            return 2;
        }
    }
    const std::vector<CutJob> jobs = monthOf(o);
    std::printf("%d orders, seed %u, materials %s\n\n", o.orders, o.seed,
                o.standard ? "in standard formats" : "by length");
    const Month best = cutMonth(jobs, CutRun::StockFill::Best, true);
    std::printf("slowest extra time of one order: %.3f s\n", best.slowest);
    if (o.quick)
        return 0;
    const Month plain = cutMonth(jobs, CutRun::StockFill::Plain, false);
    const Month deep = cutMonth(jobs, CutRun::StockFill::Deep, false);
    std::printf("\n| stock filled by | new board m² | remnants used | m² | slowest extra s |\n"
                "|---|--:|--:|--:|--:|\n");
    const std::pair<const char *, const Month *> rows[] = {{"the run's own fill", &plain},
                                                           {"the deep packer", &deep},
                                                           {"the better of the two", &best}};
    for (const auto &[name, m] : rows)
        std::printf("| %s | %.2f | %d | %.2f | %.3f |\n", name, m->board, m->used, m->usedArea,
                    m->slowest);
    return 0;
}
