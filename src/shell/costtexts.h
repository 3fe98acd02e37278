#pragma once

#include <QLocale>
#include <QString>

namespace lamira {

struct BandTotal;
struct OrderCosts;

// The texts of band totals and prices, as the maps tab, the statistics and
// the quote show them, with the locale's separators.

// "Кромка ПВХ 2: 48,6 м".
QString bandLine(const BandTotal &band, const QLocale &locale = QLocale());
// "Стоимость: материал 1 234,50, кромка 45,00, резы 120,00, итого 1 399,50 руб."
QString costLine(const OrderCosts &costs, const QLocale &locale = QLocale());
// Metres to a tenth: "48,6".
QString metresText(double metres, const QLocale &locale = QLocale());

} // namespace lamira
