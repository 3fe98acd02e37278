#include "cutting/cutrun.h"
#include "cutting/progress.h"
#include "firststart/starterdata.h"
#include "store/cuttingjob.h"
#include "store/materialbank.h"
#include "store/orders.h"
#include "store/runinput.h"
#include "store/settingsstore.h"
#include "testdatabase.h"

#include <QSet>
#include <QTest>

#include <memory>

using lamira::Database;
using lamira::test::TestDatabase;
namespace MaterialBank = lamira::MaterialBank;
namespace StarterData = lamira::StarterData;

namespace {

std::optional<qint64> apply(Database &db, StarterData::Choice choice)
{
    return StarterData::apply(db, choice, "01.03.2025", "15.03.2025", ",");
}

} // namespace

class StarterDataTest final : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_fixture = std::make_unique<TestDatabase>(); }
    void cleanup() { m_fixture.reset(); }

    void boardsInTheirStandardFormats();
    void sampleOrderIsStoredAndCutsOnTheBoards();
    void emptyStartAddsNothing();
    void theUsersOwnMaterialIsKept();
    void onlyOneWorkstationTakesTheFirstStart();

private:
    Database &db() { return m_fixture->db(); }
    std::unique_ptr<TestDatabase> m_fixture;
};

void StarterDataTest::boardsInTheirStandardFormats()
{
    QVERIFY(!apply(db(), {true, false}));
    QVERIFY(!lamira::SettingsStore::firstStartPending(db()));
    QVERIFY(lamira::OrderStore::list(db()).isEmpty());

    struct Expected
    {
        QString group, name;
        int length, width;
        double thickness;
    };
    const QList<Expected> expected{{"ДВП", "ДВП 3,2 мм", 2745, 1700, 3.2},
                                   {"ЛДСП", "ЛДСП 16 мм", 2800, 2070, 16},
                                   {"ЛДСП", "ЛДСП 10 мм", 2800, 2070, 10},
                                   {"МДФ", "МДФ 16 мм", 2800, 2070, 16}};
    QStringList listed;
    for (const MaterialBank::Group &g : MaterialBank::groups(db()))
        listed << g.name + ": " + g.materials.join(", ");
    QCOMPARE(listed,
             (QStringList{"ДВП: ДВП 3,2 мм", "ЛДСП: ЛДСП 16 мм, ЛДСП 10 мм", "МДФ: МДФ 16 мм"}));
    for (const Expected &e : expected) {
        const auto m = MaterialBank::material(db(), e.name);
        QVERIFY(m);
        QCOMPARE(m->group, e.group);
        QCOMPARE(m->sheetLength, e.length);
        QCOMPARE(m->sheetWidth, e.width);
        QCOMPARE(m->trim, std::optional<int>(10));
        QCOMPARE(m->sawHeight, 4);
        QCOMPARE(m->thickness, e.thickness);
        QVERIFY(m->allow1000 && m->allow1250 && m->allow1500 && m->allow2000);
    }
}

void StarterDataTest::sampleOrderIsStoredAndCutsOnTheBoards()
{
    const auto id = apply(db(), {true, true});
    QVERIFY(id);
    const lamira::OrderContent stored = lamira::OrderStore::load(db(), *id);
    QCOMPARE(stored.header.number, QString("1"));
    QCOMPARE(stored.header.name, QString("Кухня (пример)"));
    QCOMPARE(stored.header.date1, QString("01.03.2025"));
    QCOMPARE(stored.header.date2, QString("15.03.2025"));
    QVERIFY(stored.problems().isEmpty());
    QCOMPARE(stored.products.size(), 4);
    QCOMPARE(stored.products.first().lines.first().area, QString("0,8064")); // 720 × 560 × 2
    QSet<QString> materials;
    for (const lamira::OrderProduct &p : stored.products) {
        for (const lamira::OrderLine &l : p.lines)
            materials << l.material;
    }
    QCOMPARE(materials.size(), 4);

    // The order cuts as it is, every detail on the boards of the bank.
    QVERIFY(lamira::CuttingJob::startFromOrder(db(), stored.header.number, stored.header.name));
    lamira::CutRun run;
    lamira::NullProgress quiet;
    QCOMPARE(lamira::RunInput::cutMarkedJob(db(), run, quiet), lamira::CutOutcome::Done);
    QCOMPARE(run.MaterialCount(), 4);
    QVERIFY(run.UncutDetails.empty());
}

void StarterDataTest::emptyStartAddsNothing()
{
    QVERIFY(!apply(db(), {false, false}));
    QVERIFY(!lamira::SettingsStore::firstStartPending(db()));
    QVERIFY(MaterialBank::groups(db()).isEmpty());
    QVERIFY(lamira::OrderStore::list(db()).isEmpty());
}

void StarterDataTest::theUsersOwnMaterialIsKept()
{
    QVERIFY(MaterialBank::addMaterial(db(), "Мои плиты", "ЛДСП 16 мм"));
    QVERIFY(MaterialBank::setSawWidth(db(), "ЛДСП 16 мм", "3"));
    QVERIFY(apply(db(), {true, true}));
    const auto mine = MaterialBank::material(db(), "ЛДСП 16 мм");
    QCOMPARE(mine->group, QString("Мои плиты"));
    QCOMPARE(mine->sawHeight, 3);
    QVERIFY(!mine->standard());
    QVERIFY(MaterialBank::material(db(), "МДФ 16 мм")->standard());
}

void StarterDataTest::onlyOneWorkstationTakesTheFirstStart()
{
    const auto other = m_fixture->open();
    QVERIFY(apply(*other, {true, true}));
    QVERIFY(!apply(db(), {true, true}));
    QCOMPARE(lamira::OrderStore::list(db()).size(), 1);
    QCOMPARE(db().select("Select * From Tree").rowCount(), 4);
}

QTEST_GUILESS_MAIN(StarterDataTest)
#include "tst_starterdata.moc"
