/*
 * Tests the order store against a throwaway database that `TestDatabase` creates again before
 * every test function. Small builders (`line`, `product`, `order`) make complete sheet rows,
 * `stored` inserts them, and query helpers read the `Orders`, `Make` and `Detail` tables back as
 * compact strings to compare. The tests cover round trips, validation messages, deletion marks
 * with their purge and cancel, merging of duplicate rows, and whether failed writes leave the data
 * untouched, using triggers that make chosen writes fail. The same executable also runs as a child
 * "workstation" when `main` sees `SaverFlag`, so that two processes can save into one database at
 * once.
 */
#include "store/database.h"
#include "store/orders.h"
#include "store/storeerror.h"
#include "tablerows.h"
#include "testdatabase.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <cstdio>
#include <memory>

using lamira::Cursor;
using lamira::Database;
using lamira::OrderContent;
using lamira::OrderLine;
using lamira::OrderProduct;
using lamira::StoreError;
using lamira::test::everything;
using lamira::test::TestDatabase;
namespace OrderStore = lamira::OrderStore;

namespace {

// A complete row as the sheet shows it.
OrderLine line(const QString &name, int number = 1)
{
    // The nine cells run in the order the round-trip test reads them back: number, name, length,
    // width, quantity, material, texture, area, cut. Every cell is filled, so a row built here
    // passes validation unless a test blanks a cell.
    return {QString::number(number), name, "600", "400", "1", "ЛДСП", "нет", "0.24", "да"};
}

// Builds a product whose rows are numbered from 1 by their position. For {"A", "B"} that gives
// rows "1 A" and "2 B".
OrderProduct product(const QString &name, const QStringList &lines)
{
    // Every product built here starts with the same first field, "1". The tests still expect
    // stored products at positions 1, 2, 3 (for example "2 Стол"), so the store must number them
    // by their place in the list.
    OrderProduct p{"1", name, "1", "", {}};
    for (const QString &l : lines)
        p.lines << line(l, int(p.lines.size()) + 1);
    return p;
}

// The header number is left empty for `insertCopy` to assign. The other header fields are fixed so
// tests can check that a copy keeps them.
OrderContent order(const QList<OrderProduct> &products, const QString &comment = {})
{
    OrderContent o;
    o.header = {"", "Кухня", "01.02.2024", "10.02.2024", "Иванов", comment};
    o.products = products;
    return o;
}

// Stores an order as "OK" does and returns it with its number filled in.
OrderContent stored(Database &db, OrderContent o)
{
    // `insertCopy` returns the new order's number, and it is stored as text because headers hold
    // strings. On a fresh database the first call gives 1, the next 2, and so on.
    o.header.number = QString::number(OrderStore::insertCopy(db, o, o.header.name));
    return o;
}

qint64 orderId(Database &db, const QString &number)
{
    // Gives -1 for an unknown number. Helpers that filter by this id then match no rows instead of
    // failing.
    return OrderStore::findByNumber(db, number).value_or(-1);
}

// The order's products as "№ name", in the order of their numbers.
QStringList products(Database &db, const QString &number)
{
    QStringList out;
    // Sorting by ID after № keeps rows that share a number in a stable order, so the duplicates in
    // `olderDuplicatesAreMerged` show up.
    for (Cursor c =
             db.select("Select * From Make Where IDName=? Order By №, ID", {orderId(db, number)});
         !c.eof(); c.next())
        out << c.text("№") + " " + c.text("Name");
    return out;
}

// The lines of the order's product at position p as "№ name material".
QStringList lines(Database &db, const QString &number, int p)
{
    // Finds the product by its position number within the order, then lists only that product's
    // `Detail` rows.
    const Cursor make =
        db.select("Select ID From Make Where (IDName=?) And (№=?)", {orderId(db, number), p});
    QStringList out;
    for (Cursor c =
             db.select("Select * From Detail Where IDName=? Order By №, ID", {make.value("ID")});
         !c.eof(); c.next())
        out << c.text("№") + " " + c.text("Name") + " " + c.text("Material");
    return out;
}

int count(Database &db, const QString &table)
{
    // The table name is spliced into the SQL, so only the fixed table names the tests pass belong
    // here.
    return db.select(QStringLiteral("Select Count(*) As n From %1").arg(table)).integer("n");
}

// Makes the database refuse any detail line named "boom" and any deletion
// of an order, so that a save or a delete fails half-way.
void installFailures(Database &db)
{
    // SQLite gets plain triggers that abort the statement. The other engine needs a plpgsql
    // function per trigger.
    if (db.engine() == Database::Engine::SQLite) {
        db.execute("Create Trigger boom_insert Before Insert On Detail When NEW.Name = 'boom' "
                   "Begin Select RAISE(ABORT, 'boom'); End");
        db.execute("Create Trigger boom_update Before Update On Detail When NEW.Name = 'boom' "
                   "Begin Select RAISE(ABORT, 'boom'); End");
        // No `When` clause: every delete from `Orders` aborts, which is what makes
        // `OrderStore::remove` fail.
        db.execute("Create Trigger boom_delete Before Delete On Orders "
                   "Begin Select RAISE(ABORT, 'boom'); End");
        return;
    }
    // A BEFORE row trigger has to return NEW to let the row through, so only rows named 'boom' are
    // stopped.
    db.execute("Create Function boom_line() Returns trigger Language plpgsql As $$ Begin "
               "If NEW.name = 'boom' Then Raise Exception 'boom'; End If; Return NEW; End $$");
    db.execute("Create Trigger boom_line Before Insert Or Update On Detail For Each Row "
               "Execute Function boom_line()");
    // This function raises every time, so any order delete fails.
    db.execute("Create Function boom_order() Returns trigger Language plpgsql As $$ Begin "
               "Raise Exception 'boom'; End $$");
    db.execute("Create Trigger boom_order Before Delete On Orders For Each Row "
               "Execute Function boom_order()");
}

// The child half of the two-workstation test: saves its order (number
// argv[3]) and stores a copy of it every `interval` ms for `seconds`,
// printing each save the store acknowledged. Any failure ends it with 1.
constexpr char SaverFlag[] = "--save-orders";
// Rows per saved order. The parent checks every copy and the final stored order for exactly this
// many lines, which shows a save was not seen half-written.
constexpr int SavedLines = 20;

// Names encode tag, round and row. With tag "B", round 4 and row 19 the last line is "B-4-19",
// which lets the parent find the round a stored order came from. Round -1 is used only for the
// initial insert.
OrderContent savedOrder(const QString &number, const QString &tag, int round)
{
    QStringList lines;
    for (int r = 0; r < SavedLines; ++r)
        lines << QStringLiteral("%1-%2-%3").arg(tag).arg(round).arg(r);
    OrderContent o = order({product(QStringLiteral("%1-%2").arg(tag).arg(round), lines)});
    o.header.number = number;
    return o;
}

// Runs until `seconds` have passed, checked at the start of each round, so at least one round runs
// whenever `seconds` is positive. It returns the process exit code the parent checks.
int saveOrders(const QString &location, const QString &number, const QString &tag, int seconds,
               int interval)
{
    try {
        // The child opens its own connection to the same database location. That second connection
        // is what the concurrency test exercises.
        Database db(location);
        QElapsedTimer running;
        running.start();
        for (int round = 0; running.elapsed() < seconds * 1000; ++round) {
            const OrderContent o = savedOrder(number, tag, round);
            // A false result from `save` means the store did not find the order's number, which
            // would mean the other process removed it. It counts as failure.
            if (!OrderStore::save(db, o))
                throw StoreError("the order is gone");
            // "saved N" is printed only after `save` returns true, so the parent treats N as
            // acknowledged.
            printf("saved %d\n", round);
            const int copy = OrderStore::insertCopy(db, o, QStringLiteral("%1-copy-%2").arg(tag).arg(round));
            // The copy line carries the round and the new order number, which the parent uses to
            // look the copy up by number and name.
            printf("copy %d %d\n", round, copy);
            // Flushes each round's lines together, so output already acknowledged is not lost in
            // the buffer if a later round fails.
            fflush(stdout);
            // A negative or non-numeric interval would wrap when cast to unsigned. The parent
            // passes the value it read from the environment unchanged.
            QThread::msleep(unsigned(interval));
        }
        return 0;
    } catch (const std::exception &e) {
        // Any exception, `StoreError` included, ends the child with code 1 and its text on stderr.
        // The parent prints that text when its check fails.
        fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

} // namespace

// QTest runs each private slot as a test. `init` and `cleanup` run around every one of them, so no
// test sees another's rows.
class OrdersTest final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void twoWorkstationsSaving();

    void roundTripWithApostrophes();
    void listInTableOrder();
    void loadOrdersByNumberAndSkipsMarked();
    void incompleteRowsRefuseTheSave();
    void emptyNoteKeepsTheStoredNote();
    void emptyProductQuantityIsKept();
    void saveOfAnUnknownNumberOnlyPurges();
    void removeLinesAndSave_data();
    void removeLinesAndSave();
    void removeProductAndSave_data();
    void removeProductAndSave();
    void purgeCoversEveryOrder();
    void cancelUndoesTheMarks();
    void olderDuplicatesAreMerged();
    void insertCopy();
    void removeOrder();
    void changeNote();
    void wrongNumbersRefuseTheSave_data();
    void wrongNumbersRefuseTheSave();
    void failingSaveChangesNothing();
    void failingCopyAndDeleteChangeNothing();

private:
    // Owns the database for the test in progress. It is replaced in `init` and dropped in
    // `cleanup`.
    std::unique_ptr<TestDatabase> m_fixture;
};

void OrdersTest::init()
{
    m_fixture = std::make_unique<TestDatabase>();
}

void OrdersTest::cleanup()
{
    m_fixture.reset();
}

// Apostrophes go in every text field, so any string quoting in the store's SQL would show up here,
// both through `insertCopy` and through `save`.
void OrdersTest::roundTripWithApostrophes()
{
    Database &db = m_fixture->db();
    OrderContent o = order({product("Шкаф 'Купе'", {"Полка 'верх'"})}, "Don't forget");
    o.header.name = "O'Brien's kitchen";
    o.header.customer = "O'Brien";
    o.products[0].comment = "угол 'левый'";
    o.products[0].lines[0].material = "ЛДСП 'Бук'";
    o = stored(db, o);
    // The first order in an empty database gets number "1".
    QCOMPARE(o.header.number, QString("1"));

    const OrderContent back = OrderStore::load(db, orderId(db, "1"));
    QCOMPARE(back.header.name, o.header.name);
    QCOMPARE(back.header.customer, QString("O'Brien"));
    QCOMPARE(back.header.comment, QString("Don't forget"));
    QCOMPARE(back.header.date1, QString("01.02.2024"));
    QCOMPARE(back.products.size(), 1);
    QCOMPARE(back.products[0].name, QString("Шкаф 'Купе'"));
    QCOMPARE(back.products[0].number, QString("1"));
    QCOMPARE(back.products[0].comment, QString("угол 'левый'"));
    const OrderLine &l = back.products[0].lines.value(0);
    const QStringList cells{l.number,   l.name,    l.length, l.width, l.quantity,
                            l.material, l.texture, l.area,   l.cut};
    QCOMPARE(cells, (QStringList{"1", "Полка 'верх'", "600", "400", "1", "ЛДСП 'Бук'", "нет",
                                 "0.24", "да"}));

    // And through a save of the loaded order.
    OrderContent changed = back;
    changed.header.customer = "D'Artagnan";
    changed.products[0].lines[0].name = "l'étagère";
    QVERIFY(OrderStore::save(db, changed));
    const OrderContent again = OrderStore::load(db, orderId(db, "1"));
    QCOMPARE(again.header.customer, QString("D'Artagnan"));
    QCOMPARE(again.products[0].lines[0].name, QString("l'étagère"));
}

// The list comes back in insertion order (b, a, c), not sorted by name. Each entry's id must match
// what `findByNumber` returns for its number.
void OrdersTest::listInTableOrder()
{
    Database &db = m_fixture->db();
    for (const char *name : {"b", "a", "c"}) {
        OrderContent o = order({});
        o.header.name = name;
        stored(db, o);
    }
    QStringList names, numbers;
    for (const auto &entry : OrderStore::list(db)) {
        names << entry.header.name;
        numbers << entry.header.number;
        QCOMPARE(entry.id, orderId(db, entry.header.number));
    }
    QCOMPARE(names, (QStringList{"b", "a", "c"}));
    QCOMPARE(numbers, (QStringList{"1", "2", "3"}));
}

void OrdersTest::loadOrdersByNumberAndSkipsMarked()
{
    Database &db = m_fixture->db();
    const OrderContent o = stored(db, order({product("Шкаф", {})}));
    const qint64 make = db.select("Select ID From Make").value("ID").toLongLong();
    // Lines are inserted directly with numbers out of order, plus a line marked `Del=1`. `load`
    // has to sort by № and leave the marked line out.
    for (int n : {3, 1, 2})
        db.execute("Insert Into Detail (№, IDName, Name) Values (?, ?, ?)",
                   {n, make, QString("L%1").arg(n)});
    db.execute("Insert Into Detail (№, IDName, Name, Del) Values (4, ?, 'gone', 1)", {make});
    const OrderContent back = OrderStore::load(db, orderId(db, "1"));
    QStringList loaded;
    for (const OrderLine &l : back.products[0].lines)
        loaded << l.number + " " + l.name;
    QCOMPARE(loaded, (QStringList{"1 L1", "2 L2", "3 L3"}));
}

// A row with an empty cell is never dropped without a word: the save is
// refused, naming every such row, and nothing is written.
void OrdersTest::incompleteRowsRefuseTheSave()
{
    Database &db = m_fixture->db();
    // Both products have faulty rows, so the message has to cover more than the first fault it
    // meets.
    OrderContent o = order({product("Шкаф", {"A", "B", "C"}), product("Стол", {"X", "Y"})});
    o.products[0].lines[1].material.clear();
    o.products[1].lines[0] = OrderLine{"1", "", "", "", "", "", "", "", ""};
    o.products[1].lines[1].length = "abc";
    o.products[1].lines[1].cut.clear();
    // Expected text: one line per faulty row, naming the product number and name and the row
    // number. Missing cells come first in sheet order, then the non-integer length, and a closing
    // line says the order was not saved.
    const QString message = "Изделие 1 «Шкаф», строка 2: не указан материал\n"
                            "Изделие 2 «Стол», строка 1: не указано наименование, не указана "
                            "длина, не указана ширина, не указано количество, не указан материал, "
                            "не указана текстура, не указано «В раскрой?»\n"
                            "Изделие 2 «Стол», строка 2: не указано «В раскрой?», длина «abc» — "
                            "не целое число\nЗаказ не сохранён.";
    try {
        OrderStore::insertCopy(db, o, "Кухня");
        QFAIL("stored");
    } catch (const StoreError &e) {
        QCOMPARE(e.message(), message);
    }
    // Nothing was written, not even the `Orders` row.
    QCOMPARE(count(db, "Orders"), 0);

    OrderContent complete = stored(db, order({product("Шкаф", {"A", "B", "C"})}));
    const QStringList before = everything(db);
    complete.products[0].lines[1].material.clear();
    // `save` on a stored order is refused the same way, and the snapshot proves it wrote nothing.
    QVERIFY_THROWS_EXCEPTION(StoreError, OrderStore::save(db, complete));
    QCOMPARE(everything(db), before);
    // Complete again, the rows are numbered without gaps.
    complete.products[0].lines[1].material = "ЛДСП";
    QVERIFY(OrderStore::save(db, complete));
    QCOMPARE(lines(db, "1", 1), (QStringList{"1 A ЛДСП", "2 B ЛДСП", "3 C ЛДСП"}));
}

void OrdersTest::emptyNoteKeepsTheStoredNote()
{
    Database &db = m_fixture->db();
    OrderContent o = order({product("Шкаф", {"A"})}, "важно");
    o.products[0].comment = "дуб";
    o = stored(db, o);
    o.header.comment.clear();
    o.products[0].comment.clear();
    QVERIFY(OrderStore::save(db, o));
    // An empty order note in the sheet leaves the stored note as it was. The product note below
    // behaves the same.
    QCOMPARE(db.select("Select * From Orders").text("Comment"), QString("важно"));
    QCOMPARE(db.select("Select * From Make").text("Comment"), QString("дуб"));
    o.header.comment = "новое";
    QVERIFY(OrderStore::save(db, o));
    // A non-empty note does overwrite the stored one.
    QCOMPARE(db.select("Select * From Orders").text("Comment"), QString("новое"));
}

void OrdersTest::emptyProductQuantityIsKept()
{
    Database &db = m_fixture->db();
    OrderContent o = order({product("Шкаф", {"A"})});
    o.products[0].quantity.clear();
    o = stored(db, o);
    QVERIFY(OrderStore::save(db, o));
    // An empty product quantity passes validation and reads back empty, unlike an empty line
    // quantity, which `wrongNumbersRefuseTheSave` expects to be refused.
    QCOMPARE(OrderStore::load(db, orderId(db, "1")).products[0].quantity, QString());
}

void OrdersTest::saveOfAnUnknownNumberOnlyPurges()
{
    Database &db = m_fixture->db();
    const OrderContent o = stored(db, order({product("Шкаф", {"A", "B"})}));
    OrderStore::markLineForDeletion(db, "1", "Шкаф", "B");
    OrderContent unknown = o;
    unknown.header.number = "7";
    unknown.header.name = "другой";
    // An unknown number makes `save` return false rather than throw. The pending mark on B is
    // still purged, and no order is created or renamed.
    QVERIFY(!OrderStore::save(db, unknown));
    QCOMPARE(lines(db, "1", 1), QStringList{"1 A ЛДСП"});
    QCOMPARE(count(db, "Orders"), 1);
    QCOMPARE(db.select("Select * From Orders").text("Name"), QString("Кухня"));
}

void OrdersTest::removeLinesAndSave_data()
{
    QTest::addColumn<QStringList>("start");
    // Indexes are applied one after another to the shrinking list. {0, 2} on A B C D removes A,
    // then D (index 2 of B C D), leaving B and C.
    QTest::addColumn<QList<int>>("removed");     // rows taken off the sheet, top first
    QTest::addColumn<QStringList>("incomplete"); // shown without a material
    QTest::addColumn<QStringList>("expected");

    const QStringList abcd{"A", "B", "C", "D"};
    QTest::newRow("middle") << abcd << QList<int>{1} << QStringList{}
                            << QStringList{"1 A ЛДСП", "2 C ЛДСП", "3 D ЛДСП"};
    QTest::newRow("first") << abcd << QList<int>{0} << QStringList{}
                           << QStringList{"1 B ЛДСП", "2 C ЛДСП", "3 D ЛДСП"};
    QTest::newRow("last") << abcd << QList<int>{3} << QStringList{}
                          << QStringList{"1 A ЛДСП", "2 B ЛДСП", "3 C ЛДСП"};
    QTest::newRow("two apart") << abcd << QList<int>{0, 2} << QStringList{}
                               << QStringList{"1 B ЛДСП", "2 C ЛДСП"};
    // Four removals at index 0 empty the product. The expected result has no lines at all.
    QTest::newRow("all") << abcd << QList<int>{0, 0, 0, 0} << QStringList{} << QStringList{};
    // C, shown without its material, refuses the save until it is complete.
    QTest::newRow("incomplete row below") << abcd << QList<int>{1} << QStringList{"C"}
                                          << QStringList{"1 A ЛДСП", "2 C ЛДСП", "3 D ЛДСП"};
    // Marks go by name: removing one P marks both; the save writes back the
    // one still shown.
    QTest::newRow("same names") << QStringList{"A", "P", "P", "D"} << QList<int>{2} << QStringList{}
                                << QStringList{"1 A ЛДСП", "2 P ЛДСП", "3 D ЛДСП"};
}

void OrdersTest::removeLinesAndSave()
{
    QFETCH(QStringList, start);
    QFETCH(QList<int>, removed);
    QFETCH(QStringList, incomplete);
    QFETCH(QStringList, expected);
    Database &db = m_fixture->db();
    OrderContent o = stored(db, order({product("Шкаф", start)}));
    QList<OrderLine> &rows = o.products[0].lines;
    // Each row is marked in the database before it leaves the sheet, as the UI would do. Marking
    // is by order number, product name and line name.
    for (int r : removed) {
        OrderStore::markLineForDeletion(db, "1", "Шкаф", rows.at(r).name);
        rows.removeAt(r);
    }
    for (OrderLine &row : rows) {
        // Each listed row is blanked, shown to be refused, then filled again, so the final save
        // sees a complete sheet while the marks are still pending.
        if (incomplete.contains(row.name)) {
            row.material.clear();
            QVERIFY_THROWS_EXCEPTION(StoreError, OrderStore::save(db, o));
            row.material = "ЛДСП";
        }
    }
    QVERIFY(OrderStore::save(db, o));
    QCOMPARE(lines(db, "1", 1), expected);
    // The row count equals the expected list, which shows the marked rows were purged and not just
    // renumbered around.
    QCOMPARE(count(db, "Detail"), int(expected.size()));
    // Saving again changes nothing.
    QVERIFY(OrderStore::save(db, o));
    QCOMPARE(lines(db, "1", 1), expected);
    // And loading shows the rows in the order they were shown.
    const OrderContent back = OrderStore::load(db, orderId(db, "1"));
    QStringList loaded;
    for (const OrderLine &l : back.products.value(0).lines)
        loaded << l.number + " " + l.name + " " + l.material;
    QCOMPARE(loaded, expected);
}

void OrdersTest::removeProductAndSave_data()
{
    QTest::addColumn<QStringList>("start");
    QTest::addColumn<int>("removed");
    // `last()` is taken after the removal, so the incomplete row always belongs to a product that
    // stayed on the sheet.
    QTest::addColumn<bool>("incompleteRow"); // the last product shows row 2 incomplete
    QTest::addColumn<QStringList>("expected");

    // The product that moves up is refused while a row of it is incomplete.
    QTest::newRow("middle") << QStringList{"P1", "P2", "P3"} << 1 << true
                            << QStringList{"1 P1", "2 P3"};
    QTest::newRow("first") << QStringList{"P1", "P2", "P3"} << 0 << true
                           << QStringList{"1 P2", "2 P3"};
    QTest::newRow("last") << QStringList{"P1", "P2", "P3"} << 2 << true
                          << QStringList{"1 P1", "2 P2"};
    // Both products of the name are marked; the one still shown is written
    // again, and no line of either is left behind.
    QTest::newRow("same names") << QStringList{"P1", "Шкаф", "Шкаф"} << 2 << false
                                << QStringList{"1 P1", "2 Шкаф"};
}

void OrdersTest::removeProductAndSave()
{
    QFETCH(QStringList, start);
    QFETCH(int, removed);
    QFETCH(bool, incompleteRow);
    QFETCH(QStringList, expected);
    Database &db = m_fixture->db();
    QList<OrderProduct> shown;
    for (const QString &name : start)
        shown << product(name, {name + "-a", name + "-b"});
    OrderContent o = stored(db, order(shown));
    // Marking goes by product name. With two products named "Шкаф", both are marked.
    OrderStore::markProductForDeletion(db, "1", o.products.at(removed).name);
    o.products.removeAt(removed);
    if (incompleteRow) {
        o.products.last().lines[1].material.clear();
        QVERIFY_THROWS_EXCEPTION(StoreError, OrderStore::save(db, o));
        o.products.last().lines[1].material = "ЛДСП";
    }
    QVERIFY(OrderStore::save(db, o));

    QCOMPARE(products(db, "1"), expected);
    for (int p = 0; p < o.products.size(); ++p) {
        const QString name = o.products.at(p).name;
        QCOMPARE(lines(db, "1", p + 1),
                 (QStringList{"1 " + name + "-a ЛДСП", "2 " + name + "-b ЛДСП"}));
    }
    // Two lines per product still shown. Lines of removed or duplicate products left behind would
    // raise this count.
    QCOMPARE(count(db, "Detail"), 2 * int(o.products.size()));
    QVERIFY(OrderStore::save(db, o));
    QCOMPARE(products(db, "1"), expected);
}

// A mark set on order 1 is purged by saving order 2. The purge is not limited to the order being
// saved.
void OrdersTest::purgeCoversEveryOrder()
{
    Database &db = m_fixture->db();
    stored(db, order({product("Шкаф", {"A", "B", "C"})}));
    const OrderContent second = stored(db, order({product("Стол", {"X"})}));
    OrderStore::markLineForDeletion(db, "1", "Шкаф", "B");
    QVERIFY(OrderStore::save(db, second));
    QCOMPARE(lines(db, "1", 1), (QStringList{"1 A ЛДСП", "2 C ЛДСП"}));
}

void OrdersTest::cancelUndoesTheMarks()
{
    Database &db = m_fixture->db();
    const OrderContent o = stored(db, order({product("Шкаф", {"A", "B"}), product("Стол", {"X"})}));
    OrderStore::markLineForDeletion(db, "1", "Шкаф", "A");
    // Marking the product marks its `Make` row and also its single line, hence 2 marked lines and
    // 1 marked product below.
    OrderStore::markProductForDeletion(db, "1", "Стол");
    QCOMPARE(db.select("Select * From Detail Where Del=1").rowCount(), 2);
    QCOMPARE(db.select("Select * From Make Where Del=1").rowCount(), 1);
    OrderStore::cancelPendingDeletions(db);
    QCOMPARE(db.select("Select * From Detail Where Del=1").rowCount(), 0);
    QCOMPARE(db.select("Select * From Make Where Del=1").rowCount(), 0);
    // After the cancel nothing is marked, so the purge removes nothing: 3 lines and 2 products
    // remain.
    OrderStore::purgePendingDeletions(db);
    QCOMPARE(count(db, "Detail"), 3);
    QCOMPARE(count(db, "Make"), 2);
}

void OrdersTest::olderDuplicatesAreMerged()
{
    // Earlier saves could leave two lines, or two products, at one number.
    Database &db = m_fixture->db();
    OrderContent o = stored(db, order({product("Шкаф", {"A", "B"})}));
    const qint64 order = orderId(db, "1");
    const qint64 make = db.select("Select ID From Make").value("ID").toLongLong();
    // Adds a second row at number 2, a row at number 0 that the sheet does not show, and a second
    // product at number 1. A save of the unchanged sheet must leave only what the sheet shows.
    db.execute("Insert Into Detail (№, IDName, Name) Values (2, ?, 'B')", {make});
    db.execute("Insert Into Detail (№, IDName, Name) Values (0, ?, 'stray')", {make});
    db.execute("Insert Into Make (№, IDName, Name) Values (1, ?, 'Шкаф')", {order});
    QVERIFY(OrderStore::save(db, o));
    QCOMPARE(products(db, "1"), QStringList{"1 Шкаф"});
    QCOMPARE(lines(db, "1", 1), (QStringList{"1 A ЛДСП", "2 B ЛДСП"}));
    QCOMPARE(count(db, "Detail"), 2);
}

void OrdersTest::insertCopy()
{
    Database &db = m_fixture->db();
    OrderContent o = order({product("Шкаф", {"A", "B"}), product("Стол", {})}, "к празднику");
    // The blank cut cell is enough to refuse the whole insert, products without lines included.
    o.products[0].lines[1].cut.clear(); // incomplete: refused, nothing stored
    QVERIFY_THROWS_EXCEPTION(StoreError, stored(db, o));
    QCOMPARE(count(db, "Orders"), 0);
    o.products[0].lines[1].cut = "да";
    o = stored(db, o);
    const QString before = everything(db).join('\n');
    // The copy gets the next free number, 2.
    QCOMPARE(OrderStore::insertCopy(db, o, "Кухня 2"), 2);
    // Compares only lengths, with the earlier snapshot as prefix of the later one.
    QCOMPARE(everything(db).join('\n').left(before.size()).size(), before.size());
    // Only the name passed to `insertCopy` differs. Customer, note, products and lines are copied,
    // and the original keeps its own name and lines.
    const OrderContent copy = OrderStore::load(db, orderId(db, "2"));
    QCOMPARE(copy.header.name, QString("Кухня 2"));
    QCOMPARE(copy.header.customer, QString("Иванов"));
    QCOMPARE(copy.header.comment, QString("к празднику"));
    QCOMPARE(products(db, "2"), (QStringList{"1 Шкаф", "2 Стол"}));
    QCOMPARE(lines(db, "2", 1), (QStringList{"1 A ЛДСП", "2 B ЛДСП"}));
    QCOMPARE(lines(db, "1", 1), (QStringList{"1 A ЛДСП", "2 B ЛДСП"}));
    QCOMPARE(OrderStore::load(db, orderId(db, "1")).header.name, QString("Кухня"));
}

void OrdersTest::removeOrder()
{
    Database &db = m_fixture->db();
    stored(db, order({product("Шкаф", {"A", "B"}), product("Стол", {"X"})}));
    stored(db, order({product("Другое", {"Y"})}));
    // Removing order 1 takes its two products and three lines with it. The counts of 1 are all
    // order 2's rows.
    OrderStore::remove(db, orderId(db, "1"));
    QCOMPARE(count(db, "Orders"), 1);
    QCOMPARE(count(db, "Make"), 1);
    QCOMPARE(count(db, "Detail"), 1);
    QCOMPARE(lines(db, "2", 1), QStringList{"1 Y ЛДСП"});
}

void OrdersTest::changeNote()
{
    Database &db = m_fixture->db();
    stored(db, order({}, "старое"));
    // The note is stored as given, apostrophe included.
    OrderStore::changeNote(db, orderId(db, "1"), "ну 'новое'");
    QCOMPARE(db.select("Select * From Orders").text("Comment"), QString("ну 'новое'"));
}

void OrdersTest::wrongNumbersRefuseTheSave_data()
{
    // "cell" picks which field gets the bad text: a line's length, width or quantity, or the
    // product's quantity ("product").
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("text");

    QTest::newRow("length") << "length"
                            << "60а";
    QTest::newRow("width") << "width"
                           << "4.5";
    QTest::newRow("quantity") << "quantity"
                              << "два";
    QTest::newRow("product quantity") << "product"
                                      << "x";
    // Besides non-integers, the rows cover zero, negative values, values above 100000, blank text,
    // and an empty line quantity.
    QTest::newRow("zero length") << "length" << "0";
    QTest::newRow("negative width") << "width" << "-1";
    QTest::newRow("length above 100000") << "length" << "100001";
    QTest::newRow("length of spaces") << "length" << "   ";
    QTest::newRow("huge length") << "length" << "99999999";
    QTest::newRow("negative quantity") << "quantity" << "-1";
    QTest::newRow("quantity above 100000") << "quantity" << "100001";
    QTest::newRow("empty quantity") << "quantity" << "";
    QTest::newRow("product quantity above 100000") << "product" << "100001";
}

void OrdersTest::wrongNumbersRefuseTheSave()
{
    QFETCH(QString, cell);
    QFETCH(QString, text);
    Database &db = m_fixture->db();
    OrderContent o = stored(db, order({product("Шкаф", {"A", "B"})}));
    // A pending mark is set before the snapshot. A refused save must not purge it, because that
    // would change `everything`.
    OrderStore::markLineForDeletion(db, "1", "Шкаф", "A");
    const QStringList before = everything(db);
    OrderLine &l = o.products[0].lines[1];
    if (cell == "length")
        l.length = text;
    else if (cell == "width")
        l.width = text;
    else if (cell == "quantity")
        l.quantity = text;
    else
        o.products[0].quantity = text;
    // The customer is changed too, so a save that went through would differ from the snapshot even
    // without the bad cell.
    o.header.customer = "Петров";
    try {
        OrderStore::save(db, o);
        QFAIL("saved");
    } catch (const StoreError &e) {
        // The message has to quote the offending text, including the three spaces of the blank
        // length.
        QVERIFY2(e.message().contains(text), qPrintable(e.message()));
    }
    // The same bad cell refuses a copy as well.
    QVERIFY_THROWS_EXCEPTION(StoreError, OrderStore::insertCopy(db, o, "copy"));
    QCOMPARE(everything(db), before);
}

void OrdersTest::failingSaveChangesNothing()
{
    Database &db = m_fixture->db();
    OrderContent o =
        stored(db, order({product("Шкаф", {"A", "B", "C"}), product("Стол", {"X"})}, "примечание"));
    OrderStore::markLineForDeletion(db, "1", "Шкаф", "B");
    // Triggers go in after the order is stored and marked, so only the save below runs into them.
    installFailures(db);
    const QStringList before = everything(db);

    o.header.name = "Новое имя";
    o.header.customer = "Петров";
    o.products[0].lines.removeAt(1);
    o.products[0].lines[0].name = "A2";
    // The new product's second line is named "boom". The trigger stops the save only after the
    // header, renames and earlier rows would already have been written, so the test shows the save
    // is undone as a whole.
    o.products.append(product("Тумба", {"T1", "boom"}));
    QVERIFY_THROWS_EXCEPTION(StoreError, OrderStore::save(db, o));
    QCOMPARE(everything(db), before);
    // The connection is usable afterwards and the mark is still pending.
    QCOMPARE(db.select("Select * From Detail Where Del=1").rowCount(), 1);
    // Without the failing product, the same connection saves normally: B is purged and A renamed
    // to A2.
    o.products.removeLast();
    QVERIFY(OrderStore::save(db, o));
    QCOMPARE(lines(db, "1", 1), (QStringList{"1 A2 ЛДСП", "2 C ЛДСП"}));
}

void OrdersTest::failingCopyAndDeleteChangeNothing()
{
    Database &db = m_fixture->db();
    // "boo" is stored before the triggers exist. The rename to "boom" happens only in memory, so
    // the copy fails while inserting its lines.
    OrderContent o = stored(db, order({product("Шкаф", {"A", "boo"})}));
    installFailures(db);
    const QStringList before = everything(db);
    o.products[0].lines[1].name = "boom";
    QVERIFY_THROWS_EXCEPTION(StoreError, OrderStore::insertCopy(db, o, "копия"));
    QCOMPARE(everything(db), before);
    // The delete trigger fails on every order, so the removal must leave the order, its product
    // and lines in place.
    QVERIFY_THROWS_EXCEPTION(StoreError, OrderStore::remove(db, orderId(db, "1")));
    QCOMPARE(everything(db), before);
}

// Two processes save an order each and store copies, every few ms (every
// 200 ms for 30 s in tests/two-workstations.sh): every save acknowledged is
// in the database, whole.
void OrdersTest::twoWorkstationsSaving()
{
    // A missing or non-positive value gives 3 seconds.
    const int seconds = qEnvironmentVariableIntValue("LAMIRA_SAVE_SECONDS") > 0
                            ? qEnvironmentVariableIntValue("LAMIRA_SAVE_SECONDS")
                            : 3;
    // Any set value is used. A set but non-numeric value reads as 0, which means no pause between
    // rounds.
    const int interval = qEnvironmentVariableIsSet("LAMIRA_SAVE_INTERVAL_MS")
                             ? qEnvironmentVariableIntValue("LAMIRA_SAVE_INTERVAL_MS")
                             : 20;
    Database &db = m_fixture->db();
    const QStringList tags{"A", "B"};
    QList<int> numbers;
    for (const QString &tag : tags)
        numbers << OrderStore::insertCopy(db, savedOrder("", tag, -1), tag);

    std::vector<std::unique_ptr<QProcess>> savers;
    for (int i = 0; i < tags.size(); ++i) {
        auto &p = savers.emplace_back(std::make_unique<QProcess>());
        // The children are this same executable. Its arguments make argc 7 in `main`: flag,
        // database location, order number, tag, seconds, interval.
        p->start(QCoreApplication::applicationFilePath(),
                 {SaverFlag, m_fixture->location(), QString::number(numbers.at(i)), tags.at(i),
                  QString::number(seconds), QString::number(interval)});
        QVERIFY(p->waitForStarted());
    }
    int rounds = 0;
    for (int i = 0; i < tags.size(); ++i) {
        QProcess &p = *savers.at(i);
        // The wait allows the run time plus two minutes, to cover start-up and slow saves under
        // contention.
        QVERIFY(p.waitForFinished(seconds * 1000 + 120000));
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
                 p.readAllStandardError().constData());
        const QString tag = tags.at(i);
        int lastSaved = -1;
        // Output ends with a newline, so the last split part is empty and matches neither word.
        for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> words = line.split(' ');
            if (words.first() == "saved") {
                lastSaved = words.at(1).toInt();
                ++rounds;
            } else if (words.first() == "copy") {
                // Each copy is looked up by its number and by the name the child gave it, then
                // must hold one product with all of its lines.
                const auto id = OrderStore::find(db, QString(words.at(2)),
                                                 QStringLiteral("%1-copy-%2").arg(tag, QString::fromUtf8(words.at(1))));
                QVERIFY2(id, line.constData());
                const OrderContent copy = OrderStore::load(db, *id);
                QCOMPARE(copy.products.size(), 1);
                QCOMPARE(copy.products.first().lines.size(), SavedLines);
            }
        }
        QVERIFY(lastSaved >= 0);
        // The order's final state must be exactly the last acknowledged round. For tag A and last
        // round 7 that is product "A-7" with last line "A-7-19".
        const OrderContent stored =
            OrderStore::load(db, *OrderStore::findByNumber(db, QString::number(numbers.at(i))));
        QCOMPARE(stored.products.size(), 1);
        QCOMPARE(stored.products.first().name, QStringLiteral("%1-%2").arg(tag).arg(lastSaved));
        QCOMPARE(stored.products.first().lines.size(), SavedLines);
        QCOMPARE(stored.products.first().lines.last().name,
                 QStringLiteral("%1-%2-%3").arg(tag).arg(lastSaved).arg(SavedLines - 1));
    }
    // `rounds` counts acknowledged saves from both children together.
    qInfo("%d saves in %d s", rounds, seconds);
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Child mode needs the flag and exactly five more arguments. Any other command line runs the
    // test suite.
    if (argc == 7 && qstrcmp(argv[1], SaverFlag) == 0)
        return saveOrders(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                          QString::fromLocal8Bit(argv[4]), atoi(argv[5]), atoi(argv[6]));
    OrdersTest test;
    // QCoreApplication is created first in both modes, so QProcess and the event loop have an
    // application object.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_orders.moc"
