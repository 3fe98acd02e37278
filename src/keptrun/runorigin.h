#pragma once

#include "cutting/cutjob.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace lamira {

// The orders that head every report page: each "Заказ" entry of the
// cutting job once, in job order, with the customer of the first stored
// order of that name.
struct JobOrders
{
    struct Order
    {
        QString Name;
        QString Customer;

        friend bool operator==(const Order &, const Order &) = default;
    };
    QList<Order> Orders;

    friend bool operator==(const JobOrders &, const JobOrders &) = default;
};

// Where a kept cut run comes from: the job it was cut from, as the cut run
// read it, with the job list and the order the reports name; how it was
// optimised; which workstation cut it and when.
struct RunOrigin
{
    struct Entry
    {
        QString Type; // "Заказ", "Изделие" or "Деталь"
        QString Name;

        friend bool operator==(const Entry &, const Entry &) = default;
    };

    CutJob Job;           // settings, materials and marked rows read for the run
    QString JobDigest;    // JobDigest(Job): tells whether the job has changed since
    QList<Entry> Entries; // the job list when the run was cut
    JobOrders Orders;     // of the reports' page headers
    bool Deep = false;    // the deep search followed the run
    int DeepSeconds = 0;  // for up to this long
    QString Workstation;  // the computer's name
    QDateTime Created;    // when the run was cut
    QDateTime Changed;    // when it was last stored (an edit applied), else Created

    // The names shown for the run in a list: the orders of the job, or when
    // it holds none, its other entries.
    QString OrderNames() const;
};

// A digest of everything in the job: the texture rule, the materials with
// their saw widths, sheet heights, formats, trims and thicknesses, and every
// marked row in order. The same job always gives the same text; any change
// that could change the maps or what they show gives another. The display
// colours are no part of it.
QString JobDigest(const CutJob &job);

} // namespace lamira
