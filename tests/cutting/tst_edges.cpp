#include "cutting/ctree.h"
#include "cutting/cutrun.h"
#include "cutting/edges/bandtotals.h"
#include "cutting/edges/cutsize.h"
#include "cutting/edges/detailedges.h"
#include "cutting/progress.h"
#include "jobrows.h"

#include <QTest>

using namespace lamira;

namespace {

const std::string Board = "ЛДСП 16";

std::vector<Band> bands()
{
    Band thick{"ПВХ 2", 2.0, 22, 0, 20, 35.0};
    Band thin{"ПВХ 0,4", 0.4, 19, 0, 25, 8.5};
    Band milled{"АБС 1", 1.0, 22, 0.5, 20, 20.0};
    return {thick, thin, milled};
}

EdgeNames edges(const std::string &l1, const std::string &l2, const std::string &w1,
                const std::string &w2)
{
    return {l1, l2, w1, w2};
}

// A job of one board with the three bands, the rows given.
CutJob job(std::vector<CutJob::Row> rows)
{
    CutJob j;
    j.Materials.push_back(bank(Board, 4, {1000, 1250, 1500, 2000}));
    j.Rows = std::move(rows);
    j.Prices.Bands = bands();
    j.Prices.InUse = true;
    return j;
}

CutJob::Row banded(int length, int width, int quantity, const EdgeNames &e,
                   const std::string &name = "Дверь", bool texture = false)
{
    CutJob::Row r = row(Board, length, width, quantity, texture, name);
    r.Edges = e;
    return r;
}

std::vector<Detail *> placed(const CutRun &run)
{
    std::vector<Detail *> list;
    for (const CTree *map : run.MapStore.View())
        map->CollectDetails(list);
    return list;
}

} // namespace

class TestEdges : public QObject
{
    Q_OBJECT

private slots:
    void cutSize_data();
    void cutSize();
    void refusedRows_data();
    void refusedRows();
    void millimetreTexts();
    void runCutsSmallerAndKeepsFinished();
    void runListsRefusedRowsAsUncut();
    void marksFollowTheTurn();
    void bandTotalsCountEveryCopy();
    void costs();
};

void TestEdges::cutSize_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("sides"); // Д1, Д2, Ш1, Ш2
    QTest::addColumn<bool>("subtract");
    QTest::addColumn<int>("cutLength");
    QTest::addColumn<int>("cutWidth");

    const QString thick = "ПВХ 2", thin = "ПВХ 0,4", milled = "АБС 1";
    // A door banded all round in 2 mm: 720 x 400 is cut 716 x 396.
    QTest::newRow("all round") << 720 << 400 << QStringList{thick, thick, thick, thick} << true
                               << 716 << 396;
    // Д sides take off the width, Ш sides the length.
    QTest::newRow("Д sides only") << 720 << 400 << QStringList{thick, thick, "", ""} << true << 720
                                  << 396;
    QTest::newRow("one Ш side") << 720 << 400 << QStringList{"", "", thick, ""} << true << 718
                                << 400;
    // 0.4 + 0.4 = 0.8 off 400: 399.2 rounds to 399; one 0.4 leaves 399.6, 400.
    QTest::newRow("two thin") << 720 << 400 << QStringList{thin, thin, "", ""} << true << 720
                              << 399;
    QTest::newRow("one thin") << 720 << 400 << QStringList{thin, "", "", ""} << true << 720 << 400;
    // 1 mm less 0.5 mm pre-milling leaves half a millimetre: 399.5 goes up.
    QTest::newRow("half up") << 720 << 400 << QStringList{milled, "", "", ""} << true << 720 << 400;
    QTest::newRow("two milled") << 720 << 400 << QStringList{milled, milled, "", ""} << true << 720
                                << 399;
    QTest::newRow("not subtracted")
        << 720 << 400 << QStringList{thick, thick, thick, thick} << false << 720 << 400;
    QTest::newRow("no bands") << 720 << 400 << QStringList{"", "", "", ""} << true << 720 << 400;
}

void TestEdges::cutSize()
{
    QFETCH(int, length);
    QFETCH(int, width);
    QFETCH(QStringList, sides);
    QFETCH(bool, subtract);
    EdgeNames e;
    for (int i = 0; i < 4; ++i)
        e[size_t(i)] = sides.at(i).toStdString();
    const EdgedCut cut = edgedCut("Дверь", Board, length, width, e, bands(), subtract);
    QCOMPARE(QString::fromStdString(cut.Problem), QString());
    QTEST(cut.Length, "cutLength");
    QTEST(cut.Width, "cutWidth");
}

void TestEdges::refusedRows_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("sides");
    QTest::addColumn<QString>("problem");

    QTest::newRow("deleted band")
        << 720 << 400 << QStringList{"ПВХ 2", "", "Кромка 'Старая'", ""}
        << "Деталь «Дверь» (материал «ЛДСП 16»): кромки «Кромка 'Старая'» (сторона Ш1) нет в "
           "банке кромки. Деталь не раскроена";
    // A 2 mm band on a strip 3 mm wide.
    QTest::newRow("thicker than half")
        << 720 << 3 << QStringList{"ПВХ 2", "", "", ""}
        << "Деталь «Дверь» (материал «ЛДСП 16»): кромка «ПВХ 2» толщиной 2 мм (сторона Д1) "
           "толще половины ширины детали (3 мм). Деталь не раскроена";
    // Exactly half on both sides leaves nothing to cut.
    QTest::newRow("nothing left")
        << 4 << 400 << QStringList{"", "", "ПВХ 2", "ПВХ 2"}
        << "Деталь «Дверь» (материал «ЛДСП 16»): за вычетом кромки размер для раскроя 0 x 400 "
           "мм. Деталь не раскроена";
}

void TestEdges::refusedRows()
{
    QFETCH(int, length);
    QFETCH(int, width);
    QFETCH(QStringList, sides);
    EdgeNames e;
    for (int i = 0; i < 4; ++i)
        e[size_t(i)] = sides.at(i).toStdString();
    const EdgedCut cut = edgedCut("Дверь", Board, length, width, e, bands(), true);
    QTEST(QString::fromStdString(cut.Problem), "problem");
}

void TestEdges::millimetreTexts()
{
    QCOMPARE(millimetres(2), std::string("2"));
    QCOMPARE(millimetres(0.4), std::string("0,4"));
    QCOMPARE(millimetres(0.45), std::string("0,45"));
    QCOMPARE(millimetres(20.5), std::string("20,5"));
}

void TestEdges::runCutsSmallerAndKeepsFinished()
{
    CutRun run;
    NullProgress progress;
    const CutJob j = job({banded(720, 400, 2, edges("ПВХ 2", "ПВХ 2", "ПВХ 2", "ПВХ 2")),
                          row(Board, 600, 300, 1, false, "Полка")});
    QCOMPARE(run.Run(j, progress), CutOutcome::Done);
    QVERIFY(run.UncutDetails.empty());
    int doors = 0;
    for (const Detail *d : placed(run)) {
        if (d->Name == "Полка") {
            QVERIFY(!d->Edges);
            QCOMPARE(sizeCaption(*d), std::to_string(d->Width) + " x " + std::to_string(d->Height));
            continue;
        }
        ++doors;
        QVERIFY(d->Edges);
        QCOMPARE(d->Edges->CutLength, 716);
        QCOMPARE(d->Edges->CutWidth, 396);
        // The caption shows the size as it lies, the finished one beside it.
        const bool turned = isTurned(*d);
        QCOMPARE(sizeCaption(*d), turned ? std::string("396 x 716 (400 x 720)")
                                         : std::string("716 x 396 (720 x 400)"));
    }
    QCOMPARE(doors, 2);

    // Without subtraction the same row is cut at its finished size.
    CutJob whole = j;
    whole.SubtractEdges = false;
    CutRun plain;
    QCOMPARE(plain.Run(whole, progress), CutOutcome::Done);
    for (const Detail *d : placed(plain)) {
        if (d->Edges) {
            QCOMPARE(d->Edges->CutLength, 720);
            QVERIFY(!d->Edges->finishedDiffers());
        }
    }
}

void TestEdges::runListsRefusedRowsAsUncut()
{
    CutRun run;
    NullProgress progress;
    std::vector<std::string> messages;
    const CutJob j =
        job({banded(720, 400, 3, edges("Снятая с продажи", "", "", ""), "Фасад"),
             banded(720, 3, 1, edges("ПВХ 2", "", "", ""), "Планка"), row(Board, 600, 300)});
    QCOMPARE(run.Run(j, progress,
                     [&](const std::string &m) {
                         if (m.rfind("Деталь «", 0) == 0)
                             messages.push_back(m);
                     }),
             CutOutcome::Done);
    // Each row named once, its copies all uncut at their finished size.
    QCOMPARE(messages.size(), size_t(2));
    QVERIFY(messages[0].find("«Снятая с продажи»") != std::string::npos);
    QVERIFY(messages[1].find("«Планка»") != std::string::npos);
    QCOMPARE(run.UncutDetails.size(), size_t(4));
    for (const Detail *d : run.UncutDetails) {
        QVERIFY(!d->IsPlaced);
        QCOMPARE(d->Width, 720);
    }
    QCOMPARE(placed(run).size(), size_t(1));
}

void TestEdges::marksFollowTheTurn()
{
    Detail d;
    auto e = std::make_shared<DetailEdges>();
    e->FinishedLength = 720;
    e->FinishedWidth = 400;
    e->CutLength = 718;
    e->CutWidth = 398;
    e->Bands = edges("ПВХ 2", "", "ПВХ 0,4", "");
    d.Edges = e;
    d.Width = 718;
    d.Height = 398;
    auto sides = bandsOnSheet(d);
    QCOMPARE(sides[SheetTop], std::string("ПВХ 2"));
    QCOMPARE(sides[SheetLeft], std::string("ПВХ 0,4"));
    QVERIFY(sides[SheetBottom].empty() && sides[SheetRight].empty());
    QCOMPARE(finishedWidthOnSheet(d), 720);

    // Turned a quarter to the left: the length runs across the sheet.
    std::swap(d.Width, d.Height);
    QVERIFY(isTurned(d));
    sides = bandsOnSheet(d);
    QCOMPARE(sides[SheetLeft], std::string("ПВХ 2"));
    QCOMPARE(sides[SheetBottom], std::string("ПВХ 0,4"));
    QVERIFY(sides[SheetTop].empty() && sides[SheetRight].empty());
    QCOMPARE(finishedWidthOnSheet(d), 400);
    QCOMPARE(finishedHeightOnSheet(d), 720);

    // A piece cut square is the same piece either way: never taken as turned.
    e->CutLength = e->CutWidth = 500;
    d.Width = d.Height = 500;
    QVERIFY(!isTurned(d));
}

void TestEdges::bandTotalsCountEveryCopy()
{
    // Four doors 720 x 400 all round in 2 mm (cut 716 x 396), two shelves
    // with 0.4 mm on one long side (cut 600 x 300, the band not subtracted
    // as it rounds away).
    CutRun run;
    NullProgress progress;
    const CutJob j = job({banded(720, 400, 4, edges("ПВХ 2", "ПВХ 2", "ПВХ 2", "ПВХ 2")),
                          banded(600, 300, 2, edges("ПВХ 0,4", "", "", ""), "Полка")});
    QCOMPARE(run.Run(j, progress), CutOutcome::Done);
    const std::vector<BandTotal> totals = bandTotals(run.MapStore.View(), run.Prices);
    QCOMPARE(totals.size(), size_t(2));
    QCOMPARE(totals[0].Name, std::string("ПВХ 2"));
    // Per door: 2 x (716 + 40) + 2 x (396 + 40) mm; four doors.
    QCOMPARE(totals[0].Metres, 4 * (2 * 0.756 + 2 * 0.436));
    QCOMPARE(totals[0].Lines.size(), size_t(4));
    QCOMPARE(totals[0].Lines[0].Side, int(L1));
    QCOMPARE(totals[0].Lines[0].Length, 716);
    QCOMPARE(totals[0].Lines[0].Count, std::int64_t(4));
    QCOMPARE(totals[0].Lines[2].Length, 396);
    // The shelf's band: 600 + 2 x 25 mm per copy.
    QCOMPARE(totals[1].Name, std::string("ПВХ 0,4"));
    QCOMPARE(totals[1].Metres, 2 * 0.65);
}

void TestEdges::costs()
{
    // Two maps by hand: a new sheet of 2000 x 1000 inside a 10 mm trim,
    // taken whole by one detail and cut twice (its trim cuts only), and a
    // remnant of 1000 x 500 from stock with a strip of 250 cut off it (one
    // cut of 1 m).
    Detail whole, strip;
    whole.Width = 2000;
    whole.Height = 1000;
    strip.Width = 1000;
    strip.Height = 250;
    auto sheet = CTree::NewSheet(2000, 1000, 4, Board);
    sheet->Trim = 10;
    sheet->Count = 2;
    sheet->PlaceDetail(whole, {});
    auto remnant = CTree::NewSheet(1000, 500, 4, Board);
    remnant->Remnant = "О-17";
    remnant->PlaceDetail(strip, {});
    const std::vector<CTree *> maps{sheet.get(), remnant.get()};

    PriceList prices;
    prices.MaterialPrices = {{Board, 1000.0}};
    prices.RemnantShare = 40;
    prices.CutPrice = 10;
    const std::vector<MaterialCost> materials = materialCosts(maps, prices);
    QCOMPARE(materials.size(), size_t(1));
    QCOMPARE(materials[0].Sheets, std::int64_t(2));
    QCOMPARE(materials[0].Remnants, std::int64_t(1));
    // 2 x 2.02 x 1.02 m² at 1000, and 0.5 m² at 40 % of it.
    const OrderCosts c = orderCosts(maps, {}, prices);
    QCOMPARE(c.Material, 2 * 2.02 * 1.02 * 1000 + 0.5 * 400);
    const double cuts = (2 * sheet->CutLength() + 1) * 10;
    QVERIFY(sheet->CutLength() > 0); // the four trim cuts
    QCOMPARE(c.Cuts, cuts);
    QCOMPARE(c.Total, c.Material + cuts);

    BandTotal band{"ПВХ 2", 2, 35.5, 20, {}, 12.345};
    const OrderCosts withBand = orderCosts(maps, {band}, prices);
    QCOMPARE(withBand.Bands, 438.25); // 12.345 m x 35.50 = 438.2475
    QCOMPARE(withBand.Total, withBand.Material + 438.25 + cuts);
}

QTEST_APPLESS_MAIN(TestEdges)
#include "tst_edges.moc"
