#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The Windows-1251 (Cyrillic) code page of order files and old CSV exports.
namespace lamira::Cp1251 {

// The text in Windows-1251; a character the code page cannot hold (and the
// zero character, which ends a field) becomes '?', and `replaced` is set.
QByteArray encode(QStringView text, bool *replaced = nullptr);

// Every byte decodes: the one byte the code page leaves unassigned (0x98)
// becomes U+0098, so that decoding and encoding again give the same bytes.
QString decode(QByteArrayView bytes);

} // namespace lamira::Cp1251
