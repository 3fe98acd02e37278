#pragma once

#include <QColor>

namespace lamira {

// The settings keep colours as Windows colour values: 0x00BBGGRR for a
// plain colour, 0x80000000 + index for one of the system's colours. These
// two functions are the only place where such values meet QColor.
QColor colourFromSetting(int value);
int settingFromColour(const QColor &colour);

} // namespace lamira
