#include "fileio/readfile.h"

#include <QIODevice>

#include <algorithm>

namespace lamira {

bool readAtMost(QIODevice &device, qint64 limit, QByteArray &bytes)
{
    constexpr qint64 Piece = 64 * 1024;
    for (;;) {
        const qint64 room = limit + 1 - bytes.size();
        if (room <= 0)
            return false;
        const qsizetype at = bytes.size();
        bytes.resize(at + qsizetype(std::min(Piece, room)));
        const qint64 n = device.read(bytes.data() + at, bytes.size() - at);
        bytes.resize(at + qsizetype(std::max<qint64>(n, 0)));
        if (n <= 0)
            return bytes.size() <= limit;
    }
}

} // namespace lamira
