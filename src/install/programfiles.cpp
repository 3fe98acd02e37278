#include "install/programfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace lamira::ProgramFiles {

QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString shareFolder(const QString &programFolder)
{
    if (programFolder.isEmpty())
        return QString();
    // Relative to the program, so that a package built for /usr and a copy
    // installed under /usr/local or /opt both find their files.
    const QFileInfo share(
        QDir(programFolder).absoluteFilePath(QStringLiteral(LAMIRA_SHARE_FROM_BIN)));
    return share.isDir() ? QDir::cleanPath(share.absoluteFilePath()) : QString();
}

bool isInstalled(const QString &programFolder)
{
    return !shareFolder(programFolder).isEmpty();
}

QString find(const QString &name, const QString &programFolder)
{
    for (const QString &folder : {programFolder, shareFolder(programFolder)}) {
        if (folder.isEmpty())
            continue;
        const QString path = QDir(folder).filePath(name);
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

QString find(const QString &name)
{
    return find(name, programFolder());
}

QString locatePicture(const QString &path, const QString &programFolder)
{
    if (path.isEmpty() || QFileInfo(path).isFile())
        return path;
    // The name after the last separator of either kind.
    const qsizetype cut =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString name = path.mid(cut + 1);
    if (name.isEmpty())
        return path;
    const QString found = find(name, programFolder);
    return !found.isEmpty() && QFileInfo(found).isFile() ? found : path;
}

QString locatePicture(const QString &path)
{
    return locatePicture(path, programFolder());
}

} // namespace lamira::ProgramFiles
