#pragma once

#include <QByteArray>
#include <QString>

namespace lamira {

// Writes `data` to the file at `path`, whole or not at all.
//
// A regular file (or a path where nothing is yet) is replaced atomically:
// the data go to a temporary file beside it, which is renamed over it only
// when everything was written, so a full disk or a crash leaves the old
// file as it was. Anything else already there (a device such as /dev/null,
// a named pipe, a terminal) is opened and written into, never replaced.
//
// Returns false and sets `error` (the system's reason) when it fails.
bool writeFileSafely(const QString &path, const QByteArray &data, QString *error = nullptr);

} // namespace lamira
