#pragma once

#include "store/ordercontent.h"

#include <QList>
#include <QString>

// Which stored orders the order list shows, and in which order: the orders
// whose number, name or customer contain the search text (any case), sorted
// by one column or left in table order. Numbers sort by value, dates by
// date, texts alphabetically with numbers inside them by value ("Кухня 2"
// before "Кухня 10"); equal values keep their table order.
namespace OrderListView {

// The grid's columns: №, name, created, delivery, customer, note.
enum Column
{
    TableOrder = -1,
    Number = 0,
    Name,
    Created,
    Delivery,
    Customer,
    Comment
};

// Indexes into `entries` of the rows shown, top to bottom.
QList<int> rows(const QList<lamira::OrderListEntry> &entries, const QString &search,
                int column = TableOrder, bool descending = false);

} // namespace OrderListView
