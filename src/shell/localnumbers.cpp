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
