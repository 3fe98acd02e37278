#include "store/reportheader.h"

#include "store/cursor.h"
#include "store/cuttingjob.h"
#include "store/database.h"

namespace lamira {

JobOrder readJobOrder(Database &db)
{
    JobOrder out;
    const Cursor job = db.select(QStringLiteral("Select * From Temp Where Type = ? Order By ID"),
                                 {CuttingJob::OrderEntry});
    if (!job.isEmpty()) {
        out.HasOrder = true;
        out.OrderName = job.text(QStringLiteral("Name"));
        const Cursor order = db.select(
            QStringLiteral("Select * From Orders Where Name = ? Order By ID"), {out.OrderName});
        out.Customer = order.text(QStringLiteral("Customer"));
    }
    return out;
}

ReportHeader readReportHeader(Database &db, const JobOrder *order)
{
    ReportHeader header;
    const JobOrder o = order ? *order : readJobOrder(db);
    header.HasOrder = o.HasOrder;
    header.OrderName = o.OrderName;
    header.Customer = o.Customer;
    const Cursor s = db.select(QStringLiteral("Select * From Settings"));
    header.Logo = s.text(QStringLiteral("Logo"));
    header.City = s.text(QStringLiteral("City"));
    header.SalonName = s.text(QStringLiteral("SalonName"));
    header.Address = s.text(QStringLiteral("Address"));
    header.Telephone = s.text(QStringLiteral("Telephone"));
    return header;
}

} // namespace lamira
