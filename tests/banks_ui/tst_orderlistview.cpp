#include "banks_ui/orderlistview.h"

#include <QTest>

using lamira::OrderListEntry;

namespace {

// Orders in table order: number, name, created, delivery, customer.
QList<OrderListEntry> orders()
{
    const QStringList rows[] = {
        {"9", "Кухня 10", "01.02.2024", "15.03.2024", "Иванов"},
        {"10", "Шкаф-купе", "28.12.2023", "05.01.2024", "Петрова"},
        {"2", "кухня 2", "02.02.2024", "15.03.2024", "иванов"},
        {"11", "Прихожая", "", "не задана", "Сидоров"},
        {"10a", "Стол", "03.02.2024", "01.04.2024", ""},
    };
    QList<OrderListEntry> list;
    qint64 id = 0;
    for (const QStringList &r : rows)
        list.append({++id, {r[0], r[1], r[2], r[3], r[4], QString()}});
    return list;
}

} // namespace

class OrderListViewTest final : public QObject
{
    Q_OBJECT

private slots:
    void rows_data();
    void rows();
};

void OrderListViewTest::rows_data()
{
    using namespace OrderListView;
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QList<int>>("shown");

    QTest::newRow("all, table order")
        << "" << int(TableOrder) << false << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("name, any case") << "КУХНЯ" << int(TableOrder) << false << QList<int>{0, 2};
    QTest::newRow("customer") << "иван" << int(TableOrder) << false << QList<int>{0, 2};
    QTest::newRow("number") << "10" << int(TableOrder) << false << QList<int>{0, 1, 4};
    QTest::newRow("blanks around") << "  стол " << int(TableOrder) << false << QList<int>{4};
    QTest::newRow("nothing found") << "Комод" << int(TableOrder) << false << QList<int>{};
    // 2, 9, 10, 11 by value; "10a" is no number and goes last.
    QTest::newRow("by number") << "" << int(Number) << false << QList<int>{2, 0, 1, 3, 4};
    QTest::newRow("by number, descending")
        << "" << int(Number) << true << QList<int>{4, 3, 1, 0, 2};
    // Numbers inside names by value; case does not count.
    QTest::newRow("by name") << "" << int(Name) << false << QList<int>{2, 0, 3, 4, 1};
    // Across the year; an empty date after the dates.
    QTest::newRow("by creation date") << "" << int(Created) << false << QList<int>{1, 0, 2, 4, 3};
    // Equal dates keep table order, also descending.
    QTest::newRow("by delivery, descending")
        << "" << int(Delivery) << true << QList<int>{3, 4, 0, 2, 1};
    QTest::newRow("search and sort") << "кухня" << int(Created) << true << QList<int>{2, 0};
}

void OrderListViewTest::rows()
{
    QFETCH(QString, search);
    QFETCH(int, column);
    QFETCH(bool, descending);
    QFETCH(QList<int>, shown);
    QCOMPARE(OrderListView::rows(orders(), search, column, descending), shown);
}

QTEST_APPLESS_MAIN(OrderListViewTest)
#include "tst_orderlistview.moc"
