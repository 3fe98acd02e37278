#pragma once

#include <QByteArray>
#include <QString>

namespace lamira {

// Writes `data` as the whole content of the file at `path` so that a failure
// never leaves a half-written file nor damages the file that was there: the
// bytes go to a temporary file beside it, which is renamed into place once
// complete. A target that exists but is not a regular file (a device, a
// pipe) is written into directly instead of being replaced. Returns an
// empty string on success, else the system's reason.
QString writeFileSafely(const QString &path, const QByteArray &data);

} // namespace lamira
