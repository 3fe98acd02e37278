#include "app/cutjobtab.h"
#include "app/windows.h"
#include "cutting/cutrun.h"
#include "deepoffer/deepoffer.h"
#include "jobfile/jobjson.h"
#include "maps_ui/mapviewer.h"
#include "messagerecorder.h"
#include "modal.h"
#include "store/cuttingjob.h"
#include "store/materialbank.h"
#include "store/runstore.h"
#include "store/settingsstore.h"
#include "tablerows.h"
#include "testdatabase.h"

#include <QFrame>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

using lamira::Database;
using lamira::DeepOffer;
using lamira::test::MessageRecorder;
using lamira::test::storeOrder;
using lamira::test::TestDatabase;
using lamira::test::whenModal;
namespace RunStore = lamira::RunStore;
using State = DeepOffer::State;

namespace {

const QString Board = "ЛДСП 'Бук'";

QByteArray resultOf(const lamira::CutRun *run)
{
    return run ? QJsonDocument(lamira::CutResultJson(*run)).toJson() : QByteArray("no run");
}

double sheetArea(const lamira::CutRun *run)
{
    double area = 0;
    for (const lamira::CTree *m : run->Maps)
        area += double(m->Width) * m->Height * m->Count;
    return area;
}

} // namespace

// After a run cut the usual way the deep search looks on in the background;
// the maps tab offers its maps, "Применить" shows and keeps them in place of
// the run's, "Вернуть" brings the run's back; opening the editor drops the
// offer, and the deep optimisation itself offers nothing more.
class DeepOfferTabTest final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void offerIsAppliedKeptAndReverted();
    void editorDropsTheOffer();
    void deepSettingOffersNothing();

private:
    TMainForm *form() const { return m_windows->MainForm.get(); }
    MapViewer *viewer() const { return form()->mapViewer(); }
    Database &db() const { return m_fixture->db(); }
    void startWindows();
    // Shelves, sides with grain and plinths on 1000 and 2000 mm sheets, cut.
    void cutShelves();
    QByteArray kept() const;

    std::unique_ptr<TestDatabase> m_fixture;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<lamira::Windows> m_windows;
    lamira::NullProgress m_quiet;
};

void DeepOfferTabTest::init()
{
    m_fixture = std::make_unique<TestDatabase>();
    m_messages = std::make_unique<MessageRecorder>();
    startWindows();
}

void DeepOfferTabTest::cleanup()
{
    m_windows.reset();
    m_messages.reset();
    m_fixture.reset();
}

void DeepOfferTabTest::startWindows()
{
    m_windows.reset();
    m_windows = std::make_unique<lamira::Windows>(db());
    form()->setRunProgress(&m_quiet);
    form()->deepOffer()->setEffort(3'000'000);
    form()->resize(1300, 800);
    form()->show();
    QVERIFY(QTest::qWaitForWindowExposed(form()));
}

void DeepOfferTabTest::cutShelves()
{
    QVERIFY(lamira::MaterialBank::addMaterial(db(), "Плиты", Board));
    QVERIFY(lamira::MaterialBank::setSawWidth(db(), Board, "4"));
    QVERIFY(lamira::MaterialBank::toggleSize(db(), Board, 2000));
    QVERIFY(lamira::MaterialBank::toggleSize(db(), Board, 1000));
    auto line = [](const QString &name, int length, int width, int quantity) {
        return lamira::test::orderLine(name, length, width, quantity, Board);
    };
    const QString number = storeOrder(db(), "Кухня",
                                      {line("Полка", 800, 400, 30), line("Бок", 1200, 560, 12),
                                       line("Дно", 600, 300, 25), line("Цоколь", 2100, 120, 6)});
    QVERIFY(lamira::CuttingJob::startFromOrder(db(), number, "Кухня"));
    form()->JobTab->SpeedButton1->click();
    QVERIFY(form()->cutRun());
}

QByteArray DeepOfferTabTest::kept() const
{
    const QList<RunStore::Entry> list = RunStore::list(db());
    if (list.size() != 1)
        return "runs kept: " + QByteArray::number(list.size());
    return RunStore::result(db(), list.front().Id).value_or("no result");
}

void DeepOfferTabTest::offerIsAppliedKeptAndReverted()
{
    cutShelves();
    const QByteArray standard = resultOf(form()->cutRun());
    const double standardArea = sheetArea(form()->cutRun());
    // The maps are there at once, the offer comes when the search ends.
    QCOMPARE(form()->deepOffer()->state(), State::Searching);
    QVERIFY(!viewer()->DeepOfferBar->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(viewer()->DeepOfferBar->isVisible(), 60000);
    QCOMPARE(resultOf(form()->cutRun()), standard);
    QCOMPARE(kept(), standard);
    // Beside the controls in a wide window, on a line of its own in the
    // window's first size: never over the controls, the fill figure or the
    // information line.
    for (const int width : {1032, 1300}) {
        form()->resize(width, 800);
        QTRY_COMPARE(form()->width(), width);
        const QRect bar = viewer()->DeepOfferBar->geometry();
        QVERIFY2(viewer()->Panel3->rect().contains(bar), qPrintable(QString::number(width)));
        for (const QWidget *control :
             viewer()->Panel3->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (control != viewer()->DeepOfferBar && control->isVisible() &&
                control->geometry().intersects(bar))
                QFAIL(qPrintable(QStringLiteral("%1 under the offer at width %2")
                                     .arg(control->objectName())
                                     .arg(width)));
        }
    }
    QVERIFY(viewer()->DeepOfferLabel->text().startsWith("Глубокая оптимизация: −"));
    QCOMPARE(viewer()->DeepOfferLabel->text(), form()->deepOffer()->text());
    QVERIFY(viewer()->DeepApplyButton->isVisible());
    QVERIFY(!viewer()->DeepRevertButton->isVisible());

    QTest::mouseClick(viewer()->DeepApplyButton, Qt::LeftButton);
    const QByteArray deep = resultOf(form()->cutRun());
    QVERIFY(deep != standard);
    QCOMPARE(sheetArea(form()->cutRun()), standardArea - form()->deepOffer()->areaSaved());
    QCOMPARE(kept(), deep);
    QCOMPARE(viewer()->Edit2->text(), QString("1"));
    QVERIFY(viewer()->DeepRevertButton->isVisible());
    QVERIFY(!viewer()->DeepApplyButton->isVisible());
    QVERIFY(viewer()->DeepOfferBar->isVisible());

    QTest::mouseClick(viewer()->DeepRevertButton, Qt::LeftButton);
    QCOMPARE(resultOf(form()->cutRun()), standard);
    QCOMPARE(kept(), standard);
    QVERIFY(viewer()->DeepApplyButton->isVisible());

    // Applied again, the deep maps come back at the next start, with no
    // offer of their own.
    QTest::mouseClick(viewer()->DeepApplyButton, Qt::LeftButton);
    QCOMPARE(kept(), deep);
    QCOMPARE(m_messages->texts(), QStringList());
    startWindows();
    QCOMPARE(resultOf(form()->cutRun()), deep);
    QCOMPARE(form()->deepOffer()->state(), State::Idle);
    QVERIFY(!viewer()->DeepOfferBar->isVisible());
}

void DeepOfferTabTest::editorDropsTheOffer()
{
    cutShelves();
    QTRY_COMPARE_WITH_TIMEOUT(form()->deepOffer()->state(), State::Offered, 60000);
    const QByteArray standard = resultOf(form()->cutRun());
    whenModal([](QWidget *modal) { modal->close(); });
    viewer()->EditorButton->click();
    QCOMPARE(form()->deepOffer()->state(), State::Idle);
    QVERIFY(!viewer()->DeepOfferBar->isVisible());
    QCOMPARE(resultOf(form()->cutRun()), standard);

    // Opened in the middle of the search, the editor ends it.
    form()->JobTab->SpeedButton1->click();
    QCOMPARE(form()->deepOffer()->state(), State::Searching);
    whenModal([](QWidget *modal) { modal->close(); });
    viewer()->EditorButton->click();
    QCOMPARE(form()->deepOffer()->state(), State::Idle);
    QTest::qWait(200);
    QVERIFY(!viewer()->DeepOfferBar->isVisible());
    QCOMPARE(RunStore::list(db()).size(), 2);
}

void DeepOfferTabTest::deepSettingOffersNothing()
{
    lamira::SettingsStore::setOptimization(db(), lamira::SettingsStore::OptimizationDeep, 1);
    cutShelves();
    QCOMPARE(form()->deepOffer()->state(), State::Idle);
    QTest::qWait(200);
    QVERIFY(!viewer()->DeepOfferBar->isVisible());
}

QTEST_MAIN(DeepOfferTabTest)
#include "tst_deepoffertab.moc"
