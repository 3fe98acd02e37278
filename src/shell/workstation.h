#pragma once

#include <QString>
#include <QVariant>

namespace lamira {

// What this workstation keeps for itself rather than in the shared database:
// the folder each kind of file dialog last used, the order list's search and
// sort. An INI file in the user's configuration folder
// (~/.config/Lamira/Lamira 2.0 SE.ini); tests point QSettings' IniFormat
// user path elsewhere.
QVariant workstationValue(const QString &key, const QVariant &defaultValue = {});
void setWorkstationValue(const QString &key, const QVariant &value);

} // namespace lamira
