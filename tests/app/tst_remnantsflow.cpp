// The stock of remnants in the program: a run cut from stock first reserves
// its remnants, is accepted into the stock and the acceptance undone; an
// accepted run asks before it is cut again or edited; a remnant taken by
// another workstation meanwhile is said and the run made without it.

#include "app/cutjobtab.h"
#include "app/windows.h"
#include "cutting/cutrun.h"
#include "cutting/remnants/remnantsize.h"
#include "maps_ui/mapviewer.h"
#include "messagerecorder.h"
#include "runs_ui/runkeeper.h"
#include "store/cuttingjob.h"
#include "store/materialbank.h"
#include "store/remnantstock.h"
#include "tablerows.h"
#include "testdatabase.h"

#include <QTest>
#include <QToolButton>

#include <memory>

using lamira::Database;
using lamira::test::MessageRecorder;
using lamira::test::TestDatabase;
namespace RemnantStock = lamira::RemnantStock;
using Acceptance = MapViewer::Acceptance;

namespace {

const QString Beech = "ЛДСП 'Бук'";

QString state(Database &db, const QString &code)
{
    return db.select("Select State From Remnants Where Code=?", {code}).text("State");
}

int inStock(Database &db)
{
    return db.select("Select * From Remnants Where State='склад'").rowCount();
}

} // namespace

class RemnantsFlowTest final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void acceptAndUndo();
    void acceptedRunAsksBeforeItChanges();
    void remnantTakenMeanwhile();
    void nothingToAcceptWithoutRemnants();

private:
    TMainForm *form() const { return m_windows->MainForm.get(); }
    MapViewer *viewer() const { return form()->mapViewer(); }
    Database &db() const { return m_fixture->db(); }
    void cut();

    std::unique_ptr<TestDatabase> m_fixture;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<lamira::Windows> m_windows;
    lamira::NullProgress m_quiet;
};

void RemnantsFlowTest::init()
{
    m_fixture = std::make_unique<TestDatabase>();
    m_messages = std::make_unique<MessageRecorder>();
    QVERIFY(lamira::MaterialBank::addMaterial(db(), "Плиты", Beech));
    QVERIFY(lamira::MaterialBank::setSawWidth(db(), Beech, "4"));
    QVERIFY(lamira::MaterialBank::toggleSize(db(), Beech, 1000));
    db().execute("Update Settings Set UseRemnants=1, RemnantLeastUse=50");
    // A remnant that takes the four shelves; the sides go on a new sheet.
    db().execute("Insert Into Remnants (Code, Material, Width, Height, State) "
                 "Values ('О-1', ?, 1210, 610, 'склад')",
                 {Beech});
    const QString number =
        lamira::test::storeOrder(db(), "Кухня",
                                 {lamira::test::orderLine("Полка", 600, 300, 4, Beech),
                                  lamira::test::orderLine("Бок", 720, 560, 2, Beech)});
    QVERIFY(lamira::CuttingJob::startFromOrder(db(), number, "Кухня"));
    m_windows = std::make_unique<lamira::Windows>(db());
    form()->setRunProgress(&m_quiet);
    form()->resize(1200, 800);
    form()->show();
    QVERIFY(QTest::qWaitForWindowExposed(form()));
}

void RemnantsFlowTest::cleanup()
{
    m_windows.reset();
    m_messages.reset();
    m_fixture.reset();
}

void RemnantsFlowTest::cut()
{
    form()->JobTab->SpeedButton1->click();
    QVERIFY(form()->cutRun());
}

void RemnantsFlowTest::acceptAndUndo()
{
    cut();
    QCOMPARE(lamira::RemnantsUsed(*form()->cutRun()), std::vector<std::string>{"О-1"});
    QCOMPARE(state(db(), "О-1"), QString("резерв"));
    QCOMPARE(viewer()->acceptance(), Acceptance::Open);
    QVERIFY(viewer()->AcceptButton->isVisible() && !viewer()->UndoAcceptButton->isVisible());
    const int made = int(lamira::NewRemnants(*form()->cutRun()).size());
    QVERIFY(made > 0);

    m_messages->clear();
    viewer()->AcceptButton->click();
    QCOMPARE(m_messages->texts().size(), 1);
    QVERIFY2(m_messages->texts().front().startsWith("Раскрой принят. Использовано остатков со "
                                                    "склада: 1; добавлено на склад деловых "
                                                    "остатков: " +
                                                    QString::number(made)),
             qPrintable(m_messages->texts().front()));
    QCOMPARE(state(db(), "О-1"), QString("использован"));
    QCOMPARE(inStock(db()), made);
    QVERIFY(db().select("Select Origin From Remnants Where State='склад'")
                .text("Origin")
                .startsWith("Кухня, раскрой "));
    QVERIFY(viewer()->UndoAcceptButton->isVisible() && !viewer()->AcceptButton->isVisible());

    // The program started again shows the run accepted.
    m_windows.reset();
    m_windows = std::make_unique<lamira::Windows>(db());
    form()->setRunProgress(&m_quiet);
    form()->show();
    QVERIFY(QTest::qWaitForWindowExposed(form()));
    QCOMPARE(viewer()->acceptance(), Acceptance::Accepted);

    m_messages->answer(lamira::MessageAnswer::Yes);
    viewer()->UndoAcceptButton->click();
    QCOMPARE(state(db(), "О-1"), QString("резерв"));
    QCOMPARE(inStock(db()), 0);
    QCOMPARE(viewer()->acceptance(), Acceptance::Open);
}

void RemnantsFlowTest::acceptedRunAsksBeforeItChanges()
{
    cut();
    viewer()->AcceptButton->click();
    const lamira::CutRun *accepted = form()->cutRun();
    // "В раскрой" and "Редактор" ask first; "Нет" leaves everything.
    m_messages->clear();
    m_messages->answer(lamira::MessageAnswer::No);
    form()->JobTab->SpeedButton1->click();
    QCOMPARE(form()->cutRun(), accepted);
    QVERIFY(m_messages->texts().front().contains("уже принят"));
    m_messages->answer(lamira::MessageAnswer::No);
    viewer()->EditorButton->click();
    QVERIFY(m_messages->texts().last().contains("Изменить карты?"));
    // "Да" cuts anew: the remnant is used, so the new run cuts new sheets
    // only, and offers its own acceptance.
    m_messages->answer(lamira::MessageAnswer::Yes);
    form()->JobTab->SpeedButton1->click();
    QVERIFY(form()->cutRun() != accepted);
    QVERIFY(lamira::RemnantsUsed(*form()->cutRun()).empty());
    QCOMPARE(viewer()->acceptance(), Acceptance::Open);
}

void RemnantsFlowTest::remnantTakenMeanwhile()
{
    cut();
    QCOMPARE(state(db(), "О-1"), QString("резерв"));
    // Another workstation frees nothing of ours; but once we let it go (the
    // program closed), it takes the remnant, and our accepting fails.
    RemnantStock::release(db(), RemnantStock::thisWorkstation());
    auto other = m_fixture->open();
    QVERIFY(RemnantStock::reserve(*other, {{"О-1", Beech.toStdString(), 1210, 610}}, "Станок 2")
                .isEmpty());
    m_messages->clear();
    viewer()->AcceptButton->click();
    QCOMPARE(m_messages->texts(),
             QStringList{"Остаток О-1 уже взят другим рабочим местом\nРаскрой не принят, склад "
                         "не изменен: выполните раскрой заново."});
    QCOMPARE(inStock(db()), 0);
    QCOMPARE(viewer()->acceptance(), Acceptance::Open);
    // Cut again: the run is made without it, as the stock now stands.
    m_messages->clear();
    cut();
    QVERIFY(lamira::RemnantsUsed(*form()->cutRun()).empty());
}

void RemnantsFlowTest::nothingToAcceptWithoutRemnants()
{
    db().execute("Update Settings Set UseRemnants=0");
    cut();
    QCOMPARE(viewer()->acceptance(), Acceptance::None);
    QVERIFY(!viewer()->AcceptButton->isVisible() && !viewer()->UndoAcceptButton->isVisible());
    QCOMPARE(state(db(), "О-1"), QString("склад"));
}

QTEST_MAIN(RemnantsFlowTest)
#include "tst_remnantsflow.moc"
