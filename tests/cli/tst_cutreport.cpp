/*
 * Runs lamira-cut with --report on job files built in a temporary directory and checks the files
 * it writes. writeJob puts three materials and the given rows into job.json, runCutter starts the
 * tool through the shared runTool helper, and each test reads back the exit status, stdout and
 * stderr from the outcome. The page-box JSON serves as the reference: the PDF page count and the
 * RTF page breaks are compared against its number of pages. Other tests cover -o beside a report,
 * bad report options, a job with nothing cut and a named pipe as the box file.
 */
#include "toolprocess.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

using Outcome = lamira::test::ToolOutcome;

// Has no memory limit; the outcome's status, out and err fields are all these tests inspect.
Outcome runCutter(const QStringList &arguments)
{
    QProcess process;
    return lamira::test::runTool(process, QStringLiteral(LAMIRA_CUT), arguments);
}

// One materials entry of the job JSON; sizes lists the sheet sizes the material allows, and saw is
// its kerf.
QJsonObject material(const char *name, int saw, QJsonArray sizes)
{
    return {{"name", QString::fromUtf8(name)}, {"saw", saw}, {"sizes", sizes}};
}

// An order row with product_quantity fixed at 1; texture is off unless asked for.
QJsonObject row(const char *name, int width, int height, int quantity, const char *material,
                bool texture = false)
{
    return {{"source", "order"},
            {"name", QString::fromUtf8(name)},
            {"width", width},
            {"height", height},
            {"quantity", quantity},
            {"product_quantity", 1},
            {"material", QString::fromUtf8(material)},
            {"texture", texture}};
}

QString writeJob(const QTemporaryDir &dir, const QJsonArray &rows)
{
    // ЛДСП allows 2000 with saw 4, МДФ allows 1250 with saw 4, ХДФ allows 1000 with saw 3; every
    // row used by these tests names one of these three.
    const QJsonObject job{
        {"texture_all", false},
        {"materials", QJsonArray{material("ЛДСП Белый 16", 4, {2000}),
                                 material("МДФ 19", 4, {1250}), material("ХДФ 3", 3, {1000})}},
        {"rows", rows}};
    const QString path = dir.filePath("job.json");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QJsonDocument(job).toJson());
    return path;
}

// Five rows: two on ЛДСП, one on МДФ and two on ХДФ, so each of the three materials has work and
// gets its own map in the full report.
QJsonArray threeMaterials()
{
    return {row("Бок", 716, 396, 4, "ЛДСП Белый 16", true),
            row("Полка", 600, 380, 6, "ЛДСП Белый 16"), row("Фасад", 716, 396, 4, "МДФ 19", true),
            row("Дно", 500, 400, 5, "ХДФ 3"), row("Щит", 1400, 1200, 1, "ХДФ 3", true)};
}

// QJsonDocument::fromJson gives a null document for unreadable or invalid input, and object() on
// it is empty, so a missing file shows up as failed comparisons later rather than here.
QJsonObject readJson(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

// lamira-cut --report: the report of the run as PDF, RTF and page boxes.
class CutReportTest final : public QObject
{
    Q_OBJECT

private slots:
    void writesTheThreeForms();
    void resultOnlyWithO();
    void badUsage_data();
    void badUsage();
    void nothingToReport();
    void writesIntoAPipe();
};

// One run writes all three forms at once; with a report and no -o nothing may appear on stdout or
// stderr.
void CutReportTest::writesTheThreeForms()
{
    QTemporaryDir dir;
    const QString job = writeJob(dir, threeMaterials());
    const QString pdf = dir.filePath("r.pdf");
    const QString rtf = dir.filePath("r.rtf");
    const QString boxes = dir.filePath("r.json");
    const Outcome o =
        runCutter({job, "--report", "full", "--pdf", pdf, "--rtf", rtf, "--boxes", boxes});
    QCOMPARE(o.status, 0);
    QVERIFY2(o.err.isEmpty(), o.err.constData());
    QVERIFY(o.out.isEmpty());

    const QJsonArray pages = readJson(boxes).value("pages").toArray();
    QVERIFY(pages.size() >= 5); // statistics, a map of each material, uncut
    const QJsonArray first = pages[0].toObject().value("boxes").toArray();
    // The page counter reads "1 из N", where N is the number of pages in the box file, e.g. "1 из
    // 5" for five pages.
    QCOMPARE(first[0].toObject().value("text").toString(),
             QStringLiteral("1 из %1").arg(pages.size()));
    // A job file has no order and the settings of a new database.
    QCOMPARE(first[1].toObject().value("text").toString(), QString());
    QCOMPARE(first[2].toObject().value("text").toString(), QStringLiteral("Заказчик: "));
    bool detailColour = false;
    // At least one box on the second page must carry the fill colour #6eaae6.
    for (const QJsonValue v : pages[1].toObject().value("boxes").toArray())
        detailColour = detailColour || v.toObject().value("fill").toString() == "#6eaae6";
    QVERIFY(detailColour);

    QProcess info;
    // Needs pdfinfo on the PATH; if it cannot start, waitForFinished returns false and the check
    // fails.
    info.start("pdfinfo", {pdf});
    QVERIFY(info.waitForFinished(60000));
    QVERIFY(
        QString::fromUtf8(info.readAllStandardOutput())
            .contains(QRegularExpression("Pages:\\s+" + QString::number(pages.size()) + "\\n")));
    QFile r(rtf);
    QVERIFY(r.open(QIODevice::ReadOnly));
    const QByteArray text = r.readAll();
    QVERIFY(text.startsWith("{\\rtf1"));
    // Page breaks come only between pages, so five pages give four "\page" lines.
    QCOMPARE(text.count("\\page\n"), pages.size() - 1);
}

// -o still writes the result file next to a report, holding one entry for each of the three
// materials.
void CutReportTest::resultOnlyWithO()
{
    QTemporaryDir dir;
    const QString job = writeJob(dir, threeMaterials());
    const QString result = dir.filePath("result.json");
    const Outcome o =
        runCutter({job, "-o", result, "--report", "maps", "--boxes", dir.filePath("b.json")});
    QCOMPARE(o.status, 0);
    QCOMPARE(readJson(result).value("materials").toArray().size(), 3);
    QVERIFY(QFileInfo::exists(dir.filePath("b.json")));
}

// The job path is prepended in badUsage; these rows give a report without an output file, an
// output without a report, an unknown report name, a repeated --pdf and an --rtf with no file.
void CutReportTest::badUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no output") << QStringList{"--report", "full"};
    QTest::newRow("no report") << QStringList{"--pdf", "x.pdf"};
    QTest::newRow("unknown report") << QStringList{"--report", "all", "--pdf", "x.pdf"};
    QTest::newRow("twice") << QStringList{"--report", "full", "--pdf", "x", "--pdf", "y"};
    QTest::newRow("no file") << QStringList{"--report", "full", "--rtf"};
}

void CutReportTest::badUsage()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    const QString job = writeJob(dir, threeMaterials());
    // Only exit 2 and a "usage:" somewhere on stderr are required, not the exact text.
    const Outcome o = runCutter(QStringList{job} + arguments);
    QCOMPARE(o.status, 2);
    QVERIFY(o.err.contains("usage:"));
}

// A single-row job whose report has nothing to show exits 1, not 2, and no PDF is created.
void CutReportTest::nothingToReport()
{
    QTemporaryDir dir;
    const QString job = writeJob(dir, {row("Щит", 1400, 1200, 1, "ХДФ 3", true)});
    const QString pdf = dir.filePath("r.pdf");
    const Outcome o = runCutter({job, "--report", "full", "--pdf", pdf});
    QCOMPARE(o.status, 1);
    QCOMPARE(o.err, QByteArray("lamira-cut: Нет раскроенных деталей\n"));
    QVERIFY(!QFileInfo::exists(pdf));
}

void CutReportTest::writesIntoAPipe()
{
    QTemporaryDir dir;
    const QString job = writeJob(dir, threeMaterials());
    const QString fifo = dir.filePath("pipe");
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcess reader;
    // The reader has to be running first: opening a FIFO for writing blocks until the other end is
    // opened for reading.
    reader.start("cat", {fifo});
    QVERIFY(reader.waitForStarted());
    const Outcome o = runCutter({job, "--report", "statistics", "--boxes", fifo});
    QCOMPARE(o.status, 0);
    QVERIFY(reader.waitForFinished(60000));
    const QJsonObject boxes = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
    // The statistics report is a single page.
    QCOMPARE(boxes.value("pages").toArray().size(), 1);
    // Still the pipe, not a file put in its place.
    struct stat st
    {
    };
    QCOMPARE(stat(QFile::encodeName(fifo).constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
}

QTEST_GUILESS_MAIN(CutReportTest)
#include "tst_cutreport.moc"
