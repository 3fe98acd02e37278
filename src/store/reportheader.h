#pragma once

#include "keptrun/runorigin.h"

#include <QList>
#include <QString>

namespace lamira {

class Database;

// What every report page's header shows, read from the database when a
// report is built: the order of the cutting job with its customer, and the
// company data and logo of the Settings row.
struct ReportHeader
{
    bool HasOrder = false; // the cutting job holds an order entry
    QString OrderName;     // its name (Temp.Name of the first "Заказ" entry)
    QString Customer;      // Orders.Customer of the first order of that name
    // Every order of the cutting job in job order, each name once (the
    // first is OrderName), with its customer. A job of one order may leave
    // it empty: OrderName and Customer say it all.
    using JobOrder = JobOrders::Order;
    QList<JobOrder> Orders;
    QString Logo; // path of the logo picture; may name no file
    QString City;
    QString SalonName;
    QString Address;
    QString Telephone;
};

// Reads the header; names are passed as bound values. Throws StoreError.
// With `orders` (those of a kept run's job) the header names those orders
// instead of the cutting job's.
ReportHeader readReportHeader(Database &db, const JobOrders *orders = nullptr);

// The cutting job's orders: each "Заказ" entry of Temp once, in job order,
// with the customer of the first stored order of that name.
JobOrders readJobOrders(Database &db);

} // namespace lamira
