#include "shell/localnumbers.h"

#include <QLocale>

#include <cstdio>

namespace lamira {

QString decimalSeparator()
{
    return QLocale().decimalPoint();
}

std::string decimalSeparatorUtf8()
{
    return decimalSeparator().toStdString();
}

QString generalNumber(double value)
{
    // The C form, not QLocale::toString: no group separators in 1234,5.
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", value);
    QString s = QString::fromLatin1(text);
    s.replace(QLatin1Char('.'), decimalSeparator());
    return s;
}

} // namespace lamira

namespace lamira {

QString counted(qint64 n, const QString &one, const QString &few, const QString &many)
{
    const qint64 tens = (n < 0 ? -n : n) % 100;
    const qint64 units = tens % 10;
    const QString &noun = tens >= 11 && tens <= 14   ? many
                          : units == 1               ? one
                          : units >= 2 && units <= 4 ? few
                                                     : many;
    return QString::number(n) + QLatin1Char(' ') + noun;
}

} // namespace lamira
