/*
 * Drives the main window end to end with Qt Test to check the cutting job flow, from sending an
 * order to cutting through to the maps tab. Before each test slot, init builds a fresh database
 * fixture, message recorder and window set, and cleanup tears them down in reverse. Tests seed
 * data directly through the MaterialBank, ProductBank, CuttingJob and order helpers. They then act
 * through widgets, answering modal dialogs with handlers registered by whenModal before the click
 * that opens them. They compare what the tab grid, the marked rows of Detail and DetailBank, the
 * recorded messages and the form's CutRun end up holding. A NullProgress normally swallows run
 * progress, and CancellingProgress replaces it to stop a run at a named stage.
 */
#include "app/cutjobtab.h"
#include "app/windows.h"
#include "cutting/cutrun.h"
#include "jobfile/jobjson.h"
#include "maps_ui/mapviewer.h"
#include "messagerecorder.h"
#include "modal.h"
#include "order_edit/editinfomake.h"
#include "order_edit/ordersheet.h"
#include "store/cuttingjob.h"
#include "store/materialbank.h"
#include "store/orders.h"
#include "store/productbank.h"
#include "store/settingsstore.h"
#include "tablerows.h"
#include "testdatabase.h"
#include "typing.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

using lamira::Database;
using lamira::OrderLine;
using lamira::test::marked;
using lamira::test::MessageRecorder;
using lamira::test::storeOrder;
using lamira::test::TestDatabase;
using lamira::test::typeText;
using lamira::test::whenModal;
namespace CuttingJob = lamira::CuttingJob;
namespace MaterialBank = lamira::MaterialBank;
namespace ProductBank = lamira::ProductBank;

namespace {

// Default material for line(); tests bank it so rows can be cut, and renaming it or leaving it out
// of the bank produces the missing-material messages.
const QString Beech = "ЛДСП 'Бук'";
// Compared whole against the recorded message texts when a run finds nothing it can cut.
const QString NothingToCut = "Нечего кроить";

// A display that never shows anything and presses cancel on the first
// update of the operation with the given caption.
class CancellingProgress final : public lamira::Progress
{
public:
    // With the default empty caption, Refresh never sets m_cancelled, so the object only records
    // starts and finishes.
    explicit CancellingProgress(std::string caption = {}) : m_cancelAt(std::move(caption)) {}

    // Captions of each Start in order; tests read back() to see the last stage reached and compare
    // size() with finishes.
    std::vector<std::string> started;
    // Lets a test check that every started operation was also finished, including after a cancel.
    int finishes = 0;

    void SetParts(int) override {}
    // Cancellation latches on the first Update whose Caption equals m_cancelAt; Start and Finish
    // never set it.
    void Refresh(int mode) override
    {
        if (mode == Start)
            started.push_back(Caption);
        if (mode == Finish)
            ++finishes;
        if (mode == Update && !m_cancelAt.empty() && Caption == m_cancelAt)
            m_cancelled = true;
    }
    // Once set it stays true, so every later stage of the same run also sees the cancel.
    bool Cancelled() const override { return m_cancelled; }

private:
    std::string m_cancelAt;
    bool m_cancelled = false;
};

// Fills in Beech and texture "нет" unless given; tests pass "да" as the texture where they need
// such rows.
OrderLine line(const QString &name, int length, int width, int quantity,
               const QString &material = Beech, const QString &texture = "нет")
{
    return lamira::test::orderLine(name, length, width, quantity, material, texture);
}

// Adds the material to group "Плиты", sets its saw width (4 unless given) and toggles on each
// listed height; a failing QVERIFY here returns only from this helper, with the failure recorded
// for the test.
void bankMaterial(Database &db, const QString &name, QList<int> heights, int saw = 4)
{
    QVERIFY(MaterialBank::addMaterial(db, "Плиты", name));
    QVERIFY(MaterialBank::setSawWidth(db, name, QString::number(saw)));
    for (int h : heights)
        QVERIFY(MaterialBank::toggleSize(db, name, h));
}

// Sums Width*Height*Count over every map in double, e.g. maps 1000x2000 with Count 3 and 1000x2000
// with Count 1 give 8,000,000; a lower total means less sheet used, which is how optimisation
// levels are compared.
double sheetArea(const lamira::CutRun &run)
{
    double area = 0;
    for (const lamira::CTree *map : run.Maps)
        area += double(map->Width) * map->Height * map->Count;
    return area;
}

// Item texts in index order, so the material filter's whole list, "Все" included, compares as one
// QStringList.
QStringList comboTexts(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// What the maps tab shows: the current map's number, its information line
// and the material filter's choice.
QString shownMaps(const MapViewer *viewer)
{
    // Joined with '|' so one comparison catches a change in any of the three; used to prove a
    // failed or cancelled run leaves the viewer as it was.
    return viewer->Edit2->text() + '|' + viewer->Label1->text() + '|' +
           viewer->ComboBox1->currentText();
}

} // namespace

// The cutting job tab and the cut run in the main window: sending an order
// to cutting, adding and removing entries through the tab, "В раскрой" with
// its messages, cancel and end, and a newcomer's whole way from an empty
// database to the maps tab.
class CuttingFlowTest final : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function, so no database rows, recorded messages or
    // window state carry over between tests.
    void init();
    // Called after every test function.
    void cleanup();

    void cutButtonMakesTheOpenOrderTheJob();
    void cutButtonAsksBeforeReplacingAJob_data();
    void cutButtonAsksBeforeReplacingAJob();
    void cutButtonNeedsAnOpenOrder();
    void keptJobShowsAtStartUp_data();
    void keptJobShowsAtStartUp();
    void addEntriesThroughTheTab();
    void removingADetailEntryThroughThePopup();
    void removingOneOfTwoEntriesOfAnOrder();
    void bankDetailIsCutQuantityTimesProductQuantity();
    void runShowsTheMapsTab();
    void missingMaterialIsReportedDuringTheRun();
    void nothingToCutLeavesTheMapsTab();
    void cancelInTheSecondGroupShowsNothing();
    void sameResultAsTheCutter();
    void deepOptimisationSavesSheetArea();
    void newcomerFromAnEmptyDatabase();

private:
    // The form belongs to m_windows, so the pointer is valid only between init and cleanup.
    TMainForm *form() const { return m_windows->MainForm.get(); }
    CutJobTab *tab() const { return form()->JobTab; }
    Database &db() const { return m_fixture->db(); }
    void showForm();
    QStringList entries() const;
    void selectEntry(int row);
    void screenshot(const QString &name);

    std::unique_ptr<TestDatabase> m_fixture;
    std::unique_ptr<MessageRecorder> m_messages;
    // Built on the fixture's database in init; besides the main form it holds the OrdersForm used
    // to open stored orders.
    std::unique_ptr<lamira::Windows> m_windows;
    // Default run progress installed in init; tests that install a local CancellingProgress put
    // this back before returning so the form is not left pointing at a destroyed object.
    lamira::NullProgress m_quiet;
};

void CuttingFlowTest::init()
{
    // Order matters: the windows are built on this database, and the recorder exists before any
    // window can raise a message.
    m_fixture = std::make_unique<TestDatabase>();
    m_messages = std::make_unique<MessageRecorder>();
    m_windows = std::make_unique<lamira::Windows>(db());
    form()->orderSheet()->setDecimalPoint(".");
    // The progress window waits a second before it shows; these runs are
    // shorter, so it never would.
    form()->setRunProgress(&m_quiet);
}

void CuttingFlowTest::cleanup()
{
    // Windows go first, then the recorder, then the database, so nothing outlives what it uses.
    m_windows.reset();
    m_messages.reset();
    m_fixture.reset();
}

void CuttingFlowTest::showForm()
{
    // A fixed size keeps the layout and screenshots the same between runs; waiting for exposure
    // makes isVisible checks on the tabs meaningful.
    form()->resize(1200, 800);
    form()->show();
    QVERIFY(QTest::qWaitForWindowExposed(form()));
}

QStringList CuttingFlowTest::entries() const
{
    // One "column0 column1 column2" string per job row, e.g. "Заказ Кухня да"; every row is
    // expected to have items in columns 0 to 2.
    QStringList out;
    const QTableWidget *grid = tab()->DBGrid1;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->item(r, 0)->text() + " " + grid->item(r, 1)->text() + " " +
                   grid->item(r, 2)->text();
    return out;
}

void CuttingFlowTest::selectEntry(int row)
{
    // The popup's removal acts on the current row, so setting the current cell is enough to choose
    // it.
    tab()->DBGrid1->setCurrentCell(row, 1);
}

void CuttingFlowTest::screenshot(const QString &name)
{
    // LAMIRA_SCREENSHOT_DIR=folder keeps pictures of the steps for a look
    // (run under xvfb-run with QT_QPA_PLATFORM=xcb for the real thing).
    const QString dir = qEnvironmentVariable("LAMIRA_SCREENSHOT_DIR");
    // Without the environment variable nothing is waited for or saved, so ordinary runs are not
    // slowed.
    if (dir.isEmpty())
        return;
    // Gives pending paints time to finish before the grab.
    QTest::qWait(300);
    // An open modal dialog is captured instead of the main form, so dialog steps show the dialog.
    QWidget *window =
        QApplication::activeModalWidget() ? QApplication::activeModalWidget() : form();
    // On xcb the whole screen is grabbed (window id 0) so frames and popups appear; elsewhere the
    // widget renders itself.
    const QPixmap shot = QGuiApplication::platformName() == QLatin1String("xcb")
                             ? window->screen()->grabWindow(0)
                             : window->grab();
    // Saved as the step name plus ".png" in that folder; a failed save fails the test.
    QVERIFY(shot.save(QDir(dir).filePath(name + ".png")));
}

// A typed, never-saved order sent with "Раскрой" replaces a job that held a bank product once the
// user answers Yes; the order is stored, only its rows are marked, and the job tab opens.
void CuttingFlowTest::cutButtonMakesTheOpenOrderTheJob()
{
    bankMaterial(db(), Beech, {1000});
    // The job starts with a bank product, so the cut button must ask before replacing it.
    const qint64 other = ProductBank::createProduct(db(), {0, "1", "Тумба", "1", ""});
    ProductBank::createLine(db(), other, line("Фасад", 600, 400, 1));
    QVERIFY(CuttingJob::addBankProduct(db(), other));
    showForm();
    // N6 is the menu twin of CutButton; both work with an order sheet that has not been saved.
    QVERIFY(form()->CutButton->isEnabled() && form()->N6->isEnabled());

    // A new order, typed and never committed: "Раскрой" stores it.
    typeText(form()->NameEdit, "Кухня 'Модерн'");
    form()->DateEdit2->setText("10.02.2030");
    typeText(form()->CustomerEdit, "O'Brien");
    form()->CreateItem->trigger();
    TEditInfoMake *panel = form()->ProductPanels().constFirst();
    typeText(panel->NameEdit, "Шкаф");
    typeText(panel->DateEdit1, "1");
    const QStringList row{"Бок 'левый'", "600", "400", "2"};
    // Columns from NameColumn onward take name, length, width and quantity in the order of row.
    for (int c = 0; c < 4; ++c)
        typeText(panel->cell(0, TEditInfoMake::NameColumn + c), row.at(c));
    // Set directly; a mouse click on this cell opens a selection dialog, as
    // newcomerFromAnEmptyDatabase shows.
    panel->cell(0, TEditInfoMake::MaterialColumn)->setText(Beech);
    // Visible while the order is unsaved; it is hidden once the cut button has stored the order.
    QVERIFY(form()->SpeedButton7->isVisible());

    // The job holds a bank product: it goes only when the user says so.
    m_messages->answer(lamira::MessageAnswer::Yes);
    form()->CutButton->click();
    QCOMPARE(m_messages->texts(),
             QStringList{"В задании на раскрой уже есть записи. Заменить их этим заказом?"});
    QCOMPARE(m_messages->messages().front().captions,
             (QStringList{"Заменить", "Добавить", "Отмена"}));
    // Cleared so the menu step below sees only new messages.
    m_messages->clear();
    QCOMPARE(entries(), QStringList{"Заказ Кухня 'Модерн' да"});
    // Replacing the job unmarks the bank product's Фасад; only the order's row stays marked.
    QCOMPARE(marked(db(), "Detail"), QStringList{"Бок 'левый'"});
    QCOMPARE(marked(db(), "DetailBank"), QStringList());
    QVERIFY(form()->PageControl1->isVisible());
    QCOMPARE(form()->PageControl1->currentWidget(), form()->TabSheet1);
    // Tab 1 holds the maps and stays hidden until a run has produced some.
    QVERIFY(!form()->PageControl1->isTabVisible(1));
    QVERIFY(!form()->SpeedButton7->isVisible());
    // The first order stored in an empty database gets number 1.
    QCOMPARE(form()->NumberEdit->text(), QString("1"));
    QCOMPARE(tab()->SpeedButton1->text(), QString("В раскрой"));
    QCOMPARE(tab()->SpeedButton1->toolTip(), QString("Начать раскрой"));

    // Again, from the menu: still one entry, and nothing to ask.
    form()->N6->trigger();
    QCOMPARE(m_messages->texts(), QStringList());
    QCOMPARE(entries(), QStringList{"Заказ Кухня 'Модерн' да"});
    QCOMPARE(db().select("Select * From Orders").rowCount(), 1);
}

void CuttingFlowTest::cutButtonAsksBeforeReplacingAJob_data()
{
    // One row per answer: Yes replaces the Прихожая job with Кухня, No adds Кухня after it, Cancel
    // leaves it; marks holds the sorted names expected marked in Detail.
    QTest::addColumn<lamira::MessageAnswer>("answer");
    QTest::addColumn<QStringList>("job");
    QTest::addColumn<QStringList>("marks");
    QTest::newRow("Заменить") << lamira::MessageAnswer::Yes << QStringList{"Заказ Кухня да"}
                              << QStringList{"Бок"};
    QTest::newRow("Добавить") << lamira::MessageAnswer::No
                              << QStringList{"Заказ Прихожая да", "Заказ Кухня да"}
                              << QStringList{"Бок", "Вешалка"};
    QTest::newRow("Отмена") << lamira::MessageAnswer::Cancel << QStringList{"Заказ Прихожая да"}
                            << QStringList{"Вешалка"};
}

// "Раскрой" on a job that holds another order: replaced, added to, or left
// as it was, as the user answers. Adding the order a second time keeps one
// entry for it and marks the rows it has gained since.
void CuttingFlowTest::cutButtonAsksBeforeReplacingAJob()
{
    QFETCH(lamira::MessageAnswer, answer);
    QFETCH(QStringList, job);
    QFETCH(QStringList, marks);
    bankMaterial(db(), Beech, {1000});
    const QString hall = storeOrder(db(), "Прихожая", {line("Вешалка", 600, 300, 1)});
    storeOrder(db(), "Кухня", {line("Бок", 600, 400, 1)});
    QVERIFY(CuttingJob::startFromOrder(db(), hall, "Прихожая"));
    showForm();
    // Refreshed so the list shows both stored orders; row 1 is Кухня, as the name check after
    // opening it confirms.
    m_windows->OrdersForm->refresh();
    m_windows->OrdersForm->selectRow(1);
    m_windows->OrdersForm->OKButtonClick();
    QCOMPARE(form()->NameEdit->text(), QString("Кухня"));

    m_messages->answer(answer);
    form()->CutButton->click();
    QCOMPARE(m_messages->texts(),
             QStringList{"В задании на раскрой уже есть записи. Заменить их этим заказом?"});
    QCOMPARE(entries(), job);
    QStringList marksNow = marked(db(), "Detail");
    // Sorted because the order of marked rows is not what is checked.
    marksNow.sort();
    QCOMPARE(marksNow, marks);
    // Only the "Добавить" row continues to the second send.
    if (answer != lamira::MessageAnswer::No)
        return;
    // The order gains a row and is sent again with "Добавить".
    TEditInfoMake *panel = form()->ProductPanels().constFirst();
    const QStringList shelf{"Полка", "500", "300", "2"};
    for (int c = 0; c < 4; ++c)
        typeText(panel->cell(1, TEditInfoMake::NameColumn + c), shelf.at(c));
    panel->cell(1, TEditInfoMake::MaterialColumn)->setText(Beech);
    m_messages->answer(lamira::MessageAnswer::No);
    form()->CutButton->click();
    // Still the same two entries: the order is not listed twice, yet its new Полка row is now
    // marked with the others.
    QCOMPARE(entries(), job);
    marksNow = marked(db(), "Detail");
    marksNow.sort();
    QCOMPARE(marksNow, (QStringList{"Бок", "Вешалка", "Полка"}));
}

// With no order open in the sheet, the cut button only reports; the job kept from before is
// neither replaced nor unmarked.
void CuttingFlowTest::cutButtonNeedsAnOpenOrder()
{
    const QString number = storeOrder(db(), "Кухня", {line("Бок", 600, 400, 1)});
    QVERIFY(CuttingJob::startFromOrder(db(), number, "Кухня"));
    showForm();
    form()->CutButton->click();
    QCOMPARE(m_messages->texts(), QStringList{"Нет активных заказов"});
    // The job kept from before stays on its tab.
    QCOMPARE(form()->PageControl1->currentWidget(), form()->TabSheet1);
    QCOMPARE(entries(), QStringList{"Заказ Кухня да"});
    QCOMPARE(marked(db(), "Detail"), QStringList{"Бок"});

    // An order that cannot be saved is not sent either, and the old job stays.
    m_messages->clear();
    // Name and date only; customer and products stay empty, so the order cannot be stored.
    typeText(form()->NameEdit, "Прихожая");
    form()->DateEdit2->setText("10.02.2030");
    form()->SpeedButton7->click();
    form()->CutButton->click();
    // The save attempt and the cut attempt together leave exactly one message, and the job keeps
    // its single entry.
    QCOMPARE(m_messages->texts(), QStringList{"Заполнены не все данные заказа"});
    QCOMPARE(CuttingJob::entries(db()).size(), 1);
    QCOMPARE(marked(db(), "Detail"), QStringList{"Бок"});
}

// The job lives in the database: after a restart the tab shows the entries
// kept in Temp, and "В раскрой" cuts them; an empty job shows no tab.
void CuttingFlowTest::keptJobShowsAtStartUp_data()
{
    QTest::addColumn<bool>("kept");
    QTest::newRow("job kept") << true;
    QTest::newRow("no job") << false;
}

void CuttingFlowTest::keptJobShowsAtStartUp()
{
    QFETCH(bool, kept);
    bankMaterial(db(), Beech, {1000});
    const QString number = storeOrder(db(), "Кухня", {line("Бок", 600, 400, 2)});
    // Only the "job kept" row writes a job before the windows are shown.
    if (kept)
        QVERIFY(CuttingJob::startFromOrder(db(), number, "Кухня"));
    showForm();
    QCOMPARE(form()->PageControl1->isVisible(), kept);
    if (!kept)
        return;
    QCOMPARE(form()->PageControl1->currentWidget(), form()->TabSheet1);
    QVERIFY(!form()->PageControl1->isTabVisible(1));
    QCOMPARE(entries(), QStringList{"Заказ Кухня да"});
    // The sheet starts a new, empty order as always.
    QVERIFY(form()->NameEdit->text().isEmpty());
    // Number 2 because the stored Кухня order already took 1.
    QCOMPARE(form()->NumberEdit->text(), QString("2"));

    tab()->SpeedButton1->click();
    QVERIFY(form()->cutRun());
    // Бок has quantity 2 and the run holds one entry per piece, so two entries.
    QCOMPARE(form()->cutRun()->RunDetails.size(), size_t(2));
    QCOMPARE(form()->PageControl1->currentWidget(), form()->TabSheet2);
}

void CuttingFlowTest::addEntriesThroughTheTab()
{
    const QString number = storeOrder(db(), "Кухня", {line("Бок", 600, 400, 1)});
    storeOrder(db(), "Прихожая 'Люкс'", {line("Дверь", 600, 400, 1)});
    const qint64 product = ProductBank::createProduct(db(), {0, "1", "Тумба 'Лира'", "1", ""});
    ProductBank::createLine(db(), product, line("Фасад", 600, 400, 1));
    ProductBank::createLine(db(), product, line("Полка 'Угол'", 500, 300, 1));
    QVERIFY(CuttingJob::startFromOrder(db(), number, "Кухня"));
    showForm();
    // Shown and refreshed so the grid reflects the job written straight into the database.
    form()->PageControl1->show();
    tab()->refresh();

    QStringList seen;
    // The handler must be registered before the click, since the dialog runs its own event loop;
    // seen records each dialog's button visibility as "1"/"0" digits.
    whenModal([&seen](QWidget *modal) {
        auto *list = qobject_cast<TOrdersForm *>(modal);
        // "10" means B shown and OKButton hidden: the list is picking an order for the job, not
        // opening one.
        seen << QString::number(!list->B->isHidden()) +
                    QString::number(!list->OKButton->isHidden());
        // Row 1 is Прихожая 'Люкс', which becomes the second job entry.
        list->selectRow(1);
        list->B->click();
    });
    tab()->SpeedButton2->click();

    whenModal([&seen](QWidget *modal) {
        auto *bank = qobject_cast<TBankOfProductsForm *>(modal);
        seen << QString::number(!bank->SpeedButton2->isHidden()) +
                    QString::number(!bank->SpeedButton3->isHidden());
        // SpeedButton2 is shown and SpeedButton3 hidden here; the click adds the current product,
        // Тумба 'Лира'.
        bank->SpeedButton2->click();
    });
    tab()->SpeedButton5->click();

    whenModal([&seen](QWidget *modal) {
        auto *pick = qobject_cast<TFormAddDetail *>(modal);
        // The pick dialog lists the product's two lines; row 1 is Полка 'Угол'.
        seen << QString::number(pick->DBGrid2->rowCount());
        pick->DBGrid2->setCurrentCell(1, 1);
        pick->SpeedButton1->click();
    });
    tab()->SpeedButton6->click();

    QCOMPARE(seen, (QStringList{"10", "10", "2"}));
    QCOMPARE(entries(), (QStringList{"Заказ Кухня да", "Заказ Прихожая 'Люкс' да",
                                     "Изделие Тумба 'Лира' да", "Деталь Полка 'Угол' да"}));
    QCOMPARE(marked(db(), "Detail"), (QStringList{"Бок", "Дверь"}));
    // The picked detail is Тумба 'Лира''s own Полка 'Угол' row, already marked by the product
    // entry, so it appears once.
    QCOMPARE(marked(db(), "DetailBank"), (QStringList{"Фасад", "Полка 'Угол'"}));

    // "Отмена" adds nothing; the order list is back to opening orders.
    whenModal([](QWidget *modal) { qobject_cast<TFormAddDetail *>(modal)->SpeedButton2->click(); });
    tab()->SpeedButton6->click();
    QCOMPARE(entries().size(), 4);
    whenModal([&seen](QWidget *modal) {
        auto *list = qobject_cast<TOrdersForm *>(modal);
        seen << QString::number(!list->B->isHidden()) +
                    QString::number(!list->OKButton->isHidden());
        list->CancelButton->click();
    });
    // Opening from the menu shows OKButton and hides B, giving "01".
    form()->OpenItem->trigger();
    QCOMPARE(seen.constLast(), QString("01"));
}

void CuttingFlowTest::removingADetailEntryThroughThePopup()
{
    const QString number =
        storeOrder(db(), "Кухня", {line("Полка 'Угол'", 600, 400, 1), line("Бок", 600, 400, 1)});
    const qint64 product = ProductBank::createProduct(db(), {0, "1", "Тумба", "1", ""});
    ProductBank::createLine(db(), product, line("Полка 'Угол'", 600, 400, 1));
    ProductBank::createLine(db(), product, line("Фасад", 600, 400, 1));
    const qint64 loose = ProductBank::createProduct(db(), {0, "2", "Разное", "1", ""});
    const qint64 shelf = ProductBank::createLine(db(), loose, line("Полка 'Угол'", 600, 400, 1));
    QVERIFY(CuttingJob::startFromOrder(db(), number, "Кухня"));
    QVERIFY(CuttingJob::addBankProduct(db(), product));
    QVERIFY(CuttingJob::addBankDetail(db(), shelf));
    showForm();
    form()->PageControl1->show();
    tab()->refresh();

    // The popup's first action is the removal that N21 triggers below.
    QCOMPARE(tab()->PopupMenu3->actions().value(0)->text(), QString("Удалить из списка"));
    // Row 2 is the detail entry for the Полка 'Угол' line of Разное.
    selectEntry(2);
    tab()->N21->trigger();
    QCOMPARE(entries(), (QStringList{"Заказ Кухня да", "Изделие Тумба да"}));
    // Every row named Полка 'Угол' loses its mark in both tables, including those of the order and
    // of Тумба whose entries remain.
    QCOMPARE(marked(db(), "Detail"), QStringList{"Бок"});
    QCOMPARE(marked(db(), "DetailBank"), QStringList{"Фасад"});

    // The run leaves out what the removal unmarked.
    QVERIFY(MaterialBank::addMaterial(db(), "Плиты", Beech));
    QVERIFY(MaterialBank::toggleSize(db(), Beech, 1000));
    tab()->SpeedButton1->click();
    QVERIFY(form()->cutRun());
    // What stays marked, Бок and Фасад, gives two run entries of one piece each.
    QCOMPARE(int(form()->cutRun()->RunDetails.size()), 2);
}

void CuttingFlowTest::removingOneOfTwoEntriesOfAnOrder()
{
    const QString number = storeOrder(db(), "Кухня", {line("Бок", 600, 400, 1)});
    QVERIFY(CuttingJob::startFromOrder(db(), number, "Кухня"));
    // Added directly, the same order becomes a second entry, which the cut button itself never
    // makes.
    QVERIFY(CuttingJob::addOrder(db(), lamira::OrderStore::findByNumber(db(), number).value()));
    showForm();
    form()->PageControl1->show();
    tab()->refresh();
    QCOMPARE(entries(), (QStringList{"Заказ Кухня да", "Заказ Кухня да"}));
    selectEntry(0);
    tab()->N21->trigger();
    QCOMPARE(entries(), QStringList{"Заказ Кухня да"});
    // Removing one of the two entries unmarks the order's rows even though the other entry still
    // names it.
    QCOMPARE(marked(db(), "Detail"), QStringList());
    // On an empty list the popup does nothing.
    selectEntry(0);
    tab()->N21->trigger();
    tab()->N21->trigger();
    QCOMPARE(entries(), QStringList());
}

void CuttingFlowTest::bankDetailIsCutQuantityTimesProductQuantity()
{
    bankMaterial(db(), Beech, {1000, 2000});
    // Product quantity "2" and Фасад quantity 3 give 3 × 2 = 6 pieces, so six run entries each
    // with Quantity 6; Дно is never added.
    const qint64 product = ProductBank::createProduct(db(), {0, "1", "Тумба", "2", ""});
    const qint64 front = ProductBank::createLine(db(), product, line("Фасад", 700, 500, 3));
    ProductBank::createLine(db(), product, line("Дно", 600, 500, 1));
    QVERIFY(CuttingJob::addBankDetail(db(), front));
    showForm();
    tab()->SpeedButton1->click();
    // The note of a small run needs no answer: it stands beside the maps.
    QCOMPARE(m_messages->texts(), QStringList());
    // The note shown beside the maps on the viewer, not sent as a message.
    QCOMPARE(form()->mapViewer()->runNote(),
             QString("Программе не удается получить группу из 15 листов"));
    const lamira::CutRun *run = form()->cutRun();
    QVERIFY(run);
    QCOMPARE(int(run->RunDetails.size()), 6);
    for (const lamira::Detail *d : run->RunDetails) {
        QCOMPARE(d->Name, std::string("Фасад"));
        QCOMPARE(d->Quantity, 6);
    }
}

void CuttingFlowTest::runShowsTheMapsTab()
{
    bankMaterial(db(), Beech, {1000});
    bankMaterial(db(), "МДФ", {1250}, 3);
    // These settings are copied into the run, as the ListColor, OddVisible and OddSize checks
    // below show.
    db().execute("Update Settings Set ListColor=?, OddVisible=0, OddSize=25", {123456});
    // A material missing from the bank makes a message in the middle of
    // the run.
    const QString number =
        storeOrder(db(), "Кухня",
                   {line("Бок", 600, 400, 2), line("Крышка", 1100, 2100, 1, "МДФ"),
                    line("Стекло", 500, 400, 1, "Стекло")});
    QVERIFY(CuttingJob::startFromOrder(db(), number, "Кухня"));
    showForm();
    form()->PageControl1->show();

    // The handler records the override cursor at the moment the message appears, proving the wait
    // cursor is on during the run; afterwards none must remain.
    QCursor shownWith;
    const lamira::MessageHandler recorder =
        lamira::setMessageHandler([&shownWith](const lamira::Message &) {
            shownWith =
                QApplication::overrideCursor() ? *QApplication::overrideCursor() : QCursor();
            return lamira::MessageAnswer::Ok;
        });
    tab()->SpeedButton1->click();
    // setMessageHandler returns the previous handler; putting it back lets the MessageRecorder see
    // later messages.
    lamira::setMessageHandler(recorder);
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(shownWith.shape(), Qt::WaitCursor);

    const lamira::CutRun *run = form()->cutRun();
    QVERIFY(run);
    // Beech and МДФ; Стекло is not in the bank and is left out.
    QCOMPARE(run->MaterialCount(), 2);
    QCOMPARE(run->ListColor, 123456);
    QVERIFY(!run->OddVisible);
    QCOMPARE(run->OddSize, 25);
    QVERIFY(form()->PageControl1->isTabVisible(1));
    QCOMPARE(form()->PageControl1->currentWidget(), form()->TabSheet2);
    // Materials in run order, then "Все", which is selected; map number 1 is shown.
    QCOMPARE(comboTexts(form()->mapViewer()->ComboBox1), (QStringList{Beech, "МДФ", "Все"}));
    QCOMPARE(form()->mapViewer()->ComboBox1->currentText(), QString("Все"));
    QCOMPARE(form()->mapViewer()->Edit2->text(), QString("1"));
    QVERIFY(form()->mapViewer()->Label1->text().startsWith("Количество: "));
    QVERIFY(run->Maps.front()->Panel);
    QCOMPARE(run->Maps.back()->Material, std::string("МДФ"));
}

void CuttingFlowTest::missingMaterialIsReportedDuringTheRun()
{
    bankMaterial(db(), Beech, {1000});
    const QString number = storeOrder(
        db(), "Кухня", {line("Бок", 600, 400, 1), line("Цоколь", 1800, 100, 1, "Орех 'Тёмный'")});
    QVERIFY(CuttingJob::startFromOrder(db(), number, "Кухня"));
    // Renamed after the order was made: the rows keep the old name.
    QVERIFY(MaterialBank::renameMaterial(db(), Beech, "ЛДСП 'Бук' новый"));
    showForm();
    tab()->SpeedButton1->click();
    // One message per missing material, then NothingToCut because no row has a banked material; no
    // run is kept.
    QCOMPARE(m_messages->texts(),
             (QStringList{"Материала 'ЛДСП 'Бук'' нет в банке материалов,детали с данным "
                          "материалом будут нераскроены",
                          "Материала 'Орех 'Тёмный'' нет в банке материалов,детали с данным "
                          "материалом будут нераскроены",
                          NothingToCut}));
    QVERIFY(!form()->cutRun());
}

void CuttingFlowTest::nothingToCutLeavesTheMapsTab()
{
    bankMaterial(db(), Beech, {1000});
    const QString number = storeOrder(db(), "Кухня", {line("Бок", 600, 400, 1)});
    QVERIFY(CuttingJob::startFromOrder(db(), number, "Кухня"));
    showForm();
    tab()->SpeedButton1->click();
    const lamira::CutRun *first = form()->cutRun();
    QVERIFY(first);
    const QString shown = shownMaps(form()->mapViewer());

    // With the only entry removed, the second click finds nothing: it reports, keeps the first run
    // and viewer state, and stays on the maps tab.
    CuttingJob::removeEntry(db(), CuttingJob::entries(db()).at(0).id);
    m_messages->clear();
    tab()->SpeedButton1->click();
    QCOMPARE(m_messages->texts(), QStringList{NothingToCut});
    QCOMPARE(form()->cutRun(), first);
    QCOMPARE(shownMaps(form()->mapViewer()), shown);
    QCOMPARE(form()->PageControl1->currentWidget(), form()->TabSheet2);
    QVERIFY(!QApplication::overrideCursor());
}

void CuttingFlowTest::cancelInTheSecondGroupShowsNothing()
{
    bankMaterial(db(), Beech, {1000, 2000});
    const QString number = storeOrder(
        db(), "Кухня",
        {line("high", 1500, 1800, 6, Beech, "да"), line("low", 700, 600, 8, Beech, "да")});
    QVERIFY(CuttingJob::startFromOrder(db(), number, "Кухня"));
    showForm();
    tab()->SpeedButton1->click();
    const lamira::CutRun *before = form()->cutRun();
    QVERIFY(before);
    const QStringList combo = comboTexts(form()->mapViewer()->ComboBox1);
    const QString shown = shownMaps(form()->mapViewer());
    m_messages->clear();

    // The run stops in the second group: the first group's maps are there,
    // nothing is filed.
    CancellingProgress progress("Обработка второй группы деталей");
    form()->setRunProgress(&progress);
    // Filled by cutMarkedJob directly, bypassing the tab, so the partial result can be inspected.
    lamira::CutRun cancelled;
    QCOMPARE(form()->cutMarkedJob(cancelled), lamira::CutOutcome::Cancelled);
    QCOMPARE(progress.started.back(), std::string("Обработка второй группы деталей"));
    QVERIFY(!cancelled.Maps.empty());
    for (const lamira::CTree *map : cancelled.Maps) {
        QCOMPARE(map->Height, 2000);
        QCOMPARE(map->Piece->Item->Name, std::string("high"));
    }
    // Maps exist but MaterialCount is 0: the first group's sheets are there, yet nothing is filed.
    QCOMPARE(cancelled.MaterialCount(), 0);

    // "В раскрой" cancelled the same way shows nothing and keeps what the
    // maps tab shows.
    CancellingProgress again("Обработка второй группы деталей");
    form()->setRunProgress(&again);
    tab()->SpeedButton1->click();
    // Every started stage was finished, so progress is closed out after the cancel.
    QCOMPARE(again.finishes, int(again.started.size()));
    QCOMPARE(m_messages->texts(), QStringList());
    QCOMPARE(form()->cutRun(), before);
    QCOMPARE(comboTexts(form()->mapViewer()->ComboBox1), combo);
    QCOMPARE(shownMaps(form()->mapViewer()), shown);
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(form()->isEnabled());
    form()->setRunProgress(&m_quiet);
}

void CuttingFlowTest::sameResultAsTheCutter()
{
    bankMaterial(db(), Beech, {1000, 2000});
    bankMaterial(db(), "МДФ", {1250}, 3);
    const QString number =
        storeOrder(db(), "Кухня 'Модерн'",
                   {line("Бок 'левый'", 2000, 600, 2), line("Полка", 800, 400, 4, Beech, "да"),
                    line("Крышка", 1100, 2100, 1, "МДФ"), line("Цоколь", 1800, 100, 2, "Орех")},
                   "2");
    const qint64 product = ProductBank::createProduct(db(), {0, "1", "Тумба 'Лира'", "3", ""});
    ProductBank::createLine(db(), product, line("Фасад", 700, 500, 1));
    ProductBank::createLine(db(), product, line("Дно", 600, 500, 2, "МДФ"));
    QVERIFY(CuttingJob::startFromOrder(db(), number, "Кухня 'Модерн'"));
    QVERIFY(CuttingJob::addBankProduct(db(), product));
    showForm();
    tab()->SpeedButton1->click();
    QVERIFY(form()->cutRun());
    // Serialized the way the cutter's output is compared below: byte for byte, with
    // QJsonDocument's default indented format.
    const QByteArray gui = QJsonDocument(lamira::CutResultJson(*form()->cutRun())).toJson();

    QProcess cutter;
    cutter.start(QStringLiteral(LAMIRA_CUT), {"--database", m_fixture->location()});
    // Allows up to two minutes for the cutter to finish before failing.
    QVERIFY(cutter.waitForFinished(120000));
    QCOMPARE(cutter.exitCode(), 0);
    QCOMPARE(cutter.readAllStandardOutput(), gui);
}

void CuttingFlowTest::deepOptimisationSavesSheetArea()
{
    bankMaterial(db(), Beech, {1000, 2000});
    const QString number =
        storeOrder(db(), "Шкаф",
                   {line("Бок", 2000, 560, 4, Beech, "да"), line("Полка", 800, 540, 12),
                    line("Дно", 900, 560, 3), line("Цоколь", 1200, 100, 6)});
    QVERIFY(CuttingJob::startFromOrder(db(), number, "Шкаф"));
    showForm();
    // Each level is stored by name and number; the run reads it from the database at the click.
    lamira::SettingsStore::setOptimization(db(), "Обычная", 1);
    tab()->SpeedButton1->click();
    QVERIFY(form()->cutRun());
    const double standard = sheetArea(*form()->cutRun());

    lamira::SettingsStore::setOptimization(db(), "Глубокая", 2);
    tab()->SpeedButton1->click();
    // The deep level must use strictly less sheet area than the standard one on this job.
    QVERIFY(sheetArea(*form()->cutRun()) < standard);
    QCOMPARE(form()->PageControl1->currentWidget(), form()->TabSheet2);
    QCOMPARE(m_messages->texts(), QStringList());

    // "Отменить" at once: the run's own maps or better ones, shown all the
    // same, and every window usable again.
    CancellingProgress progress("Глубокая оптимизация");
    form()->setRunProgress(&progress);
    const lamira::CutRun *before = form()->cutRun();
    tab()->SpeedButton1->click();
    QVERIFY(form()->cutRun() != before);
    QVERIFY(sheetArea(*form()->cutRun()) <= standard);
    QCOMPARE(progress.finishes, int(progress.started.size()));
    QCOMPARE(m_messages->texts(), QStringList());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(form()->isEnabled());
    form()->setRunProgress(&m_quiet);
}

void CuttingFlowTest::newcomerFromAnEmptyDatabase()
{
    // As a newcomer would, with the real progress window.
    form()->setRunProgress(nullptr);
    showForm();
    screenshot("01-empty");

    // The materials bank: a group, a material, its sizes and saw.
    whenModal([this](QWidget *modal) {
        auto *bank = qobject_cast<TBankOfMaterialsForm *>(modal);
        QVERIFY(bank);
        // Registers a handler for the next TDialogForm that types the text and confirms; it is
        // called before each create button because each button opens that dialog.
        const auto answer = [](const QString &text) {
            whenModal([text](QWidget *dialog) {
                auto *d = qobject_cast<TDialogForm *>(dialog);
                d->DialogEdit->setText(text);
                d->DialogButton->click();
            });
        };
        answer("Плиты 'Эгер'");
        bank->CreateGroupButton->click();
        answer(Beech);
        bank->CreateMaterialButton->click();
        // Double clicks turn on the 1000 and 2000 sizes; the allow flags checked below confirm
        // this and that 1250 stays off.
        QTest::mouseDClick(bank->mm1000, Qt::LeftButton);
        QTest::mouseDClick(bank->mm2000, Qt::LeftButton);
        // Selecting first makes the typed "4" replace the field's current value.
        bank->SawHeight->selectAll();
        typeText(bank->SawHeight, "4");
        screenshot("02-materials-bank");
        bank->CloseButton->click();
    });
    form()->BankOfMaterialsButton->click();
    const auto material = MaterialBank::material(db(), Beech);
    QVERIFY(material);
    QVERIFY(material->allow1000 && material->allow2000 && !material->allow1250);
    QCOMPARE(material->sawHeight, 4);

    // An order.
    typeText(form()->NameEdit, "Кухня 'Модерн'");
    whenModal(
        [](QWidget *calendar) { calendar->findChild<QToolButton *>("SpeedButton1")->click(); });
    QTest::mouseClick(form()->DateEdit2, Qt::LeftButton);
    typeText(form()->CustomerEdit, "O'Brien");
    form()->CreateItem->trigger();
    TEditInfoMake *panel = form()->ProductPanels().constFirst();
    typeText(panel->NameEdit, "Шкаф 'Купе'");
    typeText(panel->DateEdit1, "2");
    const QList<QStringList> rows{
        {"Бок", "2000", "600", "2"}, {"Полка", "800", "400", "4"}, {"Дверь", "1900", "500", "1"}};
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < 4; ++c)
            typeText(panel->cell(r, TEditInfoMake::NameColumn + c), rows.at(r).at(c));
    }
    // ForAllButton applies the chosen material to every row, which the check of row 2 confirms.
    whenModal([](QWidget *modal) { qobject_cast<TSelectForm *>(modal)->ForAllButton->click(); });
    QTest::mouseClick(panel->cell(0, TEditInfoMake::MaterialColumn), Qt::LeftButton);
    QCOMPARE(panel->cell(2, TEditInfoMake::MaterialColumn)->text(), Beech);
    screenshot("03-order");

    form()->CutButton->click();
    QCOMPARE(entries(), QStringList{"Заказ Кухня 'Модерн' да"});
    screenshot("04-cutting-job");

    // Runs with the form's own progress window, since no progress object is installed.
    tab()->SpeedButton1->click();
    QCOMPARE(m_messages->texts(), QStringList());
    QCOMPARE(form()->mapViewer()->RunNote->text(),
             QString("Программе не удается получить группу из 15 листов"));
    QCOMPARE(form()->PageControl1->currentWidget(), form()->TabSheet2);
    QCOMPARE(comboTexts(form()->mapViewer()->ComboBox1), (QStringList{Beech, "Все"}));
    QVERIFY(form()->cutRun()->Maps.front()->Panel);
    QVERIFY(form()->isEnabled());
    screenshot("05-maps");
}

// QTEST_MAIN creates the application and runs every private slot; the moc include is needed
// because the Q_OBJECT class is defined in this file.
QTEST_MAIN(CuttingFlowTest)
#include "tst_cuttingflow.moc"
