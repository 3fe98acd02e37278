#include "app/mainform.h"
#include "app/openjob.h"
#include "messagerecorder.h"
#include "modal.h"
#include "reports/reportpreview.h"
#include "testdatabase.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>

using lamira::ReportPreview;
using lamira::test::MessageRecorder;
using lamira::test::TestDatabase;

// "Отчеты" in the main window: the menu of the four reports under the button
// and the preview with its two exports.
class ReportMenuTest final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void nothingCutYet();
    void menuUnderTheButton();
    void previewWithExports();

private:
    void cut();

    std::unique_ptr<TestDatabase> m_fixture;
    std::unique_ptr<TMainForm> m_form;
};

void ReportMenuTest::init()
{
    m_fixture = std::make_unique<TestDatabase>(lamira::Database::Engine::SQLite);
    m_form = std::make_unique<TMainForm>(m_fixture->db());
    m_form->resize(1200, 900);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void ReportMenuTest::cleanup()
{
    m_form.reset();
    m_fixture.reset();
}

void ReportMenuTest::cut()
{
    MessageRecorder messages;
    QVERIFY(lamira::openJob(*m_form, QStringLiteral(LAMIRA_GOLDEN_DIR "/cut-101/job.json")));
}

void ReportMenuTest::nothingCutYet()
{
    MessageRecorder messages;
    m_form->ReportButton->click();
    m_form->N7->trigger();
    m_form->N16->trigger();
    QCOMPARE(messages.texts(), QStringList(3, "Нет раскроенных деталей"));
    QVERIFY(!m_form->PopupMenu2->isVisible());
}

void ReportMenuTest::menuUnderTheButton()
{
    cut();
    QStringList captions;
    for (QAction *a : m_form->PopupMenu2->actions())
        captions << a->objectName() + '=' + a->text();
    QCOMPARE(captions,
             QStringList({"N15=Статистика и список листов    ", "N16=Список деталей",
                          "N17=Карты раскроя", "N18=Полный отчет", "EdgeReportItem=Кромка"}));
    m_form->ReportButton->click();
    QTRY_VERIFY(m_form->PopupMenu2->isVisible());
    const QPoint corner =
        m_form->ReportButton->mapToGlobal(QPoint(0, m_form->ReportButton->height()));
    QVERIFY((m_form->PopupMenu2->pos() - corner).manhattanLength() <= 2);
    m_form->PopupMenu2->hide();
}

void ReportMenuTest::previewWithExports()
{
    cut();
    QTemporaryDir dir;
    QString preview;
    QStringList tools;
    lamira::test::whenModal([&](QWidget *modal) {
        auto *p = qobject_cast<ReportPreview *>(modal);
        if (p) {
            preview = QString::number(p->report().pageCount());
            for (QToolBar *bar : p->findChildren<QToolBar *>()) {
                for (QAction *a : bar->actions())
                    tools << a->text();
            }
            p->exportTo(dir.filePath("r.pdf"), ReportPreview::Format::Pdf);
            p->exportTo(dir.filePath("r.rtf"), ReportPreview::Format::Rtf);
        }
        modal->close();
    });
    m_form->N18->trigger();
    QVERIFY(!preview.isEmpty());
    QVERIFY(tools.contains("Экспорт в PDF"));
    QVERIFY(tools.contains("Экспорт в RTF"));
    QFile pdf(dir.filePath("r.pdf"));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(5) == "%PDF-");
    QFile rtf(dir.filePath("r.rtf"));
    QVERIFY(rtf.open(QIODevice::ReadOnly));
    QVERIFY(rtf.read(6) == "{\\rtf1");
}

QTEST_MAIN(ReportMenuTest)
#include "tst_reportmenu.moc"
