#include "reports/reportsettings.h"

#include "cutting/cutrun.h"
#include "install/programfiles.h"
#include "maps_ui/mapcolours.h"

#include <QDir>

namespace lamira {

ReportSettings ReportSettings::fromRun(const CutRun &run, const ReportHeader &header)
{
    ReportSettings s;
    s.Header = header;
    s.Header.Logo = ProgramFiles::locatePicture(header.Logo);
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
    const QString name = QStringLiteral("Ic.ico");
    const QString found = ProgramFiles::find(name);
    return found.isEmpty() ? QDir(ProgramFiles::programFolder()).filePath(name) : found;
}

} // namespace lamira
