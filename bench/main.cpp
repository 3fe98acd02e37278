// lamira-bench: times the cut run on seeded generated jobs (furniture-like
// jobs, many copies of few sizes, many copies of one detail) and compares it
// with the plain reference run.

#include "jobgenerator.h"

#include "cutting/cutrun.h"
#include "jobfile/jobjson.h"
#include "jobfile/treechunks.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using lamira::CTree;
using lamira::CutJob;
using lamira::CutRun;

struct Figures
{
    double seconds = 0;
    double cpuSeconds = 0; // user + system: what the run cost on a shared machine
    long peakKb = 0;
    int sheets = 0;
    int maps = 0;
    double fill = 0;
    std::uint64_t digest = 0;
    int depth = 0; // levels of the deepest cutting tree
    // The longest time from a cancel to the end of the run, over cancels at
    // a fifth, two fifths, ... of the run's time; 0 when not measured.
    double cancelSeconds = 0;
};

// Cancels from a given moment on.
class CancelAt final : public lamira::Progress
{
public:
    explicit CancelAt(std::chrono::steady_clock::time_point when) : m_when(when) {}
    void SetParts(int) override {}
    void Refresh(int) override {}
    bool Cancelled() const override { return std::chrono::steady_clock::now() >= m_when; }

private:
    std::chrono::steady_clock::time_point m_when;
};

// A digest of everything a result consists of: every map's size and count,
// every node's geometry and flags and the detail record on it.
std::uint64_t digestOf(const CutRun &run)
{
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    for (const auto &slot : run.MapStore.Slots()) {
        for (const auto &map : slot.Maps) {
            mix(std::uint64_t(map->Count));
            std::vector<const CTree *> stack{map.get()};
            while (!stack.empty()) {
                const CTree *n = stack.back();
                stack.pop_back();
                mix(std::uint64_t(n->Left) << 32 | std::uint32_t(n->Top));
                mix(std::uint64_t(n->Width) << 32 | std::uint32_t(n->Height));
                mix(n->Free);
                if (n->Item) {
                    mix(std::uint64_t(n->Item->RowNo));
                    mix(std::uint64_t(n->Item->Width) << 32 | std::uint32_t(n->Item->Height));
                }
                for (const CTree *c : {n->Below.get(), n->Right.get(), n->Piece.get()}) {
                    if (c)
                        stack.push_back(c);
                }
            }
        }
    }
    for (const auto *d : run.UncutDetails)
        mix(std::uint64_t(d->RowNo));
    return h;
}

// Levels of the deepest tree of the result (a root alone is 1): what a
// reader of the result JSON has to nest.
int deepestTree(const CutRun &run)
{
    int deepest = 0;
    for (const auto &slot : run.MapStore.Slots()) {
        for (const auto &map : slot.Maps)
            deepest = std::max(deepest, lamira::TreeLevels(*map));
    }
    return deepest;
}

struct Shape
{
    const char *name;
    int copies;
    std::function<lamira::CutJob(std::uint32_t seed)> make;
    bool reference; // the plain run ends within minutes
};

Figures cut(const Shape &shape, std::uint32_t seed, CutRun::StripSearch search)
{
    const lamira::CutJob job = shape.make(seed);
    CutRun run;
    run.Search = search;
    lamira::NullProgress progress;
    const auto start = std::chrono::steady_clock::now();
    run.Run(job, progress);
    const auto stop = std::chrono::steady_clock::now();

    Figures f;
    f.seconds = std::chrono::duration<double>(stop - start).count();
    double detailArea = 0;
    double leafArea = 0;
    for (const auto &slot : run.MapStore.Slots()) {
        detailArea += slot.DetailArea;
        leafArea += slot.SheetArea - slot.KerfArea;
        for (const auto &map : slot.Maps) {
            f.sheets += map->Count;
            ++f.maps;
        }
    }
    f.fill = leafArea > 0 ? detailArea / leafArea * 100 : 0;
    f.digest = digestOf(run);
    f.depth = deepestTree(run);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    f.peakKb = usage.ru_maxrss;
    f.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    if (search == CutRun::StripSearch::Fast && f.seconds > 0.2) {
        for (int fifth = 1; fifth <= 4; ++fifth) {
            CutRun again;
            const auto begin = std::chrono::steady_clock::now();
            const auto when =
                begin + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(f.seconds * fifth / 5));
            CancelAt cancel(when);
            again.Run(job, cancel);
            const double late =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - when).count();
            f.cancelSeconds = std::max(f.cancelSeconds, late);
        }
    }
    return f;
}

// Each measurement runs in a child process of its own, so that the peak
// memory is that of the one run.
Figures measure(const Shape &shape, std::uint32_t seed, CutRun::StripSearch search)
{
    int fds[2];
    if (pipe(fds) != 0)
        return cut(shape, seed, search);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const Figures f = cut(shape, seed, search);
        ssize_t written = write(fds[1], &f, sizeof f);
        _exit(written == ssize_t(sizeof f) ? 0 : 1);
    }
    close(fds[1]);
    Figures f;
    ssize_t got = read(fds[0], &f, sizeof f);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (got != ssize_t(sizeof f))
        std::fprintf(stderr, "lamira-bench: a measurement failed\n");
    return f;
}

// The job in the job-file format of lamira-cut, for timing whole processes.
bool writeJob(const CutJob &job, const std::string &path)
{
    auto text = [](const std::string &value) {
        std::string out = "\"";
        for (char c : value) {
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        return out + "\"";
    };
    std::string json = "{\"texture_all\": ";
    json += job.TextureAll ? "true" : "false";
    json += ", \"materials\": [";
    for (size_t m = 0; m < job.Materials.size(); ++m) {
        const CutJob::Material &bank = job.Materials[m];
        json += (m ? ", " : "") + std::string("{\"name\": ") + text(bank.Name) +
                ", \"saw\": " + std::to_string(bank.Saw) + ", \"sizes\": [";
        std::string sizes;
        for (auto [allowed, size] : {std::pair{bank.Allow1000, 1000},
                                     {bank.Allow1250, 1250},
                                     {bank.Allow1500, 1500},
                                     {bank.Allow2000, 2000}}) {
            if (allowed)
                sizes += (sizes.empty() ? "" : ", ") + std::to_string(size);
        }
        json += sizes + "]}";
    }
    json += "], \"rows\": [";
    for (size_t r = 0; r < job.Rows.size(); ++r) {
        const CutJob::Row &row = job.Rows[r];
        json += (r ? ",\n" : "\n") + std::string("{\"source\": \"") +
                (row.From == CutJob::Source::Bank ? "bank" : "order") +
                "\", \"name\": " + text(row.Name) + ", \"width\": " + std::to_string(row.Width) +
                ", \"height\": " + std::to_string(row.Height) +
                ", \"quantity\": " + std::to_string(row.Quantity) +
                ", \"product_quantity\": " + std::to_string(row.ProductQuantity) +
                ", \"material\": " + text(row.Material) +
                ", \"texture\": " + (row.Texture ? "true" : "false") + "}";
    }
    json += "]}\n";
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(json.data(), 1, json.size(), f) == json.size();
    return std::fclose(f) == 0 && ok;
}

// The job of a job file in the format of lamira-cut; nothing on failure.
std::optional<CutJob> readJobFile(const std::string &path, std::string &error)
{
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        error = path + ": cannot read";
        return std::nullopt;
    }
    try {
        return lamira::ReadCutJob(QByteArray::fromStdString(text));
    } catch (const lamira::JobFormatError &e) {
        error = path + ": " + e.what();
        return std::nullopt;
    }
}

std::deque<std::string> jobNames; // names of the job files given, for their shapes

} // namespace

int main(int argc, char **argv)
{
    std::uint32_t seed = 2024;
    bool withReference = true;
    std::string only;
    std::string jobDir;
    std::vector<std::string> jobFiles;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--seed") && i + 1 < argc)
            seed = std::uint32_t(std::stoul(argv[++i]));
        else if (!std::strcmp(argv[i], "--no-reference"))
            withReference = false;
        else if (!std::strcmp(argv[i], "--only") && i + 1 < argc)
            only = argv[++i];
        else if (!std::strcmp(argv[i], "--write-jobs") && i + 1 < argc)
            jobDir = argv[++i];
        else if (!std::strcmp(argv[i], "--job") && i + 1 < argc)
            jobFiles.emplace_back(argv[++i]);
        else {
            std::fprintf(stderr, "usage: lamira-bench [--seed N] [--no-reference] [--only PREFIX] "
                                 "[--write-jobs DIR] [--job JOB.json]...\n");
            return 2;
        }
    }

    using lamira::GenerateFurnitureJob;
    using lamira::GenerateMixedSmallJob;
    using lamira::GenerateOneDetailJob;
    using lamira::GenerateSizesJob;
    using lamira::GenerateSmallPartsJob;
    std::vector<Shape> shapes = {
        {"furniture", 100, [](auto s) { return GenerateFurnitureJob(100, s); }, true},
        {"furniture", 1000, [](auto s) { return GenerateFurnitureJob(1000, s); }, false},
        {"furniture", 5000, [](auto s) { return GenerateFurnitureJob(5000, s); }, false},
        {"sizes-1000", 1000, [](auto s) { return GenerateSizesJob(1000, 1000, false, s); }, false},
        {"sizes-50", 1000, [](auto s) { return GenerateSizesJob(1000, 50, false, s); }, false},
        {"sizes-200", 10000, [](auto s) { return GenerateSizesJob(10000, 200, false, s); }, false},
        {"sizes-200-grain", 10000, [](auto s) { return GenerateSizesJob(10000, 200, true, s); },
         false},
        {"one-detail", 5000, [](auto) { return GenerateOneDetailJob(5000); }, false},
        {"one-detail", 20000, [](auto) { return GenerateOneDetailJob(20000); }, false},
        {"one-detail", 100000, [](auto) { return GenerateOneDetailJob(100000); }, false},
        // The smallest parts a job may hold (sides from 10 mm, saw from 1 mm):
        // thousands of them on a sheet.
        {"small-10x10-saw1", 100000, [](auto) { return GenerateSmallPartsJob(100000, 10, 10, 1); },
         false},
        {"small-100x10-saw4", 100000,
         [](auto) { return GenerateSmallPartsJob(100000, 100, 10, 4); }, false},
        {"small-10x10-saw20", 100000,
         [](auto) { return GenerateSmallPartsJob(100000, 10, 10, 20); }, false},
        {"small-mixed", 100000, [](auto s) { return GenerateMixedSmallJob(100000, 50, s); }, false},
    };
    if (!jobFiles.empty()) {
        // Job files given instead: each is one job, named by its file.
        shapes.clear();
        for (const std::string &path : jobFiles) {
            std::string error;
            const auto job = readJobFile(path, error);
            if (!job) {
                std::fprintf(stderr, "lamira-bench: %s\n", error.c_str());
                return 2;
            }
            long long copies = 0;
            for (const CutJob::Row &row : job->Rows)
                copies += row.Quantity > 0 && row.ProductQuantity > 0
                              ? (long long)row.Quantity * row.ProductQuantity
                              : 0;
            const char *name = std::strrchr(path.c_str(), '/');
            jobNames.push_back(name ? name + 1 : path);
            shapes.push_back({nullptr, int(copies), [job](auto) { return *job; }, false});
        }
        for (size_t i = 0; i < shapes.size(); ++i)
            shapes[i].name = jobNames[i].c_str();
    }

    if (!jobDir.empty()) {
        // Only the job files, named after the shape and its copies.
        for (const Shape &shape : shapes) {
            if (!std::string_view(shape.name).starts_with(only))
                continue;
            const std::string path =
                jobDir + "/" + shape.name + "-" + std::to_string(shape.copies) + ".json";
            if (!writeJob(shape.make(seed), path)) {
                std::fprintf(stderr, "lamira-bench: cannot write %s\n", path.c_str());
                return 1;
            }
            std::printf("%s\n", path.c_str());
        }
        return 0;
    }

    std::printf("seed %u\n", seed);
    std::printf("%-18s %7s %9s %8s %8s %7s %6s %7s %-16s %6s %8s %11s %7s %9s\n", "job", "details",
                "time s", "cpu s", "peak MB", "sheets", "maps", "fill %", "digest", "depth",
                "cancel s", "ref cpu s", "ratio", "identical");
    for (const Shape &shape : shapes) {
        if (!std::string_view(shape.name).starts_with(only))
            continue;
        const Figures fast = measure(shape, seed, CutRun::StripSearch::Fast);
        std::printf("%-18s %7d %9.3f %8.3f %8.1f %7d %6d %7.2f %016llx %6d %8.3f", shape.name,
                    shape.copies, fast.seconds, fast.cpuSeconds, double(fast.peakKb) / 1024,
                    fast.sheets, fast.maps, fast.fill, static_cast<unsigned long long>(fast.digest),
                    fast.depth, fast.cancelSeconds);
        std::fflush(stdout);
        if (withReference && shape.reference) {
            const Figures ref = measure(shape, seed, CutRun::StripSearch::Reference);
            std::printf(" %11.3f %7.1f %9s\n", ref.cpuSeconds,
                        ref.cpuSeconds / std::max(fast.cpuSeconds, 0.001),
                        ref.digest == fast.digest ? "yes" : "NO");
        } else {
            std::printf(" %11s %7s %9s\n", "-", "-", "-");
        }
        std::fflush(stdout);
    }
    return 0;
}
