#pragma once

#include <QLocale>
#include <QString>

#include <optional>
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

// Roubles with two decimals and the locale's separators: "1 234,50".
QString moneyText(double roubles, const QLocale &locale = QLocale());

// value rounded to at most `decimals` places, without trailing zeros or
// group separators, with the locale's separator: "0,4", "20".
QString shortNumber(double value, int decimals);

// A price or a size as the user types it: a point or a comma before the
// decimals, blanks around it and between groups of digits allowed.
struct TypedNumber
{
    std::optional<double> value; // when the text is right
    QString problem;             // else why not, as a cell's tooltip says it
};
// Empty text reads as `empty` (nothing: an error "не указано"). A number
// below 0, above `max` or with more than `decimals` decimals is refused.
TypedNumber readTypedNumber(const QString &text, double max, int decimals,
                            std::optional<double> empty = 0.0);

} // namespace lamira
