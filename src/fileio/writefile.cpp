#include "fileio/writefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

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

} // namespace lamira
