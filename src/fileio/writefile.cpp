#include "fileio/writefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <filesystem>
#include <memory>
#include <system_error>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

namespace lamira {

namespace {

// The reason a write into the device failed, taken right after the failure
// (errno is that of the failed call). Qt gives a full disk as the C
// library's English text, or none at all for a short write.
QString failureText(const QIODevice &device, int error)
{
    if (error == ENOSPC || error == EDQUOT)
        return QStringLiteral("Нет места на диске");
    QString text = device.errorString();
    if (text.isEmpty() || text == QLatin1String("Unknown error"))
        text = error ? QString::fromLocal8Bit(std::strerror(error))
                     : QStringLiteral("запись не удалась");
    return text;
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

bool writeAll(QIODevice &device, QByteArrayView data, QString *error)
{
    qint64 done = 0;
    while (done < data.size()) {
        errno = 0;
        const qint64 n = device.write(data.data() + done, data.size() - done);
        if (n <= 0) {
            setError(error, failureText(device, errno));
            return false;
        }
        done += n;
    }
    return true;
}

bool writeFileSafely(const QString &path, const QByteArray &data, QString *error)
{
    return writeFileSafely(
        path, [&data](QIODevice &device, QString *why) { return writeAll(device, data, why); },
        error);
}

bool writeFileSafely(const QString &path, const FileProducer &produce, QString *error)
{
    const QFileInfo target(path);
    if (target.isDir()) {
        setError(error, QStringLiteral("is a directory"));
        return false;
    }
    if (target.exists() && !target.isFile()) {
        // Renaming a file over a device or a pipe would put a plain file in
        // its place for every other program too.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            setError(error, file.errorString());
            return false;
        }
        return produce(file, error);
    }
    // Unbuffered: the producer's pieces go straight to the disk, so a full
    // disk is seen, with its reason, at the write that meets it.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        setError(error, file.errorString());
        return false;
    }
    if (!produce(file, error)) {
        file.cancelWriting();
        return false;
    }
    errno = 0;
    if (!file.commit()) {
        setError(error, failureText(file, errno));
        return false;
    }
    return true;
}

bool writeStandardOutput(const FileProducer &produce, QString *error)
{
    // Straight to the descriptor, past the C library's buffer, so that a
    // failed write is seen at once.
    std::fflush(stdout);
    QFile out;
    if (!out.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered,
                  QFileDevice::DontCloseHandle)) {
        setError(error, out.errorString());
        return false;
    }
    return produce(out, error);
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
        QString reason;
        if (!writeAll(*temporary, file.Bytes, &reason))
            return fail(file.Name, reason);
        if (!temporary->flush())
            return fail(file.Name, failureText(*temporary, errno));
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
