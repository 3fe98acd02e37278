// lamira-reportbench: times the full report of a seeded furniture-like run:
// building the pages and writing them as PDF, and as RTF.

#include "cutting/cutrun.h"
#include "jobgenerator.h"
#include "reports/reportbuilder.h"
#include "reports/reportrenderer.h"
#include "reports/rtfwriter.h"
#include "stopwatch.h"
#include "store/initialsettings.h"

#include <QFile>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

using lamira::Stopwatch;

bool save(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char **argv)
{
    int copies = 10000;
    int batch = 1;
    std::uint32_t seed = 2024;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--seed") && i + 1 < argc) {
            seed = std::uint32_t(std::stoul(argv[++i]));
        } else if (!std::strcmp(argv[i], "--details") && i + 1 < argc) {
            copies = std::stoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--batch") && i + 1 < argc) {
            batch = std::max(1, std::stoi(argv[++i]));
        } else {
            std::fprintf(stderr,
                         "usage: lamira-reportbench [--details N] [--batch K] [--seed N]\n");
            return 2;
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    // A batch of K makes every row K times as many: serial furniture, where
    // many sheets repeat one layout.
    lamira::CutJob job = lamira::GenerateFurnitureJob(copies / batch, seed);
    for (lamira::CutJob::Row &row : job.Rows)
        row.ProductQuantity *= batch;
    job.ListColor = lamira::InitialSettings::ListColor;
    job.DetailColor = lamira::InitialSettings::DetailColor;
    job.RestColor = lamira::InitialSettings::RestColor;
    job.OddVisible = true;
    job.OddSize = lamira::InitialSettings::OddSize;
    lamira::CutRun run;
    lamira::NullProgress quiet;
    const Stopwatch cutting;
    run.Run(job, quiet);
    const double cutSeconds = cutting.wallSeconds();
    const lamira::ReportSettings settings = lamira::ReportSettings::fromRun(run, {});
    QTemporaryDir dir;

    // Each form from a fresh builder: the figure is what "Полный отчет"
    // and an export cost together.
    const Stopwatch pdfWatch;
    lamira::ReportBuilder builder(run, settings, quiet);
    builder.BuildReport(lamira::ReportKind::Full);
    const double buildSeconds = pdfWatch.wallSeconds();
    const double buildCpu = pdfWatch.cpuSeconds();
    const QByteArray pdf = lamira::pdfDocument(builder.report());
    const bool pdfSaved = save(dir.filePath("report.pdf"), pdf);
    const double pdfSeconds = pdfWatch.wallSeconds();
    const double pdfCpu = pdfWatch.cpuSeconds();

    const Stopwatch rtfWatch;
    lamira::ReportBuilder again(run, settings, quiet);
    again.BuildReport(lamira::ReportKind::Full);
    const QByteArray rtf = lamira::rtfDocument(again.report());
    const bool rtfSaved = save(dir.filePath("report.rtf"), rtf);
    const double rtfSeconds = rtfWatch.wallSeconds();
    const double rtfCpu = rtfWatch.cpuSeconds();

    size_t boxes = 0;
    for (const auto &page : builder.report().Pages)
        boxes += page.Boxes.size();
    std::printf("seed %u, batch %d: %zu details, %zu maps, cut in %.2f s\n", seed, batch,
                builder.details().size(), run.Maps.size(), cutSeconds);
    std::printf("full report: %d pages, %zu boxes, built in %.3f s (%.3f s processor)\n",
                builder.report().pageCount(), boxes, buildSeconds, buildCpu);
    std::printf("PDF  %.3f s (%.3f s processor) to build and write, %.1f MB\n", pdfSeconds, pdfCpu,
                pdf.size() / 1e6);
    std::printf("RTF  %.3f s (%.3f s processor) to build and write, %.1f MB\n", rtfSeconds, rtfCpu,
                rtf.size() / 1e6);
    return pdfSaved && rtfSaved ? 0 : 1;
}
