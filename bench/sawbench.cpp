// lamira-sawbench: times what goes to the saw for a seeded furniture-like
// run: the labels as PDF, the order of the cuts as PDF, and the maps as CSV,
// DXF and SVG files, each written into a folder; the report of the maps beside
// them as the reference.

#include "cutting/cutorder/sheetplan.h"
#include "cutting/cutrun.h"
#include "export/mapexport.h"
#include "jobgenerator.h"
#include "labels/labellist.h"
#include "labels/labelpages.h"
#include "reports/reportbuilder.h"
#include "reports/reportrenderer.h"
#include "stopwatch.h"
#include "store/initialsettings.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace {

using lamira::Stopwatch;

// Runs `work` and prints its figures on one line; the bytes it made.
qint64 timed(const char *what, const std::function<qint64()> &work)
{
    const Stopwatch watch;
    const qint64 bytes = work();
    std::printf("%-28s %7.3f s (%.3f s processor), %.1f MB\n", what, watch.wallSeconds(),
                watch.cpuSeconds(), bytes / 1e6);
    return bytes;
}

qint64 written(const QString &folder, const std::vector<lamira::ExportFile> &files)
{
    QString error;
    if (!lamira::writeExport(folder, files, &error)) {
        std::fprintf(stderr, "lamira-sawbench: %s\n", error.toLocal8Bit().constData());
        return -1;
    }
    qint64 bytes = 0;
    for (const lamira::ExportFile &f : files)
        bytes += f.Bytes.size();
    return bytes;
}

qint64 pdfSize(const lamira::Report &report)
{
    return lamira::pdfDocument(report).size();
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
            std::fprintf(stderr, "usage: lamira-sawbench [--details N] [--seed N]\n");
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
    // A workshop that keeps remnants: they get labels too, the DXF a layer.
    job.ReportRemnants = true;
    lamira::CutRun run;
    lamira::NullProgress quiet;
    const Stopwatch cutting;
    run.Run(job, quiet);
    std::printf("seed %u: %d copies, %zu maps, cut in %.2f s\n", seed, copies, run.Maps.size(),
                cutting.wallSeconds());
    QTemporaryDir dir;
    const lamira::ReportSettings settings = lamira::ReportSettings::fromRun(run, {});
    bool ok = true;

    size_t labels = 0;
    for (const char *layout : {"a4-70x36", "roll-62x29"}) {
        const std::string what = std::string("labels PDF, ") + layout;
        ok &= timed(what.c_str(), [&] {
                  const std::vector<lamira::Label> list = lamira::runLabels(run);
                  labels = list.size();
                  lamira::LabelOptions options;
                  options.Layout = QString::fromLatin1(layout);
                  return pdfSize(lamira::labelReport(list, options));
              }) > 0;
    }
    ok &= timed("labels PDF with QR, a4-70x36", [&] {
              lamira::LabelOptions options;
              options.Qr = true;
              return pdfSize(lamira::labelReport(lamira::runLabels(run), options));
          }) > 0;
    std::printf("  (%zu labels)\n", labels);
    ok &= timed("CSV (details, cuts)", [&] {
              return written(dir.filePath("csv"), lamira::csvExport(lamira::planSheets(run)));
          }) > 0;
    ok &=
        timed("DXF, a file a map", [&] {
            return written(dir.filePath("dxf"), lamira::dxfExport(lamira::planSheets(run), false));
        }) > 0;
    ok &=
        timed("DXF, one file", [&] {
            return written(dir.filePath("dxf1"), lamira::dxfExport(lamira::planSheets(run), true));
        }) > 0;
    ok &= timed("SVG, a file a map", [&] {
              return written(
                  dir.filePath("svg"),
                  lamira::svgExport(lamira::planSheets(run), lamira::MapColours::fromRun(run)));
          }) > 0;
    ok &= timed("order of cuts PDF", [&] {
              lamira::ReportBuilder builder(run, settings, quiet);
              builder.BuildReport(lamira::ReportKind::CutOrder);
              return pdfSize(builder.report());
          }) > 0;
    ok &= timed("reference: maps report PDF", [&] {
              lamira::ReportBuilder builder(run, settings, quiet);
              builder.BuildReport(lamira::ReportKind::Maps);
              return pdfSize(builder.report());
          }) > 0;
    return ok ? 0 : 1;
}
