#include "shell/localnumbers.h"

#include <QLocale>
#include <QRegularExpression>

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

QString moneyText(double roubles, const QLocale &locale)
{
    // -0.00 would read as a debt.
    const double value = roubles == 0 ? 0.0 : roubles;
    return locale.toString(value, 'f', 2);
}

QString shortNumber(double value, int decimals)
{
    QString s = QString::number(value, 'f', decimals);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    s.replace(QLatin1Char('.'), decimalSeparator());
    return s;
}

TypedNumber readTypedNumber(const QString &text, double max, int decimals,
                            std::optional<double> empty)
{
    static const QRegularExpression spaces(QStringLiteral("[\\s\\x{00A0}\\x{202F}]"));
    QString s = text;
    s.remove(spaces);
    const QString quoted = QStringLiteral("«") + text + QStringLiteral("»");
    if (s.isEmpty()) {
        if (empty)
            return {empty, {}};
        return {std::nullopt, QStringLiteral("не указано")};
    }
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression shape(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (!shape.match(s).hasMatch())
        return {std::nullopt, quoted + QStringLiteral(" — не число")};
    const double value = s.toDouble();
    if (value < 0)
        return {std::nullopt, quoted + QStringLiteral(" — не может быть отрицательным")};
    if (value > max)
        return {std::nullopt,
                quoted + QStringLiteral(" — должно быть не больше ") + shortNumber(max, decimals)};
    const qsizetype point = s.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        QString fraction = s.mid(point + 1);
        while (fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
        if (fraction.size() > decimals) {
            static const char *const places[] = {"должно быть целым",
                                                 "не больше одного знака после запятой",
                                                 "не больше двух знаков после запятой"};
            const QString why =
                decimals >= 0 && decimals <= 2
                    ? QString::fromUtf8(places[decimals])
                    : QStringLiteral("не больше %1 знаков после запятой").arg(decimals);
            return {std::nullopt, quoted + QStringLiteral(" — ") + why};
        }
    }
    return {value, {}};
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
