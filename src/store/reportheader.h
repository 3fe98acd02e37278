#pragma once

#include "keptrun/runorigin.h"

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
    QString Logo;          // path of the logo picture; may name no file
    QString City;
    QString SalonName;
    QString Address;
    QString Telephone;
};

// Reads the header; names are passed as bound values. Throws StoreError.
// With `order` (the order of a kept run's job) the header names that order
// instead of the cutting job's.
ReportHeader readReportHeader(Database &db, const JobOrder *order = nullptr);

// The cutting job's order: the first "Заказ" entry of Temp and the customer
// of the first order of that name.
JobOrder readJobOrder(Database &db);

} // namespace lamira
