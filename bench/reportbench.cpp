// lamira-reportbench: times the full report of a seeded furniture-like run:
// building the pages and writing them as PDF, and as RTF.

#include "cutting/cutrun.h"
#include "jobgenerator.h"
#include "reports/reportbuilder.h"
#include "reports/reportrenderer.h"
#include "reports/rtfwriter.h"
#include "store/initialsettings.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

bool save(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char **argv)
{
    int copies = 10000;
    std::uint32_t seed = 2024;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--seed") && i + 1 < argc) {
            seed = std::uint32_t(std::stoul(argv[++i]));
        } else if (!std::strcmp(argv[i], "--details") && i + 1 < argc) {
            copies = std::stoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: lamira-reportbench [--details N] [--seed N]\n");
            return 2;
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    lamira::CutJob job = lamira::GenerateFurnitureJob(copies, seed);
    job.ListColor = lamira::InitialSettings::ListColor;
    job.DetailColor = lamira::InitialSettings::DetailColor;
    job.RestColor = lamira::InitialSettings::RestColor;
    job.OddVisible = true;
    job.OddSize = lamira::InitialSettings::OddSize;
    lamira::CutRun run;
    lamira::NullProgress quiet;
    auto start = std::chrono::steady_clock::now();
    run.Run(job, quiet);
    const double cutSeconds = seconds(start);
    const lamira::ReportSettings settings = lamira::ReportSettings::fromRun(run, {});
    QTemporaryDir dir;

    // Each form from a fresh builder: the figure is what "Полный отчет"
    // and an export cost together.
    start = std::chrono::steady_clock::now();
    lamira::ReportBuilder builder(run, settings, quiet);
    builder.BuildReport(lamira::ReportKind::Full);
    const double buildSeconds = seconds(start);
    const QByteArray pdf = lamira::pdfDocument(builder.report());
    const bool pdfSaved = save(dir.filePath("report.pdf"), pdf);
    const double pdfSeconds = seconds(start);

    start = std::chrono::steady_clock::now();
    lamira::ReportBuilder again(run, settings, quiet);
    again.BuildReport(lamira::ReportKind::Full);
    const QByteArray rtf = lamira::rtfDocument(again.report());
    const bool rtfSaved = save(dir.filePath("report.rtf"), rtf);
    const double rtfSeconds = seconds(start);

    size_t boxes = 0;
    for (const auto &page : builder.report().Pages)
        boxes += page.Boxes.size();
    std::printf("seed %u: %d details, %zu maps, cut in %.2f s\n", seed, copies, run.Maps.size(),
                cutSeconds);
    std::printf("full report: %d pages, %zu boxes, built in %.3f s\n",
                builder.report().pageCount(), boxes, buildSeconds);
    std::printf("PDF  %.3f s (build and write), %.1f MB\n", pdfSeconds, pdf.size() / 1e6);
    std::printf("RTF  %.3f s (build and write), %.1f MB\n", rtfSeconds, rtf.size() / 1e6);
    return pdfSaved && rtfSaved ? 0 : 1;
}
