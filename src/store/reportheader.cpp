#include "store/reportheader.h"

#include "store/cursor.h"
#include "store/cuttingjob.h"
#include "store/database.h"

namespace lamira {

JobOrders readJobOrders(Database &db)
{
    JobOrders out;
    Cursor job = db.select(QStringLiteral("Select * From Temp Where Type = ? Order By ID"),
                           {CuttingJob::OrderEntry});
    for (; !job.atEnd(); job.next()) {
        const QString name = job.text(QStringLiteral("Name"));
        bool seen = false;
        for (const JobOrders::Order &o : std::as_const(out.Orders))
            seen = seen || o.Name == name;
        if (seen)
            continue;
        const Cursor order =
            db.select(QStringLiteral("Select * From Orders Where Name = ? Order By ID"), {name});
        out.Orders.append({name, order.text(QStringLiteral("Customer"))});
    }
    return out;
}

ReportHeader readReportHeader(Database &db, const JobOrders *orders)
{
    ReportHeader header;
    header.Orders = orders ? orders->Orders : readJobOrders(db).Orders;
    if (!header.Orders.isEmpty()) {
        header.HasOrder = true;
        header.OrderName = header.Orders.first().Name;
        header.Customer = header.Orders.first().Customer;
    }
    const Cursor s = db.select(QStringLiteral("Select * From Settings"));
    header.Logo = s.text(QStringLiteral("Logo"));
    header.City = s.text(QStringLiteral("City"));
    header.SalonName = s.text(QStringLiteral("SalonName"));
    header.Address = s.text(QStringLiteral("Address"));
    header.Telephone = s.text(QStringLiteral("Telephone"));
    return header;
}

} // namespace lamira
