// lamira-runkeepbench: times keeping the run of the 10,000-copy bench job
// (sizes-200 of lamira-bench) in a database and reading it back as the
// program's start-up does, beside the cut itself and the writing of the
// result file as references.

#include "cutting/cutrun.h"
#include "cutting/progress.h"
#include "jobfile/jobjson.h"
#include "jobgenerator.h"
#include "keptrun/rundocument.h"
#include "stopwatch.h"
#include "store/database.h"
#include "store/runstore.h"
#include "store/storeerror.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QSysInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

using lamira::Stopwatch;

struct Timing
{
    double wall = 0;
    double cpu = 0;
};

Timing median(std::vector<Timing> t)
{
    std::sort(t.begin(), t.end(), [](const Timing &a, const Timing &b) { return a.wall < b.wall; });
    return t[t.size() / 2];
}

void line(const char *what, const Timing &t)
{
    std::printf("%-44s %8.3f s  (CPU %.3f s)\n", what, t.wall, t.cpu);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::uint32_t seed = 2024;
    int rounds = 5;
    QString location;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--seed") && i + 1 < argc) {
            seed = std::uint32_t(std::stoul(argv[++i]));
        } else if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) {
            rounds = std::max(1, std::stoi(argv[++i]));
        } else if (!std::strcmp(argv[i], "--database") && i + 1 < argc) {
            location = QString::fromLocal8Bit(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: lamira-runkeepbench [--seed N] [--rounds N] "
                                 "[--database PATH|URL]\n"
                                 "Without --database a new SQLite file in a temporary folder.\n");
            return 2;
        }
    }
    QTemporaryDir dir;
    if (location.isEmpty())
        location = QDir(dir.path()).filePath(QStringLiteral("Orders.mdb"));

    const lamira::CutJob job = lamira::GenerateSizesJob(10000, 200, false, seed);
    lamira::NullProgress quiet;
    std::unique_ptr<lamira::CutRun> run;
    std::vector<Timing> cuts;
    for (int r = 0; r < rounds; ++r) {
        run = std::make_unique<lamira::CutRun>();
        const Stopwatch watch;
        run->Run(job, quiet);
        cuts.push_back({watch.wallSeconds(), watch.cpuSeconds()});
    }

    lamira::RunOrigin origin;
    origin.Job = job;
    origin.JobDigest = lamira::JobDigest(job);
    origin.Entries = {{QStringLiteral("Заказ"), QStringLiteral("sizes-200")}};
    origin.Workstation = QSysInfo::machineHostName();
    origin.Created = origin.Changed = QDateTime::currentDateTime();

    std::vector<Timing> results;
    QByteArray result;
    for (int r = 0; r < rounds; ++r) {
        const Stopwatch watch;
        result = QJsonDocument(lamira::CutResultJson(*run)).toJson();
        results.push_back({watch.wallSeconds(), watch.cpuSeconds()});
    }

    std::vector<Timing> keeps;
    std::vector<Timing> opens;
    bool identical = true;
    qint64 documentBytes = 0;
    try {
        lamira::Database db(location);
        for (int r = 0; r < rounds; ++r) {
            Stopwatch watch;
            const qint64 id = lamira::RunStore::keep(db, *run, origin, result);
            keeps.push_back({watch.wallSeconds(), watch.cpuSeconds()});

            // As the program's start-up: the last run, its list entry and
            // the run itself, on a connection of its own.
            lamira::Database next(location);
            watch = Stopwatch();
            const auto last = lamira::RunStore::latest(next);
            const auto entry = lamira::RunStore::entry(next, *last);
            const auto back = lamira::RunStore::open(next, *last);
            opens.push_back({watch.wallSeconds(), watch.cpuSeconds()});
            identical = identical && entry && back &&
                        QJsonDocument(lamira::CutResultJson(*back->Run)).toJson() == result;
            lamira::RunStore::remove(db, id);
        }
        const lamira::RunDocuments documents = lamira::WriteRunDocuments(*run, origin);
        documentBytes = documents.Run.size();
        for (const auto &map : documents.Maps)
            documentBytes += map.Document.size();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "lamira-runkeepbench: %s\n", e.what());
        return 1;
    }

    long long sheets = lamira::RunSheetCount(*run);
    std::printf("job sizes-200 (seed %u): %zu detail records, %zu maps, %lld sheets\n", seed,
                run->Records().size(), run->Maps.size(), sheets);
    std::printf("documents %.2f MB, result file %.2f MB; medians of %d rounds, database %s\n",
                documentBytes / 1e6, result.size() / 1e6, rounds, qPrintable(location));
    line("cut the job (reference)", median(cuts));
    line("write the result file (reference)", median(results));
    line("keep the run (one transaction)", median(keeps));
    line("read it back as at start-up", median(opens));
    std::printf("read back identical to the run: %s\n", identical ? "yes" : "NO");
    return identical ? 0 : 1;
}
