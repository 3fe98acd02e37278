/*
 * Tests the cut-job reader, the in-process cut run and the lamira-cut program, using golden
 * folders and hand-built jobs. In-process checks always go in the same order: ReadCutJob parses
 * the text, CutRun::Run works on it with a NullProgress, and CutResultJson turns the run into
 * JSON. Program checks start the cutter through runTool and look at its exit status, stdout and
 * stderr. Each golden folder holds a job.json and an expected.json, and difference compares the
 * two while tolerating tiny float noise. Hand-built jobs start from ValidRow, ValidMaterial and
 * ValidBands, and string replacement then breaks or extends one field at a time.
 */
#include "cutting/cutrun.h"
#include "cutting/progress.h"
#include "jobfile/jobjson.h"
#include "toolprocess.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// Gives a null document when the file cannot be opened or its text is not JSON. Callers then
// either fail at isObject or get an empty object from object().
QJsonDocument readJson(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll());
}

// The first place where two results differ, or an empty string: lists in
// order, objects by their keys, numbers to 1e-6.
QString difference(const QJsonValue &a, const QJsonValue &b, const QString &path = "$")
{
    // Every JSON number has the Double type, so 1 and 1.0 pass this check and reach the tolerance
    // test further down.
    if (a.type() != b.type())
        return path + ": different kinds of value";
    switch (a.type()) {
    case QJsonValue::Object: {
        const QJsonObject x = a.toObject();
        const QJsonObject y = b.toObject();
        // keys() comes back sorted, so key order in the source text does not matter. A missing or
        // extra key is reported here, before any value is compared.
        if (x.keys() != y.keys())
            return path + ": keys " + x.keys().join(',') + " against " + y.keys().join(',');
        // Values are visited in key order and the first difference wins. This gives paths such as
        // $.materials[0].maps[2].width.
        for (const QString &key : x.keys()) {
            const QString d = difference(x.value(key), y.value(key), path + "." + key);
            if (!d.isEmpty())
                return d;
        }
        return {};
    }
    case QJsonValue::Array: {
        const QJsonArray x = a.toArray();
        const QJsonArray y = b.toArray();
        // The lengths are compared before the walk, so a shorter list is reported as a count and
        // never indexed out of range.
        if (x.size() != y.size())
            return path + QStringLiteral(": %1 entries against %2").arg(x.size()).arg(y.size());
        for (qsizetype i = 0; i < x.size(); ++i) {
            const QString d = difference(x.at(i), y.at(i), path + QStringLiteral("[%1]").arg(i));
            if (!d.isEmpty())
                return d;
        }
        return {};
    }
    case QJsonValue::Double:
        // For example, 0.1 against 0.1000005 passes, while 0.1 against 0.100002 is reported.
        if (std::abs(a.toDouble() - b.toDouble()) > 1e-6)
            return path + QStringLiteral(": %1 against %2").arg(a.toDouble()).arg(b.toDouble());
        return {};
    // Strings, booleans and null must match exactly. The message prints both values through
    // QVariant.
    default:
        return a == b ? QString()
                      : path + ": " + a.toVariant().toString() + " against " +
                            b.toVariant().toString();
    }
}

using Outcome = lamira::test::ToolOutcome;

// An empty directory leaves the working directory as it is. A given directory lets a job be named
// by a relative path such as job.json, and that name then appears unchanged in the error lines.
Outcome runCutter(const QStringList &arguments, const QString &directory = {})
{
    QProcess process;
    if (!directory.isEmpty())
        process.setWorkingDirectory(directory);
    return lamira::test::runTool(process, QStringLiteral(LAMIRA_CUT), arguments);
}

// Each literal that tests replace occurs once in this text (720, 560, "quantity": 2, "texture":
// false, "Бок", "ЛДСП"). A replace therefore changes exactly one field.
const char ValidRow[] = R"({"source": "order", "name": "Бок", "width": 720, "height": 560,
    "quantity": 2, "product_quantity": 1, "material": "ЛДСП", "texture": false})";
// The text ends in ]}, so the sheets helper can splice extra keys in after the sizes array.
const char ValidMaterial[] = R"({"name": "ЛДСП", "saw": 4, "sizes": [1000, 1250]})";

// Materials and rows arrive already joined by commas. The text in more goes after the rows array
// and so must start with a comma, as ValidBands does.
QByteArray job(const QByteArray &materials, const QByteArray &rows, const QByteArray &more = {})
{
    return R"({"texture_all": false, "materials": [)" + materials + R"(], "rows": [)" + rows + "]" +
           more + "}";
}

// The second band gives only a name and a thickness. bandsAndPricesReachTheResult expects it to be
// read with overhang 20 and price 0.
const char ValidBands[] = R"(, "bands": [{"name": "ПВХ 2", "thickness": 2.0, "premill": 0,
    "overhang": 20, "price": 35.0}, {"name": "ПВХ 0,4", "thickness": 0.4}])";

} // namespace

// Each private slot is one test. A slot that has a _data partner runs once for every row that
// partner adds.
class TestJobJson : public QObject
{
    Q_OBJECT

private slots:
    void golden_data();
    void golden();
    void readsEveryField();
    void cutterWritesTheResult();
    void cutterRejectsBadJobs_data();
    void cutterRejectsBadJobs();
    void cutterUsage_data();
    void cutterUsage();
    void emptyJobHasNothingToCut();
    void bandsAndPricesReachTheResult();
    void resultWithoutTheKeysIsUnchanged();
    void standardFormatInTheResult();
    void remnantsInTheResult();
    void cutterDeepSavesSheetArea();
};

// Adds one row per subfolder of the golden directory, sorted by name. The check fails if there are
// none, so a wrong or empty directory cannot pass silently.
void TestJobJson::golden_data()
{
    QTest::addColumn<QString>("folder");
    const QDir dir(QStringLiteral(LAMIRA_GOLDEN_DIR));
    const QStringList cases = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    QVERIFY(!cases.isEmpty());
    for (const QString &name : cases)
        QTest::newRow(qPrintable(name)) << dir.filePath(name);
}

void TestJobJson::golden()
{
    QFETCH(QString, folder);
    QFile file(folder + "/job.json");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const lamira::CutJob job = lamira::ReadCutJob(file.readAll());
    lamira::CutRun run;
    lamira::NullProgress progress;
    run.Run(job, progress);
    const QJsonObject result = lamira::CutResultJson(run);
    const QJsonDocument expected = readJson(folder + "/expected.json");
    QVERIFY(expected.isObject());
    const QString d = difference(result, expected.object());
    QVERIFY2(d.isEmpty(), qPrintable(d));
}

void TestJobJson::readsEveryField()
{
    // The values sit at or past the edges the cutter rejects elsewhere: width 0, height 100000, a
    // negative quantity, an empty sizes list, and a material Z that no material entry has.
    // ReadCutJob is expected to keep them as given.
    const QByteArray text = R"({"texture_all": true,
        "materials": [{"name": "A", "saw": 5, "sizes": [2000, 1250]},
                      {"name": "B", "saw": 0, "sizes": []}],
        "rows": [{"source": "bank", "name": "Полка", "width": 0, "height": 100000,
                  "quantity": -3, "product_quantity": 2, "material": "Z", "texture": true}]})";
    const lamira::CutJob job = lamira::ReadCutJob(text);
    QVERIFY(job.TextureAll);
    QCOMPARE(int(job.Materials.size()), 2);
    const lamira::CutJob::Material &a = job.Materials[0];
    QCOMPARE(a.Name, std::string("A"));
    QCOMPARE(a.Saw, 5);
    // Sizes become one flag per sheet height, whatever their order in the list. Here 2000 and 1250
    // set just those two flags.
    QVERIFY(!a.Allow1000 && a.Allow1250 && !a.Allow1500 && a.Allow2000);
    QCOMPARE(job.Materials[1].Saw, 0);
    const lamira::CutJob::Row &r = job.Rows.at(0);
    QCOMPARE(r.From, lamira::CutJob::Source::Bank);
    QCOMPARE(r.Name, std::string("Полка"));
    QCOMPARE(r.Width, 0);
    QCOMPARE(r.Height, 100000);
    QCOMPARE(r.Quantity, -3);
    QCOMPARE(r.ProductQuantity, 2);
    QCOMPARE(r.Material, std::string("Z"));
    QVERIFY(r.Texture);
}

void TestJobJson::cutterWritesTheResult()
{
    // cut-116 is one of the golden folders. Its expected.json is used for both output routes
    // below.
    const QString folder = QStringLiteral(LAMIRA_GOLDEN_DIR) + "/cut-116";
    const QJsonDocument expected = readJson(folder + "/expected.json");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    // With -o the result goes to the file, and stdout stays empty.
    const Outcome toFile = runCutter({folder + "/job.json", "-o", dir.filePath("result.json")});
    QCOMPARE(toFile.status, 0);
    QVERIFY(toFile.out.isEmpty());
    QVERIFY(toFile.err.isEmpty()); // no progress bar when stderr is not a terminal
    QString d = difference(readJson(dir.filePath("result.json")).object(), expected.object());
    QVERIFY2(d.isEmpty(), qPrintable(d));

    // Without -o the same JSON is written to stdout.
    const Outcome toStdout = runCutter({folder + "/job.json"});
    QCOMPARE(toStdout.status, 0);
    QVERIFY(toStdout.err.isEmpty());
    d = difference(QJsonDocument::fromJson(toStdout.out).object(), expected.object());
    QVERIFY2(d.isEmpty(), qPrintable(d));
}

void TestJobJson::cutterRejectsBadJobs_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("error"); // the whole line, or its start when it ends in "..."

    const QByteArray row = ValidRow;
    const QByteArray material = ValidMaterial;
    // The lambda copies row first, because QByteArray::replace changes the array in place. Without
    // the copy, every later row would see the earlier edits.
    auto rowWith = [&row](const char *from, const char *to) {
        QByteArray r = row;
        return r.replace(from, to);
    };
    // This object is cut off mid-text. The reported offset depends on the text, so only the start
    // of the line is matched.
    QTest::newRow("not JSON") << QByteArray(R"({"texture_all": false,)")
                              << QByteArray("job.json: invalid JSON at offset ...");
    QTest::newRow("not an object")
        << QByteArray("[1, 2]") << QByteArray("job.json: the job must be a JSON object");
    QTest::newRow("missing texture_all") << QByteArray(R"({"materials": [], "rows": []})")
                                         << QByteArray("job.json: texture_all: is missing");
    QTest::newRow("texture_all as text")
        << QByteArray(R"({"texture_all": "нет", "materials": [], "rows": []})")
        << QByteArray("job.json: texture_all: must be true or false");
    QTest::newRow("materials not a list")
        << QByteArray(R"({"texture_all": false, "materials": {}, "rows": []})")
        << QByteArray("job.json: materials: must be an array");
    QTest::newRow("missing rows") << QByteArray(R"({"texture_all": false, "materials": []})")
                                  << QByteArray("job.json: rows: is missing");
    QTest::newRow("material not an object")
        << job("7", "") << QByteArray("job.json: materials[0]: must be an object");
    // From here on, each row changes one field of ValidMaterial or ValidRow, so the message must
    // name exactly that field's path.
    QTest::newRow("negative saw")
        << job(QByteArray(material).replace("\"saw\": 4", "\"saw\": -1"), "")
        << QByteArray("job.json: materials[0].saw: must be a non-negative integer up to 1000");
    // The first material stays valid. The second gets sizes 1000, 1300, so the error points at
    // materials[1].sizes[1].
    QTest::newRow("unknown sheet height")
        << job(material + ", " + QByteArray(material).replace("1250", "1300"), "")
        << QByteArray("job.json: materials[1].sizes[1]: must be one of 1000, 1250, 1500, 2000");
    // Only the second row loses its width. The reported index is the failing row, not the first
    // one.
    QTest::newRow("missing width") << job(material, row + ", " + rowWith("\"width\": 720, ", ""))
                                   << QByteArray("job.json: rows[1].width: is missing");
    QTest::newRow("negative width")
        << job(material, rowWith("720", "-720"))
        << QByteArray("job.json: rows[0].width: must be a non-negative integer up to 100000");
    QTest::newRow("fractional height")
        << job(material, rowWith("560", "560.5"))
        << QByteArray("job.json: rows[0].height: must be a non-negative integer up to 100000");
    // 100001 is one past the height of 100000 that readsEveryField shows is still accepted by the
    // reader.
    QTest::newRow("length beyond the limit")
        << job(material, rowWith("720", "100001"))
        << QByteArray("job.json: rows[0].width: must be a non-negative integer up to 100000");
    QTest::newRow("unknown source")
        << job(material, rowWith("\"order\"", "\"shop\""))
        << QByteArray(R"(job.json: rows[0].source: must be "order" or "bank")");
    QTest::newRow("quantity as text")
        << job(material, rowWith("\"quantity\": 2", "\"quantity\": \"2\""))
        << QByteArray("job.json: rows[0].quantity: must be an integer");
    QTest::newRow("name not a string") << job(material, rowWith("\"Бок\"", "null"))
                                       << QByteArray("job.json: rows[0].name: must be a string");
    QTest::newRow("texture missing") << job(material, rowWith(", \"texture\": false", ""))
                                     << QByteArray("job.json: rows[0].texture: is missing");
    // Inserts the given keys into the material just after its sizes array, by replacing the
    // closing ]} of ValidMaterial.
    auto sheets = [&material](const char *keys) {
        return QByteArray(material).replace("]}", QByteArray("], ") + keys + "}");
    };
    // Width 20 with trim 10 leaves 20 − 2 × 10 = 0 mm of usable width.
    QTest::newRow("sheet smaller than twice the trim")
        << job(sheets(R"("sheet": {"length": 2800, "width": 20}, "trim": 10)"), "")
        << QByteArray("job.json: materials[0].trim: the sheet is not larger than twice the trim: "
                      "no usable area left");
    // No trim key is given. As the row name says, length 20 is twice the default trim, so this
    // gives the same message as a trim set explicitly.
    QTest::newRow("sheet of twice the default trim")
        << job(sheets(R"("sheet": {"length": 20, "width": 2070})"), "")
        << QByteArray("job.json: materials[0].trim: the sheet is not larger than twice the trim: "
                      "no usable area left");
    // On the 1000 mm sheet from sizes, trim 500 leaves 1000 − 2 × 500 = 0 mm. The largest trim
    // accepted is 499.
    QTest::newRow("trim leaves no sheet by length")
        << job(sheets(R"("trim": 500)"), "")
        << QByteArray("job.json: materials[0].trim: leaves no usable area on a 1000 mm sheet "
                      "(at most 499)");
    QTest::newRow("sheet of width 0")
        << job(sheets(R"("sheet": {"length": 2800, "width": 0})"), "")
        << QByteArray("job.json: materials[0].sheet: length and width must be above 0");
    QTest::newRow("sheet without its width")
        << job(sheets(R"("sheet": {"length": 2800})"), "")
        << QByteArray("job.json: materials[0].sheet.width: is missing");
    QTest::newRow("thickness 0") << job(sheets(R"("thickness": 0)"), "")
                                 << QByteArray("job.json: materials[0].thickness: must be a "
                                               "number above 0 up to 1000");
    QTest::newRow("thickness in letters") << job(sheets(R"("thickness": "16 мм")"), "")
                                          << QByteArray("job.json: materials[0].thickness: must "
                                                        "be a number above 0 up to 1000");
    // max_length is accepted together with sizes but not with an explicit sheet.
    QTest::newRow("longest sheet of a standard format")
        << job(sheets(R"("sheet": {"length": 2800, "width": 2070}, "max_length": 3500)"), "")
        << QByteArray("job.json: materials[0].max_length: applies to sheets by length, not to a "
                      "standard sheet");
    QTest::newRow("longest sheet under 1250")
        << job(sheets(R"("max_length": 1000)"), "")
        << QByteArray("job.json: materials[0].max_length: must be at least 1250 and leave room "
                      "inside the trims");
    // Builds a valid one-row job, removes its closing brace and appends the given top-level keys.
    auto withStock = [&material, &row](const char *keys) {
        return job(material, row).chopped(1) + ", " + keys + "}";
    };
    QTest::newRow("remnant of a material not in the job")
        << withStock(
               R"("remnants": [{"id": "О-1", "material": "МДФ", "width": 900, "height": 400}])")
        << QByteArray("job.json: remnants[0].material: names no material of the job");
    QTest::newRow("remnant of width 0")
        << withStock(
               R"("remnants": [{"id": "О-1", "material": "ЛДСП", "width": 0, "height": 400}])")
        << QByteArray("job.json: remnants[0]: width and height must be above 0");
    QTest::newRow("remnant of negative height")
        << withStock(
               R"("remnants": [{"id": "О-1", "material": "ЛДСП", "width": 900, "height": -4}])")
        << QByteArray("job.json: remnants[0].height: must be a non-negative integer up to 100000");
    QTest::newRow("remnant without an id")
        << withStock(R"("remnants": [{"id": "", "material": "ЛДСП", "width": 900, "height": 400}])")
        << QByteArray("job.json: remnants[0].id: must not be empty");
    // Ids must be unique across the remnants list. It is the second entry with the repeated id
    // that gets reported.
    QTest::newRow("remnant listed twice")
        << withStock(R"("remnants": [{"id": "О-1", "material": "ЛДСП", "width": 900, "height": 400},
                                     {"id": "О-1", "material": "ЛДСП", "width": 800, "height": 300}])")
        << QByteArray("job.json: remnants[1].id: is listed twice");
    // Height 1300 is larger than both sheet heights listed for ЛДСП, 1000 and 1250.
    QTest::newRow("remnant higher than every sheet")
        << withStock(
               R"("remnants": [{"id": "О-1", "material": "ЛДСП", "width": 900, "height": 1300}])")
        << QByteArray("job.json: remnants[0]: is larger than every sheet of its material");
    QTest::newRow("least use above 100") << withStock(R"("use_remnants": {"least_use": 101})")
                                         << QByteArray("job.json: use_remnants.least_use: must be "
                                                       "a whole per cent from 0 to 100");
    QTest::newRow("least remnant in letters")
        << job(sheets(R"("remnant_min": {"length": "300", "width": 150})"), "")
        << QByteArray("job.json: materials[0].remnant_min.length: must be a non-negative integer "
                      "up to 100000");
    // 50001 × 2 = 100002 copies, which is two over the limit, even though each factor alone is
    // within range.
    QTest::newRow("too many copies")
        << job(material, rowWith("\"quantity\": 2", "\"quantity\": 50001")
                             .replace("\"product_quantity\": 1", "\"product_quantity\": 2"))
        << QByteArray("job.json: rows[0]: the job makes more than 100000 detail copies "
                      "(quantity x product_quantity)");

    const QByteArray bands = ValidBands;
    // The price key goes in before saw, so the material object stays well formed.
    QTest::newRow("negative material price")
        << job(QByteArray(material).replace("\"saw\"", "\"price\": -950, \"saw\""), row)
        << QByteArray("job.json: materials[0].price: must be a number from 0 to 1000000000");
    QTest::newRow("price as text")
        << job(material, row, R"(, "cut_price": "12,5")")
        << QByteArray("job.json: cut_price: must be a number from 0 to 1000000000");
    QTest::newRow("share above 100")
        << job(material, row, R"(, "remnant_share": 150)")
        << QByteArray("job.json: remnant_share: must be a number from 0 to 100");
    QTest::newRow("band without thickness")
        << job(material, row, R"(, "bands": [{"name": "ПВХ 2"}])")
        << QByteArray("job.json: bands[0].thickness: is missing");
    // Band names must be unique, and the later duplicate is the one reported.
    QTest::newRow("band twice")
        << job(material, row,
               R"(, "bands": [{"name": "ПВХ 2", "thickness": 2}, {"name": "ПВХ 2", "thickness": 1}])")
        << QByteArray("job.json: bands[1].name: names a band listed before");
    // Edge keys must be l1, l2, w1 or w2, and their values must be band names or null. ValidBands
    // is added so that only the side or the value is wrong.
    QTest::newRow("unknown side")
        << job(material,
               rowWith("\"texture\": false", "\"texture\": false, \"edges\": {\"d1\": \"ПВХ 2\"}"),
               bands)
        << QByteArray("job.json: rows[0].edges.d1: is no side (l1, l2, w1, w2)");
    QTest::newRow("band as a number")
        << job(material,
               rowWith("\"texture\": false", "\"texture\": false, \"edges\": {\"l1\": 2}"), bands)
        << QByteArray("job.json: rows[0].edges.l1: must be a band name or null");
}

void TestJobJson::standardFormatInTheResult()
{
    // The first material uses an explicit sheet with trim and thickness. The second uses sizes and
    // max_length with no trim.
    const QByteArray material =
        R"({"name": "ЛДСП", "saw": 4, "sizes": [], "sheet": {"length": 2800, "width": 2070},
            "trim": 12, "thickness": 3.2},
           {"name": "МДФ", "saw": 4, "sizes": [1000], "max_length": 3500})";
    const QByteArray rows =
        QByteArray(ValidRow) + ", " + QByteArray(ValidRow).replace("\"ЛДСП\"", "\"МДФ\"");
    const lamira::CutJob parsed = lamira::ReadCutJob(job(material, rows));
    QCOMPARE(parsed.Materials[0].SheetLength, 2800);
    QCOMPARE(parsed.Materials[0].SheetWidth, 2070);
    QCOMPARE(parsed.Materials[0].Trim, 12);
    QCOMPARE(parsed.Materials[0].Thickness, 3.2);
    QCOMPARE(parsed.Materials[1].MaxLength, 3500);
    // A missing trim key is read as 0.
    QCOMPARE(parsed.Materials[1].Trim, 0);

    lamira::CutRun run;
    lamira::NullProgress progress;
    run.Run(parsed, progress);
    const QJsonObject result = lamira::CutResultJson(run);
    const QJsonArray materials = result.value("materials").toArray();
    QCOMPARE(materials.size(), 2);
    const QJsonObject standard = materials.at(0).toObject();
    QCOMPARE(standard.value("thickness").toDouble(), 3.2);
    const QJsonObject map = standard.value("maps").toArray().at(0).toObject();
    // The map reports the whole 2800 × 2070 sheet with its trim. The tree inside is 2776 × 2046,
    // that is 2800 − 2 × 12 by 2070 − 2 × 12. It starts at 22, which is 12 more than the 10 where
    // the untrimmed map below starts.
    QCOMPARE(map.value("width").toInt(), 2800);
    QCOMPARE(map.value("height").toInt(), 2070);
    QCOMPARE(map.value("trim").toInt(), 12);
    const QJsonObject tree = map.value("tree").toObject();
    QCOMPARE(tree.value("left").toInt(), 22);
    QCOMPARE(tree.value("top").toInt(), 22);
    QCOMPARE(tree.value("width").toInt(), 2776);
    QCOMPARE(tree.value("height").toInt(), 2046);
    // A material without a trim or a thickness writes the keys it always did.
    const QJsonObject byLength = materials.at(1).toObject();
    QVERIFY(!byLength.contains("thickness"));
    const QJsonObject plain = byLength.value("maps").toArray().at(0).toObject();
    QVERIFY(!plain.contains("trim"));
    QCOMPARE(plain.value("tree").toObject().value("left").toInt(), 10);
}

void TestJobJson::remnantsInTheResult()
{
    // The remnant minimum is 200 × 100. The row's quantity becomes 3 copies of 720 × 560.
    const QByteArray material =
        R"({"name": "ЛДСП", "saw": 4, "sizes": [1000], "remnant_min": {"length": 200, "width": 100}})";
    const QByteArray rows = QByteArray(ValidRow).replace("\"quantity\": 2", "\"quantity\": 3");
    // remnants and use_remnants are top-level keys, so the job's closing brace is removed and they
    // are appended after rows.
    QByteArray text = job(material, rows).chopped(1) +
                      R"(, "remnants": [{"id": "О-17", "material": "ЛДСП", "width": 1500,
                                         "height": 600}], "use_remnants": {"least_use": 40}})";
    const lamira::CutJob parsed = lamira::ReadCutJob(text);
    // This job is expected to set both remnant flags, carry least_use as 40, and keep the single
    // remnant in Stock.
    QVERIFY(parsed.UseRemnants && parsed.ReportRemnants);
    QCOMPARE(parsed.RemnantLeastUse, 40);
    QCOMPARE(parsed.Materials[0].RemnantMinLength, 200);
    QCOMPARE(parsed.Stock.size(), size_t(1));

    lamira::CutRun run;
    lamira::NullProgress progress;
    run.Run(parsed, progress);
    const QJsonObject result = lamira::CutResultJson(run);
    // Lists only the ids of remnants that were actually cut from.
    QCOMPARE(result.value("remnants_used").toArray(), QJsonArray{"О-17"});
    const QJsonArray maps =
        result.value("materials").toArray().at(0).toObject().value("maps").toArray();
    // Two of the 720 x 560 sides on the 1500 x 600 remnant, the third on a
    // new sheet.
    const QJsonObject cut = maps.at(0).toObject();
    // Two widths plus one saw kerf, 720 + 4 + 720 = 1444, fit within 1500, and 560 fits within
    // 600. So the first map is the remnant itself, used once, and it has no trim key.
    QCOMPARE(cut.value("remnant").toString(), QString("О-17"));
    QCOMPARE(cut.value("count").toInt(), 1);
    QCOMPARE(cut.value("width").toInt(), 1500);
    QCOMPARE(cut.value("height").toInt(), 600);
    QVERIFY(!cut.contains("trim"));
    // The second map is a fresh sheet, so it carries no remnant key.
    QVERIFY(!maps.at(1).toObject().contains("remnant"));
    // Every usable remnant left, once per sheet, with the map it is on.
    const QJsonArray made = result.value("remnants_new").toArray();
    QVERIFY(!made.isEmpty());
    for (const QJsonValue &v : made) {
        const QJsonObject r = v.toObject();
        // QJsonObject returns its keys sorted, which is why the list is alphabetical.
        QCOMPARE(r.keys(), (QStringList{"height", "map", "material", "width"}));
        QCOMPARE(r.value("material").toString(), QString("ЛДСП"));
        // The longer side must meet the 200 mm minimum length. map is a 1-based index into maps.
        QVERIFY(std::max(r.value("width").toInt(), r.value("height").toInt()) >= 200);
        QVERIFY(r.value("map").toInt() >= 1 && r.value("map").toInt() <= maps.size());
    }

    // Only the minimums: the keys are there, nothing is cut from stock.
    lamira::CutRun plain;
    // Here the job has neither stock nor use_remnants. remnant_min alone still makes the result
    // carry remnants_new, while remnants_used stays an empty list.
    plain.Run(lamira::ReadCutJob(job(material, rows)), progress);
    const QJsonObject only = lamira::CutResultJson(plain);
    QCOMPARE(only.value("remnants_used").toArray(), QJsonArray());
    QVERIFY(only.contains("remnants_new"));
}

void TestJobJson::cutterRejectsBadJobs()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, error);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The job is always written as job.json and passed by a relative path, so every expected
    // message starts with job.json:.
    QFile file(dir.filePath("job.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();

    const Outcome outcome = runCutter({"job.json"}, dir.path());
    // A rejected job gives status 2, nothing on stdout and exactly one newline-ended line on
    // stderr, prefixed with the program name.
    QCOMPARE(outcome.status, 2);
    QVERIFY(outcome.out.isEmpty());
    QVERIFY(outcome.err.endsWith('\n'));
    QCOMPARE(outcome.err.count('\n'), 1);
    const QByteArray line = outcome.err.chopped(1);
    // An expected text ending in ... becomes a prefix match with the three dots removed. Otherwise
    // the whole line must match.
    if (error.endsWith("..."))
        QVERIFY2(line.startsWith("lamira-cut: " + error.chopped(3)), line.constData());
    else
        QCOMPARE(line, "lamira-cut: " + error);
}

void TestJobJson::bandsAndPricesReachTheResult()
{
    // Doors 720 x 400 banded all round in 2 mm, and a shelf with 0.4 mm on
    // one side that names no band of the job.
    const QByteArray doors = R"({"source": "order", "name": "Дверь", "width": 720, "height": 400,
        "quantity": 2, "product_quantity": 1, "material": "ЛДСП", "texture": true,
        "edges": {"l1": "ПВХ 2", "l2": "ПВХ 2", "w1": "ПВХ 2", "w2": "ПВХ 2"}})";
    const QByteArray shelf = R"({"source": "order", "name": "Полка", "width": 600, "height": 300,
        "quantity": 1, "product_quantity": 1, "material": "ЛДСП", "texture": false,
        "edges": {"l1": "ПВХ 1", "l2": null}})";
    // The material price is compared below against sheet area in m² times 500, rounded to cents.
    const QByteArray material = R"({"name": "ЛДСП", "saw": 4, "sizes": [1000], "price": 500})";
    // ValidBands, a cut price and subtract_edges are appended after rows. The shelf names ПВХ 1,
    // which is not among the bands.
    const QByteArray text =
        job(material, doors + ", " + shelf,
            QByteArray(ValidBands) + R"(, "cut_price": 10, "subtract_edges": true)");
    const lamira::CutJob parsed = lamira::ReadCutJob(text);
    QVERIFY(parsed.Prices.InUse);
    QCOMPARE(parsed.Prices.Bands.size(), size_t(2));
    // Bands[1] is ПВХ 0,4, which gives neither overhang nor price. They are read as 20 and 0.
    QCOMPARE(parsed.Prices.Bands[1].Overhang, 20.0);
    QCOMPARE(parsed.Prices.Bands[1].Price, 0.0);
    // A null edge is read as an empty band name.
    QCOMPARE(parsed.Rows[1].Edges[1], std::string());

    lamira::CutRun run;
    lamira::NullProgress progress;
    QCOMPARE(run.Run(parsed, progress), lamira::CutOutcome::Done);
    const QJsonObject result = lamira::CutResultJson(run);
    // The unknown band ПВХ 1 is expected to be named somewhere in the result text.
    QVERIFY(QString::fromUtf8(QJsonDocument(result).toJson()).contains("кромки «ПВХ 1»"));
    const QJsonObject tree = result["materials"][0]["maps"][0]["tree"].toObject();
    const QJsonObject door = tree["piece"]["detail"].toObject();
    QCOMPARE(door["name"].toString(), QString("Дверь"));
    // With subtract_edges, 2 mm of band on each side brings 720 × 400 down to 716 × 396 for
    // cutting. The finished size is kept next to it.
    QCOMPARE(door["width"].toInt(), 716);
    QCOMPARE(door["height"].toInt(), 396);
    QCOMPARE(door["finished"].toObject(), (QJsonObject{{"width", 720}, {"height", 400}}));
    // Metres: two doors of 2 x (716 + 40) + 2 x (396 + 40) mm.
    QCOMPARE(result["bands"].toArray(),
             (QJsonArray{QJsonObject{{"name", "ПВХ 2"}, {"metres", 4.768}}}));
    // The 4.768 m comes from 2 × (2 × 756 + 2 × 436) = 4768 mm, where each side adds 20 mm of
    // overhang at both ends.
    const QJsonObject costs = result["costs"].toObject();
    QCOMPARE(costs["bands"].toDouble(), 166.88); // 4.768 m x 35
    double sheets = 0;                           // m²
    // Area in m² is mm × mm × count × 0.000001, summed over the maps of the only material.
    for (const QJsonValue map : result["materials"][0]["maps"].toArray())
        sheets += map["width"].toInt() * map["height"].toInt() * map["count"].toInt() * 0.000001;
    QCOMPARE(costs["material"].toDouble(), std::round(sheets * 500 * 100) / 100);
    // The total must be exactly the sum of material, bands and cuts.
    QCOMPARE(costs["total"].toDouble(),
             costs["material"].toDouble() + costs["bands"].toDouble() + costs["cuts"].toDouble());
    // Exactly one entry is expected in uncut.
    QCOMPARE(result["uncut"].toArray().size(), 1);
}

void TestJobJson::resultWithoutTheKeysIsUnchanged()
{
    // This job has no prices, bands or remnants, so Prices stays off.
    const lamira::CutJob parsed = lamira::ReadCutJob(job(ValidMaterial, ValidRow));
    QVERIFY(!parsed.Prices.InUse);
    lamira::CutRun run;
    lamira::NullProgress progress;
    run.Run(parsed, progress);
    const QJsonObject result = lamira::CutResultJson(run);
    // Only these three top-level keys are expected, and no detail carries a finished size.
    QCOMPARE(result.keys(), (QStringList{"materials", "messages", "uncut"}));
    QVERIFY(!QJsonDocument(result).toJson().contains("finished"));
}

void TestJobJson::cutterUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("firstLine"); // of stderr, or of stdout for status 0

    // a.json never exists in the empty working folder. Rows that expect usage or --deep text
    // therefore show that arguments are checked before any job file is read.
    const QByteArray usage = "usage: lamira-cut JOB.json [-o RESULT.json]";
    QTest::newRow("no job") << QStringList() << 2 << usage;
    QTest::newRow("two jobs") << QStringList{"a.json", "b.json"} << 2 << usage;
    QTest::newRow("-o without a file") << QStringList{"a.json", "-o"} << 2 << usage;
    QTest::newRow("unknown option")
        << QStringList{"-x", "a.json"} << 2 << QByteArray("lamira-cut: unknown option -x");
    // Only the start is matched, so any reason text after cannot read: is allowed.
    QTest::newRow("missing job file")
        << QStringList{"absent.json"} << 2 << QByteArray("lamira-cut: absent.json: cannot read: ");
    // --help prints the usage line on stdout and exits with 0.
    QTest::newRow("help") << QStringList{"--help"} << 0 << usage;
    // --deep needs seconds from 0.1 to 3600. A missing value, letters, zero and a negative number
    // all give the same line.
    const QByteArray deep = "lamira-cut: --deep needs seconds from 0.1 to 3600";
    QTest::newRow("--deep without seconds") << QStringList{"a.json", "--deep"} << 2 << deep;
    QTest::newRow("--deep letters") << QStringList{"a.json", "--deep", "ten"} << 2 << deep;
    QTest::newRow("--deep zero") << QStringList{"a.json", "--deep", "0"} << 2 << deep;
    QTest::newRow("--deep negative") << QStringList{"a.json", "--deep", "-5"} << 2 << deep;
}

void TestJobJson::cutterUsage()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, firstLine);
    // An empty temporary folder as working directory keeps every relative job name absent.
    QTemporaryDir dir;
    const Outcome outcome = runCutter(arguments, dir.path());
    QCOMPARE(outcome.status, status);
    // Status 0 checks stdout and any other status checks stderr. Only the start of the text is
    // compared.
    const QByteArray text = status == 0 ? outcome.out : outcome.err;
    QVERIFY2(text.startsWith(firstLine), text.constData());
}

void TestJobJson::emptyJobHasNothingToCut()
{
    QTemporaryDir dir;
    QFile file(dir.filePath("job.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // job("", "") gives empty materials and rows lists, which is still a well-formed job.
    file.write(job("", ""));
    file.close();
    const Outcome outcome = runCutter({"job.json"}, dir.path());
    // An empty job exits with 0 and a single message, and both materials and uncut are empty.
    QCOMPARE(outcome.status, 0);
    const QJsonObject result = QJsonDocument::fromJson(outcome.out).object();
    QCOMPARE(result.value("messages").toArray(), QJsonArray{QStringLiteral("Нечего кроить")});
    QVERIFY(result.value("materials").toArray().isEmpty());
    QVERIFY(result.value("uncut").toArray().isEmpty());
}

void TestJobJson::cutterDeepSavesSheetArea()
{
    // The deep maps replace the standard ones in the same result format;
    // the messages and the uncut details stay as they were.
    const QString folder = QStringLiteral(LAMIRA_GOLDEN_DIR) + "/cut-116";
    const QJsonObject standard = readJson(folder + "/expected.json").object();
    // --deep 1 gives the deep search one second on the cut-116 golden job.
    const Outcome outcome = runCutter({folder + "/job.json", "--deep", "1"});
    QCOMPARE(outcome.status, 0);
    QVERIFY(outcome.err.isEmpty());
    const QJsonObject deep = QJsonDocument::fromJson(outcome.out).object();
    // The deep run is compared with the golden standard result, not with a fresh run.
    QCOMPARE(deep.value("messages"), standard.value("messages"));
    QCOMPARE(deep.value("uncut"), standard.value("uncut"));
    auto area = [](const QJsonObject &result) {
        double sum = 0;
        for (const QJsonValue &material : result.value("materials").toArray()) {
            for (const QJsonValue &map : material.toObject().value("maps").toArray()) {
                const QJsonObject m = map.toObject();
                sum += m.value("width").toDouble() * m.value("height").toDouble() *
                       m.value("count").toDouble();
            }
        }
        return sum;
    };
    // The number of materials must match. Then the total sheet area, width × height × count over
    // all maps, must be strictly smaller than in the standard result.
    QCOMPARE(deep.value("materials").toArray().size(),
             standard.value("materials").toArray().size());
    QVERIFY2(area(deep) < area(standard),
             qPrintable(QStringLiteral("%1 against %2").arg(area(deep)).arg(area(standard))));
}

// Runs the tests with a QCoreApplication instead of a GUI application.
QTEST_GUILESS_MAIN(TestJobJson)
#include "tst_jobjson.moc"
