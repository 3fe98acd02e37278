/*
 * Test helpers that read the Orders, Make and Detail tables back as text and store orders through
 * OrderStore. everything dumps every row of those tables, and marked returns the Name of rows
 * whose V column is 'V', both ordered by ID; orderLine and storeOrder build a one-product
 * OrderContent and insert it.
 */
#include "tablerows.h"

#include "store/orders.h"

namespace lamira::test {

QStringList everything(Database &db)
{
    QStringList out;
    for (const char *table : {"Orders", "Make", "Detail"}) {
        Cursor c = db.select(QStringLiteral("Select * From %1 Order By ID").arg(table));
        for (; !c.eof(); c.next()) {
            // Each row starts with its table name, so rows from different tables stay
            // distinguishable once joined with '|'.
            QStringList row{table};
            for (int i = 0; i < c.columns().size(); ++i)
                row << c.value(c.row(), i).toString();
            out << row.join('|');
        }
    }
    return out;
}

QStringList marked(Database &db, const QString &table)
{
    QStringList out;
    for (Cursor c =
             db.select(QStringLiteral("Select Name From %1 Where V='V' Order By ID").arg(table));
         !c.eof(); c.next())
        out << c.text("Name");
    return out;
}

OrderLine orderLine(const QString &name, int length, int width, int quantity,
                    const QString &material, const QString &texture)
{
    return {QStringLiteral("1"),
            name,
            QString::number(length),
            QString::number(width),
            QString::number(quantity),
            material,
            texture,
            QStringLiteral("0"),
            QStringLiteral("да")};
}

QString storeOrder(Database &db, const QString &name, const QList<OrderLine> &lines,
                   const QString &productQuantity)
{
    OrderContent order;
    order.header = {"", name, "01.02.2024", "10.02.2024", "O'Brien", ""};
    order.products.append({"1", "Шкаф 'Купе'", productQuantity, "", lines});
    // Lines are numbered from 1 in list order, so three lines get 1, 2 and 3; first() is the
    // product appended just above.
    for (int r = 0; r < lines.size(); ++r)
        order.products.first().lines[r].number = QString::number(r + 1);
    // The integer from insertCopy is handed back as text.
    return QString::number(OrderStore::insertCopy(db, order, name));
}

} // namespace lamira::test
