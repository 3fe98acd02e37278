/*
 * Checks that edge banding shows up in three reports: the statistics gain band lengths and a cost
 * line, the edges report lists every banded side per band, and map pages mark the banded sides.
 * Each test cuts job(true), which has bands and prices, or job(false), which has neither, with a
 * real CutRun, builds one report kind from it with plainSettings and a NullProgress, and reads the
 * resulting boxes through topOf, rowAt and marks.
 */
#include "cutting/ctree.h"
#include "cutting/edges/bandtotals.h"
#include "reportfixture.h"
#include "reports/reporttable.h"
#include "shell/costtexts.h"

#include <QTest>

using lamira::CutJob;
using lamira::ReportBox;
using lamira::ReportBuilder;
using lamira::ReportKind;
using lamira::ReportPage;
using lamira::test::boxesWithText;
using lamira::test::plainSettings;
using lamira::test::rowAt;

namespace {

// The only material of the job, named in its material list and in both rows.
const std::string Board = "ЛДСП 16";
// The fill of the band bars on map pages; marks() counts empty-text boxes of this colour.
const QColor Mark(0x20, 0x20, 0x20);

// Two doors 720 x 400 banded all round in 2 mm (cut 716 x 396) and three
// shelves 600 x 300 with 0.4 mm on one long side, grain kept so that no copy
// turns; priced when `priced`.
CutJob job(bool priced)
{
    CutJob j;
    j.Materials = {{Board, 4, false, false, false, true}};
    using S = CutJob::Source;
    // Edges stay empty unless priced, so job(false) has no banded side at all.
    CutJob::Row door{S::Order, "Дверь", 720, 400, 2, 1, Board, true, {}};
    CutJob::Row shelf{S::Order, "Полка", 600, 300, 3, 1, Board, true, {}};
    if (priced) {
        door.Edges = {"ПВХ 2", "ПВХ 2", "ПВХ 2", "ПВХ 2"};
        shelf.Edges = {"ПВХ 0,4", "", "", ""};
        // Two bands whose names match the row edges; the edges report headings show their
        // thickness of 2 and 0,4 mm and a 20 mm overhang per end.
        j.Prices.Bands = {{"ПВХ 2", 2, 22, 0, 20, 35}, {"ПВХ 0,4", 0.4, 19, 0, 20, 8}};
        j.Prices.MaterialPrices = {{Board, 900}};
        j.Prices.CutPrice = 10;
        j.Prices.InUse = true;
    }
    j.Rows = {door, shelf};
    return j;
}

// Returns -1 when no box has exactly this text, so a negative result proves absence.
double topOf(const ReportPage &page, const QString &text)
{
    const auto boxes = boxesWithText(page, text);
    return boxes.isEmpty() ? -1 : boxes.first()->Top;
}

int marks(const ReportPage &page)
{
    int n = 0;
    // Only boxes with the Mark fill and no text count as bars, which leaves out text boxes of the
    // same colour.
    for (const ReportBox &b : page.Boxes)
        n += b.Fill == Mark && b.Text.isEmpty() ? 1 : 0;
    return n;
}

} // namespace

class EdgeReportTest final : public QObject
{
    Q_OBJECT

private slots:
    void statisticsGainBandsAndCosts();
    void bandReportPerBandDetailAndSide();
    void mapPagesMarkTheBandedSides();

private:
    lamira::NullProgress m_quiet;
};

void EdgeReportTest::statisticsGainBandsAndCosts()
{
    lamira::CutRun plain;
    plain.Run(job(false), m_quiet);
    ReportBuilder before(plain, plainSettings(), m_quiet);
    QCOMPARE(before.BuildReport(ReportKind::Statistics), ReportBuilder::Outcome::Built);
    // Without bands the sheet table title sits at 80.
    QCOMPARE(topOf(before.report().Pages[0], "Листы"), 80.0);

    lamira::CutRun run;
    run.Run(job(true), m_quiet);
    ReportBuilder builder(run, plainSettings(), m_quiet);
    QCOMPARE(builder.BuildReport(ReportKind::Statistics), ReportBuilder::Outcome::Built);
    const ReportPage &page = builder.report().Pages[0];
    // Per door 2 x (716 + 40) + 2 x (396 + 40) mm; per shelf 600 + 40.
    QCOMPARE(topOf(page, "Кромка ПВХ 2: 4.8 м"), 70.0);
    // Two doors: 2 x (1512 + 872) = 4768 mm, shown as 4.8 m; three shelves: 3 x 640 = 1920 mm,
    // shown as 1.9 m; the band lines come at 70 and 75.
    QCOMPARE(topOf(page, "Кромка ПВХ 0,4: 1.9 м"), 75.0);
    const auto maps = run.MapStore.View();
    const QString costs = lamira::costLine(
        lamira::orderCosts(maps, lamira::bandTotals(maps, run.Prices), run.Prices), QLocale::c());
    QVERIFY(costs.startsWith("Стоимость: материал "));
    // The cost line is built with the same calls the report makes, from the run's maps and prices,
    // and must stand at 80; the tables then move to 95.
    QCOMPARE(topOf(page, costs), 80.0);
    // The tables move down by the three lines.
    QCOMPARE(topOf(page, "Листы"), 95.0);
}

void EdgeReportTest::bandReportPerBandDetailAndSide()
{
    lamira::CutRun run;
    run.Run(job(true), m_quiet);
    ReportBuilder builder(run, plainSettings(), m_quiet);
    QCOMPARE(builder.BuildReport(ReportKind::Edges), ReportBuilder::Outcome::Built);
    QCOMPARE(builder.report().pageCount(), 1);
    const ReportPage &page = builder.report().Pages[0];
    // Each band gets a heading line, a table and an "Итого" row, one band after the other.
    QCOMPARE(rowAt(page, 30), QStringList{"Кромка «ПВХ 2», толщина 2 мм, свес 20 мм на торец"});
    QCOMPARE(rowAt(page, 34), (QStringList{"Материал", "№", "Деталь", "Сторона", "Длина, мм",
                                           "Количество", "Метры"}));
    // Side Д1 of a door: 716 + 40 = 756 mm, times 2 doors = 1512 mm, shown as 1.5 m.
    QCOMPARE(rowAt(page, 38), (QStringList{"ЛДСП 16", "1", "Дверь", "Д1", "716", "2", "1.5"}));
    // Side Ш1 of a door: 396 + 40 = 436 mm, times 2 = 872 mm, shown as 0.9 m.
    QCOMPARE(rowAt(page, 46), (QStringList{"ЛДСП 16", "1", "Дверь", "Ш1", "396", "2", "0.9"}));
    QCOMPARE(rowAt(page, 54), (QStringList{"Итого", "4.8"}));
    QCOMPARE(rowAt(page, 64),
             QStringList{"Кромка «ПВХ 0,4», толщина 0,4 мм, свес 20 мм на торец"});
    QCOMPARE(rowAt(page, 72), (QStringList{"ЛДСП 16", "2", "Полка", "Д1", "600", "3", "1.9"}));
    QCOMPARE(rowAt(page, 76), (QStringList{"Итого", "1.9"}));
    // The cost line holds more text after this start, so an exact match finds nothing and the loop
    // below looks for its start.
    QVERIFY(topOf(page, "Стоимость: материал ") < 0); // the whole line, not its start
    bool costs = false;
    for (const ReportBox &b : page.Boxes)
        costs = costs || (b.Text.startsWith("Стоимость: материал ") && b.Top > 76);
    QVERIFY(costs);

    // A run without bands says so.
    lamira::CutRun plain;
    // The same job without bands, which must still build.
    plain.Run(job(false), m_quiet);
    ReportBuilder none(plain, plainSettings(), m_quiet);
    QCOMPARE(none.BuildReport(ReportKind::Edges), ReportBuilder::Outcome::Built);
    // Without any banded detail the edges report shows one line saying so, instead of an empty
    // table.
    QCOMPARE(boxesWithText(none.report().Pages[0], "На картах раскроя нет деталей с кромкой").size(),
             1);
}

void EdgeReportTest::mapPagesMarkTheBandedSides()
{
    lamira::CutRun run;
    run.Run(job(true), m_quiet);
    ReportBuilder builder(run, plainSettings(), m_quiet);
    QCOMPARE(builder.BuildReport(ReportKind::Maps), ReportBuilder::Outcome::Built);
    int doors = 0;
    int shelves = 0;
    int shown = 0;
    // Counts the placed copies of each name over every map the builder reported.
    for (const lamira::CTree *map : builder.maps()) {
        std::vector<lamira::Detail *> placed;
        map->CollectDetails(placed);
        for (const lamira::Detail *d : placed)
            (d->Name == "Дверь" ? doors : shelves) += 1;
    }
    for (const ReportPage &page : builder.report().Pages)
        shown += marks(page);
    // Four bars a door, one a shelf, on every map once.
    QCOMPARE(shown, 4 * doors + shelves);
    // The details tables give the cut size and the finished one, and so
    // does a door's caption where it fits.
    QStringList sizes;
    // A size cell at left 105 with a bracket holds the cut size followed by the finished size in
    // brackets.
    bool caption = false;
    for (const ReportPage &page : builder.report().Pages) {
        for (const ReportBox &b : page.Boxes) {
            // Size cells at left 105 that contain a bracket are gathered from every page.
            if (b.Frame && b.Left == 105 && b.Text.contains('('))
                sizes << b.Text;
            caption = caption || b.Text.startsWith("716 x 396 (720 x 400)");
        }
    }
    QVERIFY(sizes.contains("716 (720)"));
    QVERIFY(caption);
}

QTEST_MAIN(EdgeReportTest)
#include "tst_edgereport.moc"
