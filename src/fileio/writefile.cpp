#include "fileio/writefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

} // namespace lamira
