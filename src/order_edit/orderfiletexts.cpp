#include "order_edit/orderfiletexts.h"

#include "order_edit/sheetnumbers.h"

namespace lamira {

namespace {

const QString Yes = QStringLiteral("да");
const QString No = QStringLiteral("нет");

qint32 whole(const QString &text, const QString &where, const char *column)
{
    if (const auto value = SheetNumbers::wholeNumber(text))
        return *value;
    throw OrderFileError(QStringLiteral("%1: «%2» не целое число («%3»)")
                             .arg(where, QString::fromUtf8(column), text)
                             .toStdString());
}

} // namespace

OrderFile orderFileFromSheet(const OrderContent &sheet)
{
    OrderFile order;
    const OrderHeader &h = sheet.header;
    order.number = h.number;
    order.name = h.name;
    order.created = h.date1;
    order.delivery = h.date2;
    order.customer = h.customer;
    order.status = QStringLiteral("В разработке");
    order.comment = h.comment;
    for (int p = 0; p < sheet.products.size(); ++p) {
        const OrderProduct &product = sheet.products.at(p);
        const QString where =
            QStringLiteral("изделие %1 «%2»").arg(QString::number(p + 1), product.name);
        OrderFileProduct out;
        out.number = whole(product.number, where, "№");
        out.name = product.name;
        out.quantity = whole(product.quantity, where, "Кол-во");
        out.comment = product.comment;
        for (int r = 0; r < product.lines.size(); ++r) {
            const OrderLine &line = product.lines.at(r);
            const QString row = QStringLiteral("%1, строка %2").arg(where, QString::number(r + 1));
            OrderFileRow o;
            o.number = whole(line.number, row, "№");
            o.name = line.name;
            o.length = whole(line.length, row, "Длина");
            o.width = whole(line.width, row, "Ширина");
            o.quantity = whole(line.quantity, row, "Кол-во");
            o.material = line.material;
            o.texture = line.texture == Yes;
            out.rows.append(o);
        }
        order.products.append(out);
    }
    return order;
}

QList<OrderProduct> sheetProductsFromOrderFile(const OrderFile &order, const QString &decimalPoint)
{
    QList<OrderProduct> products;
    for (const OrderFileProduct &p : order.products) {
        OrderProduct product{
            QString::number(p.number), p.name, QString::number(p.quantity), p.comment, {}};
        for (const OrderFileRow &r : p.rows) {
            product.lines.append(
                {QString::number(r.number), r.name, QString::number(r.length),
                 QString::number(r.width), QString::number(r.quantity), r.material,
                 r.texture ? Yes : No,
                 SheetNumbers::areaOfReals(r.length, r.width, r.quantity, decimalPoint), Yes});
        }
        products.append(product);
    }
    return products;
}

} // namespace lamira
