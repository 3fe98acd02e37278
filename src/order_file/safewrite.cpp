#include "order_file/safewrite.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace lamira {

QString writeFileSafely(const QString &path, const QByteArray &data)
{
    const QFileInfo target(path);
    if (target.exists() && !target.isFile()) {
        if (target.isDir())
            return QStringLiteral("это папка");
        QFile device(path);
        if (!device.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return device.errorString();
        if (device.write(data) != data.size())
            return device.errorString();
        return QString();
    }
    // QSaveFile writes beside the target (following a symbolic link to it)
    // and renames on commit; an abandoned one removes its temporary file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(data) != data.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return QString();
}

} // namespace lamira
