/*
 * Looks up the report kind named in a ReportRequest and builds the report of a cut run into each
 * form the request names. valid() and buildReport share the Kinds table through findKind.
 * buildReport dereferences findKind's result without a check, so a request is to pass valid()
 * before it gets there.
 */
#include "cli/reportoutput.h"

#include "reports/boxesjson.h"
#include "reports/reportbuilder.h"
#include "reports/reportrenderer.h"
#include "reports/rtfwriter.h"
#include "store/reportheader.h"

#include <cstring>

namespace lamira {

namespace {

struct KindName
{
    const char *name;
    ReportKind kind;
};
// Kind names are matched exactly and case-sensitively, so "Full" is unknown.
constexpr KindName Kinds[] = {{"statistics", ReportKind::Statistics},
                              {"details", ReportKind::Details},
                              {"maps", ReportKind::Maps},
                              {"full", ReportKind::Full},
                              {"edges", ReportKind::Edges}};

// A null name and an unknown name both give nullptr.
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
    // For example, kind "maps" with only rtf set is valid, while "maps" with no output path is
    // not.
    return findKind(kind) && (pdf || rtf || boxes);
}

bool buildReport(const ReportRequest &request, const CutRun &run, Database *database,
                 const JobOrders *orders, Progress &progress, std::vector<ReportOutput> &outputs,
                 std::string &error)
{
    const ReportHeader header = database ? readReportHeader(*database, orders) : ReportHeader();
    ReportBuilder builder(run, ReportSettings::fromRun(run, header), progress);
    // On any outcome other than Built, outputs is left as it was.
    if (builder.BuildReport(findKind(request.kind)->kind) != ReportBuilder::Outcome::Built) {
        error = "Нет раскроенных деталей";
        return false;
    }
    const Report &report = builder.report();
    // Every form is rendered from the same built report. The path is the request's own pointer, so
    // the request's strings must outlive outputs.
    if (request.pdf)
        outputs.push_back({request.pdf, pdfDocument(report)});
    if (request.rtf)
        outputs.push_back({request.rtf, rtfDocument(report)});
    if (request.boxes)
        outputs.push_back({request.boxes, boxesJson(report)});
    return true;
}

} // namespace lamira
