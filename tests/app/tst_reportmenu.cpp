#include "app/mainform.h"
#include "app/openjob.h"
#include "maps_ui/mapviewer.h"
#include "messagerecorder.h"
#include "modal.h"
#include "reports/reportpreview.h"
#include "testdatabase.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStatusBar>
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
    void exportAddsTheExtension_data();
    void exportAddsTheExtension();
    void printFromTheMapsTab_data();
    void printFromTheMapsTab();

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

void ReportMenuTest::exportAddsTheExtension_data()
{
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("pdf without extension") << true << "stat"
                                           << "stat.pdf";
    QTest::newRow("rtf without extension") << false << "stat"
                                           << "stat.rtf";
    QTest::newRow("pdf in capitals") << true << "stat.PDF"
                                     << "stat.PDF";
    QTest::newRow("another extension") << false << "stat.txt"
                                       << "stat.txt.rtf";
}

void ReportMenuTest::exportAddsTheExtension()
{
    QFETCH(bool, pdf);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    cut();
    QTemporaryDir dir;
    MessageRecorder messages;
    const ReportPreview::FileChooser previous = ReportPreview::setFileChooser(
        [&](QWidget *, ReportPreview::Format) { return dir.filePath(typed); });
    QString status;
    lamira::test::whenModal([&](QWidget *modal) {
        if (auto *p = qobject_cast<ReportPreview *>(modal)) {
            (pdf ? p->ExportPdf : p->ExportRtf)->trigger();
            status = p->StatusBar->currentMessage();
            // Again: the file is there, and "Нет" keeps it.
            QFile(dir.filePath(written)).resize(1);
            (pdf ? p->ExportPdf : p->ExportRtf)->trigger();
        }
        modal->close();
    });
    m_form->N16->trigger();
    ReportPreview::setFileChooser(previous);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{written});
    QCOMPARE(status, "Отчет сохранен в файл " + QDir::toNativeSeparators(dir.filePath(written)));
    QCOMPARE(messages.texts(),
             QStringList{"Файл '" + dir.filePath(written) + "' уже существует. Заменить его?"});
    QCOMPARE(QFileInfo(dir.filePath(written)).size(), 1);
}

void ReportMenuTest::printFromTheMapsTab_data()
{
    QTest::addColumn<int>("material"); // entry of the material filter
    QTest::addColumn<int>("pages");
    // The job's three materials have 4, 8 and 2 maps and nothing uncut.
    QTest::newRow("second material") << 1 << 8;
    QTest::newRow("third material") << 2 << 2;
    QTest::newRow("Все") << 3 << 14;
}

void ReportMenuTest::printFromTheMapsTab()
{
    QFETCH(int, material);
    QFETCH(int, pages);
    cut();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("printed.pdf");
    QString title;
    const lamira::PrinterChooser previous =
        lamira::setPrinterChooser([&](QPrinter &printer, QWidget *parent) {
            title = parent->window()->windowTitle();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
    MapViewer *viewer = m_form->mapViewer();
    QCOMPARE(viewer->ComboBox1->count(), 4);
    viewer->ComboBox1->setCurrentIndex(material);
    viewer->ComboBox1Change();
    viewer->PrintButton->click();
    lamira::setPrinterChooser(previous);
    QCOMPARE(title, QString("Lamira 2.0 SE"));

    QProcess info;
    info.start("pdfinfo", {pdf});
    QVERIFY(info.waitForFinished(60000));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(text.contains(QRegularExpression("Pages:\\s+" + QString::number(pages) + "\\n")),
             qPrintable(text));
    QProcess words;
    words.start("pdftotext", {pdf, "-"});
    QVERIFY(words.waitForFinished(60000));
    const QString printed = QString::fromUtf8(words.readAllStandardOutput());
    // Map pages only, each numbered within the material shown.
    QVERIFY(printed.contains("1/" + QString::number(pages)));
    QVERIFY(!printed.contains("Листы"));
}

QTEST_MAIN(ReportMenuTest)
#include "tst_reportmenu.moc"
