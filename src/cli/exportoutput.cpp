#include "cli/exportoutput.h"

#include "cutting/cutorder/sheetplan.h"
#include "cutting/cutrun.h"
#include "export/mapexport.h"
#include "maps_ui/mapcolours.h"

namespace lamira {

bool writeExports(const ExportRequest &request, const CutRun &run, std::string &error)
{
    const std::vector<MapPlan> plans = planSheets(run);
    if (plans.empty()) {
        error = "Нет карт раскроя";
        return false;
    }
    struct Output
    {
        const char *folder;
        std::vector<ExportFile> files;
    };
    std::vector<Output> outputs;
    if (request.dxf)
        outputs.push_back({request.dxf, dxfExport(plans, false)});
    if (request.svg)
        outputs.push_back({request.svg, svgExport(plans, MapColours::fromRun(run))});
    if (request.csv)
        outputs.push_back({request.csv, csvExport(plans)});
    for (const Output &output : outputs) {
        QString reason;
        if (!writeExport(QString::fromLocal8Bit(output.folder), output.files, &reason)) {
            error = "cannot write: " + reason.toStdString();
            return false;
        }
    }
    return true;
}

} // namespace lamira
