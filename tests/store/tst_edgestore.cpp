#include "cutting/progress.h"
#include "store/bandbank.h"
#include "store/cuttingjob.h"
#include "store/database.h"
#include "store/materialbank.h"
#include "store/orders.h"
#include "store/productbank.h"
#include "store/runinput.h"
#include "store/schema.h"
#include "store/settingsstore.h"
#include "store/storeerror.h"
#include "testdatabase.h"

#include <QTest>

#include <memory>

using lamira::Database;
using lamira::LineEdges;
using lamira::OrderContent;
using lamira::OrderLine;
using lamira::StoreError;
using lamira::test::TestDatabase;
namespace BandBank = lamira::BandBank;
namespace OrderStore = lamira::OrderStore;
namespace ProductBank = lamira::ProductBank;

namespace {

const QString Board = "ЛДСП 'Эгер'";
const QString Thick = "ПВХ 2 'Белый'";
const QString Thin = "ПВХ 0,4";

LineEdges edges(const QString &l1, const QString &l2, const QString &w1, const QString &w2)
{
    return LineEdges{{l1, l2, w1, w2}};
}

OrderLine line(const QString &name, const LineEdges &e, const QString &number = "1")
{
    return {number, name, "720", "400", "2", Board, "нет", "0.576", "да", e};
}

OrderContent order(const QList<OrderLine> &lines)
{
    OrderContent o;
    o.header = {"", "Кухня", "01.02.2024", "10.02.2024", "Иванов", ""};
    o.products.append({"1", "Шкаф", "1", "", lines});
    return o;
}

BandBank::Band band(const QString &name, double thickness, double price = 0)
{
    BandBank::Band b;
    b.name = name;
    b.thickness = thickness;
    b.height = 22;
    b.price = price;
    return b;
}

} // namespace

class EdgeStoreTest final : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_fixture = std::make_unique<TestDatabase>(); }
    void cleanup() { m_fixture.reset(); }

    void bankKeepsBands();
    void bandNamesAreUnique();
    void bandRowsWrittenBySqlReadAsDefaults();
    void damagedBandValueIsNamed();
    void olderDatabaseGainsBandsAndPrices();
    void orderKeepsItsEdges();
    void productsBankKeepsEdges();
    void cuttingJobCarriesEdgesAndPrices();
    void jobWithoutBandsOrPricesSpeaksOfNone();
    void quoteJobIsTheSheetAsShown();

private:
    Database &db() { return m_fixture->db(); }
    std::unique_ptr<TestDatabase> m_fixture;
};

void EdgeStoreTest::bankKeepsBands()
{
    QVERIFY(BandBank::bands(db()).isEmpty());
    BandBank::Band thick = band(Thick, 2, 35.5);
    thick.premill = 0.5;
    thick.overhang = 25;
    const auto id = BandBank::add(db(), thick);
    QVERIFY(id);
    thick.id = *id;
    QVERIFY(BandBank::add(db(), band(Thin, 0.4)));
    const QList<BandBank::Band> bands = BandBank::bands(db());
    QCOMPARE(bands.size(), 2);
    QCOMPARE(bands.at(0), thick);
    QCOMPARE(bands.at(1).name, Thin);
    QCOMPARE(bands.at(1).overhang, 20.0);

    thick.price = 40;
    thick.name = "ПВХ 2";
    QVERIFY(BandBank::update(db(), thick));
    QCOMPARE(BandBank::find(db(), "ПВХ 2"), std::optional<BandBank::Band>(thick));
    BandBank::remove(db(), thick.id);
    QCOMPARE(BandBank::bands(db()).size(), 1);
    QVERIFY(!BandBank::find(db(), "ПВХ 2"));
}

void EdgeStoreTest::bandNamesAreUnique()
{
    QVERIFY(BandBank::add(db(), band(Thick, 2)));
    const auto thin = BandBank::add(db(), band(Thin, 0.4));
    QVERIFY(!BandBank::add(db(), band(Thick, 1)));
    BandBank::Band renamed = band(Thick, 0.4);
    renamed.id = *thin;
    QVERIFY(!BandBank::update(db(), renamed));
    QCOMPARE(BandBank::find(db(), Thin)->thickness, 0.4);
    // A value no band can have is refused before anything is written.
    BandBank::Band negative = band("Минус", -1);
    QVERIFY_THROWS_EXCEPTION(StoreError, BandBank::add(db(), negative));
    QVERIFY_THROWS_EXCEPTION(StoreError, BandBank::add(db(), band("  ", 1)));
    QCOMPARE(BandBank::bands(db()).size(), 2);
}

void EdgeStoreTest::bandRowsWrittenBySqlReadAsDefaults()
{
    db().execute("Insert Into Band (Name, Thickness) Values (?, ?)", {Thin, 0.4});
    const BandBank::Band b = BandBank::bands(db()).value(0);
    QCOMPARE(b.name, Thin);
    QCOMPARE(b.thickness, 0.4);
    QCOMPARE(b.premill, 0.0);
    QCOMPARE(b.overhang, 20.0);
    QCOMPARE(b.price, 0.0);
    db().execute("Update Band Set Overhang=Null, Price=Null, Premill=Null");
    QCOMPARE(BandBank::bands(db()).value(0).overhang, 20.0);
}

void EdgeStoreTest::damagedBandValueIsNamed()
{
    const auto id = BandBank::add(db(), band(Thick, 2));
    db().execute("Update Band Set Price=? Where ID=?", {-35, *id});
    try {
        BandBank::bands(db());
        QFAIL("a negative price was read");
    } catch (const StoreError &e) {
        QCOMPARE(e.message(), QString("Таблица Band, строка с ID %1, поле Price: значение «-35» не "
                                      "число от 0 до 1000000000")
                                  .arg(*id));
    }
}

void EdgeStoreTest::olderDatabaseGainsBandsAndPrices()
{
    // A database of the layout before bands, with an order in it.
    const QString number =
        QString::number(OrderStore::insertCopy(db(), order({line("Дверь", LineEdges())}), "Кухня"));
    QVERIFY(lamira::MaterialBank::addMaterial(db(), "Плиты", Board));
    lamira::test::dropEdgesAndPrices(db());
    if (m_fixture->engine() == Database::Engine::SQLite)
        db().execute("PRAGMA user_version = 2");
    else
        db().execute("Comment On Table Settings Is 'lamira-schema 2'");

    const auto reopened = m_fixture->open();
    QCOMPARE(reopened->schemaVersion(), lamira::Schema::CurrentVersion);
    QVERIFY(BandBank::bands(*reopened).isEmpty());
    const OrderContent loaded =
        OrderStore::load(*reopened, *OrderStore::findByNumber(*reopened, number));
    QCOMPARE(loaded.products.value(0).lines.value(0).name, QString("Дверь"));
    QVERIFY(loaded.products.value(0).lines.value(0).edges.isEmpty());
    QCOMPARE(lamira::MaterialBank::material(*reopened, Board)->price, 0.0);
    QCOMPARE(lamira::SettingsStore::priceSettings(*reopened),
             lamira::SettingsStore::PriceSettings());
}

void EdgeStoreTest::orderKeepsItsEdges()
{
    const LineEdges door = edges(Thick, Thick, Thin, "");
    OrderContent o = order({line("Дверь", door), line("Полка", LineEdges(), "2")});
    o.header.number = QString::number(OrderStore::insertCopy(db(), o, "Кухня"));
    const qint64 id = *OrderStore::findByNumber(db(), o.header.number);
    QCOMPARE(OrderStore::load(db(), id).products, o.products);

    // A save changes them, also to none; "Сохранить как" copies them.
    o.products[0].lines[0].edges = edges("", "", Thin, Thin);
    o.products[0].lines[1].edges = door;
    QVERIFY(OrderStore::save(db(), o));
    QCOMPARE(OrderStore::load(db(), id).products, o.products);
    const int copy = OrderStore::insertCopy(db(), o, "Кухня 2");
    QCOMPARE(
        OrderStore::load(db(), *OrderStore::findByNumber(db(), QString::number(copy))).products,
        o.products);

    // None is stored as NULL, and a row written by SQL without them has none.
    QCOMPARE(db().select("Select Count(*) As n From Detail Where EdgeL1 Is Null").integer("n"), 2);
    db().execute("Update Detail Set EdgeW1=?, EdgeW2=?", {"   ", "   "});
    QVERIFY(OrderStore::load(db(), id).products[0].lines[0].edges.isEmpty());
}

void EdgeStoreTest::productsBankKeepsEdges()
{
    const LineEdges door = edges(Thick, "", Thin, Thin);
    OrderContent o = order({line("Дверь", door)});
    o.header.number = QString::number(OrderStore::insertCopy(db(), o, "Кухня"));
    QCOMPARE(ProductBank::exportOrderProduct(db(), o.header.number, "Шкаф"),
             ProductBank::ExportResult::Exported);
    const ProductBank::Product exported = ProductBank::products(db()).value(0);
    QCOMPARE(ProductBank::lines(db(), exported.id).value(0).cells.edges, door);
    QCOMPARE(ProductBank::productForOrder(db(), exported.id).lines.value(0).edges, door);

    // A line made in the bank keeps them too.
    OrderLine made = line("Полка", edges("", Thin, "", ""), "7");
    made.area = "0.288";
    ProductBank::createLine(db(), exported.id, made);
    QCOMPARE(ProductBank::lines(db(), exported.id).value(1).cells.edges, made.edges);
}

void EdgeStoreTest::cuttingJobCarriesEdgesAndPrices()
{
    QVERIFY(BandBank::add(db(), band(Thick, 2, 35)));
    QVERIFY(lamira::MaterialBank::addMaterial(db(), "Плиты", Board));
    lamira::MaterialBank::setPrice(db(), Board, 950.5);
    QVERIFY_THROWS_EXCEPTION(StoreError, lamira::MaterialBank::setPrice(db(), Board, -1));
    lamira::SettingsStore::setPriceSettings(db(), {false, 12, 30});
    OrderContent o = order({line("Дверь", edges(Thick, Thick, "", "Удалённая"))});
    o.header.number = QString::number(OrderStore::insertCopy(db(), o, "Кухня"));
    QVERIFY(lamira::CuttingJob::startFromOrder(db(), o.header.number, "Кухня"));

    const lamira::CutJob job = lamira::RunInput::readCutJob(db());
    QCOMPARE(job.Rows.size(), size_t(1));
    const lamira::EdgeNames expected{Thick.toStdString(), Thick.toStdString(), "", "Удалённая"};
    QCOMPARE(job.Rows[0].Edges, expected);
    QVERIFY(!job.SubtractEdges);
    QVERIFY(job.Prices.InUse);
    QCOMPARE(job.Prices.CutPrice, 12.0);
    QCOMPARE(job.Prices.RemnantShare, 30.0);
    QCOMPARE(job.Prices.materialPrice(Board.toStdString()), 950.5);
    QCOMPARE(job.Prices.Bands.size(), size_t(1));
    QCOMPARE(job.Prices.Bands[0].Price, 35.0);

    // The band that is gone is named by the run, which leaves the door uncut.
    lamira::CutRun run;
    lamira::NullProgress progress;
    QCOMPARE(run.Run(job, progress), lamira::CutOutcome::NothingToCut);
    QCOMPARE(run.UncutDetails.size(), size_t(2));
    QCOMPARE(QString::fromStdString(run.Messages.front()),
             QString("Деталь «Дверь» (материал «%1»): кромки «Удалённая» (сторона Ш2) нет в банке "
                     "кромки. Деталь не раскроена")
                 .arg(Board));

    // A damaged price stops the job before anything is cut.
    db().execute("Update Tree Set Price=? Where NameMaterial=?", {-5, Board});
    QVERIFY_THROWS_EXCEPTION(StoreError, lamira::RunInput::readCutJob(db()));
}

void EdgeStoreTest::jobWithoutBandsOrPricesSpeaksOfNone()
{
    QVERIFY(lamira::MaterialBank::addMaterial(db(), "Плиты", Board));
    OrderContent o = order({line("Полка", LineEdges())});
    o.header.number = QString::number(OrderStore::insertCopy(db(), o, "Кухня"));
    QVERIFY(lamira::CuttingJob::startFromOrder(db(), o.header.number, "Кухня"));
    const lamira::CutJob job = lamira::RunInput::readCutJob(db());
    QVERIFY(!job.Prices.InUse);
    QVERIFY(job.SubtractEdges);
}

void EdgeStoreTest::quoteJobIsTheSheetAsShown()
{
    QVERIFY(lamira::MaterialBank::addMaterial(db(), "Плиты", Board));
    // Never stored: the quote reads the sheet, not the database.
    OrderContent o =
        order({line("Дверь", edges(Thick, "", "", "")), line("Полка", LineEdges(), "2")});
    o.products[0].quantity = "3";
    o.products[0].lines[1].width = "300";
    const lamira::CutJob job = lamira::RunInput::orderJob(db(), o);
    QCOMPARE(job.Rows.size(), size_t(2));
    QCOMPARE(job.Rows[0].ProductQuantity, 3);
    QCOMPARE(job.Rows[0].Edges[0], Thick.toStdString());
    QCOMPARE(job.Rows[1].Height, 300);
    QCOMPARE(job.Materials.size(), size_t(1));
    QVERIFY(job.Prices.InUse);
    QVERIFY(lamira::CuttingJob::entries(db()).isEmpty());
    QCOMPARE(db().select("Select Count(*) As n From Orders").integer("n"), 0);

    // A row that could not be saved is named, as by a save.
    o.products[0].lines[1].width = "abc";
    try {
        lamira::RunInput::orderJob(db(), o);
        QFAIL("a row with a bad width was priced");
    } catch (const StoreError &e) {
        QVERIFY(e.message().contains("строка 2: ширина «abc» — не целое число"));
    }
}

QTEST_GUILESS_MAIN(EdgeStoreTest)
#include "tst_edgestore.moc"
