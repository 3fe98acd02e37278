/*
 * Checks the cutting job store and how a marked job becomes a cut run, each test on a fresh
 * TestDatabase. The helpers store orders and bank products made of 600 by 400 lines. CuttingJob
 * then adds entries and marks rows in Detail and DetailBank, which entries() and marked() read
 * back. RunInput::readCutJob gathers the marked rows with their materials and settings, and
 * RunInput::cutMarkedJob hands them to a CutRun. The later tests inspect that run's materials,
 * copies, row numbers, uncut details and messages. Entry indexes follow the order in which entries
 * were added, as CuttingJob::entries returns them.
 */
#include "cutting/cutrun.h"
#include "store/cuttingjob.h"
#include "store/database.h"
#include "store/materialbank.h"
#include "store/orders.h"
#include "store/productbank.h"
#include "store/reportheader.h"
#include "store/runinput.h"
#include "store/storeerror.h"
#include "tablerows.h"
#include "testdatabase.h"

#include <QTest>

#include <map>
#include <memory>

using lamira::CutJob;
using lamira::CutOutcome;
using lamira::CutRun;
using lamira::Database;
using lamira::OrderContent;
using lamira::OrderLine;
using lamira::StoreError;
using lamira::test::marked;
using lamira::test::TestDatabase;
namespace CuttingJob = lamira::CuttingJob;
namespace MaterialBank = lamira::MaterialBank;
namespace ProductBank = lamira::ProductBank;
namespace RunInput = lamira::RunInput;

namespace {

// Contains apostrophes, which the messages checked in missingMaterialRowsAreUncut repeat
// unchanged.
const QString Material = "ЛДСП 'Бук'";

// A 600 by 400 row whose area 0.24 equals 0.6 × 0.4, marked "да" for cutting and numbered 1 until
// storeOrder renumbers it. The fields follow the DetailBank columns inserted in
// missingProductRowGivesNoCopies: number, name, width, height, quantity, material, texture, area,
// cut.
OrderLine line(const QString &name, const QString &quantity = "1",
               const QString &material = Material)
{
    return {"1", name, "600", "400", quantity, material, "нет", "0.24", "да"};
}

// Stores an order with one product per entry of `products` and returns its
// number.
QString storeOrder(Database &db, const QString &name,
                   const QList<QPair<QString, QList<OrderLine>>> &products,
                   const QString &productQuantity = "1")
{
    OrderContent order;
    order.header = {"", name, "01.02.2024", "10.02.2024", "O'Brien", ""};
    // Products are numbered 1, 2, … in the order given, and each product's rows start again from
    // 1. Places within an order therefore run by product, then by row.
    int n = 0;
    for (const auto &[productName, lines] : products) {
        QList<OrderLine> numbered = lines;
        for (int r = 0; r < numbered.size(); ++r)
            numbered[r].number = QString::number(r + 1);
        // productQuantity applies to every product of the order.
        order.products.append({QString::number(++n), productName, productQuantity, "", numbered});
    }
    // The inserted id, as text, serves as the order's number; orderId turns it back into the id
    // through findByNumber.
    return QString::number(lamira::OrderStore::insertCopy(db, order, name));
}

qint64 orderId(Database &db, const QString &number)
{
    // -1 when no order has that number.
    return lamira::OrderStore::findByNumber(db, number).value_or(-1);
}

qint64 bankProduct(Database &db, const QString &name, const QStringList &lines,
                   const QString &quantity = "1")
{
    // quantity belongs to the product; each of its lines gets quantity 1 from line().
    const qint64 id = ProductBank::createProduct(db, {0, "1", name, quantity, ""});
    for (const QString &l : lines)
        ProductBank::createLine(db, id, line(l));
    return id;
}

// The first line of the product with that name, or -1 when none has it.
qint64 bankLine(Database &db, qint64 productId, const QString &name)
{
    for (const ProductBank::Line &l : ProductBank::lines(db, productId)) {
        if (l.cells.name == name)
            return l.id;
    }
    return -1;
}

QStringList entries(Database &db)
{
    // Each entry as "type name cut", for example "Заказ Кухня да".
    QStringList out;
    for (const CuttingJob::Entry &e : CuttingJob::entries(db))
        out << e.type + " " + e.name + " " + e.cut;
    return out;
}

qint64 entryId(Database &db, int index)
{
    // The index follows CuttingJob::entries' order; QList::value gives a default-constructed entry
    // past the end.
    return CuttingJob::entries(db).value(index).id;
}

void bankMaterial(Database &db, const QString &name, int saw, QList<int> heights)
{
    // Each height toggled on becomes an allowed sheet size. With 1000 and 2000, readCutJob reports
    // Allow1000 and Allow2000.
    QVERIFY(MaterialBank::addMaterial(db, "Плиты", name));
    QVERIFY(MaterialBank::setSawWidth(db, name, QString::number(saw)));
    for (int h : heights)
        QVERIFY(MaterialBank::toggleSize(db, name, h));
}

// The records of the run's details by name: how many, and their RowNo.
std::map<std::string, std::pair<int, int>> copies(const std::vector<lamira::Detail *> &details)
{
    std::map<std::string, std::pair<int, int>> out;
    for (const lamira::Detail *d : details) {
        // operator[] creates a zero pair for a new name. The count grows with each copy, and RowNo
        // keeps the last copy's number, which is the row's number when all copies of a row share
        // it.
        auto &[n, rowNo] = out[d->Name];
        ++n;
        rowNo = d->RowNo;
    }
    return out;
}

// Collects the messages cutMarkedJob sends to its sink. The lambda holds this, so a Recorded must
// outlive the call it is given to.
struct Recorded
{
    std::vector<std::string> messages;
    CutRun::MessageSink sink()
    {
        return [this](const std::string &text) { messages.push_back(text); };
    }
};

} // namespace

class CuttingJobTest final : public QObject
{
    Q_OBJECT

private slots:
    // Each test gets a fresh database, so the job and its entries start empty.
    void init() { m_fixture = std::make_unique<TestDatabase>(); }
    void cleanup() { m_fixture.reset(); }

    // The job list.
    void startFromOrderReplacesTheJob();
    void startFromAnUnknownOrderKeepsTheJob();
    void addingMarksAndAddsEntries();
    void addingWhatIsGoneAddsNothing();
    void removingADetailClearsTheNameInBothTables();
    void removingAProductOrOrderClearsOnlyTheFirstOfThatName();
    void twoEntriesForOneOrder();
    void reportHeaderNamesEveryOrderOfTheJob();
    void removingAnEntryWhoseSourceIsGone();

    // The run input.
    void settingsReachTheRun();
    void noMarkedRowsNothingToCut();
    void bankDetailAloneIsCutQuantityTimesProductQuantity();
    void rowNumbersCountOrderThenBankRows();
    void orderRowsCarryTheirOrder();
    void missingMaterialRowsAreUncut();
    void renamedMaterialIsReportedByItsOldName();
    void missingProductRowGivesNoCopies();
    void materialsDifferingInCaseStayApart();
    void jobsBeyondTheLimitsAreNotCut_data();
    void jobsBeyondTheLimitsAreNotCut();
    void sawWidthsTheRunDoesNotCutWith_data();
    void sawWidthsTheRunDoesNotCutWith();

private:
    Database &db() { return m_fixture->db(); }
    std::unique_ptr<TestDatabase> m_fixture;
};

void CuttingJobTest::startFromOrderReplacesTheJob()
{
    // These two entries form the job that startFromOrder must replace.
    const QString other = storeOrder(db(), "Прихожая", {{"Шкаф", {line("Дверь")}}});
    const QString kitchen = storeOrder(
        db(), "Кухня 'Модерн'",
        {{"Стол", {line("Столешница")}}, {"Шкаф 'Купе'", {line("Бок 'левый'"), line("Полка")}}});
    const qint64 product = bankProduct(db(), "Тумба", {"Фасад"});
    QVERIFY(CuttingJob::addOrder(db(), orderId(db(), other)));
    QVERIFY(CuttingJob::addBankProduct(db(), product));

    QVERIFY(CuttingJob::startFromOrder(db(), kitchen, "Кухня 'Модерн'"));
    // One entry for the started order. The earlier order and bank product are gone and their rows
    // unmarked, while the rows of both kitchen products are marked.
    QCOMPARE(entries(db()), QStringList{"Заказ Кухня 'Модерн' да"});
    QCOMPARE(marked(db(), "Detail"), (QStringList{"Столешница", "Бок 'левый'", "Полка"}));
    QCOMPARE(marked(db(), "DetailBank"), QStringList());
    // Cleared marks read as ' ', as the job list writes them.
    QCOMPARE(db().select("Select V From DetailBank").text("V"), QString(" "));
}

void CuttingJobTest::startFromAnUnknownOrderKeepsTheJob()
{
    const QString number = storeOrder(db(), "Кухня", {{"Стол", {line("Столешница")}}});
    QVERIFY(CuttingJob::startFromOrder(db(), number, "Кухня"));
    // The number with another name, and a number not stored.
    QVERIFY(!CuttingJob::startFromOrder(db(), number, "Кухня 2"));
    QVERIFY(!CuttingJob::startFromOrder(db(), "42", "Кухня"));
    QCOMPARE(entries(db()), QStringList{"Заказ Кухня да"});
    QCOMPARE(marked(db(), "Detail"), QStringList{"Столешница"});
}

void CuttingJobTest::addingMarksAndAddsEntries()
{
    const QString number = storeOrder(db(), "Кухня", {{"Стол", {line("Столешница")}}});
    const qint64 product = bankProduct(db(), "Тумба 'Лира'", {"Фасад", "Дно"});
    const qint64 loose = bankProduct(db(), "Разное", {"Полка 'Угол'", "Крышка"});

    QVERIFY(CuttingJob::addOrder(db(), orderId(db(), number)));
    QVERIFY(CuttingJob::addBankProduct(db(), product));
    // Only the chosen line is marked, not "Крышка" from the same product, while addBankProduct
    // marks every line of its product.
    QVERIFY(CuttingJob::addBankDetail(db(), bankLine(db(), loose, "Полка 'Угол'")));
    QCOMPARE(entries(db()),
             (QStringList{"Заказ Кухня да", "Изделие Тумба 'Лира' да", "Деталь Полка 'Угол' да"}));
    QCOMPARE(marked(db(), "Detail"), QStringList{"Столешница"});
    QCOMPARE(marked(db(), "DetailBank"), (QStringList{"Фасад", "Дно", "Полка 'Угол'"}));
}

void CuttingJobTest::addingWhatIsGoneAddsNothing()
{
    // No row has id 77 in the fresh database, so each add returns false and creates no entry.
    QVERIFY(!CuttingJob::addOrder(db(), 77));
    QVERIFY(!CuttingJob::addBankProduct(db(), 77));
    QVERIFY(!CuttingJob::addBankDetail(db(), 77));
    QVERIFY(CuttingJob::entries(db()).isEmpty());
}

void CuttingJobTest::removingADetailClearsTheNameInBothTables()
{
    const QString number =
        storeOrder(db(), "Кухня", {{"Шкаф", {line("Полка 'Угол'"), line("Бок")}}});
    const qint64 product = bankProduct(db(), "Тумба", {"Полка 'Угол'", "Фасад"});
    const qint64 loose = bankProduct(db(), "Разное", {"Полка 'Угол'"});
    QVERIFY(CuttingJob::addOrder(db(), orderId(db(), number)));
    QVERIFY(CuttingJob::addBankProduct(db(), product));
    QVERIFY(CuttingJob::addBankDetail(db(), bankLine(db(), loose, "Полка 'Угол'")));

    // Index 2 is the bank-detail entry. Removing it clears marks by name, in Detail as well as in
    // DetailBank.
    CuttingJob::removeEntry(db(), entryId(db(), 2));
    QCOMPARE(entries(db()), (QStringList{"Заказ Кухня да", "Изделие Тумба да"}));
    // Also the rows that the order and the bank product brought in.
    QCOMPARE(marked(db(), "Detail"), QStringList{"Бок"});
    QCOMPARE(marked(db(), "DetailBank"), QStringList{"Фасад"});
}

void CuttingJobTest::removingAProductOrOrderClearsOnlyTheFirstOfThatName()
{
    const qint64 first = bankProduct(db(), "Тумба 'Лира'", {"Фасад"});
    const qint64 second = bankProduct(db(), "Тумба 'Лира'", {"Дно"});
    const QString one = storeOrder(db(), "Кухня 'Модерн'", {{"Стол", {line("Столешница")}}});
    const QString two = storeOrder(db(), "Кухня 'Модерн'", {{"Шкаф", {line("Бок")}}});
    // Entries come out in the order added: second product, first product, order two, order one.
    QVERIFY(CuttingJob::addBankProduct(db(), second));
    QVERIFY(CuttingJob::addBankProduct(db(), first));
    QVERIFY(CuttingJob::addOrder(db(), orderId(db(), two)));
    QVERIFY(CuttingJob::addOrder(db(), orderId(db(), one)));

    // Whichever entry is removed, the first product and order of the name
    // lose their marks.
    CuttingJob::removeEntry(db(), entryId(db(), 0));
    QCOMPARE(marked(db(), "DetailBank"), QStringList{"Дно"});
    // After the first removal, index 1 is order two's entry, yet order one's "Столешница" is
    // cleared.
    CuttingJob::removeEntry(db(), entryId(db(), 1));
    QCOMPARE(marked(db(), "Detail"), QStringList{"Бок"});
    QCOMPARE(entries(db()), (QStringList{"Изделие Тумба 'Лира' да", "Заказ Кухня 'Модерн' да"}));
}

void CuttingJobTest::reportHeaderNamesEveryOrderOfTheJob()
{
    // An empty job names no order.
    QCOMPARE(lamira::readReportHeader(db()).HasOrder, false);
    const QString kitchen = storeOrder(db(), "Кухня 'Модерн'", {{"Стол", {line("Столешница")}}});
    OrderContent hall;
    hall.header = {"", "Прихожая", "01.02.2024", "10.02.2024", "Петров", ""};
    hall.products.append({"1", "Шкаф", "1", "", {line("Дверь")}});
    // Stored directly, so this order has a customer other than storeOrder's.
    const QString hallNumber =
        QString::number(lamira::OrderStore::insertCopy(db(), hall, "Прихожая"));
    QVERIFY(CuttingJob::startFromOrder(db(), kitchen, "Кухня 'Модерн'"));
    QVERIFY(CuttingJob::addOrder(db(), orderId(db(), hallNumber)));
    // A second entry of the same order names it once.
    QVERIFY(CuttingJob::addOrder(db(), orderId(db(), kitchen)));

    // OrderName and Customer come from the job's first order. Orders lists each order once, in the
    // order its entries were added.
    const lamira::ReportHeader header = lamira::readReportHeader(db());
    QVERIFY(header.HasOrder);
    QCOMPARE(header.OrderName, QString("Кухня 'Модерн'"));
    QCOMPARE(header.Customer, QString("O'Brien"));
    QStringList orders;
    for (const lamira::ReportHeader::JobOrder &o : header.Orders)
        orders << o.Name + " / " + o.Customer;
    QCOMPARE(orders, (QStringList{"Кухня 'Модерн' / O'Brien", "Прихожая / Петров"}));
}

void CuttingJobTest::twoEntriesForOneOrder()
{
    const QString number = storeOrder(
        db(), "Кухня", {{"Стол", {line("Столешница")}}, {"Шкаф", {line("Бок"), line("Полка")}}});
    QVERIFY(CuttingJob::startFromOrder(db(), number, "Кухня"));
    QVERIFY(CuttingJob::addOrder(db(), orderId(db(), number)));
    QCOMPARE(entries(db()), (QStringList{"Заказ Кухня да", "Заказ Кухня да"}));
    QCOMPARE(marked(db(), "Detail"), (QStringList{"Столешница", "Бок", "Полка"}));

    // Removing either of two entries for one order clears all of its rows, even though the other
    // entry stays listed.
    CuttingJob::removeEntry(db(), entryId(db(), 1));
    QCOMPARE(entries(db()), QStringList{"Заказ Кухня да"});
    QCOMPARE(marked(db(), "Detail"), QStringList());
}

void CuttingJobTest::removingAnEntryWhoseSourceIsGone()
{
    const QString number = storeOrder(db(), "Кухня", {{"Стол", {line("Столешница")}}});
    const qint64 product = bankProduct(db(), "Тумба", {"Фасад"});
    QVERIFY(CuttingJob::addOrder(db(), orderId(db(), number)));
    QVERIFY(CuttingJob::addBankProduct(db(), product));
    // Both sources are deleted while their entries remain in the job.
    lamira::OrderStore::remove(db(), orderId(db(), number));
    ProductBank::deleteProduct(db(), product);

    // removeEntry completes without error for entries whose source is gone, and for an id that
    // names no entry.
    CuttingJob::removeEntry(db(), entryId(db(), 0));
    CuttingJob::removeEntry(db(), entryId(db(), 0));
    QVERIFY(CuttingJob::entries(db()).isEmpty());
    CuttingJob::removeEntry(db(), 12345);
}

void CuttingJobTest::settingsReachTheRun()
{
    // Texture is stored as the text "да" and OddVisible as 0; each colour gets its own value, so
    // each field can be traced.
    db().execute("Update Settings Set ListColor=?, DetailColor=?, RestColor=?, EditorColor=?, "
                 "FonColor=?, OddVisible=?, OddSize=?, Texture=?",
                 {11, 22, 33, 44, 55, 0, 70, QString("да")});
    bankMaterial(db(), Material, 4, {1000});
    const QString number = storeOrder(db(), "Кухня", {{"Стол", {line("Полка")}}});
    QVERIFY(CuttingJob::startFromOrder(db(), number, "Кухня"));

    // readCutJob turns Texture "да" into TextureAll true and OddVisible 0 into false.
    const CutJob job = RunInput::readCutJob(db());
    QVERIFY(job.TextureAll);
    QCOMPARE(job.ListColor, 11);
    QCOMPARE(job.OddVisible, false);
    QCOMPARE(job.OddSize, 70);

    CutRun run;
    lamira::NullProgress quiet;
    QCOMPARE(RunInput::cutMarkedJob(db(), run, quiet), CutOutcome::Done);
    QCOMPARE((QList<int>{run.ListColor, run.DetailColor, run.RestColor, run.EditorColor,
                         run.FonColor, run.OddSize}),
             (QList<int>{11, 22, 33, 44, 55, 70}));
    QVERIFY(!run.OddVisible);
    QVERIFY(run.TextureAll);
    // The saw width comes from the material bank (4), not from Settings.
    QCOMPARE(run.SawWidth, 4);

    // The same CutRun is used again; the second run picks up the changed settings, so each call
    // reads them afresh.
    db().execute("Update Settings Set OddVisible=1, Texture='нет'");
    QCOMPARE(RunInput::cutMarkedJob(db(), run, quiet), CutOutcome::Done);
    QVERIFY(run.OddVisible);
    QVERIFY(!run.TextureAll);
}

void CuttingJobTest::noMarkedRowsNothingToCut()
{
    bankMaterial(db(), Material, 4, {1000});
    // The order is stored but never added to the job, so no row is marked.
    storeOrder(db(), "Кухня", {{"Стол", {line("Полка")}}});
    CutRun run;
    lamira::NullProgress quiet;
    Recorded shown;
    // With no marked rows the outcome is NothingToCut, the sink gets one message and no material
    // reaches the run.
    QCOMPARE(RunInput::cutMarkedJob(db(), run, quiet, shown.sink()), CutOutcome::NothingToCut);
    QVERIFY(run.RunMaterials.empty());
    QCOMPARE(shown.messages, std::vector<std::string>{"Нечего кроить"});
}

void CuttingJobTest::bankDetailAloneIsCutQuantityTimesProductQuantity()
{
    bankMaterial(db(), Material, 4, {1000, 2000});
    // Product quantity 2, multiplying every line's quantity.
    const qint64 product = ProductBank::createProduct(db(), {0, "1", "Тумба", "2", ""});
    ProductBank::createLine(db(), product, line("Фасад", "3"));
    ProductBank::createLine(db(), product, line("Дно", "1"));
    // Only the line with quantity 3 is marked, so "Дно" is never cut.
    QVERIFY(CuttingJob::addBankDetail(db(), bankLine(db(), product, "Фасад")));

    CutRun run;
    lamira::NullProgress quiet;
    QCOMPARE(RunInput::cutMarkedJob(db(), run, quiet), CutOutcome::Done);
    // 3 per product × product quantity 2 = 6 copies, each reporting Quantity 6 and row number 1.
    QCOMPARE(int(run.RunDetails.size()), 6);
    for (const lamira::Detail *d : run.RunDetails) {
        QCOMPARE(d->Name, std::string("Фасад"));
        QCOMPARE(d->Quantity, 6);
        QCOMPARE(d->RowNo, 1);
    }
}

void CuttingJobTest::rowNumbersCountOrderThenBankRows()
{
    bankMaterial(db(), Material, 4, {1000});
    bankMaterial(db(), "МДФ", 4, {1000});
    // The bank rows are stored first, the order rows after them: the order
    // rows still come first. The МДФ row is the first of the job but does
    // not count for the other material.
    const qint64 product = bankProduct(db(), "Тумба", {"Фасад", "Дно"}, "1");
    const QString number = storeOrder(
        db(), "Кухня",
        {{"Шкаф", {line("Крышка", "1", "МДФ"), line("Бок", "2"), line("Полка", "1")}}}, "2");
    QVERIFY(CuttingJob::startFromOrder(db(), number, "Кухня"));
    QVERIFY(CuttingJob::addBankProduct(db(), product));

    CutRun run;
    lamira::NullProgress quiet;
    QCOMPARE(RunInput::cutMarkedJob(db(), run, quiet), CutOutcome::Done);
    // Materials appear in the order of their first row: the МДФ top comes first among the order
    // rows.
    QCOMPARE(run.RunMaterials, (std::vector<std::string>{"МДФ", Material.toStdString()}));
    // RunDetails holds the last material's details: an order row's copies are
    // its quantity × its product's 2, every copy carries the row's number.
    const std::map<std::string, std::pair<int, int>> expected{
        {"Бок", {4, 1}}, {"Полка", {2, 2}}, {"Фасад", {1, 3}}, {"Дно", {1, 4}}};
    QCOMPARE(copies(run.RunDetails), expected);
    // Each copy's Quantity is the total copy count of its row.
    for (const lamira::Detail *d : run.RunDetails)
        QCOMPARE(d->Quantity, copies(run.RunDetails).at(d->Name).first);
}

// The labels' texts: each order row names its order, customer, product and
// its place among the order's rows (products by №, then rows by №), counted
// over the whole order even where only some rows are cut; bank rows none.
void CuttingJobTest::orderRowsCarryTheirOrder()
{
    bankMaterial(db(), Material, 4, {1000});
    const qint64 product = bankProduct(db(), "Тумба", {"Фасад"}, "1");
    const QString first =
        storeOrder(db(), "Кухня 'угловая'",
                   {{"Шкаф", {line("Бок", "2"), line("Полка")}}, {"Стол", {line("Крышка")}}});
    const QString second = storeOrder(db(), "Прихожая", {{"Вешалка", {line("Щит")}}});
    QVERIFY(CuttingJob::startFromOrder(db(), first, "Кухня 'угловая'"));
    // addOrderOnce adds the second order by its number and name.
    QVERIFY(CuttingJob::addOrderOnce(db(), second, "Прихожая"));
    QVERIFY(CuttingJob::addBankProduct(db(), product));
    // The shelf is left out of the cut: the table top keeps its place 3.
    db().execute("Update Detail Set V=Null Where Name=?", {"Полка"});

    const CutJob job = RunInput::readCutJob(db());
    QStringList rows;
    for (const CutJob::Row &r : job.Rows)
        rows << QString::fromStdString(r.Name + "|" + std::to_string(r.OrderNumber) + "|" +
                                       r.OrderName + "|" + r.Customer + "|" + r.Product + "|" +
                                       std::to_string(r.OrderRow));
    // Both orders were stored by storeOrder, so they share its customer.
    const QString a = first + "|Кухня 'угловая'|O'Brien|";
    const QString b = second + "|Прихожая|O'Brien|";
    // "Крышка" is place 3 because places run over the whole order: Бок 1, the unmarked Полка 2,
    // Крышка 3. The bank row has order number 0, empty order fields and place 0.
    QCOMPARE(rows, (QStringList{"Бок|" + a + "Шкаф|1", "Крышка|" + a + "Стол|3",
                                "Щит|" + b + "Вешалка|1", "Фасад|0|||Тумба|0"}));
}

void CuttingJobTest::missingMaterialRowsAreUncut()
{
    // Only МДФ is in the bank; the default material of "Бок" is not.
    bankMaterial(db(), "МДФ", 4, {1000});
    const QString number =
        storeOrder(db(), "Кухня", {{"Шкаф", {line("Бок", "2"), line("Крышка", "1", "МДФ")}}});
    QVERIFY(CuttingJob::startFromOrder(db(), number, "Кухня"));

    CutRun run;
    lamira::NullProgress quiet;
    Recorded shown;
    // The run still ends Done because the МДФ row is cut; the missing material is reported first.
    QCOMPARE(RunInput::cutMarkedJob(db(), run, quiet, shown.sink()), CutOutcome::Done);
    QCOMPARE(shown.messages.front(),
             std::string("Материала 'ЛДСП 'Бук'' нет в банке материалов,детали с данным "
                         "материалом будут нераскроены"));
    // "Бок" quantity 2 × product quantity 1 = 2 uncut copies.
    QCOMPARE(int(run.UncutDetails.size()), 2);
    for (const lamira::Detail *d : run.UncutDetails)
        QCOMPARE(d->Name, std::string("Бок"));
    // Only МДФ gets a map slot.
    QCOMPARE(run.MaterialCount(), 1);
    QCOMPARE(run.MapStore.Slot(0).Material, std::string("МДФ"));
}

void CuttingJobTest::renamedMaterialIsReportedByItsOldName()
{
    bankMaterial(db(), Material, 4, {1000});
    const QString number = storeOrder(db(), "Кухня", {{"Шкаф", {line("Бок")}}});
    QVERIFY(CuttingJob::startFromOrder(db(), number, "Кухня"));
    // Renamed after the rows were marked, so the rows still name the old material.
    QVERIFY(MaterialBank::renameMaterial(db(), Material, "ЛДСП 'Бук' светлый"));

    CutRun run;
    lamira::NullProgress quiet;
    Recorded shown;
    // The only row's material is no longer in the bank, so nothing is cut, and the first message
    // uses the old name.
    QCOMPARE(RunInput::cutMarkedJob(db(), run, quiet, shown.sink()), CutOutcome::NothingToCut);
    QCOMPARE(shown.messages.size(), size_t(2));
    QCOMPARE(shown.messages.front(),
             std::string("Материала 'ЛДСП 'Бук'' нет в банке материалов,детали с данным "
                         "материалом будут нераскроены"));
    QCOMPARE(int(run.UncutDetails.size()), 1);
}

void CuttingJobTest::missingProductRowGivesNoCopies()
{
    bankMaterial(db(), Material, 4, {1000});
    // A marked bank line whose product row is gone, between two that count.
    const qint64 product = bankProduct(db(), "Тумба", {"Фасад"}, "1");
    // IDName points 1000 past the product id, at no product.
    db().execute("Insert Into DetailBank (№, IDName, Name, Width, Height, Quantity, Material, "
                 "Texture, Area, Cut, V) Values (9, ?, 'Сирота', 600, 400, 3, ?, 'нет', "
                 "'0.24', 'да', 'V')",
                 {product + 1000, Material});
    const qint64 later = bankProduct(db(), "Стеллаж", {"Полка"}, "1");
    QVERIFY(CuttingJob::addBankProduct(db(), product));
    QVERIFY(CuttingJob::addBankProduct(db(), later));

    const CutJob job = RunInput::readCutJob(db());
    // The orphan row is still read, with product quantity 0.
    QCOMPARE(int(job.Rows.size()), 3);
    QCOMPARE(job.Rows.at(1).ProductQuantity, 0);

    CutRun run;
    lamira::NullProgress quiet;
    QCOMPARE(RunInput::cutMarkedJob(db(), run, quiet), CutOutcome::Done);
    const auto made = copies(run.RunDetails);
    QCOMPARE(made.count("Сирота"), size_t(0));
    // The row without copies still takes its row number.
    QCOMPARE(made.at("Фасад"), std::make_pair(1, 1));
    QCOMPARE(made.at("Полка"), std::make_pair(1, 3));
    // A row without copies is not listed as uncut either.
    QVERIFY(run.UncutDetails.empty());
}

void CuttingJobTest::materialsDifferingInCaseStayApart()
{
    // Two bank materials whose names differ only in case, with different saws and sizes.
    bankMaterial(db(), "ДСП", 4, {1000});
    bankMaterial(db(), "дсп", 8, {2000});
    const QString number =
        storeOrder(db(), "Кухня", {{"Шкаф", {line("Бок", "1", "дсп"), line("Полка", "1", "ДСП")}}});
    QVERIFY(CuttingJob::startFromOrder(db(), number, "Кухня"));

    const CutJob job = RunInput::readCutJob(db());
    QCOMPARE(int(job.Materials.size()), 2);
    // The lower-case material comes first, as its row "Бок" is first; each material keeps its own
    // saw and sizes.
    QCOMPARE(job.Materials.at(0).Name, std::string("дсп"));
    QCOMPARE(job.Materials.at(0).Saw, 8);
    QVERIFY(job.Materials.at(0).Allow2000 && !job.Materials.at(0).Allow1000);
    QCOMPARE(job.Materials.at(1).Name, std::string("ДСП"));
    QCOMPARE(job.Materials.at(1).Saw, 4);

    CutRun run;
    lamira::NullProgress quiet;
    QCOMPARE(RunInput::cutMarkedJob(db(), run, quiet), CutOutcome::Done);
    QCOMPARE(run.MaterialCount(), 2);
    // Slot 0 is "дсп" with 2000 sheets, slot 1 "ДСП" with 1000.
    QCOMPARE(run.MapStore.Slot(0).Maps.front()->Height, 2000);
    QCOMPARE(run.MapStore.Slot(1).Maps.front()->Height, 1000);
}

void CuttingJobTest::jobsBeyondTheLimitsAreNotCut_data()
{
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("saw");

    // The rows cover lengths above 100000 or below zero, and more than 100000 copies.
    QTest::newRow("length above 100000") << "100001"
                                         << "1"
                                         << "4";
    QTest::newRow("negative length") << "-600"
                                     << "1"
                                     << "4";
    QTest::newRow("more than 100000 copies") << "600"
                                             << "100001"
                                             << "4";
}

void CuttingJobTest::jobsBeyondTheLimitsAreNotCut()
{
    QFETCH(QString, length);
    QFETCH(QString, quantity);
    QFETCH(QString, saw);
    bankMaterial(db(), Material, 4, {1000});
    // Written past the bank's own check, as another program might.
    db().execute("Update Tree Set SawHeight=?", {saw.toInt()});
    const QString number = storeOrder(db(), "Кухня", {{"Шкаф", {line("Бок", "1")}}});
    // The order sheet refuses such rows; they come from elsewhere.
    db().execute("Update Detail Set Width=?, Quantity=?", {length.toInt(), quantity.toInt()});
    QVERIFY(CuttingJob::startFromOrder(db(), number, "Кухня"));

    // readCutJob refuses the job with StoreError, and cutMarkedJob throws too, before any material
    // reaches the run.
    QVERIFY_THROWS_EXCEPTION(StoreError, RunInput::readCutJob(db()));
    CutRun run;
    lamira::NullProgress quiet;
    QVERIFY_THROWS_EXCEPTION(StoreError, RunInput::cutMarkedJob(db(), run, quiet));
    QVERIFY(run.RunMaterials.empty());
}

void CuttingJobTest::sawWidthsTheRunDoesNotCutWith_data()
{
    QTest::addColumn<int>("saw");
    // Values outside the accepted 1 to 20 mm: zero, below zero, just above the range and far above
    // it.
    QTest::newRow("no saw") << 0;
    QTest::newRow("negative") << -4;
    QTest::newRow("21 mm") << 21;
    QTest::newRow("5000 mm") << 5000;
}

// Read as stored, whatever the bank form allowed when it was written; the
// run names the material and lists its details uncut.
void CuttingJobTest::sawWidthsTheRunDoesNotCutWith()
{
    QFETCH(int, saw);
    bankMaterial(db(), Material, 4, {1000});
    db().execute("Update Tree Set SawHeight=?", {saw});
    const QString number = storeOrder(db(), "Кухня", {{"Шкаф", {line("Бок", "2")}}});
    QVERIFY(CuttingJob::startFromOrder(db(), number, "Кухня"));

    // readCutJob passes the stored value through unchanged; the run checks the range.
    QCOMPARE(RunInput::readCutJob(db()).Materials.at(0).Saw, saw);
    CutRun run;
    lamira::NullProgress quiet;
    // The only material is skipped, so nothing is cut. The run's own Messages give the reason, and
    // both copies (quantity 2) are uncut with row number 1.
    QCOMPARE(RunInput::cutMarkedJob(db(), run, quiet), lamira::CutOutcome::NothingToCut);
    QCOMPARE(run.Messages.front(), "Материал «" + Material.toStdString() + "»: ширина пилы " +
                                       std::to_string(saw) +
                                       " мм вне пределов от 1 до 20 мм, детали с этим материалом "
                                       "не раскроены");
    QCOMPARE(int(run.UncutDetails.size()), 2);
    QCOMPARE(run.UncutDetails.front()->RowNo, 1);
}

QTEST_GUILESS_MAIN(CuttingJobTest)
#include "tst_cuttingjob.moc"
