#pragma once

#include "store/database.h"
#include "store/ordercontent.h"

#include <QStringList>

namespace lamira::test {

// Every row of Orders, Make and Detail as "table|value|value|...", in ID
// order: a change to any stored value of an order shows up in the list.
QStringList everything(Database &db);

// The names of the rows of `table` marked for cutting (V = 'V'), in ID order.
QStringList marked(Database &db, const QString &table);

// A detail row as the order sheet holds it: number 1, area 0, "В раскрой?"
// "да".
OrderLine orderLine(const QString &name, int length, int width, int quantity,
                    const QString &material, const QString &texture = QStringLiteral("нет"));

// Stores an order (customer O'Brien) of one product "Шкаф 'Купе'" with the
// rows numbered from 1, and returns its number.
QString storeOrder(Database &db, const QString &name, const QList<OrderLine> &lines,
                   const QString &productQuantity = QStringLiteral("1"));

} // namespace lamira::test
