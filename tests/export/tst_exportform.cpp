// "Экспорт карт": the form remembers the folder and format, the files of the
// maps land in the folder, and files already there are replaced only when
// the user says so.

#include "cutting/cutrun.h"
#include "export/exportform.h"
#include "jobrows.h"
#include "messagerecorder.h"
#include "modal.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using lamira::MessageAnswer;
using lamira::test::MessageRecorder;
using lamira::test::whenModal;

namespace {

std::unique_ptr<lamira::CutRun> cutRun()
{
    lamira::CutJob job;
    job.Materials.push_back(sheetMaterial("ЛДСП Белый 16", 4, 2800, 2070));
    job.Rows.push_back(row("ЛДСП Белый 16", 1380, 500, 20, false, "Бок"));
    auto run = std::make_unique<lamira::CutRun>();
    lamira::NullProgress quiet;
    run->Run(job, quiet);
    return run;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class ExportFormTest final : public QObject
{
    Q_OBJECT

private slots:
    void noMapsNoForm();
    void writesAsksAndRemembers();
};

void ExportFormTest::noMapsNoForm()
{
    MessageRecorder messages;
    QCOMPARE(lamira::exportMaps(nullptr, nullptr), QString());
    QCOMPARE(messages.texts(), QStringList{"Нет раскроенных деталей"});
}

void ExportFormTest::writesAsksAndRemembers()
{
    const auto run = cutRun();
    QVERIFY(!run->Maps.empty());
    QTemporaryDir dir;
    const QString folder = dir.filePath("карты");
    MessageRecorder messages;

    // No folder: said, and the form stays; then CSV into a folder not yet made.
    whenModal([&](QWidget *modal) {
        auto *form = qobject_cast<TExportMapsForm *>(modal);
        QVERIFY(form);
        form->FolderEdit->clear();
        form->OKButton->click();
        QVERIFY(form->isVisible());
        QVERIFY(!form->OneFileBox->isEnabled() || form->DxfButton->isChecked());
        form->CsvButton->setChecked(true);
        form->FolderEdit->setText(folder);
        form->OKButton->click();
    });
    QCOMPARE(lamira::exportMaps(run.get(), nullptr),
             QStringLiteral("Карты сохранены в папку %1: файлов 2")
                 .arg(QDir::toNativeSeparators(folder)));
    QCOMPARE(messages.texts(), QStringList{"Укажите папку для карт"});
    QVERIFY(contents(folder + "/cuts.csv").startsWith("map,number,direction"));

    // The next time: the same folder and format; DXF in one file.
    whenModal([&](QWidget *modal) {
        auto *form = qobject_cast<TExportMapsForm *>(modal);
        QCOMPARE(form->FolderEdit->text(), QDir::toNativeSeparators(folder));
        QVERIFY(form->CsvButton->isChecked());
        form->DxfButton->setChecked(true);
        QVERIFY(form->OneFileBox->isEnabled());
        form->OneFileBox->setChecked(true);
        form->OKButton->click();
    });
    QVERIFY(!lamira::exportMaps(run.get(), nullptr).isEmpty());
    QCOMPARE(QDir(folder).entryList(QDir::Files),
             (QStringList{"cuts.csv", "details.csv", "maps.dxf"}));
    const QByteArray dxf = contents(folder + "/maps.dxf");
    QVERIFY(dxf.trimmed().startsWith("0\nSECTION") && dxf.trimmed().endsWith("EOF"));

    // CSV again: asked first; "Нет" leaves the files as they were.
    QFile marked(folder + "/cuts.csv");
    QVERIFY(marked.open(QIODevice::WriteOnly));
    marked.write("mine");
    marked.close();
    messages.clear();
    messages.answer(MessageAnswer::No);
    whenModal([&](QWidget *modal) {
        auto *form = qobject_cast<TExportMapsForm *>(modal);
        form->CsvButton->setChecked(true);
        form->OKButton->click();
    });
    QCOMPARE(lamira::exportMaps(run.get(), nullptr), QString());
    QCOMPARE(messages.texts(),
             QStringList{QStringLiteral("В папке %1 уже есть файлы details.csv, cuts.csv. "
                                        "Заменить их?")
                             .arg(QDir::toNativeSeparators(folder))});
    QCOMPARE(contents(folder + "/cuts.csv"), QByteArray("mine"));
    messages.answer(MessageAnswer::Yes);
    whenModal([&](QWidget *modal) {
        auto *form = qobject_cast<TExportMapsForm *>(modal);
        // Still DXF: the refused export remembered nothing.
        QVERIFY(form->DxfButton->isChecked());
        form->CsvButton->setChecked(true);
        form->OKButton->click();
    });
    QVERIFY(!lamira::exportMaps(run.get(), nullptr).isEmpty());
    QVERIFY(contents(folder + "/cuts.csv").startsWith("map,"));
}

QTEST_MAIN(ExportFormTest)
#include "tst_exportform.moc"
