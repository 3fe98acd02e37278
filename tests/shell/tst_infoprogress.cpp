/*
 * Tests the progress window TInfoProgress against a fake clock. Each test drives Refresh with
 * Start, Update and Finish while moving m_now, which the window reads through the lambda given in
 * init. init builds a main window with a child dialog, an independent window and one window that
 * is already disabled, so the tests can check which windows an operation disables and later gives
 * back. ShowCounter, installed as an event filter, records whether the window ever appeared. The
 * start and updateAt helpers set the position and the clock before each refresh, so the times in
 * the data rows are milliseconds after m_start.
 */
#include "shell/infoprogress.h"
#include "shell/operationcancelled.h"
#include "shell/piegauge.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>

#include <memory>

// Counts how often a widget is shown.
class ShowCounter final : public QObject
{
    Q_OBJECT

public:
    // Number of Show events seen on the progress window. init zeroes it, so showRule can tell
    // whether the window appeared at all, apart from whether it is visible when checked.
    int shows = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            ++shows;
        // Returning false lets the Show event go on to the window; the filter only counts.
        return false;
    }
};

class InfoProgressTest final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void componentsAndFrame();
    void setParts_data();
    void setParts();
    void showRule_data();
    void showRule();
    void showsCentredOnMainWindow();
    void longTitleShowsWhole();
    void updatesAreThrottled();
    void windowsDisabledAndRestored();
    void finishTwiceRestoresOnce();
    void startWhileRunningKeepsStates();
    void cancel();

private:
    // Starts an operation at m_start with the first bar at pos of max.
    void start(int max, int pos, int parts = 7);
    // Moves the fake clock to elapsed ms after m_start, sets the first bar's position and sends an
    // Update refresh, as a running operation would.
    void updateAt(qint64 elapsed, int pos);

    // Fake clock in milliseconds, read by TInfoProgress through the lambda passed in init; tests
    // move it forward instead of waiting.
    qint64 m_now = 0;
    // Time of the operation's Start. start() puts m_now back here, so data-row times are offsets
    // from it.
    qint64 m_start = 0;
    std::unique_ptr<QWidget> m_main;
    QDialog *m_dialog = nullptr; // owned by m_main
    std::unique_ptr<QWidget> m_other;
    // Disabled before any operation starts. Finish must leave it disabled, since only windows the
    // operation disabled are given back.
    std::unique_ptr<QWidget> m_disabledBefore;
    std::unique_ptr<TInfoProgress> m_progress;
    // Declared last, so it would be destroyed before m_progress, but cleanup resets m_progress
    // first. The filter is therefore never destroyed while it is installed on a live window.
    ShowCounter m_shows;
};

void InfoProgressTest::init()
{
    m_now = 50000;
    m_start = m_now;
    m_main = std::make_unique<QWidget>();
    // A fixed frame gives the centring checks a known centre to measure against.
    m_main->setGeometry(100, 100, 800, 600);
    m_main->show();
    m_dialog = new QDialog(m_main.get());
    m_dialog->show();
    m_other = std::make_unique<QWidget>();
    m_other->show();
    m_disabledBefore = std::make_unique<QWidget>();
    m_disabledBefore->setEnabled(false);
    m_disabledBefore->show();
    // Given m_main but left without a parent widget, as componentsAndFrame checks. The lambda
    // captures this, so cleanup releases m_progress before the fixture is reused.
    m_progress = std::make_unique<TInfoProgress>(m_main.get(), [this] { return m_now; });
    m_shows.shows = 0;
    // Installed anew each time, because init builds a new progress window for every test.
    m_progress->installEventFilter(&m_shows);
}

void InfoProgressTest::cleanup()
{
    // Released first: it was given m_main and reads the clock through this object.
    m_progress.reset();
    m_disabledBefore.reset();
    m_other.reset();
    m_main.reset();
}

void InfoProgressTest::start(int max, int pos, int parts)
{
    // Resetting the clock lets a test start a second operation after advancing m_now and still use
    // the same offsets.
    m_now = m_start;
    m_progress->Caption = "Раскрой";
    m_progress->Max1 = max;
    m_progress->Pos1 = pos;
    // Parts are set before Start, so the layout is fixed for the whole operation.
    m_progress->SetParts(parts);
    m_progress->Refresh(TInfoProgress::Start);
}

void InfoProgressTest::updateAt(qint64 elapsed, int pos)
{
    m_now = m_start + elapsed;
    m_progress->Pos1 = pos;
    m_progress->Refresh(TInfoProgress::Update);
}

void InfoProgressTest::componentsAndFrame()
{
    TInfoProgress &p = *m_progress;
    // Each name is passed to QVERIFY2, so a missing widget is reported by name.
    for (const char *name :
         {"plGlobal", "Panel3", "plGlobal1", "gProgress", "plCancel", "btnCancel", "plProgress1",
          "PanelText1", "lbName1", "lbText1", "gProgress1", "plProgress2", "Panel1", "lbName2",
          "lbText2", "gProgress2"})
        QVERIFY2(p.findChild<QWidget *>(name), name);
    QCOMPARE(p.objectName(), QString("InfoProgress"));
    QCOMPARE(p.btnCancel->text(), QString("Отменить"));
    QCOMPARE(p.lbName1->text(), QString("Объект:"));
    QVERIFY(p.lbName1->font().bold());
    QCOMPARE(p.lbText1->text(), QString("Имя объекта"));
    QCOMPARE(p.lbName2->text(), QString("Элемент: "));
    QCOMPARE(p.lbText2->text(), QString("Имя элемента"));
    QCOMPARE(p.gProgress1->size(), QSize(321, 17));
    QCOMPARE(p.gProgress->size(), QSize(21, 18));
    QVERIFY(p.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(p.windowFlags() & Qt::WindowStaysOnTopHint);
    // A top-level, frameless, stay-on-top window rather than a child of m_main.
    QVERIFY(!p.parentWidget());
    // The full layout with both bars and the cancel panel, the same size setParts gives for flags
    // 7.
    QCOMPARE(p.size(), QSize(366, 142));
    // Hidden until an operation runs long enough to pass the show rule.
    QVERIFY(!p.isVisible());
}

void InfoProgressTest::setParts_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("first");
    QTest::addColumn<bool>("second");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<int>("height");

    // Bit 1 shows the first bar panel, bit 2 the second and bit 4 the cancel panel; for example, 5
    // = 1 + 4 gives the first bar and cancel. Height is 22 plus 60 per bar panel shown: 22 + 60 +
    // 60 = 142 and 22 + 60 = 82. The cancel panel adds no height.
    QTest::newRow("7 cut run") << 7 << true << true << true << 142;
    QTest::newRow("5 reports") << 5 << true << false << true << 82;
    QTest::newRow("3 order list") << 3 << true << true << false << 142;
    QTest::newRow("2") << 2 << false << true << false << 82;
    QTest::newRow("0") << 0 << false << false << false << 22;
}

void InfoProgressTest::setParts()
{
    QFETCH(int, flags);
    QFETCH(bool, first);
    QFETCH(bool, second);
    QFETCH(bool, cancel);
    QFETCH(int, height);
    // Going through 7 first makes each row shrink a full window, so hiding panels and reducing
    // height are both exercised.
    m_progress->SetParts(7);
    m_progress->SetParts(flags);
    // isHidden rather than isVisible, because the progress window itself is never shown here.
    QCOMPARE(!m_progress->plProgress1->isHidden(), first);
    QCOMPARE(!m_progress->plProgress2->isHidden(), second);
    QCOMPARE(!m_progress->plCancel->isHidden(), cancel);
    QCOMPARE(m_progress->size(), QSize(366, height));
}

void InfoProgressTest::showRule_data()
{
    QTest::addColumn<QList<qint64>>("times"); // of the updates, ms after the start
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<int>("max");
    QTest::addColumn<bool>("shown");

    // The window shows only when an update that passes the throttle comes more than 1000 ms after
    // Start with Pos1 below half of Max1, or with Max1 zero. So 1001 ms at 10 of 100 shows, 1000
    // ms does not, and 50 of 100 at 1500 ms is already half.
    QTest::newRow("finished within a second")
        << QList<qint64>{300, 600, 900, 999} << QList<int>{10, 20, 30, 40} << 100 << false;
    QTest::newRow("one second exactly") << QList<qint64>{1000} << QList<int>{10} << 100 << false;
    QTest::newRow("past a second, below half")
        << QList<qint64>{1001} << QList<int>{10} << 100 << true;
    // The 500 ms update is within the first second, and every later one is at or above half, so no
    // check ever shows the window.
    QTest::newRow("past half after a second")
        << QList<qint64>{500, 1200, 1500, 2500} << QList<int>{40, 60, 70, 90} << 100 << false;
    QTest::newRow("half exactly") << QList<qint64>{1500} << QList<int>{50} << 100 << false;
    QTest::newRow("just below half") << QList<qint64>{1500} << QList<int>{49} << 100 << true;
    QTest::newRow("unknown total") << QList<qint64>{1500} << QList<int>{0} << 0 << true;
    // The check runs only on updates that pass the 200 ms throttle.
    QTest::newRow("check throttled")
        << QList<qint64>{900, 1050} << QList<int>{10, 10} << 100 << false;
    // The 900 ms update passes the throttle but is within a second. 1050 is only 150 ms later and
    // is skipped, so no check runs past one second, while 1100 is 200 ms later and is checked.
    QTest::newRow("check after throttle")
        << QList<qint64>{900, 1100} << QList<int>{10, 10} << 100 << true;
}

void InfoProgressTest::showRule()
{
    QFETCH(QList<qint64>, times);
    QFETCH(QList<int>, positions);
    QFETCH(int, max);
    QFETCH(bool, shown);
    start(max, 0);
    for (int i = 0; i < times.size(); ++i)
        updateAt(times.at(i), positions.at(i));
    // A Show event proves the window appeared; isVisible shows it is still up when the updates
    // end.
    QCOMPARE(m_shows.shows > 0, shown);
    QCOMPARE(m_progress->isVisible(), shown);
    m_now += 10;
    m_progress->Refresh(TInfoProgress::Finish);
    // Finish hides the window whatever the row.
    QVERIFY(!m_progress->isVisible());
}

void InfoProgressTest::showsCentredOnMainWindow()
{
    start(100, 0);
    updateAt(1500, 10);
    QVERIFY(m_progress->isVisible());
    // Measured against the frame geometry of m_main, which includes its window decorations.
    const QPoint offset = m_progress->geometry().center() - m_main->frameGeometry().center();
    // Manhattan length sums |x| and |y|, allowing 2 pixels of rounding in all.
    QVERIFY2(offset.manhattanLength() <= 2,
             qPrintable(QString("%1,%2").arg(offset.x()).arg(offset.y())));
}

// The title of a cut run's fourth group does not fit 366 pixels beside the
// pie and the cancel button: the window grows, stays centred and keeps its
// width while the operation's titles change; the next operation starts anew.
void InfoProgressTest::longTitleShowsWhole()
{
    TInfoProgress &p = *m_progress;
    start(100, 0);
    // Set after Start; the title is taken up on the next refresh, which also shows the window.
    p.Caption = "Обработка четвертой группы деталей, материал ЛДСП Белый шагрень 16 мм";
    updateAt(1500, 10);
    QVERIFY(p.isVisible());
    // Layout requests are posted events; sending them now applies the resize before the sizes are
    // read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QVERIFY(p.width() > 366);
    // The title label gets at least its size hint, so the whole caption is shown.
    QVERIFY(p.plGlobal1->width() >= p.plGlobal1->sizeHint().width());
    // Only the window widens: the bar keeps 321 pixels while its panel spans the new width.
    QCOMPARE(p.gProgress1->width(), 321);
    QCOMPARE(p.plProgress1->width(), p.width());
    const QPoint offset = p.geometry().center() - m_main->frameGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 2,
             qPrintable(QString("%1,%2").arg(offset.x()).arg(offset.y())));

    const int wide = p.width();
    p.Caption = "Раскрой";
    // A short title within the same operation keeps the wider window, so the size does not change
    // between titles.
    updateAt(1800, 20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCOMPARE(p.width(), wide);
    p.Refresh(TInfoProgress::Finish);

    // A new Start returns the window to 366 by 142.
    start(100, 0);
    updateAt(1500, 10);
    QVERIFY(p.isVisible());
    QCOMPARE(p.size(), QSize(366, 142));
}

void InfoProgressTest::updatesAreThrottled()
{
    TInfoProgress &p = *m_progress;
    start(100, 0);
    // Set before the first shown update, so every field is checked on one refresh.
    p.Name1 = "Материал:";
    p.Text1 = "ЛДСП";
    p.Max2 = 8;
    p.Pos2 = 3;
    updateAt(1500, 10); // shown
    QCOMPARE(p.gProgress1->value(), 10);
    // The pie gauge follows the first bar's position as well.
    QCOMPARE(p.gProgress->value(), 10);
    QCOMPARE(p.lbText1->text(), QString("ЛДСП"));
    QCOMPARE(p.gProgress2->value(), 3);
    QCOMPARE(p.plGlobal1->text(), QString("Раскрой"));

    p.Text1 = "МДФ";
    updateAt(1699, 20); // 199 ms later: nothing changes
    QCOMPARE(p.gProgress1->value(), 10);
    QCOMPARE(p.lbText1->text(), QString("ЛДСП"));
    // Throttled updates are dropped, not held: this refresh shows its own values, 30 and the new
    // text.
    updateAt(1899, 30); // 200 ms after the last real refresh
    QCOMPARE(p.gProgress1->value(), 30);
    QCOMPARE(p.lbText1->text(), QString("МДФ"));

    // The finish is never throttled.
    m_now += 1;
    // Only 1 ms after the last refresh, far under 200, yet Finish still hides the window and
    // enables m_main.
    p.Refresh(TInfoProgress::Finish);
    QVERIFY(!p.isVisible());
    QVERIFY(m_main->isEnabled());
}

void InfoProgressTest::windowsDisabledAndRestored()
{
    // A dialog whose owner was disabled before the start is disabled only
    // through its owner; it must come back with the owner later, not stay
    // disabled by itself.
    QWidget owner;
    owner.show();
    auto *ownedByDisabled = new QDialog(&owner);
    ownedByDisabled->show();
    // The owner is disabled after its dialog is shown, so the dialog is disabled only through its
    // owner.
    owner.setEnabled(false);
    QVERIFY(!ownedByDisabled->isEnabled());
    // Start disables every other window, including the dialog and the one already disabled, but
    // not the progress window.
    start(100, 0);
    for (QWidget *w :
         {m_main.get(), static_cast<QWidget *>(m_dialog), m_other.get(), m_disabledBefore.get()})
        QVERIFY(!w->isEnabled());
    QVERIFY(m_progress->isEnabled());
    m_now += 50;
    m_progress->Refresh(TInfoProgress::Finish);
    QVERIFY(m_main->isEnabled());
    QVERIFY(m_dialog->isEnabled()); // a child window of a disabled owner comes back too
    QVERIFY(m_other->isEnabled());
    // Only windows the operation itself disabled are enabled again.
    QVERIFY(!m_disabledBefore->isEnabled());
    QVERIFY(!owner.isEnabled());
    owner.setEnabled(true);
    QVERIFY(ownedByDisabled->isEnabled());
}

void InfoProgressTest::finishTwiceRestoresOnce()
{
    start(100, 0);
    m_progress->Refresh(TInfoProgress::Finish);
    QVERIFY(m_other->isEnabled());
    m_other->setEnabled(false); // something disables it afterwards
    m_progress->Pos1 = 77;
    // The second Finish restores nothing again, so m_other keeps the state set after the first
    // Finish; the call only redraws the bar with the new Pos1.
    m_progress->Refresh(TInfoProgress::Finish);
    QVERIFY(!m_other->isEnabled());
    QVERIFY(m_main->isEnabled());
    QCOMPARE(m_progress->gProgress1->value(), 77); // the second call only redraws
}

void InfoProgressTest::startWhileRunningKeepsStates()
{
    start(100, 0);
    // A second Start while running must not record the windows it already disabled as disabled
    // before. Otherwise Finish would leave m_main and m_other disabled.
    m_progress->Refresh(TInfoProgress::Start);
    m_progress->Refresh(TInfoProgress::Finish);
    QVERIFY(m_main->isEnabled());
    QVERIFY(m_other->isEnabled());
    QVERIFY(!m_disabledBefore->isEnabled());
}

void InfoProgressTest::cancel()
{
    TInfoProgress &p = *m_progress;
    start(100, 0, 7);
    updateAt(1500, 10);
    QVERIFY(p.isVisible());
    QVERIFY(!p.Cancelled());
    // A click marks the operation cancelled and hides the cancel panel, but the windows stay
    // disabled until the running code finishes the operation.
    QTest::mouseClick(p.btnCancel, Qt::LeftButton);
    QVERIFY(p.Cancelled());
    QVERIFY(p.plCancel->isHidden());
    QVERIFY(!m_main->isEnabled()); // the operation ends itself

    // An update after the cancel is the safety net's business.
    m_now += 500;
    // The clock was moved 500 ms, past the 200 ms throttle, so this Update is processed and throws
    // OperationCancelled.
    QVERIFY_THROWS_EXCEPTION(lamira::OperationCancelled, p.Refresh(TInfoProgress::Update));
    // Finish after a cancel still hides the window and gives all windows back.
    p.Refresh(TInfoProgress::Finish);
    QVERIFY(!p.isVisible());
    QVERIFY(m_main->isEnabled());
    QVERIFY(m_other->isEnabled());

    // The next operation starts uncancelled.
    start(100, 0, 3);
    // Parts 3 leave out the cancel panel, bit 4.
    QVERIFY(!p.Cancelled());
    // Calling the click handler directly, with no cancel panel offered, does not make the next
    // update throw.
    p.btnCancelClick();
    updateAt(1500, 10); // no cancel button offered: no error
    p.Refresh(TInfoProgress::Finish);
}

QTEST_MAIN(InfoProgressTest)
#include "tst_infoprogress.moc"
