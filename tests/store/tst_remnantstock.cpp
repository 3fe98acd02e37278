// The stock of remnants in the database: the tables and columns, adding and
// writing off, rows written by SQL, and the reservation that keeps two
// workstations from cutting one remnant.

#include "cutting/remnants/remnantsize.h"
#include "store/database.h"
#include "store/materialbank.h"
#include "store/remnantstock.h"
#include "store/runinput.h"
#include "store/schema.h"
#include "store/settingsstore.h"
#include "store/storeerror.h"
#include "testdatabase.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

using lamira::Database;
using lamira::test::TestDatabase;
namespace RemnantStock = lamira::RemnantStock;
namespace MaterialBank = lamira::MaterialBank;

namespace {

const QString Chipboard = "ЛДСП 'Эгер' 16";
const char *const RacerFlag = "--reserve-racer";
constexpr int Rounds = 12;

void bank(Database &db)
{
    QVERIFY(MaterialBank::addMaterial(db, "ЛДСП", Chipboard));
    QVERIFY(MaterialBank::toggleSize(db, Chipboard, 1000));
    QVERIFY(MaterialBank::toggleSize(db, Chipboard, 2000));
    QVERIFY(MaterialBank::setSawWidth(db, Chipboard, "4"));
}

void stockRow(Database &db, const QString &code, int width, int height,
              const QString &state = QString::fromUtf8(RemnantStock::InStock))
{
    db.execute("Insert Into Remnants (Code, Material, Width, Height, State) Values (?, ?, ?, ?, ?)",
               {code, Chipboard, width, height, state});
}

QString state(Database &db, const QString &code)
{
    return db.select("Select State From Remnants Where Code=?", {code}).text("State");
}

QString holder(Database &db, const QString &code)
{
    return db.select("Select ReservedBy From Remnants Where Code=?", {code}).text("ReservedBy");
}

lamira::CutJob::Remnant remnant(const QString &code, int width, int height)
{
    return {code.toStdString(), Chipboard.toStdString(), width, height};
}

// One order row of the job: `quantity` details of w x h, marked for cutting.
void markedRows(Database &db, int width, int height, int quantity)
{
    const qint64 product =
        db.insert("Insert Into Make (№, IDName, Name, Quantity) Values (1, 1, 'Шкаф', 1)");
    db.execute(
        "Insert Into Detail (№, IDName, Name, Width, Height, Quantity, Material, Texture, V) "
        "Values (1, ?, 'Полка', ?, ?, ?, ?, 'нет', 'V')",
        {product, width, height, quantity, Chipboard});
}

void setVersion(Database &db, int version)
{
    if (db.engine() == Database::Engine::SQLite)
        db.execute(QStringLiteral("PRAGMA user_version = %1").arg(version));
    else
        db.execute(QStringLiteral("Comment On Table Settings Is 'lamira-schema %1'").arg(version));
}

// A progress display that lets another workstation act in the middle of the
// run, once.
class MidRun final : public lamira::Progress
{
public:
    std::function<void()> act;
    void SetParts(int) override {}
    void Refresh(int) override
    {
        if (act)
            std::exchange(act, {})();
    }
    bool Cancelled() const override { return false; }
};

// Both workstations start reserving at the same moment of the clock.
void waitUntil(qint64 epochMs)
{
    while (QDateTime::currentMSecsSinceEpoch() < epochMs) {
    }
}

// The second workstation of twoWorkstationsRace: each round it waits for
// the go file, reserves the remnant and writes down whether it won.
int racer(const QString &location, const QString &folder)
{
    Database db(location);
    for (int round = 0; round < Rounds; ++round) {
        QFile go(QStringLiteral("%1/go-%2").arg(folder).arg(round));
        while (!go.exists() || go.size() == 0)
            QThread::msleep(1);
        if (!go.open(QIODevice::ReadOnly))
            return 1;
        waitUntil(go.readAll().toLongLong());
        const auto lost = RemnantStock::reserve(db, {remnant("О-1", 1200, 600)}, "Станок 2");
        QFile out(QStringLiteral("%1/child-%2").arg(folder).arg(round));
        if (!out.open(QIODevice::WriteOnly))
            return 1;
        out.write(lost.isEmpty() ? "won" : lost.front().Text.toUtf8());
    }
    return 0;
}

} // namespace

class RemnantStockTest final : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_fixture = std::make_unique<TestDatabase>(); }
    void cleanup() { m_fixture.reset(); }

    void defaultsOfNewColumns();
    void olderDatabaseGainsTheStock();
    void newerDatabaseIsRefused();
    void addByHand_data();
    void addByHand();
    void codesStayUnique();
    void rowsWrittenBySql();
    void filterAndWriteOff();
    void reservationIsConditional();
    void runIsRedoneWithoutATakenRemnant();
    void headlessReadsOnlyTheStock();
    void twoWorkstationsRace();
    void acceptAndUndo();

private:
    Database &db() { return m_fixture->db(); }
    std::unique_ptr<TestDatabase> m_fixture;
};

void RemnantStockTest::defaultsOfNewColumns()
{
    // Rows written without the new columns (an older copy, SQL) read as the
    // defaults: remnants of 300 x 150, not cut from first, 60 %.
    db().execute("Insert Into Tree (NameGroup, NameMaterial) Values ('ЛДСП', 'Белый')");
    const auto m = MaterialBank::material(db(), "Белый");
    QCOMPARE(std::pair(m->remnantMinLength, m->remnantMinWidth), std::pair(300, 150));
    db().execute("Update Tree Set RemnantMinLength=Null, RemnantMinWidth=Null");
    QCOMPARE(MaterialBank::material(db(), "Белый")->remnantMinLength, 300);
    const auto settings = lamira::SettingsStore::read(db());
    QVERIFY(!settings.UseRemnants);
    QCOMPARE(settings.RemnantLeastUse, 60);
    db().execute("Update Settings Set UseRemnants=Null, RemnantLeastUse=250");
    QCOMPARE(lamira::SettingsStore::read(db()).RemnantLeastUse, 100);
    if (m_fixture->engine() == Database::Engine::SQLite) {
        // A text where a number belongs (only SQLite takes one).
        db().execute("Update Settings Set RemnantLeastUse='много'");
        QCOMPARE(lamira::SettingsStore::read(db()).RemnantLeastUse, 60);
    }

    // The bank's boxes: empty is the default again, 0 turns remnants off,
    // anything else is refused with the reason and stores nothing.
    QCOMPARE(MaterialBank::setRemnantMinLength(db(), "Белый", "0"), QString());
    QCOMPARE(MaterialBank::material(db(), "Белый")->remnantMinLength, 0);
    QCOMPARE(MaterialBank::setRemnantMinWidth(db(), "Белый", "200"), QString());
    QVERIFY(!MaterialBank::setRemnantMinWidth(db(), "Белый", "20a").isEmpty());
    QVERIFY(!MaterialBank::setRemnantMinWidth(db(), "Белый", "-5").isEmpty());
    QCOMPARE(MaterialBank::material(db(), "Белый")->remnantMinWidth, 200);
    QCOMPARE(MaterialBank::setRemnantMinLength(db(), "Белый", ""), QString());
    QCOMPARE(MaterialBank::material(db(), "Белый")->remnantMinLength, 300);

    lamira::SettingsStore::FormSettings form;
    form.OddSize = "10";
    form.UseRemnants = true;
    form.RemnantLeastUse = 75;
    QVERIFY(lamira::SettingsStore::writeForm(db(), form));
    QVERIFY(lamira::SettingsStore::read(db()).UseRemnants);
    QCOMPARE(lamira::SettingsStore::read(db()).RemnantLeastUse, 75);
}

void RemnantStockTest::olderDatabaseGainsTheStock()
{
    // A database of the layout before remnants, with a material.
    bank(db());
    db().execute("Drop Table Remnants");
    db().execute("Drop Table RemnantAcceptances");
    for (const char *c : {"RemnantMinLength", "RemnantMinWidth"})
        db().execute(QStringLiteral("Alter Table Tree Drop Column %1").arg(c));
    for (const char *c : {"UseRemnants", "RemnantLeastUse"})
        db().execute(QStringLiteral("Alter Table Settings Drop Column %1").arg(c));
    setVersion(db(), 3);

    const auto reopened = m_fixture->open();
    QCOMPARE(reopened->schemaVersion(), lamira::Schema::CurrentVersion);
    const auto m = MaterialBank::material(*reopened, Chipboard);
    QVERIFY(m && m->allow2000);
    QCOMPARE(m->sawHeight, 4);
    QCOMPARE(std::pair(m->remnantMinLength, m->remnantMinWidth), std::pair(300, 150));
    QVERIFY(!lamira::SettingsStore::read(*reopened).UseRemnants);
    QCOMPARE(RemnantStock::add(*reopened, Chipboard, "1200", "600", "A1"), QString());
    QCOMPARE(RemnantStock::list(*reopened).size(), 1);
}

void RemnantStockTest::newerDatabaseIsRefused()
{
    bank(db());
    const int newer = lamira::Schema::CurrentVersion + 1;
    setVersion(db(), newer);
    QByteArray before;
    if (m_fixture->engine() == Database::Engine::SQLite) {
        // Everything written, nothing left in the journal of this connection.
        db().execute("PRAGMA wal_checkpoint(TRUNCATE)");
        QFile file(m_fixture->location());
        QVERIFY(file.open(QIODevice::ReadOnly));
        before = file.readAll();
    }
    for (auto access : {Database::Access::ReadWrite, Database::Access::ReadOnly}) {
        try {
            Database opened(m_fixture->location(), access);
            QFAIL("a database of a newer program was opened");
        } catch (const lamira::StoreError &e) {
            const QString text = QString::fromUtf8(e.what());
            QVERIFY2(text.contains(QString::number(newer)) &&
                         text.contains(QString::number(lamira::Schema::CurrentVersion)),
                     e.what());
        }
    }
    QCOMPARE(db().schemaVersion(), newer);
    QVERIFY(MaterialBank::material(db(), Chipboard));
    if (m_fixture->engine() == Database::Engine::SQLite) {
        QFile file(m_fixture->location());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == before);
    }
}

void RemnantStockTest::addByHand_data()
{
    QTest::addColumn<QString>("material");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("problem"); // a part of it; empty: stored

    QTest::newRow("stored") << Chipboard << "1190"
                            << " 600 "
                            << "";
    QTest::newRow("letters") << Chipboard << "12a0"
                             << "600"
                             << "Длина остатка «12a0»";
    QTest::newRow("zero") << Chipboard << "1190"
                          << "0"
                          << "Ширина остатка «0»";
    QTest::newRow("negative") << Chipboard << "-1190"
                              << "600"
                              << "Длина остатка";
    QTest::newRow("huge") << Chipboard << "1190"
                          << "99999999999"
                          << "Ширина остатка";
    QTest::newRow("empty") << Chipboard << ""
                           << "600"
                           << "Длина остатка";
    QTest::newRow("unknown material") << "Нет такого"
                                      << "1190"
                                      << "600"
                                      << "Материала «Нет такого» нет";
    // Sold in heights 1000 and 2000 only.
    QTest::newRow("higher than every sheet") << Chipboard << "1190"
                                             << "2001"
                                             << "больше любого";
    QTest::newRow("longer than every sheet") << Chipboard << "6001"
                                             << "600"
                                             << "больше любого";
}

void RemnantStockTest::addByHand()
{
    QFETCH(QString, material);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, problem);
    bank(db());
    QString code;
    const QString result = RemnantStock::add(db(), material, width, height, "Стеллаж 'Б'", &code);
    if (problem.isEmpty()) {
        QCOMPARE(result, QString());
        const auto rows = RemnantStock::list(db());
        QCOMPARE(rows.size(), 1);
        const RemnantStock::Remnant &r = rows.front();
        QCOMPARE(r.Code, code);
        QCOMPARE(r.Code, QStringLiteral("О-%1").arg(r.Id));
        QCOMPARE(std::pair(r.Width, r.Height), std::pair(1190, 600));
        QCOMPARE(r.Place, QString("Стеллаж 'Б'"));
        QCOMPARE(r.State, QString("склад"));
        QVERIFY(!r.Added.isEmpty());
    } else {
        QVERIFY2(result.contains(problem), qPrintable(result));
        QCOMPARE(db().select("Select * From Remnants").rowCount(), 0);
    }
}

void RemnantStockTest::codesStayUnique()
{
    bank(db());
    // A code typed in by SQL that the next ID would give.
    stockRow(db(), "О-2", 800, 400);
    QString code;
    QCOMPARE(RemnantStock::add(db(), Chipboard, "900", "300", "", &code), QString());
    QCOMPARE(code, QString("О-2-2"));
    // The database itself refuses a second row of one code.
    QVERIFY_THROWS_EXCEPTION(lamira::StoreError, stockRow(db(), "О-2", 500, 500));
}

void RemnantStockTest::rowsWrittenBySql()
{
    bank(db());
    // Only the columns a row needs, and rows that cannot be cut from.
    stockRow(db(), "О-1", 1200, 600);
    db().execute("Insert Into Remnants (Material, Width, Height, State) Values (?, 900, 300, ?)",
                 {Chipboard, "склад"});
    // A width that is no number (only SQLite takes text there), or none.
    db().execute("Insert Into Remnants (Code, Material, Width, Height, State) "
                 "Values ('О-3', ?, ?, 300, 'склад')",
                 {Chipboard, m_fixture->engine() == Database::Engine::SQLite
                                 ? QVariant("широкий")
                                 : QVariant(QMetaType(QMetaType::Int))});
    stockRow(db(), "О-4", -700, 300);
    db().execute("Insert Into Remnants (Code, Material, Width, Height) Values ('О-5', ?, 700, 300)",
                 {Chipboard});
    stockRow(db(), "О-6", 700, 300, "списан");

    QCOMPARE(RemnantStock::list(db()).size(), 4); // in stock, bad ones included
    RemnantStock::Filter all;
    all.All = true;
    QCOMPARE(RemnantStock::list(db(), all).size(), 6);
    QStringList notes;
    const auto stock = RemnantStock::forRun(db(), {Chipboard.toStdString()}, "Станок 1", &notes);
    QCOMPARE(stock.size(), size_t(1));
    QCOMPARE(stock.front().Code, std::string("О-1"));
    QCOMPARE(notes.size(), 3);
    QVERIFY(notes.join('\n').contains("нет номера"));
    QVERIFY(notes.join('\n').contains("О-3"));
    QVERIFY(notes.join('\n').contains("О-4"));
}

void RemnantStockTest::filterAndWriteOff()
{
    bank(db());
    stockRow(db(), "О-1", 1200, 600);
    stockRow(db(), "О-2", 400, 200);
    stockRow(db(), "О-10", 300, 900);
    RemnantStock::Filter filter;
    filter.MinLength = 800;
    filter.MinWidth = 300;
    QStringList codes;
    for (const auto &r : RemnantStock::list(db(), filter))
        codes << r.Code;
    QCOMPARE(codes, (QStringList{"О-1", "О-10"}));

    const qint64 id = RemnantStock::list(db()).front().Id;
    QVERIFY(RemnantStock::setPlace(db(), id, "Стеллаж 3"));
    QCOMPARE(RemnantStock::find(db(), id)->Place, QString("Стеллаж 3"));
    QCOMPARE(RemnantStock::writeOff(db(), id), QString());
    QCOMPARE(state(db(), "О-1"), QString("списан"));
    // Only a remnant in stock is written off.
    QVERIFY(RemnantStock::writeOff(db(), id).contains("О-1"));
    QVERIFY(RemnantStock::reserve(db(), {remnant("О-2", 400, 200)}, "Станок 1").isEmpty());
    QVERIFY(!RemnantStock::writeOff(db(), RemnantStock::list(db()).front().Id).isEmpty());
    QCOMPARE(state(db(), "О-2"), QString("резерв"));
    db().execute("Delete From Remnants Where Code='О-10'");
    QVERIFY(!RemnantStock::setPlace(db(), 999, "нигде"));
}

void RemnantStockTest::reservationIsConditional()
{
    bank(db());
    stockRow(db(), "О-1", 1200, 600);
    stockRow(db(), "О-2", 800, 400);
    stockRow(db(), "О-3", 700, 300);
    auto other = m_fixture->open();

    QVERIFY(RemnantStock::reserve(db(), {remnant("О-1", 1200, 600)}, "Станок 1").isEmpty());
    QCOMPARE(holder(db(), "О-1"), QString("Станок 1"));
    // The other workstation's run cut О-1 and О-2 as well: it gets neither,
    // and nothing of its own changes.
    auto lost = RemnantStock::reserve(*other, {remnant("О-2", 800, 400), remnant("О-1", 1200, 600)},
                                      "Станок 2");
    QCOMPARE(lost.size(), 1);
    QCOMPARE(lost.front().Code, QString("О-1"));
    QCOMPARE(lost.front().Text, QString("Остаток О-1 уже взят другим рабочим местом"));
    QCOMPARE(state(db(), "О-2"), QString("склад"));

    // Edited or deleted during the run.
    db().execute("Update Remnants Set Width=750 Where Code='О-3'");
    db().execute("Delete From Remnants Where Code='О-2'");
    lost = RemnantStock::reserve(*other, {remnant("О-2", 800, 400), remnant("О-3", 700, 300)},
                                 "Станок 2");
    QCOMPARE(lost.size(), 2);
    QCOMPARE(lost[0].Text, QString("Остаток О-2 удален со склада другим рабочим местом"));
    QCOMPARE(lost[1].Text, QString("Остаток О-3 изменен другим рабочим местом"));

    // A new run of the first workstation frees what its last one held.
    QVERIFY(RemnantStock::reserve(db(), {remnant("О-3", 750, 300)}, "Станок 1").isEmpty());
    QCOMPARE(state(db(), "О-1"), QString("склад"));
    QCOMPARE(holder(db(), "О-3"), QString("Станок 1"));
    // Its own reservation it may cut again; closing the job frees it.
    QVERIFY(RemnantStock::reserve(db(), {remnant("О-3", 750, 300)}, "Станок 1").isEmpty());
    RemnantStock::release(db(), "Станок 1");
    QCOMPARE(state(db(), "О-3"), QString("склад"));
    QCOMPARE(holder(db(), "О-3"), QString());
}

void RemnantStockTest::runIsRedoneWithoutATakenRemnant()
{
    bank(db());
    db().execute("Update Settings Set UseRemnants=1, RemnantLeastUse=50");
    stockRow(db(), "О-1", 1210, 610);
    markedRows(db(), 600, 300, 4);
    auto other = m_fixture->open();

    // While this workstation cuts, another one takes О-1.
    MidRun progress;
    progress.act = [&other] {
        QVERIFY(RemnantStock::reserve(*other, {remnant("О-1", 1210, 610)}, "Станок 2").isEmpty());
    };
    lamira::CutRun run;
    QStringList messages;
    const auto outcome = lamira::RunInput::cutAndReserve(
        db(), run, progress, "Станок 1",
        [&messages](const std::string &m) { messages << QString::fromStdString(m); });
    QCOMPARE(outcome, lamira::CutOutcome::Done);
    // Told once, before the messages of the run made again.
    QCOMPARE(messages.front(), QString("Остаток О-1 уже взят другим рабочим местом"));
    QCOMPARE(messages.filter("Остаток").size(), 1);
    QVERIFY(lamira::RemnantsUsed(run).empty());
    QCOMPARE(holder(db(), "О-1"), QString("Станок 2"));

    // Without a rival the four shelves go onto the remnant, reserved.
    RemnantStock::release(*other, "Станок 2");
    MidRun quiet;
    QCOMPARE(lamira::RunInput::cutAndReserve(db(), run, quiet, "Станок 1"),
             lamira::CutOutcome::Done);
    QCOMPARE(lamira::RemnantsUsed(run), std::vector<std::string>{"О-1"});
    QCOMPARE(holder(db(), "О-1"), QString("Станок 1"));
}

void RemnantStockTest::headlessReadsOnlyTheStock()
{
    bank(db());
    stockRow(db(), "О-1", 1200, 600);
    stockRow(db(), "О-2", 800, 400);
    markedRows(db(), 600, 300, 2);
    QVERIFY(RemnantStock::reserve(db(), {remnant("О-2", 800, 400)}, "Станок 1").isEmpty());
    // Off: no stock, no remnant keys in the result.
    lamira::CutJob job = lamira::RunInput::readCutJob(db());
    QVERIFY(job.Stock.empty() && !job.UseRemnants && !job.ReportRemnants);
    db().execute("Update Settings Set UseRemnants=1");
    job = lamira::RunInput::readCutJob(db());
    QVERIFY(job.UseRemnants && job.ReportRemnants);
    QCOMPARE(job.Stock.size(), size_t(1)); // the reserved one is no one's stock
    job = lamira::RunInput::readCutJob(db(), "Станок 1");
    QCOMPARE(job.Stock.size(), size_t(2)); // but its own workstation's
    // A material whose minimums turn remnants off cuts from no stock.
    QCOMPARE(MaterialBank::setRemnantMinWidth(db(), Chipboard, "0"), QString());
    QVERIFY(lamira::RunInput::readCutJob(db(), "Станок 1").Stock.empty());
}

void RemnantStockTest::twoWorkstationsRace()
{
    bank(db());
    stockRow(db(), "О-1", 1200, 600);
    QTemporaryDir folder;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {RacerFlag, m_fixture->location(), folder.path()});
    QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
    int parentWins = 0;
    for (int round = 0; round < Rounds; ++round) {
        db().execute("Update Remnants Set State='склад', ReservedBy=Null");
        // Both workstations reserve О-1 at once, 100 ms from now.
        const qint64 start = QDateTime::currentMSecsSinceEpoch() + 100;
        QFile go(QStringLiteral("%1/go-%2").arg(folder.path()).arg(round));
        QVERIFY(go.open(QIODevice::WriteOnly));
        go.write(QByteArray::number(start));
        go.close();
        waitUntil(start);
        const auto lost = RemnantStock::reserve(db(), {remnant("О-1", 1200, 600)}, "Станок 1");
        const QString result = QStringLiteral("%1/child-%2").arg(folder.path()).arg(round);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(result) && QFileInfo(result).size() > 0, 30000);
        QFile childResult(result);
        QVERIFY(childResult.open(QIODevice::ReadOnly));
        const QString child = QString::fromUtf8(childResult.readAll());
        // Exactly one of the two holds it; the other was told so.
        if (lost.isEmpty()) {
            ++parentWins;
            QCOMPARE(child, QString("Остаток О-1 уже взят другим рабочим местом"));
            QCOMPARE(holder(db(), "О-1"), QString("Станок 1"));
        } else {
            QCOMPARE(child, QString("won"));
            QCOMPARE(lost.front().Text, QString("Остаток О-1 уже взят другим рабочим местом"));
            QCOMPARE(holder(db(), "О-1"), QString("Станок 2"));
        }
        QCOMPARE(db().select("Select * From Remnants Where State='резерв'").rowCount(), 1);
    }
    QVERIFY(child.state() == QProcess::NotRunning || child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    qInfo("this process won %d of %d rounds", parentWins, Rounds);
}

void RemnantStockTest::acceptAndUndo()
{
    bank(db());
    stockRow(db(), "О-1", 1200, 600);
    stockRow(db(), "О-2", 800, 400);
    QVERIFY(RemnantStock::reserve(db(), {remnant("О-1", 1200, 600)}, "Станок 1").isEmpty());
    const QList<RemnantStock::NewRemnant> made{
        {Chipboard, 796, 2070, "«Кухня», раскрой 13.12.2026, карта 1"},
        {Chipboard, 796, 2070, "«Кухня», раскрой 13.12.2026, карта 1"}};
    const auto stockRows = [this] { return db().select("Select * From Remnants").rowCount(); };

    // Another workstation cannot accept a run cut from what this one holds:
    // nothing is used, nothing added, no acceptance kept.
    auto other = m_fixture->open();
    auto refused = RemnantStock::accept(
        *other, 8, {remnant("О-2", 800, 400), remnant("О-1", 1200, 600)}, made, "Станок 2");
    QCOMPARE(refused.Id, 0);
    QCOMPARE(refused.Missing.size(), 1);
    QCOMPARE(refused.Missing.front().Text, QString("Остаток О-1 уже взят другим рабочим местом"));
    QCOMPARE(stockRows(), 2);
    QCOMPARE(state(db(), "О-2"), QString("склад"));
    QVERIFY(!RemnantStock::acceptanceOf(db(), 8));

    const auto accepted = RemnantStock::accept(
        db(), 7, {remnant("О-1", 1200, 600), remnant("О-2", 800, 400)}, made, "Станок 1");
    QVERIFY(accepted.Id > 0 && accepted.Missing.isEmpty());
    QCOMPARE(accepted.Codes.size(), 2);
    QCOMPARE(state(db(), "О-1"), QString("использован"));
    QCOMPARE(state(db(), "О-2"), QString("использован"));
    QCOMPARE(holder(db(), "О-1"), QString());
    for (const QString &code : accepted.Codes) {
        QCOMPARE(state(db(), code), QString("склад"));
        QCOMPARE(db().select("Select Origin From Remnants Where Code=?", {code}).text("Origin"),
                 made.front().Origin);
    }
    QCOMPARE(*RemnantStock::acceptanceOf(db(), 7), accepted.Id);
    QCOMPARE(RemnantStock::lastAcceptance(db(), "Станок 1")->Run, 7);
    QVERIFY(!RemnantStock::lastAcceptance(db(), "Станок 2"));

    // Undone: the new remnants go, the used ones are this workstation's
    // reservation again.
    QCOMPARE(RemnantStock::undoLastAcceptance(db(), "Станок 1"), QString());
    QCOMPARE(stockRows(), 2);
    QCOMPARE(state(db(), "О-1"), QString("резерв"));
    QCOMPARE(holder(db(), "О-2"), QString("Станок 1"));
    QVERIFY(!RemnantStock::acceptanceOf(db(), 7));
    QVERIFY(RemnantStock::undoLastAcceptance(db(), "Станок 1").contains("нет принятого"));

    // Not once a new remnant of it has been taken or written off since.
    const auto again = RemnantStock::accept(
        db(), 7, {remnant("О-1", 1200, 600), remnant("О-2", 800, 400)}, made, "Станок 1");
    QVERIFY(again.Id > 0);
    QVERIFY(
        RemnantStock::reserve(*other, {remnant(again.Codes[1], 796, 2070)}, "Станок 2").isEmpty());
    const QString problem = RemnantStock::undoLastAcceptance(db(), "Станок 1");
    QVERIFY2(problem.contains(again.Codes[1]), qPrintable(problem));
    QCOMPARE(state(db(), again.Codes[0]), QString("склад"));
    QCOMPARE(*RemnantStock::acceptanceOf(db(), 7), again.Id);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == RacerFlag)
        return racer(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    RemnantStockTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_remnantstock.moc"
