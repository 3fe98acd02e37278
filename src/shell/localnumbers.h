#pragma once

#include <QString>

#include <string>

// Numbers as the program shows them: with the decimal separator of the
// locale (a comma under Russian conventions), wherever they come from.
namespace lamira {

// The locale's decimal separator.
QString decimalSeparator();
// The same, as UTF-8 for the cutting core's texts.
std::string decimalSeparatorUtf8();

// value in the general form (up to 15 significant digits, no trailing
// zeros) with the locale's separator: 87,35 or 90.
QString generalNumber(double value);

// A count with its noun in the Russian form the number takes: "1 материал",
// "3 материала", "11 материалов" (one, few, many).
QString counted(qint64 n, const QString &one, const QString &few, const QString &many);

} // namespace lamira
