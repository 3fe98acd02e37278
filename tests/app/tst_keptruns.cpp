#include "app/cutjobtab.h"
#include "app/windows.h"
#include "cutting/cutrun.h"
#include "jobfile/jobjson.h"
#include "maps_ui/mapedit.h"
#include "maps_ui/mappanel.h"
#include "maps_ui/mapviewer.h"
#include "messagerecorder.h"
#include "modal.h"
#include "order_edit/editinfomake.h"
#include "reports/reportpreview.h"
#include "runs_ui/runkeeper.h"
#include "store/cuttingjob.h"
#include "store/materialbank.h"
#include "store/orders.h"
#include "store/runstore.h"
#include "tablerows.h"
#include "testdatabase.h"
#include "typing.h"

#include <QAction>
#include <QComboBox>
#include <QDropEvent>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

using lamira::Database;
using lamira::MapPanel;
using lamira::OrderLine;
using lamira::test::MessageRecorder;
using lamira::test::storeOrder;
using lamira::test::TestDatabase;
using lamira::test::whenModal;
namespace CuttingJob = lamira::CuttingJob;
namespace MaterialBank = lamira::MaterialBank;
namespace RunStore = lamira::RunStore;

namespace {

const QString Beech = "ЛДСП 'Бук'";
const QString Stale = "Раскрой устарел: задание изменилось";

OrderLine line(const QString &name, int length, int width, int quantity)
{
    return lamira::test::orderLine(name, length, width, quantity, Beech);
}

QByteArray resultOf(const lamira::CutRun *run)
{
    return run ? QJsonDocument(lamira::CutResultJson(*run)).toJson() : QByteArray("no run");
}

MapPanel *panel(const lamira::CTree *node)
{
    return node ? static_cast<MapPanel *>(node->Panel) : nullptr;
}

void click(QWidget *w, QPoint at = QPoint(2, 2))
{
    QVERIFY(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
}

// The map editor on the first material: the first copy in the upper work
// area, its first detail taken off into the list area, applied.
void takeADetailOff(TEditorForm &editor)
{
    std::unique_ptr<QMimeData> data(
        MapPanel::dragData(panel(editor.edit()->EditorMaps.front().get())));
    QDropEvent drop(QPointF(20, 20), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    editor.Panel3DragDrop(drop);
    lamira::CTree *copy = editor.edit()->UpperMap.get();
    click(panel(copy->Piece.get()));
    click(editor.Panel4->viewport(), QPoint(100, 300));
    click(editor.OKButton);
}

} // namespace

// Cut runs are kept: a run is stored when it ends and again when an edit is
// applied, comes back at start-up as it was left, is marked "устарел" when
// the job changes, and is opened, printed again or deleted in "Раскрои".
class KeptRunsTest final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void runComesBackAtStartUp();
    void appliedEditIsKeptAndComesBack();
    void changedJobMarksTheRun_data();
    void changedJobMarksTheRun();
    void runOfARenamedMaterialStillOpens();
    void runsWindowOpensPrintsAndDeletes();
    void damagedRunIsNamedByItsDate();

private:
    TMainForm *form() const { return m_windows->MainForm.get(); }
    MapViewer *viewer() const { return form()->mapViewer(); }
    Database &db() const { return m_fixture->db(); }
    void showForm();
    // The program closed and started again on the same database.
    void restart();
    // A material, an order "Кухня" of two rows, the order the job, cut.
    void cutKitchen();
    QString shownMaps() const;

    std::unique_ptr<TestDatabase> m_fixture;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<lamira::Windows> m_windows;
    lamira::NullProgress m_quiet;
};

void KeptRunsTest::init()
{
    m_fixture = std::make_unique<TestDatabase>();
    m_messages = std::make_unique<MessageRecorder>();
    m_windows = std::make_unique<lamira::Windows>(db());
    form()->setRunProgress(&m_quiet);
}

void KeptRunsTest::cleanup()
{
    m_windows.reset();
    m_messages.reset();
    m_fixture.reset();
}

void KeptRunsTest::showForm()
{
    form()->resize(1200, 800);
    form()->show();
    QVERIFY(QTest::qWaitForWindowExposed(form()));
}

void KeptRunsTest::restart()
{
    m_windows.reset();
    m_windows = std::make_unique<lamira::Windows>(db());
    form()->setRunProgress(&m_quiet);
    showForm();
}

void KeptRunsTest::cutKitchen()
{
    QVERIFY(MaterialBank::addMaterial(db(), "Плиты", Beech));
    QVERIFY(MaterialBank::setSawWidth(db(), Beech, "4"));
    QVERIFY(MaterialBank::toggleSize(db(), Beech, 2000));
    QVERIFY(MaterialBank::toggleSize(db(), Beech, 1000));
    const QString number =
        storeOrder(db(), "Кухня", {line("Бок", 720, 560, 4), line("Полка", 564, 300, 6)});
    QVERIFY(CuttingJob::startFromOrder(db(), number, "Кухня"));
    showForm();
    form()->JobTab->SpeedButton1->click();
    QVERIFY(form()->cutRun());
}

QString KeptRunsTest::shownMaps() const
{
    QStringList materials;
    for (int i = 0; i < viewer()->ComboBox1->count(); ++i)
        materials << viewer()->ComboBox1->itemText(i);
    return viewer()->Edit2->text() + '|' + viewer()->Label1->text() + '|' + materials.join(',') +
           '|' + viewer()->ComboBox1->currentText() + '|' + viewer()->StaticText6->text();
}

void KeptRunsTest::runComesBackAtStartUp()
{
    cutKitchen();
    QCOMPARE(m_messages->texts(), QStringList());
    QCOMPARE(RunStore::list(db()).size(), 1);
    QCOMPARE(RunStore::list(db()).front().Orders, QString("Кухня"));
    const QByteArray result = resultOf(form()->cutRun());
    const QString shown = shownMaps();

    restart();
    QCOMPARE(m_messages->texts(), QStringList());
    QCOMPARE(resultOf(form()->cutRun()), result);
    QCOMPARE(form()->PageControl1->currentWidget(), form()->TabSheet2);
    QVERIFY(form()->PageControl1->isVisible());
    QCOMPARE(shownMaps(), shown);
    QVERIFY(form()->cutRun()->Maps.front()->Panel);
    QCOMPARE(viewer()->runNote(), QString(lamira::CutRun::SheetGroupNote));

    // "Отчеты" works on it, and names the order the run was cut from.
    QStringList header;
    whenModal([&header](QWidget *modal) {
        if (auto *preview = qobject_cast<lamira::ReportPreview *>(modal)) {
            for (const lamira::ReportBox &box : preview->report().Pages.front().Boxes) {
                if (box.Text.startsWith("Заказ"))
                    header << box.Text;
            }
        }
        modal->close();
    });
    form()->N18->trigger();
    QCOMPARE(header, (QStringList{"Заказ: Кухня", "Заказчик: O'Brien"}));
}

void KeptRunsTest::appliedEditIsKeptAndComesBack()
{
    cutKitchen();
    const QByteArray cut = resultOf(form()->cutRun());
    whenModal([](QWidget *modal) { takeADetailOff(*qobject_cast<TEditorForm *>(modal)); });
    viewer()->EditorButton->click();
    const QByteArray edited = resultOf(form()->cutRun());
    QVERIFY(edited != cut);
    QCOMPARE(m_messages->texts(), QStringList());
    const QList<RunStore::Entry> list = RunStore::list(db());
    QCOMPARE(list.size(), 1); // stored again in its place
    QVERIFY(list.front().Changed >= list.front().Created);
    QCOMPARE(RunStore::result(db(), list.front().Id), std::optional<QByteArray>(edited));

    restart();
    QCOMPARE(resultOf(form()->cutRun()), edited);
    QCOMPARE(int(form()->cutRun()->UncutDetails.size()), 1);
}

void KeptRunsTest::changedJobMarksTheRun_data()
{
    QTest::addColumn<int>("change");
    QTest::newRow("entry removed from the job list") << 0;
    QTest::newRow("order of the job saved with another quantity") << 1;
    QTest::newRow("saw width changed in the bank") << 2;
    QTest::newRow("texture setting changed") << 3;
}

// Whatever changes the job marks the run shown; the run stays kept, and
// the mark is there again at the next start.
void KeptRunsTest::changedJobMarksTheRun()
{
    QFETCH(int, change);
    cutKitchen();
    QVERIFY(!viewer()->isStale());
    switch (change) {
    case 0:
        form()->JobTab->DBGrid1->setCurrentCell(0, 1);
        form()->JobTab->N21Click();
        break;
    case 1: {
        m_windows->OrdersForm->refresh();
        m_windows->OrdersForm->selectRow(0);
        m_windows->OrdersForm->OKButtonClick();
        QLineEdit *quantity =
            form()->ProductPanels().constFirst()->cell(0, TEditInfoMake::QuantityColumn);
        quantity->selectAll();
        lamira::test::typeText(quantity, "5");
        form()->SaveItem->trigger();
        break;
    }
    case 2:
        QVERIFY(MaterialBank::setSawWidth(db(), Beech, "5"));
        whenModal([](QWidget *modal) { modal->close(); });
        form()->BankOfMaterialsButton->click();
        break;
    case 3:
        whenModal([](QWidget *modal) {
            auto *settings = qobject_cast<TSettingsForm *>(modal);
            settings->RadioButton2->setChecked(true); // every detail keeps its grain
            settings->OKButton->click();
        });
        form()->SettingsItem->trigger();
        break;
    }
    QCOMPARE(m_messages->texts(), QStringList());
    QVERIFY(viewer()->isStale());
    QVERIFY(viewer()->runNote().startsWith(Stale));
    QCOMPARE(RunStore::list(db()).size(), 1);

    restart();
    QVERIFY(form()->cutRun());
    QVERIFY(viewer()->runNote().startsWith(Stale));
}

void KeptRunsTest::runOfARenamedMaterialStillOpens()
{
    cutKitchen();
    QVERIFY(MaterialBank::renameMaterial(db(), Beech, "ЛДСП Бук 16 мм"));
    restart();
    QCOMPARE(m_messages->texts(), QStringList());
    QVERIFY(form()->cutRun());
    QCOMPARE(viewer()->ComboBox1->itemText(0), Beech);
    QVERIFY(viewer()->Label1->text().contains(Beech));
    QVERIFY(viewer()->isStale());
}

void KeptRunsTest::runsWindowOpensPrintsAndDeletes()
{
    cutKitchen();
    const QByteArray first = resultOf(form()->cutRun());
    const qint64 firstId = form()->runKeeper()->keptId();
    db().execute("Update Detail Set Quantity=9 Where Name=?", {"Полка"});
    form()->JobTab->SpeedButton1->click();
    const QByteArray second = resultOf(form()->cutRun());
    QVERIFY(second != first);

    TRunsForm *runs = m_windows->RunsForm.get();
    // Open the older one.
    whenModal([&](QWidget *modal) {
        QCOMPARE(modal, runs);
        QCOMPARE(runs->windowTitle(), QString("Раскрои"));
        QCOMPARE(runs->RunsGrid->rowCount(), 2);
        QCOMPARE(runs->RunsGrid->item(1, 2)->text(), QString("Кухня"));
        QCOMPARE(runs->RunsGrid->item(1, 3)->text(), Beech);
        runs->selectRow(1);
        runs->OpenRunButton->click();
    });
    form()->RunsItem->trigger();
    QVERIFY(!runs->isVisible());
    QCOMPARE(resultOf(form()->cutRun()), first);
    QCOMPARE(form()->runKeeper()->keptId(), firstId);
    QVERIFY(viewer()->isStale()); // the job holds 9 shelves now

    // Print the newer one again: the maps tab keeps the older one.
    int pages = 0;
    whenModal([&](QWidget *) {
        runs->selectRow(0);
        whenModal([&](QWidget *preview) {
            pages = qobject_cast<lamira::ReportPreview *>(preview)->report().pageCount();
            preview->close();
        });
        runs->PrintMaps->trigger();
        runs->close();
    });
    form()->RunsItem->trigger();
    QVERIFY(pages > 1);
    QCOMPARE(resultOf(form()->cutRun()), first);

    // Delete: asked first; the run shown leaves the maps tab too.
    whenModal([&](QWidget *) {
        runs->selectRow(1);
        m_messages->answer(lamira::MessageAnswer::No);
        runs->DeleteRunButton->click();
        QCOMPARE(runs->RunsGrid->rowCount(), 2);
        m_messages->answer(lamira::MessageAnswer::Yes);
        runs->DeleteRunButton->click();
        QCOMPARE(runs->RunsGrid->rowCount(), 1);
        runs->close();
    });
    form()->RunsItem->trigger();
    QCOMPARE(m_messages->messages().size(), 2);
    QVERIFY(m_messages->texts().front().startsWith("Удалить раскрой от "));
    QVERIFY(!form()->cutRun());
    QVERIFY(!form()->PageControl1->isTabVisible(1));
    QCOMPARE(RunStore::list(db()).size(), 1);
}

void KeptRunsTest::damagedRunIsNamedByItsDate()
{
    cutKitchen();
    const QByteArray older = resultOf(form()->cutRun());
    form()->JobTab->SpeedButton1->click();
    const RunStore::Entry damaged = RunStore::list(db()).front();
    db().execute("Update Runs Set Document=? Where ID=?", {"{\"format\":1}", damaged.Id});

    restart();
    const QString named = lamira::RunKeeper::damagedText(damaged.CreatedText(), "");
    QCOMPARE(m_messages->texts().size(), 1);
    QVERIFY2(m_messages->texts().front().startsWith(named),
             qPrintable(m_messages->texts().front()));
    QVERIFY(m_messages->texts().front().contains("«Раскрои»"));
    QVERIFY(!form()->cutRun());

    // The other run still opens; the damaged one is named again.
    m_messages->clear();
    TRunsForm *runs = m_windows->RunsForm.get();
    whenModal([&](QWidget *) {
        runs->selectRow(0);
        runs->OpenRunButton->click();
        QVERIFY(runs->isVisible());
        runs->selectRow(1);
        runs->OpenRunButton->click();
    });
    form()->RunsItem->trigger();
    QCOMPARE(m_messages->texts().size(), 1);
    QVERIFY(m_messages->texts().front().startsWith(named));
    QCOMPARE(resultOf(form()->cutRun()), older);
}

QTEST_MAIN(KeptRunsTest)
#include "tst_keptruns.moc"
