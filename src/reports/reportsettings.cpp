#include "reports/reportsettings.h"

#include "cutting/cutrun.h"
#include "maps_ui/mapcolours.h"

#include <QCoreApplication>
#include <QDir>

namespace lamira {

ReportSettings ReportSettings::fromRun(const CutRun &run, const ReportHeader &header)
{
    ReportSettings s;
    s.Header = header;
    s.IconPath = programIconPath();
    s.ListColor = colourFromSetting(run.ListColor);
    s.DetailColor = colourFromSetting(run.DetailColor);
    s.RestColor = colourFromSetting(run.RestColor);
    s.OddVisible = run.OddVisible;
    s.OddSize = run.OddSize;
    s.Locale = QLocale();
    return s;
}

QString ReportSettings::programIconPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Ic.ico"));
}

} // namespace lamira
