/*
 * Registers each .ttf file in the program's fonts folder with Qt's application font database, in
 * file-name order, at most once per process; later calls return at once.
 */
#include "reports/reportfonts.h"

#include "install/programfiles.h"

#include <QDir>
#include <QFontDatabase>

namespace lamira {

void installReportFonts()
{
    // The flag is set before the folder is searched, so a missing folder is not searched for
    // again.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    const QString folder = ProgramFiles::find(QStringLiteral("fonts"));
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    const QStringList files = dir.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name);
    for (const QString &file : files)
        QFontDatabase::addApplicationFont(dir.filePath(file));
}

} // namespace lamira
