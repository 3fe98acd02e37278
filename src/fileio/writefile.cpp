#include "fileio/writefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <filesystem>
#include <memory>
#include <system_error>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace lamira {

namespace {

template <typename File> bool writeAll(File &file, const QByteArray &data, QString *error)
{
    const bool ok = file.write(data) == data.size();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}

} // namespace

bool writeFileSafely(const QString &path, const QByteArray &data, QString *error)
{
    const QFileInfo target(path);
    if (target.isDir()) {
        if (error)
            *error = QStringLiteral("is a directory");
        return false;
    }
    if (target.exists() && !target.isFile()) {
        // Renaming a file over a device or a pipe would put a plain file in
        // its place for every other program too.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            if (error)
                *error = file.errorString();
            return false;
        }
        if (!writeAll(file, data, error))
            return false;
        if (!file.flush()) {
            if (error)
                *error = file.errorString();
            return false;
        }
        return true;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (!writeAll(file, data, error)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

namespace {

// Flushes the file system the folder lies on to the disk: one call for many
// files, where each file's own fsync would wait for the disk in turn.
bool syncFolder(const QString &folder)
{
#ifdef Q_OS_LINUX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool synced = ::syncfs(fd) == 0;
    ::close(fd);
    return synced;
#else
    Q_UNUSED(folder);
    return true;
#endif
}

} // namespace

bool writeFilesSafely(const QString &folder, const std::vector<NamedBytes> &files, QString *error)
{
    const QDir dir(folder);
    std::vector<std::unique_ptr<QTemporaryFile>> written;
    std::vector<QString> targets;
    const auto fail = [&](const QString &name, const QString &reason) {
        if (error)
            *error = dir.filePath(name) + QStringLiteral(": ") + reason;
        return false; // the temporary files remove themselves
    };
    for (const NamedBytes &file : files) {
        const QString path = dir.filePath(file.Name);
        const QFileInfo target(path);
        if (target.exists() && !target.isFile()) {
            // A device, a pipe or a folder: as writeFileSafely treats them.
            QString reason;
            if (!writeFileSafely(path, file.Bytes, &reason))
                return fail(file.Name, reason);
            continue;
        }
        auto temporary = std::make_unique<QTemporaryFile>(path + QStringLiteral(".XXXXXX"));
        if (!temporary->open())
            return fail(file.Name, temporary->errorString());
        if (!writeAll(*temporary, file.Bytes, nullptr) || !temporary->flush()) {
            const QString reason = temporary->errorString();
            return fail(file.Name, reason);
        }
        temporary->close();
        // The file keeps the permissions of the one it replaces; a new one
        // is readable by all, as QSaveFile makes it.
        temporary->setPermissions(target.exists()
                                      ? target.permissions()
                                      : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadGroup | QFileDevice::ReadOther);
        written.push_back(std::move(temporary));
        targets.push_back(path);
    }
    if (!written.empty() && !syncFolder(folder))
        return fail(QString(), QStringLiteral("cannot flush the files to the disk"));
    for (size_t i = 0; i < written.size(); ++i) {
        std::error_code failure;
        std::filesystem::rename(QFile::encodeName(written[i]->fileName()).constData(),
                                QFile::encodeName(targets[i]).constData(), failure);
        if (failure)
            return fail(QFileInfo(targets[i]).fileName(),
                        QString::fromLocal8Bit(failure.message().c_str()));
        written[i]->setAutoRemove(false);
    }
    return true;
}

} // namespace lamira
