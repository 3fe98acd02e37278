#include "app/openorder.h"
#include "cutting/progress.h"
#include "order_edit/editinfomake.h"
#include "order_edit/ordersheet.h"
#include "store/orders.h"
#include "store/storeerror.h"
#include "tablerows.h"
#include "testdatabase.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using lamira::OpenOrder;
using lamira::OrderContent;
using lamira::test::TestDatabase;
using Stored = lamira::OpenOrder::Stored;

Q_DECLARE_METATYPE(lamira::OpenOrder::Stored)

namespace {

lamira::OrderLine line(const QString &name, const QString &length, const QString &width)
{
    return {"1", name, length, width, "1", "ЛДСП", "нет", "0.1", "да"};
}

OrderContent wardrobe()
{
    OrderContent o;
    o.header = {"", "Шкаф 'Купе'", "01.02.2024", "10.02.2024", "O'Brien", ""};
    o.products = {{"1", "Шкаф", "1", "", {line("Бок", "2000", "600"), line("Полка", "800", "400")}},
                  {"2", "Тумба", "1", "", {line("Крышка", "500", "400")}}};
    return o;
}

} // namespace

// The open order's life without the main window: the sheet's panels and a
// header, against a real database.
class OpenOrderTest final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startNewEmptiesTheSheetAndCancelsDeletions();
    void loadFillsHeaderAndSheet();
    void loadOfAGoneOrderChangesNothing();
    void save_data();
    void save();
    void commitInsertsOnceThenSaves();
    void storeBeforeCutFindsTheOrderByNumber();
    void saveAsCopiesAndKeepsTheOpenOrder();
    void startCuttingNeedsAStoredOrder();
    void failureThrowsAndKeepsTheHeader();

private:
    lamira::Database &db() { return m_fixture->db(); }
    // Opens the stored order of number 1.
    void openFirst();

    std::unique_ptr<TestDatabase> m_fixture;
    std::unique_ptr<QWidget> m_host;
    TOrderSheet *m_sheet = nullptr;
    std::unique_ptr<OpenOrder> m_order;
};

void OpenOrderTest::init()
{
    m_fixture = std::make_unique<TestDatabase>();
    m_host = std::make_unique<QWidget>();
    auto *scroll = new QScrollArea(m_host.get());
    auto *contents = new QWidget(scroll);
    auto *area = new QVBoxLayout(contents);
    area->addStretch(1);
    scroll->setWidget(contents);
    m_sheet = new TOrderSheet(db(), scroll, area, m_host.get());
    m_sheet->setDecimalPoint(".");
    m_order = std::make_unique<OpenOrder>(db(), *m_sheet);
}

void OpenOrderTest::cleanup()
{
    m_order.reset();
    m_host.reset();
    m_fixture.reset();
}

void OpenOrderTest::openFirst()
{
    lamira::NullProgress progress;
    QVERIFY(m_order->load(*lamira::OrderStore::findByNumber(db(), "1"), progress));
}

void OpenOrderTest::startNewEmptiesTheSheetAndCancelsDeletions()
{
    lamira::OrderStore::insertCopy(db(), wardrobe(), "Шкаф 'Купе'");
    openFirst();
    lamira::OrderStore::markProductForDeletion(db(), "1", "Тумба");
    m_order->startNew("12.12.2026");
    QCOMPARE(m_order->Header.number, QString("2"));
    QCOMPARE(m_order->Header.date1, QString("12.12.2026"));
    QVERIFY(m_order->Header.name.isEmpty() && m_order->Header.customer.isEmpty());
    QVERIFY(m_sheet->ProductPanels.isEmpty());
    QCOMPARE(db().select("Select * From Make Where Del=1").rowCount(), 0);
}

void OpenOrderTest::loadFillsHeaderAndSheet()
{
    lamira::OrderStore::insertCopy(db(), wardrobe(), "Шкаф 'Купе'");
    m_sheet->AddProductPanel(); // what the sheet showed before goes
    lamira::NullProgress progress;
    QVERIFY(m_order->load(*lamira::OrderStore::findByNumber(db(), "1"), progress));
    QCOMPARE(m_order->Header.number, QString("1"));
    QCOMPARE(m_order->Header.customer, QString("O'Brien"));
    QVERIFY(!m_sheet->Loading);
    const OrderContent shown = m_order->content();
    QCOMPARE(shown.products.size(), 2);
    QCOMPARE(shown.products.at(0).lines.size(), 2);
    QCOMPARE(shown.products.at(1).lines.at(0).name, QString("Крышка"));
    // Every panel keeps its input row below the stored lines.
    QCOMPARE(m_sheet->ProductPanels.at(0)->RowCount, 3);
}

void OpenOrderTest::loadOfAGoneOrderChangesNothing()
{
    m_order->Header.number = "5";
    TEditInfoMake *panel = m_sheet->AddProductPanel();
    lamira::NullProgress progress;
    QVERIFY(!m_order->load(4711, progress));
    QCOMPARE(m_order->Header.number, QString("5"));
    QCOMPARE(m_sheet->ProductPanels, QList<TEditInfoMake *>{panel});
}

void OpenOrderTest::save_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("customer");
    QTest::addColumn<Stored>("outcome");

    QTest::newRow("stored") << "1"
                            << "Петров" << Stored::Saved;
    QTest::newRow("no customer") << "1"
                                 << "" << Stored::Incomplete;
    QTest::newRow("number not stored") << "9"
                                       << "Петров" << Stored::NotInDatabase;
}

// Whatever the outcome, the marked records go.
void OpenOrderTest::save()
{
    QFETCH(QString, number);
    QFETCH(QString, customer);
    QFETCH(Stored, outcome);
    lamira::OrderStore::insertCopy(db(), wardrobe(), "Шкаф 'Купе'");
    openFirst();
    lamira::OrderStore::markProductForDeletion(db(), "1", "Тумба");
    m_order->Header.number = number;
    m_order->Header.customer = customer;

    QCOMPARE(m_order->save(), outcome);
    QCOMPARE(db().select("Select * From Make Where Del=1").rowCount(), 0);
    const QString stored = db().select("Select Customer From Orders").text("Customer");
    QCOMPARE(stored, outcome == Stored::Saved ? customer : QString("O'Brien"));
}

void OpenOrderTest::commitInsertsOnceThenSaves()
{
    lamira::OrderStore::insertCopy(db(), wardrobe(), "Другой");
    m_order->startNew("12.12.2026");
    m_order->Header.name = "Кухня";
    m_order->Header.date2 = "20.12.2026";
    m_order->Header.customer = "Иванов";
    m_sheet->AddProductPanel()->NameEdit->setText("Стол");

    m_order->Header.number = "7";
    QCOMPARE(m_order->commit(), Stored::Inserted);
    QCOMPARE(m_order->Header.number, QString("2"));
    m_order->Header.customer = "Сидоров";
    QCOMPARE(m_order->commit(), Stored::Saved);
    QCOMPARE(db().select("Select * From Orders").rowCount(), 2);
    QCOMPARE(db().select("Select Customer From Orders Where Name=?", {"Кухня"}).text("Customer"),
             QString("Сидоров"));
}

void OpenOrderTest::storeBeforeCutFindsTheOrderByNumber()
{
    lamira::OrderStore::insertCopy(db(), wardrobe(), "Шкаф 'Купе'");
    openFirst();
    // A renamed order is still the order of its number.
    m_order->Header.name = "Шкаф 'Купе' 2";
    QCOMPARE(m_order->storeBeforeCut(), Stored::Saved);
    QCOMPARE(db().select("Select * From Orders").rowCount(), 1);

    m_order->Header.number = "8";
    QCOMPARE(m_order->storeBeforeCut(), Stored::Inserted);
    QCOMPARE(m_order->Header.number, QString("2"));
    QCOMPARE(db().select("Select * From Orders").rowCount(), 2);
}

void OpenOrderTest::saveAsCopiesAndKeepsTheOpenOrder()
{
    lamira::OrderStore::insertCopy(db(), wardrobe(), "Шкаф 'Купе'");
    openFirst();
    QVERIFY(m_order->prepareSaveAs());
    QCOMPARE(m_order->saveAs("Копия"), 2);
    QCOMPARE(m_order->Header.number, QString("1"));
    QCOMPARE(lamira::OrderStore::load(db(), *lamira::OrderStore::findByNumber(db(), "2"))
                 .products.size(),
             2);
    m_order->Header.date2.clear();
    QVERIFY(!m_order->prepareSaveAs());
}

void OpenOrderTest::startCuttingNeedsAStoredOrder()
{
    lamira::OrderStore::insertCopy(db(), wardrobe(), "Шкаф 'Купе'");
    openFirst();
    QVERIFY(m_order->startCutting());
    QCOMPARE(lamira::test::marked(db(), "Detail"), (QStringList{"Бок", "Полка", "Крышка"}));
    m_order->Header.name = "Нет такого";
    QVERIFY(!m_order->startCutting());
}

void OpenOrderTest::failureThrowsAndKeepsTheHeader()
{
    lamira::OrderStore::insertCopy(db(), wardrobe(), "Шкаф 'Купе'");
    openFirst();
    const QStringList before = lamira::test::everything(db());
    // A length that is no whole number: the store refuses before writing.
    m_sheet->ProductPanels.at(0)->cell(0, TEditInfoMake::LengthColumn)->setText("20о0");
    m_order->Header.number = "3";
    QVERIFY_THROWS_EXCEPTION(lamira::StoreError, m_order->commit());
    QCOMPARE(m_order->Header.number, QString("3"));
    QCOMPARE(lamira::test::everything(db()), before);
}

QTEST_MAIN(OpenOrderTest)
#include "tst_openorder.moc"
