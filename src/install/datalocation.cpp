#include "install/datalocation.h"

#include <QDir>
#include <QFileInfo>

namespace lamira::DataLocation {

namespace {

bool isServer(const QString &location)
{
    return location.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           location.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

QString folderOf(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

// Why `folder` cannot be made: the nearest part of it that exists is a file,
// or a folder this user may not write into.
QString whyNoFolder(const QString &folder)
{
    QFileInfo part(folder);
    while (!part.exists() && !part.isRoot() && part.absoluteFilePath() != part.absolutePath())
        part = QFileInfo(part.absolutePath());
    const QString shown = QDir::toNativeSeparators(part.absoluteFilePath());
    if (part.exists() && !part.isDir())
        return QStringLiteral("%1 — файл, а не папка").arg(shown);
    if (part.exists() && !part.isWritable())
        return QStringLiteral("нет права записи в папку %1").arg(shown);
    return QStringLiteral("папка не создана");
}

} // namespace

FileSystem FileSystem::real()
{
    return {[](const QString &path) { return QFileInfo::exists(path); },
            [](const QString &path) { return QFileInfo(path).isWritable(); },
            [](const QString &folder) {
                if (QFileInfo(folder).isDir() || QDir().mkpath(folder))
                    return QString();
                return whyNoFolder(folder);
            }};
}

FolderError::FolderError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

bool isReadOnlyFile(const QString &path, const FileSystem &fs)
{
    if (isServer(path) || !fs.exists(path))
        return false;
    return !fs.writable(path) || !fs.writable(folderOf(path));
}

Choice choose(const QString &given, const QString &programFolder, bool installed,
              const QString &userFolder, const FileSystem &fs)
{
    if (!given.isEmpty())
        return {given, isReadOnlyFile(given, fs)};

    const QString name = QString::fromLatin1(FileName);
    if (!installed && !programFolder.isEmpty()) {
        const QString beside = QDir(programFolder).filePath(name);
        if (fs.exists(beside))
            return {beside, isReadOnlyFile(beside, fs)};
        if (fs.writable(programFolder))
            return {beside, false};
    }

    if (userFolder.isEmpty())
        throw FolderError(QStringLiteral("Не найдена папка для данных пользователя: не задана "
                                         "домашняя папка (HOME)"));
    const QString problem = fs.makeFolder(userFolder);
    if (!problem.isEmpty())
        throw FolderError(QStringLiteral("Не удалось создать папку для данных %1: %2")
                              .arg(QDir::toNativeSeparators(userFolder), problem));
    const QString location = QDir(userFolder).filePath(name);
    if (!fs.exists(location) && !fs.writable(userFolder))
        throw FolderError(QStringLiteral("В папку для данных %1 нельзя записывать: база данных "
                                         "не может быть создана")
                              .arg(QDir::toNativeSeparators(userFolder)));
    return {location, isReadOnlyFile(location, fs)};
}

} // namespace lamira::DataLocation
