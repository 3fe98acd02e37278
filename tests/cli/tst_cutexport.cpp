// lamira-cut --report labels, --dxf, --svg and --csv on a job file: what a
// scanner reads off the labels, what a DXF reader finds in the drawings and
// how the CSV lists agree with the maps of the result.

#include "toolprocess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <map>

namespace {

using Outcome = lamira::test::ToolOutcome;

Outcome run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    return lamira::test::runTool(process, program, arguments);
}

Outcome runCutter(const QStringList &arguments)
{
    return run(QStringLiteral(LAMIRA_CUT), arguments);
}

QJsonObject row(const char *name, int width, int height, int quantity, const char *material,
                int order, int orderRow)
{
    return {{"source", "order"},
            {"name", QString::fromUtf8(name)},
            {"width", width},
            {"height", height},
            {"quantity", quantity},
            {"product_quantity", 1},
            {"material", QString::fromUtf8(material)},
            {"texture", false},
            {"order", order},
            {"row", orderRow},
            {"order_name", QStringLiteral("Кухня, угловая")},
            {"customer", QStringLiteral("Иванов")},
            {"product", QStringLiteral("Шкаф \"Лира\"")}};
}

// Two materials, 33 copies: a sheet of each material and a few repeated
// sheets, names with commas and quotes for the CSV.
QString writeJob(const QTemporaryDir &dir)
{
    const QJsonObject job{
        {"texture_all", false},
        {"materials",
         QJsonArray{QJsonObject{{"name", "ЛДСП Белый 16"}, {"saw", 4}, {"sizes", QJsonArray{2000}}},
                    QJsonObject{{"name", "МДФ 19"}, {"saw", 4}, {"sizes", QJsonArray{1250}}}}},
        {"rows", QJsonArray{row("Бок, левый", 716, 396, 12, "ЛДСП Белый 16", 12, 1),
                            row("Полка", 600, 380, 9, "ЛДСП Белый 16", 12, 2),
                            row("Фасад", 716, 396, 8, "МДФ 19", 12, 3),
                            row("Цоколь", 1200, 100, 4, "МДФ 19", 14, 1)}}};
    const QString path = dir.filePath("job.json");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QJsonDocument(job).toJson());
    return path;
}

QJsonObject readJson(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The lines of a CSV file without its heading, each split at its commas
// (quoted fields joined again).
QList<QStringList> readCsv(const QString &path, QString *heading = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    if (heading && !lines.isEmpty())
        *heading = lines.first();
    QList<QStringList> rows;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QStringList fields;
        QString field;
        bool quoted = false;
        const QString &line = lines[i];
        for (qsizetype c = 0; c < line.size(); ++c) {
            if (line[c] == '"') {
                if (quoted && c + 1 < line.size() && line[c + 1] == '"')
                    field += line[++c];
                else
                    quoted = !quoted;
            } else if (line[c] == ',' && !quoted) {
                fields << field;
                field.clear();
            } else {
                field += line[c];
            }
        }
        rows << (fields << field);
    }
    return rows;
}

// The Python the DXF reader runs in: Debian's, where python3-ezdxf lives.
QString python()
{
    return QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
}

} // namespace

class CutExportTest final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void csvAgreesWithTheMaps();
    void dxfReadsBack();
    void labelsScan();
    void badUsage_data();
    void badUsage();
    void cannotWrite();
    void nothingToExport();

private:
    QTemporaryDir m_dir;
    QString m_job;
    QJsonObject m_result;
};

// One run gives the result, the three exports and the labels.
void CutExportTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_job = writeJob(m_dir);
    const Outcome o =
        runCutter({m_job, "-o", m_dir.filePath("result.json"), "--csv", m_dir.filePath("csv"),
                   "--dxf", m_dir.filePath("dxf"), "--svg", m_dir.filePath("svg"), "--report",
                   "labels", "--pdf", m_dir.filePath("labels.pdf"), "--label-start", "5"});
    QVERIFY2(o.status == 0 && o.err.isEmpty(), o.err.constData());
    QVERIFY(o.out.isEmpty());
    m_result = readJson(m_dir.filePath("result.json"));
    QVERIFY(!m_result.value("materials").toArray().isEmpty());
}

// cuts.csv numbers each map's cuts 1..cut_count; details.csv has a line per
// copy placed, each with its own label id.
void CutExportTest::csvAgreesWithTheMaps()
{
    QString heading;
    const QList<QStringList> cuts = readCsv(m_dir.filePath("csv/cuts.csv"), &heading);
    QVERIFY(heading.startsWith("map,number,direction,position,length,repeat"));
    std::map<int, QList<int>> numbers;
    for (const QStringList &c : cuts) {
        numbers[c[0].toInt()] << c[1].toInt();
        QVERIFY(c[2] == QStringLiteral("вдоль") || c[2] == QStringLiteral("поперёк"));
    }
    const QList<QStringList> details = readCsv(m_dir.filePath("csv/details.csv"), &heading);
    QCOMPARE(heading, QStringLiteral("map,sheet,x,y,length,width,turned,order,product,detail,"
                                     "row,label_id"));
    QCOMPARE(details.size(), 33);
    QSet<QString> ids;
    for (const QStringList &d : details) {
        QCOMPARE(d.size(), 12);
        ids.insert(d[11]);
        QCOMPARE(d[11], d[7] + '-' + d[10] + '-' + d[11].section('-', 2));
    }
    QCOMPARE(ids.size(), 33);
    QVERIFY(ids.contains("12-1-12") && ids.contains("14-1-4"));
    QCOMPARE(details.first()[8], QStringLiteral("Шкаф \"Лира\""));

    int map = 0;
    int sheets = 0;
    for (const QJsonValue material : m_result.value("materials").toArray()) {
        for (const QJsonValue m : material.toObject().value("maps").toArray()) {
            ++map;
            sheets += m.toObject().value("count").toInt();
            QList<int> expected;
            for (int n = 1; n <= m.toObject().value("cut_count").toInt(); ++n)
                expected << n;
            QCOMPARE(numbers[map], expected);
        }
    }
    QCOMPARE(int(numbers.size()), map);
    QVERIFY(sheets > map); // some map stands for several sheets
    QCOMPARE(int(QDir(m_dir.filePath("svg")).entryList({"map-*.svg"}).size()), map);
}

// Each map-N.dxf read by ezdxf: the layers, every detail of the map's first
// sheet a closed rectangle on "details" inside the sheet, as details.csv
// places it.
void CutExportTest::dxfReadsBack()
{
    const QString py = python();
    if (py.isEmpty() || run(py, {"-c", "import ezdxf"}).status != 0)
        QFAIL("python3-ezdxf is needed: scripts/deps.sh");
    std::map<int, QStringList> expected;
    for (const QStringList &d : readCsv(m_dir.filePath("csv/details.csv"))) {
        if (d[1] == "1")
            expected[d[0].toInt()] << QStringLiteral("%1 %2 %3 %4").arg(d[2], d[3], d[4], d[5]);
    }
    const QByteArray script = R"(
import ezdxf, sys
doc = ezdxf.readfile(sys.argv[1])
if doc.audit().has_errors:
    sys.exit("audit")
from ezdxf.lldxf.encoding import decode_dxf_unicode
print(",".join(sorted(l.dxf.name for l in doc.layers)))
msp = doc.modelspace()
print(decode_dxf_unicode(msp.query('TEXT[layer=="text"]')[0].dxf.text))
sheet = [e for e in msp if e.dxf.layer == "sheet"][0]
xs = [v.dxf.location[0] for v in sheet.vertices]
ys = [v.dxf.location[1] for v in sheet.vertices]
height = max(ys) - min(ys)
for e in msp:
    if e.dxf.layer != "details":
        continue
    if e.dxftype() != "POLYLINE" or not e.is_closed:
        sys.exit("not closed")
    px = [v.dxf.location[0] for v in e.vertices]
    py = [v.dxf.location[1] for v in e.vertices]
    if min(px) < min(xs) or max(px) > max(xs) or min(py) < min(ys) or max(py) > max(ys):
        sys.exit("outside")
    # Corner from the sheet's top left, as the maps and details.csv have it.
    print("%g %g %g %g" % (min(px) - min(xs), height - max(py) + min(ys), max(px) - min(px),
                           max(py) - min(py)))
)";
    const QStringList files = QDir(m_dir.filePath("dxf")).entryList({"*.dxf"});
    QCOMPARE(files.size(), int(expected.size()));
    for (const auto &[map, rectangles] : expected) {
        const QString file = m_dir.filePath(QStringLiteral("dxf/map-%1.dxf").arg(map));
        const Outcome o = run(py, {"-c", QString::fromUtf8(script), file});
        QVERIFY2(o.status == 0, o.err.constData());
        QStringList lines = QString::fromUtf8(o.out).split('\n', Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines.takeFirst(), QStringLiteral("0,Defpoints,cuts,details,remnants,sheet,"
                                                   "text,waste"));
        // The title, its Cyrillic read back from the \U+ escapes.
        QVERIFY(!lines.isEmpty());
        QVERIFY2(lines.takeFirst().startsWith(QStringLiteral("Карта %1 · ").arg(map)),
                 qPrintable(file));
        QStringList want = rectangles;
        lines.sort();
        want.sort();
        QCOMPARE(lines, want);
    }
}

// The first A4 sheet from label 5: 20 labels, each Code 128 read off the
// page at 300 dpi; the details' among the first of details.csv, the others
// those of remnants.
void CutExportTest::labelsScan()
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (pdftoppm.isEmpty() || zbarimg.isEmpty())
        QFAIL("pdftoppm (poppler-utils) and zbarimg (zbar-tools) are needed: scripts/deps.sh");
    const Outcome info = run("pdfinfo", {m_dir.filePath("labels.pdf")});
    QVERIFY(info.out.contains("A4"));
    QCOMPARE(run(pdftoppm, {"-r", "300", "-gray", "-png", "-f", "1", "-l", "1", "-singlefile",
                            m_dir.filePath("labels.pdf"), m_dir.filePath("page")})
                 .status,
             0);
    const Outcome zbar = run(zbarimg, {"--quiet", m_dir.filePath("page.png")});
    const QStringList read = QString::fromUtf8(zbar.out).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(read.size(), 20);
    QStringList details;
    for (const QStringList &d : readCsv(m_dir.filePath("csv/details.csv")).mid(0, 20))
        details << "CODE-128:" + d[11];
    const QRegularExpression remnant(QStringLiteral("^CODE-128:R\\d+-\\d+-\\d+$"));
    int remnants = 0;
    for (const QString &code : read) {
        if (remnant.match(code).hasMatch())
            ++remnants;
        else
            QVERIFY2(details.contains(code), qPrintable(code));
    }
    QCOMPARE(QSet<QString>(read.begin(), read.end()).size(), 20);
    QVERIFY(remnants < 20);
}

void CutExportTest::badUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("unknown layout")
        << QStringList{"--report", "labels", "--pdf", "x.pdf", "--label-layout", "a5"}
        << QByteArray("usage:");
    QTest::newRow("label 0") << QStringList{"--report", "labels",        "--pdf",
                                            "x.pdf",    "--label-start", "0"}
                             << QByteArray("--label-start needs");
    QTest::newRow("label x") << QStringList{"--report", "labels",        "--pdf",
                                            "x.pdf",    "--label-start", "x"}
                             << QByteArray("--label-start needs");
    QTest::newRow("labels, no output")
        << QStringList{"--report", "labels", "--label-qr"} << QByteArray("usage:");
    QTest::newRow("no folder") << QStringList{"--dxf"} << QByteArray("usage:");
    QTest::newRow("csv twice") << QStringList{"--csv", "a", "--csv", "b"} << QByteArray("usage:");
}

void CutExportTest::badUsage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    const Outcome o = runCutter(QStringList{m_job} + arguments);
    QCOMPARE(o.status, 2);
    QVERIFY2(o.err.contains(message), o.err.constData());
    QVERIFY(o.out.isEmpty());
}

// A folder that cannot be made, a file that cannot be replaced: status 1
// with the reason, and the files of an earlier export stay as they were.
void CutExportTest::cannotWrite()
{
    QFile blocker(m_dir.filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Outcome o = runCutter({m_job, "--csv", m_dir.filePath("file/csv")});
    QCOMPARE(o.status, 1);
    QVERIFY2(o.err.startsWith("lamira-cut: cannot write: "), o.err.constData());
    QVERIFY(o.out.isEmpty());

    QTemporaryDir dir;
    QFile old(dir.filePath("details.csv"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    QVERIFY(QDir(dir.path()).mkdir("cuts.csv"));
    o = runCutter({m_job, "--csv", dir.path()});
    QCOMPARE(o.status, 1);
    QVERIFY2(o.err.contains("cuts.csv"), o.err.constData());
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"details.csv"});
}

// A job whose details fit on no sheet has no maps to export: nothing written.
void CutExportTest::nothingToExport()
{
    QTemporaryDir dir;
    const QJsonObject job{
        {"texture_all", false},
        {"materials",
         QJsonArray{QJsonObject{{"name", "ХДФ 3"}, {"saw", 3}, {"sizes", QJsonArray{1000}}}}},
        {"rows", QJsonArray{row("Щит", 1400, 1200, 1, "ХДФ 3", 1, 1)}}};
    QFile file(dir.filePath("job.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(job).toJson());
    file.close();
    const Outcome o = runCutter({file.fileName(), "--dxf", dir.filePath("dxf")});
    QCOMPARE(o.status, 1);
    QCOMPARE(o.err, QByteArray("lamira-cut: Нет карт раскроя\n"));
    QVERIFY(!QFileInfo::exists(dir.filePath("dxf")));
}

QTEST_GUILESS_MAIN(CutExportTest)
#include "tst_cutexport.moc"
