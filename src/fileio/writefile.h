#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <vector>

class QIODevice;

namespace lamira {

// Writes into the device given the bytes of a file, piece by piece; false,
// with the reason in `error`, when a write into the device failed (see
// writeAll).
using FileProducer = std::function<bool(QIODevice &device, QString *error)>;

// Writes `data` to the file at `path`, whole or not at all.
//
// A regular file (or a path where nothing is yet) is replaced atomically:
// the data go to a temporary file beside it, which is renamed over it only
// when everything was written, so a full disk or a crash leaves the old
// file as it was. Anything else already there (a device such as /dev/null,
// a named pipe, a terminal) is opened and written into, never replaced.
//
// Returns false and sets `error` (the system's reason; "Нет места на диске"
// when the disk is full) when it fails.
bool writeFileSafely(const QString &path, const QByteArray &data, QString *error = nullptr);

// The same with the bytes `produce` writes, for a file too large to be held
// in memory before it is written.
bool writeFileSafely(const QString &path, const FileProducer &produce, QString *error = nullptr);

// What `produce` writes goes to the process's standard output.
bool writeStandardOutput(const FileProducer &produce, QString *error = nullptr);

// Writes all of `data` into the device, again after a short write, which a
// disk filling up gives before its error. False, with the system's reason in
// `error`, when a write fails.
bool writeAll(QIODevice &device, QByteArrayView data, QString *error);

// One file of several written into a folder: its name there and its bytes.
struct NamedBytes
{
    QString Name;
    QByteArray Bytes;
};

// Writes many files into the folder `folder` (which must exist) as
// writeFileSafely writes one, but with one flush to the disk for all of them
// rather than one per file: each goes to a temporary file beside it first,
// and the files are put in place only when all were written; at the first
// failure the temporary files are removed and nothing is replaced. `error`
// then names the file and the system's reason.
bool writeFilesSafely(const QString &folder, const std::vector<NamedBytes> &files,
                      QString *error = nullptr);

} // namespace lamira
