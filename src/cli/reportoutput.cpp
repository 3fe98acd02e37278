#include "cli/reportoutput.h"

#include "labels/labellayout.h"
#include "labels/labellist.h"
#include "labels/labelpages.h"
#include "reports/boxesjson.h"
#include "reports/reportbuilder.h"
#include "reports/reportrenderer.h"
#include "reports/rtfwriter.h"
#include "store/reportheader.h"
#include "store/sawsettings.h"

#include <cstring>

namespace lamira {

namespace {

struct KindName
{
    const char *name;
    ReportKind kind;
};
// "labels" is no kind of the report builder: it is built apart.
constexpr const char *LabelsKind = "labels";
constexpr KindName Kinds[] = {{"statistics", ReportKind::Statistics},
                              {"details", ReportKind::Details},
                              {"maps", ReportKind::Maps},
                              {"full", ReportKind::Full},
                              {"edges", ReportKind::Edges},
                              {"cuts", ReportKind::CutOrder},
                              {LabelsKind, ReportKind::Full}};

const KindName *findKind(const char *name)
{
    for (const KindName &k : Kinds) {
        if (name && !std::strcmp(name, k.name))
            return &k;
    }
    return nullptr;
}

} // namespace

bool ReportRequest::valid() const
{
    const bool layoutKnown =
        !labelLayout || QString::fromLatin1(labelLayout) ==
                            lamira::labelLayout(QString::fromLatin1(labelLayout)).Id;
    return findKind(kind) && (pdf || rtf || boxes) && layoutKnown && labelStart >= 1;
}

bool buildReport(const ReportRequest &request, const CutRun &run, Database *database,
                 const JobOrders *orders, Progress &progress, std::vector<ReportOutput> &outputs,
                 std::string &error)
{
    const SawSettings::Values saw = database ? SawSettings::read(*database) : SawSettings::Values();
    Report report;
    if (!std::strcmp(request.kind, LabelsKind)) {
        LabelOptions options;
        options.Layout =
            request.labelLayout ? QString::fromLatin1(request.labelLayout) : saw.LabelLayout;
        options.Start = request.labelStart;
        options.Qr = request.labelQr || saw.LabelQr;
        report = labelReport(runLabels(run), options);
    } else {
        const ReportHeader header = database ? readReportHeader(*database, orders) : ReportHeader();
        ReportSettings settings = ReportSettings::fromRun(run, header);
        settings.CutNumbers = saw.CutNumbers;
        ReportBuilder builder(run, settings, progress);
        if (builder.BuildReport(findKind(request.kind)->kind) == ReportBuilder::Outcome::Built)
            report = std::move(builder.report());
    }
    if (report.empty()) {
        error = "Нет раскроенных деталей";
        return false;
    }
    if (request.pdf)
        outputs.push_back({request.pdf, pdfDocument(report)});
    if (request.rtf)
        outputs.push_back({request.rtf, rtfDocument(report)});
    if (request.boxes)
        outputs.push_back({request.boxes, boxesJson(report)});
    return true;
}

} // namespace lamira
