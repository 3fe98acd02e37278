#include "store/reportheader.h"

#include "store/cursor.h"
#include "store/cuttingjob.h"
#include "store/database.h"

namespace lamira {

ReportHeader readReportHeader(Database &db)
{
    ReportHeader header;
    const Cursor job = db.select(QStringLiteral("Select * From Temp Where Type = ? Order By ID"),
                                 {CuttingJob::OrderEntry});
    if (!job.isEmpty()) {
        header.HasOrder = true;
        header.OrderName = job.text(QStringLiteral("Name"));
        const Cursor order = db.select(
            QStringLiteral("Select * From Orders Where Name = ? Order By ID"), {header.OrderName});
        header.Customer = order.text(QStringLiteral("Customer"));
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
