#include "shell/costtexts.h"

#include "cutting/edges/bandtotals.h"
#include "shell/localnumbers.h"

namespace lamira {

QString metresText(double metres, const QLocale &locale)
{
    return locale.toString(metres, 'f', 1);
}

QString bandLine(const BandTotal &band, const QLocale &locale)
{
    return QStringLiteral("Кромка %1: %2 м")
        .arg(QString::fromStdString(band.Name), metresText(band.Metres, locale));
}

QString costLine(const OrderCosts &costs, const QLocale &locale)
{
    return QStringLiteral("Стоимость: материал %1, кромка %2, резы %3, итого %4 руб.")
        .arg(moneyText(costs.Material, locale), moneyText(costs.Bands, locale),
             moneyText(costs.Cuts, locale), moneyText(costs.Total, locale));
}

} // namespace lamira
