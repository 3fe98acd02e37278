#include "cutting/cutrun.h"
#include "cutting/progress.h"
#include "jobfile/jobjson.h"
#include "store/cuttingjob.h"
#include "store/database.h"
#include "store/materialbank.h"
#include "store/orders.h"
#include "store/runinput.h"
#include "store/runstore.h"
#include "store/schema.h"
#include "store/storeerror.h"
#include "tablerows.h"
#include "testdatabase.h"

#include <QJsonDocument>
#include <QTest>

#include <memory>

using lamira::CutRun;
using lamira::Database;
using lamira::KeptRunError;
using lamira::OrderLine;
using lamira::RunOrigin;
using lamira::test::TestDatabase;
namespace CuttingJob = lamira::CuttingJob;
namespace MaterialBank = lamira::MaterialBank;
namespace RunStore = lamira::RunStore;

namespace {

const QString Beech = "ЛДСП 'Бук'";

OrderLine line(const QString &name, int length, int width, int quantity,
               const QString &material = Beech)
{
    return lamira::test::orderLine(name, length, width, quantity, material);
}

// A run cut from the database's job, with where it comes from.
struct Cut
{
    std::unique_ptr<CutRun> run = std::make_unique<CutRun>();
    RunOrigin origin;
};

Cut cutJob(Database &db)
{
    Cut c;
    const lamira::CutJob job = lamira::RunInput::readCutJob(db);
    c.origin = RunStore::readOrigin(db, job);
    lamira::NullProgress quiet;
    if (c.run->Run(job, quiet) != lamira::CutOutcome::Done)
        qFatal("nothing cut");
    return c;
}

QByteArray resultOf(const CutRun &run)
{
    return QJsonDocument(lamira::CutResultJson(run)).toJson();
}

} // namespace

// The kept cut runs in the database, on both engines: stored in one
// transaction, listed, read back as they were, stored again after an edit,
// deleted; damage refused run by run; the tables added to an older database.
class RunStoreTest final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void keptRunComesBackAsItWas();
    void theLastStoredRunComesFirst();
    void keepingIsOneTransaction();
    void deletedRunIsGone();
    void damagedRunIsRefusedAndTheOthersOpen_data();
    void damagedRunIsRefusedAndTheOthersOpen();
    void materialRenamedOrDeletedSince_data();
    void materialRenamedOrDeletedSince();
    void digestFollowsTheJobInTheDatabase();
    void olderDatabaseGainsTheTables();

private:
    Database &db() { return m_fixture->db(); }
    // Two materials, an order of three rows, the order the whole job.
    void prepareJob();

    std::unique_ptr<TestDatabase> m_fixture;
};

void RunStoreTest::init()
{
    m_fixture = std::make_unique<TestDatabase>();
}

void RunStoreTest::cleanup()
{
    m_fixture.reset();
}

void RunStoreTest::prepareJob()
{
    QVERIFY(MaterialBank::addMaterial(db(), "Плиты", Beech));
    QVERIFY(MaterialBank::setSawWidth(db(), Beech, "4"));
    QVERIFY(MaterialBank::toggleSize(db(), Beech, 2000));
    QVERIFY(MaterialBank::addMaterial(db(), "Плиты", "МДФ"));
    QVERIFY(MaterialBank::setSawWidth(db(), "МДФ", "3"));
    QVERIFY(MaterialBank::toggleSize(db(), "МДФ", 1000));
    const QString number = lamira::test::storeOrder(
        db(), "Кухня 'Модерн'",
        {line("Бок", 720, 560, 2), line("Полка", 564, 300, 3), line("Фасад", 716, 396, 1, "МДФ")},
        "2");
    QVERIFY(CuttingJob::startFromOrder(db(), number, "Кухня 'Модерн'"));
}

void RunStoreTest::keptRunComesBackAsItWas()
{
    prepareJob();
    const Cut c = cutJob(db());
    const QByteArray written = resultOf(*c.run) + "\n"; // as lamira-cut wrote it, whatever that is
    const qint64 id = RunStore::keep(db(), *c.run, c.origin, written);

    const QList<RunStore::Entry> list = RunStore::list(db());
    QCOMPARE(list.size(), 1);
    const RunStore::Entry &e = list.front();
    QCOMPARE(e.Id, id);
    QCOMPARE(e.Orders, QString("Кухня 'Модерн'"));
    QCOMPARE(e.Materials, QString("ЛДСП 'Бук', МДФ"));
    QCOMPARE(e.Sheets, qint64(lamira::RunSheetCount(*c.run)));
    QVERIFY(e.Sheets >= 2);
    QCOMPARE(e.UsePercent, c.run->MapStore.FillPercent());
    QCOMPARE(e.Created.toString(Qt::ISODateWithMs), c.origin.Created.toString(Qt::ISODateWithMs));
    QCOMPARE(e.Workstation, c.origin.Workstation);
    QCOMPARE(RunStore::latest(db()), std::optional<qint64>(id));

    // Another connection, as the next start of the program.
    const auto other = m_fixture->open();
    const auto back = RunStore::open(*other, id);
    QVERIFY(back);
    QCOMPARE(resultOf(*back->Run), resultOf(*c.run));
    QCOMPARE(RunStore::result(*other, id), std::optional<QByteArray>(written));
    QCOMPARE(back->Origin.JobDigest, c.origin.JobDigest);
    QCOMPARE(back->Origin.Orders.Orders.size(), 1);
    QCOMPARE(back->Origin.Orders.Orders.front().Customer, QString("O'Brien"));
    QCOMPARE(back->Origin.Entries.size(), 1);
}

// The run last stored, cut or edited, is the one the program shows at
// start-up; the list stays in the order the runs were cut.
void RunStoreTest::theLastStoredRunComesFirst()
{
    prepareJob();
    Cut first = cutJob(db());
    const qint64 a = RunStore::keep(db(), *first.run, first.origin);
    const Cut second = cutJob(db());
    const qint64 b = RunStore::keep(db(), *second.run, second.origin);
    QCOMPARE(RunStore::latest(db()), std::optional<qint64>(b));

    // The first run edited: its maps are stored in place.
    first.run->MapStore.Slot(0).Maps.front()->Count += 5;
    QTest::qWait(5);
    QVERIFY(RunStore::update(db(), a, *first.run, first.origin));
    QCOMPARE(RunStore::latest(db()), std::optional<qint64>(a));
    const QList<RunStore::Entry> list = RunStore::list(db());
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.at(0).Id, b);
    QCOMPARE(list.at(1).Id, a);
    QVERIFY(list.at(1).Changed > list.at(1).Created);
    QCOMPARE(list.at(1).Sheets, list.at(0).Sheets + 5);
    const auto back = RunStore::open(db(), a);
    QCOMPARE(resultOf(*back->Run), resultOf(*first.run));
    QCOMPARE(RunStore::result(db(), a), std::optional<QByteArray>(resultOf(*first.run)));
}

// A run whose maps cannot be stored is not stored at all.
void RunStoreTest::keepingIsOneTransaction()
{
    prepareJob();
    const Cut c = cutJob(db());
    db().execute("Drop Table RunMaps");
    QVERIFY_THROWS_EXCEPTION(lamira::StoreError, RunStore::keep(db(), *c.run, c.origin));
    QCOMPARE(db().select("Select Count(*) As n From Runs").integer("n"), 0);
}

void RunStoreTest::deletedRunIsGone()
{
    prepareJob();
    Cut c = cutJob(db());
    const qint64 id = RunStore::keep(db(), *c.run, c.origin);
    QVERIFY(RunStore::remove(db(), id));
    QVERIFY(!RunStore::remove(db(), id));
    QVERIFY(!RunStore::open(db(), id));
    QVERIFY(!RunStore::latest(db()));
    QVERIFY(!RunStore::update(db(), id, *c.run, c.origin));
    QCOMPARE(db().select("Select Count(*) As n From RunMaps").integer("n"), 0);
}

void RunStoreTest::damagedRunIsRefusedAndTheOthersOpen_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("named");
    QTest::newRow("run text cut short")
        << "Update Runs Set Document='{\"format\":1,\"records\":[' Where ID=?"
        << "не JSON";
    QTest::newRow("run text gone") << "Update Runs Set Document=Null Where ID=?"
                                   << "не JSON";
    QTest::newRow("a map gone") << "Delete From RunMaps Where RunID=? And MapNo=1"
                                << "нет карты";
    QTest::newRow("a map damaged") << "Update RunMaps Set Document='[]' Where RunID=?"
                                   << "не объект";
}

void RunStoreTest::damagedRunIsRefusedAndTheOthersOpen()
{
    QFETCH(QString, damage);
    QFETCH(QString, named);
    prepareJob();
    const Cut c = cutJob(db());
    const qint64 damaged = RunStore::keep(db(), *c.run, c.origin);
    const qint64 sound = RunStore::keep(db(), *c.run, c.origin);
    db().execute(damage, {damaged});
    try {
        RunStore::open(db(), damaged);
        QFAIL("opened a damaged run");
    } catch (const KeptRunError &e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(named), e.what());
    }
    QCOMPARE(RunStore::list(db()).size(), 2);
    QVERIFY(RunStore::entry(db(), damaged));
    const auto back = RunStore::open(db(), sound);
    QVERIFY(back);
    QCOMPARE(resultOf(*back->Run), resultOf(*c.run));
}

void RunStoreTest::materialRenamedOrDeletedSince_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::newRow("renamed") << false;
    QTest::newRow("deleted") << true;
}

// A kept run keeps the material names it was cut with; the job no longer
// matches it.
void RunStoreTest::materialRenamedOrDeletedSince()
{
    QFETCH(bool, deleted);
    prepareJob();
    const Cut c = cutJob(db());
    const qint64 id = RunStore::keep(db(), *c.run, c.origin);
    if (deleted)
        QCOMPARE(MaterialBank::deleteMaterial(db(), Beech), 1);
    else
        QVERIFY(MaterialBank::renameMaterial(db(), Beech, "ЛДСП Бук 16 мм"));

    const auto back = RunStore::open(db(), id);
    QVERIFY(back);
    QCOMPARE(back->Run->MapStore.Slot(0).Material, Beech.toStdString());
    QCOMPARE(back->Run->Maps.front()->Material, Beech.toStdString());
    QCOMPARE(RunStore::list(db()).front().Materials, QString("ЛДСП 'Бук', МДФ"));
    QVERIFY(RunStore::currentJobDigest(db()) != back->Origin.JobDigest);
}

void RunStoreTest::digestFollowsTheJobInTheDatabase()
{
    prepareJob();
    const Cut c = cutJob(db());
    QCOMPARE(RunStore::currentJobDigest(db()), c.origin.JobDigest);
    // The colours are no part of the job.
    db().execute("Update Settings Set ListColor=?", {255});
    QCOMPARE(RunStore::currentJobDigest(db()), c.origin.JobDigest);

    db().execute("Update Detail Set Quantity=9 Where Name=?", {"Полка"});
    QVERIFY(RunStore::currentJobDigest(db()) != c.origin.JobDigest);
    db().execute("Update Detail Set Quantity=3 Where Name=?", {"Полка"});
    QCOMPARE(RunStore::currentJobDigest(db()), c.origin.JobDigest);
    QVERIFY(MaterialBank::setSawWidth(db(), "МДФ", "5"));
    QVERIFY(RunStore::currentJobDigest(db()) != c.origin.JobDigest);
    QVERIFY(MaterialBank::setSawWidth(db(), "МДФ", "3"));
    QCOMPARE(RunStore::currentJobDigest(db()), c.origin.JobDigest);
    db().execute("Update Settings Set Texture=?", {"да"});
    QVERIFY(RunStore::currentJobDigest(db()) != c.origin.JobDigest);
    db().execute("Update Settings Set Texture=?", {"нет"});
    CuttingJob::removeEntry(db(), CuttingJob::entries(db()).front().id);
    QVERIFY(RunStore::currentJobDigest(db()) != c.origin.JobDigest);
}

// A database of an earlier layout has no kept runs; opened for writing it
// gains the tables, and read-only it is read as having none.
void RunStoreTest::olderDatabaseGainsTheTables()
{
    db().execute("Drop Table RunMaps");
    db().execute("Drop Table Runs");
    if (m_fixture->engine() == Database::Engine::SQLite)
        db().execute("PRAGMA user_version = 2");
    else
        db().execute("Comment On Table Settings Is 'lamira-schema 2'");

    {
        Database reader(m_fixture->location(), Database::Access::ReadOnly);
        QCOMPARE(RunStore::list(reader).size(), 0);
        QVERIFY(!RunStore::latest(reader));
        QVERIFY(!RunStore::open(reader, 1));
    }
    const auto writer = m_fixture->open();
    QCOMPARE(writer->schemaVersion(), lamira::Schema::CurrentVersion);
    prepareJob();
    const Cut c = cutJob(*writer);
    const qint64 id = RunStore::keep(*writer, *c.run, c.origin);
    QVERIFY(RunStore::open(*writer, id));
}

QTEST_MAIN(RunStoreTest)
#include "tst_runstore.moc"
