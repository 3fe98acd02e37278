#include "store/cuttingjob.h"
#include "store/database.h"
#include "store/materialbank.h"
#include "store/numbering.h"
#include "store/orders.h"
#include "store/productbank.h"
#include "store/runstore.h"
#include "store/storeerror.h"
#include "store/transaction.h"
#include "testdatabase.h"
#include "toolprocess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <unistd.h>

using lamira::Database;
using lamira::OrderLine;
using lamira::test::TestDatabase;
namespace CuttingJob = lamira::CuttingJob;
namespace MaterialBank = lamira::MaterialBank;
namespace ProductBank = lamira::ProductBank;

namespace {

using Outcome = lamira::test::ToolOutcome;

Outcome runCutter(const QStringList &arguments, const QString &program = QStringLiteral(LAMIRA_CUT))
{
    QProcess process;
    return lamira::test::runTool(process, program, arguments);
}

// One detail row with the job file's fields beside the sheet's texts.
struct Row
{
    QString name;
    int length;
    int width;
    int quantity;
    QString material;
    bool texture;

    OrderLine line(int number) const
    {
        return {QString::number(number),
                name,
                QString::number(length),
                QString::number(width),
                QString::number(quantity),
                material,
                texture ? "да" : "нет",
                "0",
                "да"};
    }
    QJsonObject json(const char *source, int productQuantity) const
    {
        return {{"source", source},     {"name", name},
                {"width", length},      {"height", width},
                {"quantity", quantity}, {"product_quantity", productQuantity},
                {"material", material}, {"texture", texture}};
    }
};

const QString Beech = "ЛДСП 'Бук'";
const QString Mdf = "МДФ";

} // namespace

// lamira-cut --database cuts the job marked in a database exactly as the job
// file of the same rows: the same result, byte for byte.
class CutDatabaseTest final : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_fixture = std::make_unique<TestDatabase>(); }
    void cleanup() { m_fixture.reset(); }

    void sameResultAsTheJobFile();
    void unopenableDatabase_data();
    void unopenableDatabase();
    void damagedPageIsReported();
    void outOfRangeValues_data();
    void outOfRangeValues();
    void percentSignsInNames();
    void emptyFileIsLeftEmpty();
    void readOnlyDatabaseInReadOnlyFolder();
    void reportFromTheDatabase();
    void keepThenLast();
    void lastRefusals_data();
    void lastRefusals();

private:
    Database &db() { return m_fixture->db(); }
    // An order of one row in the materials bank's material, the whole job.
    void prepareKitchen();
    std::unique_ptr<TestDatabase> m_fixture;
};

void CutDatabaseTest::sameResultAsTheJobFile()
{
    // The bank: two materials, and a third name the rows use that is not in
    // it.
    QVERIFY(MaterialBank::addMaterial(db(), "Плиты 'Эгер'", Beech));
    QVERIFY(MaterialBank::setSawWidth(db(), Beech, "4"));
    QVERIFY(MaterialBank::toggleSize(db(), Beech, 1000));
    QVERIFY(MaterialBank::toggleSize(db(), Beech, 2000));
    QVERIFY(MaterialBank::addMaterial(db(), "Плиты 'Эгер'", Mdf));
    QVERIFY(MaterialBank::setSawWidth(db(), Mdf, "3"));
    QVERIFY(MaterialBank::toggleSize(db(), Mdf, 1250));
    // The sheets of the bank reach the cutter too: a standard format with
    // its trim and thickness, a longest sheet by length.
    QCOMPARE(MaterialBank::setSheetFormat(db(), Beech, "2800", "2070"), QString());
    QCOMPARE(MaterialBank::setTrim(db(), Beech, "12"), QString());
    QCOMPARE(MaterialBank::setThickness(db(), Beech, "16"), QString());
    QCOMPARE(MaterialBank::setMaxLength(db(), Mdf, "3000"), QString());

    const QList<Row> orderRows{{"Бок 'левый'", 2000, 600, 2, Beech, false},
                               {"Полка", 800, 400, 4, Beech, true},
                               {"Крышка", 1100, 2100, 1, Mdf, false},
                               {"Цоколь", 1800, 100, 2, "Орех", false},
                               {"Дверь", 1900, 500, 1, Beech, false}};
    lamira::OrderContent order;
    order.header = {"", "Кухня 'Модерн'", "01.02.2024", "10.02.2024", "O'Brien", ""};
    order.products.append({"1", "Шкаф 'Купе'", "2", "", {}});
    for (int i = 0; i < orderRows.size(); ++i)
        order.products.first().lines << orderRows.at(i).line(i + 1);
    const int number = lamira::OrderStore::insertCopy(db(), order, order.header.name);

    const QList<Row> productRows{{"Фасад", 700, 500, 1, Beech, false},
                                 {"Дно", 600, 500, 2, Mdf, false}};
    const qint64 product = ProductBank::createProduct(db(), {0, "1", "Тумба 'Лира'", "3", ""});
    for (const Row &r : productRows)
        ProductBank::createLine(db(), product, r.line(lamira::nextBankLineNumber(db(), product)));
    const Row loose{"Полка 'Угол'", 500, 300, 3, Beech, false};
    const qint64 other = ProductBank::createProduct(db(), {0, "2", "Разное", "2", ""});
    const qint64 looseId =
        ProductBank::createLine(db(), other, loose.line(lamira::nextBankLineNumber(db(), other)));

    QVERIFY(CuttingJob::startFromOrder(db(), QString::number(number), order.header.name));
    QVERIFY(CuttingJob::addBankProduct(db(), product));
    QVERIFY(CuttingJob::addBankDetail(db(), looseId));

    QJsonArray rows;
    for (const Row &r : orderRows)
        rows.append(r.json("order", 2));
    for (const Row &r : productRows)
        rows.append(r.json("bank", 3));
    rows.append(loose.json("bank", 2));
    const QJsonObject job{
        {"texture_all", false},
        {"materials",
         QJsonArray{
             QJsonObject{{"name", Beech},
                         {"saw", 4},
                         {"sizes", QJsonArray{1000, 2000}},
                         {"sheet", QJsonObject{{"length", 2800}, {"width", 2070}}},
                         {"trim", 12},
                         {"thickness", 16}},
             QJsonObject{
                 {"name", Mdf}, {"saw", 3}, {"sizes", QJsonArray{1250}}, {"max_length", 3000}}}},
        {"rows", rows}};
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath("job.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(job).toJson());
    file.close();

    const Outcome fromFile = runCutter({file.fileName()});
    QCOMPARE(fromFile.status, 0);
    const QString written = dir.filePath("result.json");
    const Outcome fromDatabase = runCutter({"--database", m_fixture->location(), "-o", written});
    QCOMPARE(fromDatabase.err, QByteArray());
    QCOMPARE(fromDatabase.status, 0);
    QFile result(written);
    QVERIFY(result.open(QIODevice::ReadOnly));
    const QByteArray output = result.readAll();
    QCOMPARE(output, fromFile.out);

    // The result is a real one: both materials cut, the unknown one
    // reported.
    const QJsonObject parsed = QJsonDocument::fromJson(output).object();
    QCOMPARE(parsed.value("materials").toArray().size(), 2);
    const QJsonObject sheet = parsed.value("materials")
                                  .toArray()
                                  .at(0)
                                  .toObject()
                                  .value("maps")
                                  .toArray()
                                  .at(0)
                                  .toObject();
    QCOMPARE(sheet.value("width").toInt(), 2800);
    QCOMPARE(sheet.value("trim").toInt(), 12);
    QVERIFY(parsed.value("messages")
                .toArray()
                .contains(QJsonValue(
                    "Материала 'Орех' нет в банке материалов,детали с данным материалом будут "
                    "нераскроены")));
    QCOMPARE(parsed.value("uncut").toArray().size(), 4);
}

void CutDatabaseTest::unopenableDatabase_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("error");

    QTest::newRow("no such file") << "/nonexistent/Orders.mdb"
                                  << "lamira-cut: /nonexistent/Orders.mdb: no such database file";
    QTest::newRow("not a database") << "@notadb"
                                    << "Не удалось открыть базу данных";
    QTest::newRow("no server") << "postgresql://nobody@127.0.0.1:1/lamira"
                               << "Не удалось подключиться к базе данных";
}

void CutDatabaseTest::unopenableDatabase()
{
    QFETCH(QString, location);
    QFETCH(QString, error);
    QTemporaryDir dir;
    if (location == "@notadb") {
        location = dir.filePath("Orders.mdb");
        QFile junk(location);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("this is no database, just some text that fills a page");
    }
    const Outcome outcome = runCutter({"--database", location});
    QCOMPARE(outcome.status, 2);
    QCOMPARE(outcome.out, QByteArray());
    const QString err = QString::fromUtf8(outcome.err);
    QVERIFY2(err.contains(error), qPrintable(err));
    QCOMPARE(err.count('\n'), 1);
    QVERIFY(err.endsWith('\n'));
}

namespace {

// A marked job of `lines` rows of 500 x 300 on the material "ЛДСП" written
// straight into the tables; returns the order's ID.
qint64 writeMarkedJob(Database &db, int lines)
{
    lamira::Transaction transaction(db);
    MaterialBank::addMaterial(db, "Плиты", "ЛДСП");
    MaterialBank::setSawWidth(db, "ЛДСП", "4");
    MaterialBank::toggleSize(db, "ЛДСП", 1000);
    const qint64 order = db.insert("Insert Into Orders (№, Name) Values (1, 'Заказ')");
    const qint64 product = db.insert(
        "Insert Into Make (№, IDName, Name, Quantity, Del) Values (1, ?, 'Шкаф', 1, 0)", {order});
    for (int i = 0; i < lines; ++i)
        db.execute("Insert Into Detail (№, IDName, Name, Width, Height, Quantity, Material, "
                   "Texture, Area, Cut, Del, V) Values (?, ?, ?, 500, 300, 1, 'ЛДСП', 'нет', "
                   "'0,15', 'да', 0, 'V')",
                   {i + 1, product, QStringLiteral("Деталь %1 %2").arg(i).arg(QString(40, 'x'))});
    transaction.commit();
    return order;
}

} // namespace

// A damaged page of the file is an error for the cutter and for opening the
// order: never fewer rows taken for all of them.
void CutDatabaseTest::damagedPageIsReported()
{
    if (m_fixture->engine() != Database::Engine::SQLite)
        QSKIP("a file question");
    QTemporaryDir dir;
    const QString path = dir.filePath("Orders.mdb");
    qint64 order = 0;
    {
        Database db(path);
        order = writeMarkedJob(db, 1210);
    }
    lamira::test::damagePage(path);

    const Outcome outcome = runCutter({"--database", path});
    QCOMPARE(outcome.status, 2);
    QCOMPARE(outcome.out, QByteArray());
    QVERIFY2(outcome.err.contains("malformed"), outcome.err.constData());

    Database db(path);
    QVERIFY_THROWS_EXCEPTION(lamira::StoreError, lamira::OrderStore::load(db, order));
}

void CutDatabaseTest::outOfRangeValues_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("length that wraps to 600") << "Detail"
                                              << "Width" << QVariant(Q_INT64_C(4294967896));
    QTest::newRow("negative width") << "Detail"
                                    << "Height" << QVariant(-300);
    QTest::newRow("1e20") << "Detail"
                          << "Width" << QVariant(1e20);
    QTest::newRow("huge quantity") << "Detail"
                                   << "Quantity" << QVariant(Q_INT64_C(3000000000));
    QTest::newRow("product quantity") << "Make"
                                      << "Quantity" << QVariant(100001);
}

void CutDatabaseTest::outOfRangeValues()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    writeMarkedJob(db(), 3);
    try {
        db().execute(QStringLiteral("Update %1 Set %2=? Where ID=(Select Min(ID) From %1)")
                         .arg(table, column),
                     {value});
    } catch (const lamira::StoreError &) {
        QSKIP("the server itself refuses the value for an integer column");
    }
    const qint64 id =
        db().select(QStringLiteral("Select Min(ID) As id From %1").arg(table)).integer("id");

    const Outcome outcome = runCutter({"--database", m_fixture->location()});
    QCOMPARE(outcome.status, 2);
    QCOMPARE(outcome.out, QByteArray());
    const QString err = QString::fromUtf8(outcome.err);
    const QString named = QStringLiteral("Таблица %1, строка с ID %2, поле %3: значение «")
                              .arg(table, QString::number(id), column);
    QVERIFY2(err.contains(named), qPrintable(err));
}

// Names are put into messages once: "%1" in them stays as it is.
void CutDatabaseTest::percentSignsInNames()
{
    QVERIFY(MaterialBank::addMaterial(db(), "Плиты", "Дуб %1 %2"));
    db().execute("Update Tree Set SawHeight=? Where NameMaterial=?", {5000, "Дуб %1 %2"});
    lamira::OrderContent order;
    order.header = {"", "Заказ %1", "01.02.2024", "10.02.2024", "", ""};
    order.products.append({"1", "Шкаф %1", "1", "", {}});
    order.products.first().lines << Row{"100%1 %2", 500, 300, 1, "Дуб %1 %2", false}.line(1);
    const int number = lamira::OrderStore::insertCopy(db(), order, order.header.name);
    QVERIFY(CuttingJob::startFromOrder(db(), QString::number(number), order.header.name));

    const Outcome outcome = runCutter({"--database", m_fixture->location()});
    QCOMPARE(outcome.status, 2);
    QVERIFY2(outcome.err.contains(
                 QString("Материал «Дуб %1 %2»: ширина пилы 5000 мм вне пределов от 0 до 1000 мм.")
                     .toUtf8()),
             outcome.err.constData());

    // A detail of length 0 is named and left uncut.
    db().execute("Update Tree Set SawHeight=4");
    MaterialBank::toggleSize(db(), "Дуб %1 %2", 1000);
    db().execute("Update Detail Set Width=0");
    const Outcome cut = runCutter({"--database", m_fixture->location()});
    QCOMPARE(cut.status, 0);
    const QJsonObject parsed = QJsonDocument::fromJson(cut.out).object();
    QVERIFY(parsed.value("messages")
                .toArray()
                .contains("Деталь «100%1 %2» (материал «Дуб %1 %2»): длина 0 мм, ширина 300 мм. "
                          "Размеры должны "
                          "быть больше нуля, деталь не раскроена"));
    QCOMPARE(parsed.value("uncut").toArray().size(), 1);
}

void CutDatabaseTest::emptyFileIsLeftEmpty()
{
    if (m_fixture->engine() != Database::Engine::SQLite)
        QSKIP("a file question");
    QTemporaryDir dir;
    const QString path = dir.filePath("Orders.mdb");
    QFile empty(path);
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    const Outcome outcome = runCutter({"--database", path});
    QCOMPARE(outcome.status, 2);
    QVERIFY2(outcome.err.contains(QString("Это не база данных Lamira").toUtf8()),
             outcome.err.constData());
    QCOMPARE(QFileInfo(path).size(), 0);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Orders.mdb"});
}

// The cutter only reads: a database it may not write, in a folder it may not
// write, is cut all the same.
void CutDatabaseTest::readOnlyDatabaseInReadOnlyFolder()
{
    if (m_fixture->engine() != Database::Engine::SQLite)
        QSKIP("a file question");
    QTemporaryDir dir;
    const QString folder = dir.filePath("share");
    QVERIFY(QDir().mkdir(folder));
    const QString path = folder + "/Orders.mdb";
    {
        Database db(path);
        writeMarkedJob(db, 5);
    }
    QVERIFY(QFile::exists(path));
    QVERIFY(!QFile::exists(path + "-wal"));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                              QFile::ExeGroup | QFile::ReadOther |
                                              QFile::ExeOther));
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ExeOwner | QFile::ExeOther));
    // Root may write anywhere: the cutter then runs as nobody.
    QStringList command{QStringLiteral(LAMIRA_CUT), "--database", path};
    if (geteuid() == 0)
        command =
            QStringList{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"} + command;
    const Outcome outcome = runCutter(command.mid(1), command.first());
    QVERIFY2(outcome.status == 0, outcome.err.constData());
    const QJsonObject parsed = QJsonDocument::fromJson(outcome.out).object();
    QCOMPARE(parsed.value("materials").toArray().size(), 1);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"Orders.mdb"});
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// --report with --database: the header, the company line, the colours and
// the residual rules of that database, names with apostrophes included.
void CutDatabaseTest::prepareKitchen()
{
    QVERIFY(MaterialBank::addMaterial(db(), "Плиты 'Эгер'", Beech));
    QVERIFY(MaterialBank::setSawWidth(db(), Beech, "4"));
    QVERIFY(MaterialBank::toggleSize(db(), Beech, 2000));
    lamira::OrderContent order;
    order.header = {"", "Кухня 'Модерн'", "01.02.2024", "10.02.2024", "O'Brien", ""};
    order.products.append({"1", "Шкаф", "1", "", {}});
    order.products.first().lines << Row{"Бок", 716, 396, 3, Beech, false}.line(1);
    const int number = lamira::OrderStore::insertCopy(db(), order, order.header.name);
    QVERIFY(CuttingJob::startFromOrder(db(), QString::number(number), order.header.name));
}

void CutDatabaseTest::reportFromTheDatabase()
{
    prepareKitchen();
    db().execute("Update Settings Set DetailColor = ?, OddVisible = ?, City = ?, SalonName = ?, "
                 "Address = ?, Telephone = ?",
                 {255, 0, "Казань", "Мебель 'Люкс'", "ул. Мира, 1", "123-45-67"});

    QTemporaryDir dir;
    const QString boxes = dir.filePath("boxes.json");
    const Outcome o =
        runCutter({"--database", m_fixture->location(), "--report", "maps", "--boxes", boxes});
    QCOMPARE(o.status, 0);
    QFile file(boxes);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray pages =
        QJsonDocument::fromJson(file.readAll()).object().value("pages").toArray();
    QVERIFY(pages.size() >= 2); // the map page(s) and the uncut page
    QStringList texts;
    QStringList fills;
    for (const QJsonValue v : pages[0].toObject().value("boxes").toArray()) {
        texts.append(v.toObject().value("text").toString());
        fills.append(v.toObject().value("fill").toString());
    }
    QVERIFY(texts.contains("Заказ: Кухня 'Модерн'"));
    QVERIFY(texts.contains("Заказчик: O'Brien"));
    QVERIFY(texts.contains("Адрес: Казань, Мебель 'Люкс', ул. Мира, 1, телефон: 123-45-67"));
    QVERIFY(fills.contains("#ff0000"));
    QVERIFY(!texts.contains("Остаток"));
}

// --keep stores the run; --last writes it again without cutting, byte for
// byte, and its reports from the run read back, whatever the job is now.
void CutDatabaseTest::keepThenLast()
{
    prepareKitchen();
    QTemporaryDir dir;
    const auto file = [&dir](const QString &name) {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
    };
    const Outcome kept =
        runCutter({"--database", m_fixture->location(), "--keep", "-o", dir.filePath("kept.json"),
                   "--report", "full", "--boxes", dir.filePath("kept-boxes.json")});
    QCOMPARE(kept.status, 0);
    QCOMPARE(kept.err, QByteArray());
    QCOMPARE(lamira::RunStore::list(db()).size(), 1);
    QCOMPARE(lamira::RunStore::list(db()).front().Orders, QString("Кухня 'Модерн'"));

    // The job changes (another quantity, the order out of the list): the
    // last run is written as it was, naming the order it was cut from.
    db().execute("Update Detail Set Quantity=7");
    CuttingJob::removeEntry(db(), CuttingJob::entries(db()).front().id);
    const Outcome last = runCutter({"--database", m_fixture->location(), "--last"});
    QCOMPARE(last.status, 0);
    QCOMPARE(last.out, file("kept.json"));
    const Outcome report =
        runCutter({"--database", m_fixture->location(), "--last", "-o", dir.filePath("last.json"),
                   "--report", "full", "--boxes", dir.filePath("last-boxes.json")});
    QCOMPARE(report.status, 0);
    QCOMPARE(file("last.json"), file("kept.json"));
    QCOMPARE(file("last-boxes.json"), file("kept-boxes.json"));
    QVERIFY(file("last-boxes.json").contains("Заказ: Кухня 'Модерн'"));
    QCOMPARE(lamira::RunStore::list(db()).size(), 1);
}

void CutDatabaseTest::lastRefusals_data()
{
    QTest::addColumn<QStringList>("arguments"); // DB stands for the database
    QTest::addColumn<bool>("keepFirst");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("error");
    QTest::newRow("nothing kept") << QStringList{"--database", "DB", "--last"} << false << ""
                                  << "no cut run is kept in the database";
    QTest::newRow("damaged") << QStringList{"--database", "DB", "--last"} << true
                             << "Update Runs Set Document='{'"
                             << "is damaged: раскрой: не JSON";
    QTest::newRow("a map gone") << QStringList{"--database", "DB", "--last"} << true
                                << "Delete From RunMaps"
                                << "is damaged: slots[0]: нет карты 1";
    QTest::newRow("--last without a database") << QStringList{"job.json", "--last"} << false << ""
                                               << "usage:";
    QTest::newRow("--keep without a database") << QStringList{"job.json", "--keep"} << false << ""
                                               << "usage:";
    QTest::newRow("--last and --deep")
        << QStringList{"--database", "DB", "--last", "--deep", "1"} << true << ""
        << "usage:";
    QTest::newRow("--last and --keep")
        << QStringList{"--database", "DB", "--last", "--keep"} << true << ""
        << "usage:";
}

void CutDatabaseTest::lastRefusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, keepFirst);
    QFETCH(QString, damage);
    QFETCH(QString, error);
    prepareKitchen();
    if (keepFirst)
        QCOMPARE(
            runCutter({"--database", m_fixture->location(), "--keep", "-o", "/dev/null"}).status,
            0);
    if (!damage.isEmpty())
        db().execute(damage);
    arguments.replaceInStrings(QRegularExpression("^DB$"), m_fixture->location());
    const Outcome o = runCutter(arguments);
    QCOMPARE(o.status, 2);
    QCOMPARE(o.out, QByteArray());
    QVERIFY2(QString::fromUtf8(o.err).contains(error), o.err.constData());
    if (damage.isEmpty())
        return;
    // The damaged run is named by its date.
    const QString date = lamira::RunStore::list(db()).front().CreatedText();
    QVERIFY2(QString::fromUtf8(o.err).contains("the run kept on " + date), o.err.constData());
}

QTEST_GUILESS_MAIN(CutDatabaseTest)
#include "tst_cutdatabase.moc"
