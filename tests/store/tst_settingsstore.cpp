#include "store/database.h"
#include "store/schema.h"
#include "store/settingsstore.h"
#include "store/storeerror.h"
#include "testdatabase.h"

#include <QTest>

#include <memory>

using lamira::Database;
using lamira::test::TestDatabase;
namespace SettingsStore = lamira::SettingsStore;

class SettingsStoreTest final : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_fixture = std::make_unique<TestDatabase>(); }
    void cleanup() { m_fixture.reset(); }

    void olderDatabaseGainsTheOptimisation();
    void firstStartIsOfferedOnANewDatabaseOnly();
    void colourThatIsNoNumberReadsAsDefault();
    void oddSizeThatIsNoNumberReadsAsTen();
    void formWritesEveryColumn();
    void priceSettings_data();
    void priceSettings();
    void formWithOddSizeNoNumberWritesNothing();
    void textsWithApostrophesAreStored();
    void optimisationIsKeptInItsBounds_data();
    void optimisationIsKeptInItsBounds();

private:
    Database &db() { return m_fixture->db(); }
    std::unique_ptr<TestDatabase> m_fixture;
};

void SettingsStoreTest::olderDatabaseGainsTheOptimisation()
{
    // A database of the first layout, with its own settings.
    db().execute("Update Settings Set City=?", {"Тула"});
    db().execute("Alter Table Settings Drop Column Optimization");
    db().execute("Alter Table Settings Drop Column OptimizationTime");
    lamira::test::dropEdgesAndPrices(db());
    if (m_fixture->engine() == Database::Engine::SQLite)
        db().execute("PRAGMA user_version = 1");
    else
        db().execute("Comment On Table Settings Is 'lamira-schema 1'");

    const auto reopened = m_fixture->open();
    QCOMPARE(reopened->schemaVersion(), lamira::Schema::CurrentVersion);
    const lamira::Cursor row = reopened->select("Select * From Settings");
    QCOMPARE(row.rowCount(), 1);
    QCOMPARE(row.text("Optimization"), QString("Обычная"));
    QCOMPARE(row.integer("OptimizationTime"), 10);
    QCOMPARE(row.text("City"), QString("Тула"));
}

void SettingsStoreTest::firstStartIsOfferedOnANewDatabaseOnly()
{
    QVERIFY(SettingsStore::firstStartPending(db()));
    QVERIFY(SettingsStore::finishFirstStart(db()));
    QVERIFY(!SettingsStore::firstStartPending(*m_fixture->open()));
    // Another workstation ending it as well takes nothing.
    QVERIFY(!SettingsStore::finishFirstStart(*m_fixture->open()));

    // A database in use before the column existed never offers it.
    db().execute("Update Settings Set FirstStart=1");
    db().execute("Alter Table Settings Drop Column FirstStart");
    if (m_fixture->engine() == Database::Engine::SQLite)
        db().execute("PRAGMA user_version = 3");
    else
        db().execute("Comment On Table Settings Is 'lamira-schema 3'");
    const auto reopened = m_fixture->open();
    QCOMPARE(reopened->schemaVersion(), lamira::Schema::CurrentVersion);
    QVERIFY(!SettingsStore::firstStartPending(*reopened));
    QVERIFY(!SettingsStore::finishFirstStart(*reopened));
}

void SettingsStoreTest::colourThatIsNoNumberReadsAsDefault()
{
    db().execute("Update Settings Set ListColor=Null, RestColor=?", {255});
    if (m_fixture->engine() == Database::Engine::SQLite)
        db().execute("Update Settings Set FonColor=?", {"серый"});
    const SettingsStore::Row row = SettingsStore::read(db());
    const SettingsStore::Colours defaults = SettingsStore::defaultColours();
    QCOMPARE(row.colours.ListColor, defaults.ListColor);
    QCOMPARE(row.colours.RestColor, 255);
    QCOMPARE(row.colours.DetailColor, defaults.DetailColor);
    if (m_fixture->engine() == Database::Engine::SQLite) {
        QCOMPARE(row.colours.FonColor, defaults.FonColor);
        QCOMPARE(row.badColours, (QStringList{"ListColor", "FonColor"}));
    } else {
        QCOMPARE(row.badColours, QStringList{"ListColor"});
    }
}

void SettingsStoreTest::oddSizeThatIsNoNumberReadsAsTen()
{
    db().execute("Update Settings Set OddSize=?", {25});
    QCOMPARE(SettingsStore::read(db()).OddSize, QString("25"));
    db().execute("Update Settings Set OddSize=Null");
    QCOMPARE(SettingsStore::read(db()).OddSize, QString("10"));
}

void SettingsStoreTest::formWritesEveryColumn()
{
    SettingsStore::FormSettings settings;
    settings.OddSize = "15";
    settings.Texture = true;
    settings.colours = {1, 2, 3, 4, 0x00FFFFFF};
    settings.Optimization = "Глубокая";
    settings.OptimizationTime = 120;
    QVERIFY(SettingsStore::writeForm(db(), settings));
    const lamira::Cursor row = db().select("Select * From Settings");
    QCOMPARE(row.integer("OddSize"), 15);
    QCOMPARE(row.text("Texture"), QString("да"));
    QCOMPARE(row.integer("ListColor"), 1);
    QCOMPARE(row.integer("DetailColor"), 2);
    QCOMPARE(row.integer("RestColor"), 3);
    QCOMPARE(row.integer("EditorColor"), 4);
    QCOMPARE(row.integer("FonColor"), 0x00FFFFFF);
    QCOMPARE(SettingsStore::optimization(db()), QString("Глубокая"));
    QCOMPARE(SettingsStore::optimizationTime(db()), 120);
    QCOMPARE(SettingsStore::priceSettings(db()), SettingsStore::PriceSettings());
    settings.prices = {false, 12.5, 35};
    QVERIFY(SettingsStore::writeForm(db(), settings));
    QCOMPARE(SettingsStore::priceSettings(db()), settings.prices);
    QCOMPARE(SettingsStore::read(db()).prices, settings.prices);

    settings.Texture = false;
    QVERIFY(SettingsStore::writeForm(db(), settings));
    QCOMPARE(db().select("Select * From Settings").text("Texture"), QString("нет"));
}

void SettingsStoreTest::priceSettings_data()
{
    QTest::addColumn<QVariant>("subtract");
    QTest::addColumn<QVariant>("cutPrice");
    QTest::addColumn<QVariant>("share");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<bool>("expectedSubtract");
    QTest::addColumn<double>("expectedPrice");
    QTest::addColumn<double>("expectedShare");

    const QVariant null(QMetaType::fromType<int>());
    // Written by an older copy or by SQL: NULL is the default.
    QTest::newRow("nulls") << null << null << null << true << true << 0.0 << 50.0;
    QTest::newRow("set") << QVariant(0) << QVariant(12.5) << QVariant(40) << true << false << 12.5
                         << 40.0;
    QTest::newRow("negative price")
        << QVariant(1) << QVariant(-3) << QVariant(50) << false << true << 0.0 << 50.0;
    QTest::newRow("share above 100")
        << QVariant(1) << QVariant(0) << QVariant(150) << false << true << 0.0 << 50.0;
}

void SettingsStoreTest::priceSettings()
{
    QFETCH(QVariant, subtract);
    QFETCH(QVariant, cutPrice);
    QFETCH(QVariant, share);
    QFETCH(bool, readable);
    db().execute("Update Settings Set SubtractEdges=?, CutPrice=?, RemnantShare=?",
                 {subtract, cutPrice, share});
    // The settings form shows the defaults for a damaged value; the cut
    // run refuses it, naming it.
    const SettingsStore::PriceSettings shown = SettingsStore::read(db()).prices;
    QTEST(shown.SubtractEdges, "expectedSubtract");
    QTEST(shown.CutPrice, "expectedPrice");
    QTEST(shown.RemnantShare, "expectedShare");
    if (readable) {
        QCOMPARE(SettingsStore::priceSettings(db()), shown);
    } else {
        try {
            SettingsStore::priceSettings(db());
            QFAIL("a damaged price setting was read");
        } catch (const lamira::StoreError &e) {
            QVERIFY(e.message().startsWith("Таблица Settings, поле "));
        }
    }
}

void SettingsStoreTest::formWithOddSizeNoNumberWritesNothing()
{
    SettingsStore::FormSettings settings;
    settings.OddSize = "десять";
    settings.colours = {1, 2, 3, 4, 5};
    QVERIFY(!SettingsStore::writeForm(db(), settings));
    QCOMPARE(SettingsStore::read(db()).colours, SettingsStore::defaultColours());
}

void SettingsStoreTest::textsWithApostrophesAreStored()
{
    const SettingsStore::Company company{"Санкт-Петербург", "ул. Д'Артаньяна, 5", "Салон 'Уют'",
                                         "+7 (812) 'ноль'"};
    SettingsStore::setCompany(db(), company);
    SettingsStore::setLogo(db(), "/home/o'neil/Логотип 'Уют'.png");
    const auto other = m_fixture->open();
    QCOMPARE(SettingsStore::company(*other), company);
    QCOMPARE(SettingsStore::logo(*other), QString("/home/o'neil/Логотип 'Уют'.png"));
}

void SettingsStoreTest::optimisationIsKeptInItsBounds_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("storedMode");
    QTest::addColumn<int>("storedSeconds");

    QTest::newRow("deep, an hour") << "Глубокая" << 3600 << "Глубокая" << 3600;
    QTest::newRow("usual, a second") << "Обычная" << 1 << "Обычная" << 1;
    QTest::newRow("zero seconds") << "Глубокая" << 0 << "Глубокая" << 1;
    QTest::newRow("a day") << "Глубокая" << 86400 << "Глубокая" << 3600;
    QTest::newRow("unknown mode") << "Быстрая" << 30 << "Обычная" << 30;
}

void SettingsStoreTest::optimisationIsKeptInItsBounds()
{
    QFETCH(QString, mode);
    QFETCH(int, seconds);
    QFETCH(QString, storedMode);
    QFETCH(int, storedSeconds);
    SettingsStore::setOptimization(db(), mode, seconds);
    QCOMPARE(SettingsStore::optimization(db()), storedMode);
    QCOMPARE(SettingsStore::optimizationTime(db()), storedSeconds);
    // A value written by hand is read within the bounds too.
    db().execute("Update Settings Set Optimization=?, OptimizationTime=?", {mode, seconds});
    QCOMPARE(SettingsStore::optimization(db()), storedMode);
    QCOMPARE(SettingsStore::optimizationTime(db()), storedSeconds);
}

QTEST_GUILESS_MAIN(SettingsStoreTest)

#include "tst_settingsstore.moc"
