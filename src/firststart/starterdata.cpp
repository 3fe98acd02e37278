#include "firststart/starterdata.h"

#include "order_edit/sheetnumbers.h"
#include "store/materialbank.h"
#include "store/orders.h"
#include "store/settingsstore.h"
#include "store/storeerror.h"
#include "store/transaction.h"

namespace lamira::StarterData {

namespace {

const QString Chipboard16 = QStringLiteral("ЛДСП 16 мм");
const QString Chipboard10 = QStringLiteral("ЛДСП 10 мм");
const QString Hardboard = QStringLiteral("ДВП 3,2 мм");
const QString Mdf16 = QStringLiteral("МДФ 16 мм");

struct Row
{
    const char *name;
    int length;
    int width;
    int quantity;
    const QString &material;
    bool texture; // fronts and visible sides keep the decor's grain
};

struct Product
{
    const char *name;
    int quantity;
    QList<Row> rows;
};

QList<Product> kitchen()
{
    return {
        {"Тумба 600",
         2,
         {{"Бок", 720, 560, 2, Chipboard16, true},
          {"Дно", 568, 560, 1, Chipboard16, false},
          {"Царга", 568, 100, 2, Chipboard16, false},
          {"Полка", 564, 500, 1, Chipboard16, false},
          {"Задняя стенка", 716, 596, 1, Hardboard, false},
          {"Фасад", 716, 596, 1, Mdf16, true}}},
        {"Ящики 400",
         1,
         {{"Бок", 720, 560, 2, Chipboard16, true},
          {"Дно", 368, 560, 1, Chipboard16, false},
          {"Царга", 368, 100, 2, Chipboard16, false},
          {"Задняя стенка", 716, 396, 1, Hardboard, false},
          {"Фасад ящика", 396, 236, 3, Mdf16, true},
          {"Бок ящика", 500, 120, 6, Chipboard10, false},
          {"Стенка ящика", 330, 120, 6, Chipboard10, false},
          {"Дно ящика", 496, 346, 3, Hardboard, false}}},
        {"Навесной 800",
         1,
         {{"Бок", 720, 300, 2, Chipboard16, true},
          {"Крыша", 768, 300, 1, Chipboard16, false},
          {"Дно", 768, 300, 1, Chipboard16, false},
          {"Полка", 764, 280, 1, Chipboard16, false},
          {"Задняя стенка", 716, 796, 1, Hardboard, false},
          {"Фасад", 716, 396, 2, Mdf16, true}}},
        {"Цоколь", 1, {{"Планка цоколя", 1596, 100, 2, Chipboard16, false}}},
    };
}

void require(const QString &problem, const QString &material)
{
    if (!problem.isEmpty())
        throw StoreError(QStringLiteral("Материал «%1» не добавлен: %2").arg(material, problem));
}

void addBoard(Database &db, const Board &board)
{
    if (!MaterialBank::addMaterial(db, board.group, board.name))
        return; // the user's own material of that name stays as it is
    // Every height class too, should the user turn the board to sheets by
    // length.
    for (const int height : MaterialBank::SheetHeights)
        MaterialBank::toggleSize(db, board.name, height);
    MaterialBank::setSawWidth(db, board.name, QString::number(Saw));
    require(MaterialBank::setSheetFormat(db, board.name, QString::number(board.length),
                                         QString::number(board.width)),
            board.name);
    require(MaterialBank::setTrim(db, board.name, QString::number(Trim)), board.name);
    require(MaterialBank::setThickness(db, board.name, board.thickness), board.name);
}

} // namespace

QList<Board> boards()
{
    return {{QStringLiteral("ЛДСП"), Chipboard16, 2800, 2070, QStringLiteral("16")},
            {QStringLiteral("ЛДСП"), Chipboard10, 2800, 2070, QStringLiteral("10")},
            {QStringLiteral("ДВП"), Hardboard, 2745, 1700, QStringLiteral("3,2")},
            {QStringLiteral("МДФ"), Mdf16, 2800, 2070, QStringLiteral("16")}};
}

OrderContent sampleOrder(const QString &today, const QString &delivery, const QString &decimalPoint)
{
    OrderContent order;
    order.header.name = QStringLiteral("Кухня (пример)");
    order.header.date1 = today;
    order.header.date2 = delivery;
    order.header.customer = QStringLiteral("Образец");
    order.header.comment = QStringLiteral("Пример, можно удалить");
    const QList<Product> products = kitchen();
    for (int p = 0; p < products.size(); ++p) {
        const Product &product = products.at(p);
        OrderProduct out;
        out.number = QString::number(p + 1);
        out.name = QString::fromUtf8(product.name);
        out.quantity = QString::number(product.quantity);
        for (int r = 0; r < product.rows.size(); ++r) {
            const Row &row = product.rows.at(r);
            out.lines.append({QString::number(r + 1), QString::fromUtf8(row.name),
                              QString::number(row.length), QString::number(row.width),
                              QString::number(row.quantity), row.material,
                              row.texture ? QStringLiteral("да") : QStringLiteral("нет"),
                              SheetNumbers::areaOfWholeNumbers(row.length, row.width, row.quantity,
                                                               decimalPoint),
                              QStringLiteral("да")});
        }
        order.products.append(out);
    }
    return order;
}

std::optional<qint64> apply(Database &db, const Choice &choice, const QString &today,
                            const QString &delivery, const QString &decimalPoint)
{
    Transaction transaction(db);
    if (!SettingsStore::finishFirstStart(db))
        return std::nullopt;
    if (choice.boards) {
        for (const Board &board : boards())
            addBoard(db, board);
    }
    std::optional<qint64> orderId;
    if (choice.sampleOrder) {
        const OrderContent order = sampleOrder(today, delivery, decimalPoint);
        const int number = OrderStore::insertCopy(db, order, order.header.name);
        orderId = OrderStore::findByNumber(db, QString::number(number));
    }
    transaction.commit();
    return orderId;
}

} // namespace lamira::StarterData
