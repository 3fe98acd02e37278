#pragma once

#include <QByteArray>

class QIODevice;

namespace lamira {

// Appends the rest of an open device to `bytes`, at most `limit` bytes in
// all: false as soon as it holds more (the device is then left unread
// beyond the limit and one byte). The bytes are taken in pieces as they
// come, so a small file costs little memory whatever the limit; a regular
// file's size should still be checked first, so that a huge one is refused
// without reading it.
bool readAtMost(QIODevice &device, qint64 limit, QByteArray &bytes);

} // namespace lamira
