/*
 * Checks how ReportBuilder lays out statistics, sheet and detail tables, map pages, uncut-detail
 * pages, page headers and page breaks, and how it reacts to cancelling and to an empty run. Most
 * tests build a CutRun by hand through RunFixture: row() makes the copies of one source row,
 * placed() files them in RunDetails and wraps them in a map of one sheet size, and maps() gathers
 * up to three maps for f.file(). Other tests cut a real CutJob with CutRun::Run. build() then
 * makes one kind of report and aborts the test binary unless the outcome is Built. The checks read
 * ReportBox texts and millimetre positions through statistic(), rowAt() and quantityRowTops().
 */
#include "cutting/ctree.h"
#include "cutting/progress.h"
#include "cutting/rounding.h"
#include "reportfixture.h"
#include "reports/reportdetails.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using lamira::CTree;
using lamira::CutRun;
using lamira::Detail;
using lamira::OwnedMaps;
using lamira::Report;
using lamira::ReportBox;
using lamira::ReportBuilder;
using lamira::ReportKind;
using lamira::ReportPage;
using lamira::test::boxesWithText;
using lamira::test::plainSettings;
using lamira::test::quantityRowTops;
using lamira::test::rowAt;
using lamira::test::RunFixture;

namespace {

// A progress display that asks to cancel at its n-th update.
class CancellingProgress final : public lamira::Progress
{
public:
    // m_at is the number of Update refreshes after which Cancelled() starts returning true, so the
    // builder is stopped part way through its work.
    explicit CancellingProgress(int at) : m_at(at) {}
    void SetParts(int) override {}
    void Refresh(int mode) override
    {
        // Only Update calls are counted; SetParts and other modes leave the count alone, so with
        // m_at 3 the third Update is the first one that cancels.
        if (mode == Update && ++m_updates >= m_at)
            m_cancelled = true;
        // Finish refreshes are counted in the public finishes field, so a test can see that the
        // builder still closed the progress after it was cancelled.
        if (mode == Finish)
            ++finishes;
    }
    bool Cancelled() const override { return m_cancelled; }
    int finishes = 0;

private:
    int m_at;
    int m_updates = 0;
    bool m_cancelled = false;
};

// Details of one source row: `copies` records sharing a row number.
std::vector<Detail *> row(RunFixture &f, int rowNo, int copies, int width, int height,
                          const std::string &material = "ЛДСП")
{
    // Every copy gets the same RowNo and a Quantity equal to the number of copies, the way one
    // source row of that quantity appears in a run.
    std::vector<Detail *> list;
    for (int c = 0; c < copies; ++c) {
        Detail &d = f.detail("Деталь", width, height, material);
        d.RowNo = rowNo;
        d.Quantity = copies;
        list.push_back(&d);
    }
    return list;
}

// A map of one sheet size holding the details, filed with its material's
// details in RunDetails.
std::unique_ptr<CTree> placed(RunFixture &f, int width, int height, int saw,
                              const std::vector<Detail *> &details, int count = 1)
{
    // The details go into RunDetails before the map is made; a caller that puts only one copy on
    // the map files the other copies itself, as statistics() does.
    for (Detail *d : details)
        f.run.RunDetails.push_back(d);
    // count is the number of sheets cut to this one map, so one map with count 3 stands for three
    // equal sheets.
    auto map = RunFixture::sheet(width, height, saw, details, count);
    return map;
}

// Empty defaults are skipped, so a call with one or two maps gives a list of that many; each given
// pointer is moved out of its argument.
OwnedMaps maps(std::unique_ptr<CTree> a, std::unique_ptr<CTree> b = {},
               std::unique_ptr<CTree> c = {})
{
    OwnedMaps list;
    for (auto *m : {&a, &b, &c}) {
        if (*m)
            list.push_back(std::move(*m));
    }
    return list;
}

// The builder lives on the heap, so the Report it returns by reference stays at the same address
// when Built is returned by value and moved.
struct Built
{
    std::unique_ptr<ReportBuilder> builder;
    const Report &report() const { return builder->report(); }
    const ReportPage &page(int i) const { return builder->report().Pages[size_t(i)]; }
};

Built build(const CutRun &run, ReportKind kind, lamira::ReportSettings settings = plainSettings())
{
    // Static, so the progress handed to every builder lives as long as the test binary and
    // outlives each Built that is returned.
    static lamira::NullProgress quiet;
    Built b{std::make_unique<ReportBuilder>(run, std::move(settings), quiet)};
    const auto outcome = b.builder->BuildReport(kind);
    // qFatal stops the whole test binary, not just the current test, so a report that is not built
    // cannot be checked by mistake.
    if (outcome != ReportBuilder::Outcome::Built)
        qFatal("report not built");
    return b;
}

// The statistics value at a label's line and a column (120 counts, 150 areas).
QString statistic(const ReportPage &page, const QString &label, double left)
{
    // A label that is missing or shown twice returns a marker text naming it, so a comparison
    // fails with a readable value; usableRemnantsOnMapPages compares against this marker to prove
    // a row is absent.
    const QList<const ReportBox *> labels = boxesWithText(page, label);
    if (labels.size() != 1)
        return QStringLiteral("<no label %1>").arg(label);
    // The value is the box on the same line as the label at the given left edge; an empty string
    // comes back when that column has no box.
    for (const ReportBox &b : page.Boxes) {
        if (b.Top == labels.front()->Top && b.Left == left)
            return b.Text;
    }
    return QString();
}

} // namespace

class ReportBuilderTest final : public QObject
{
    Q_OBJECT

private slots:
    void statistics_data();
    void statistics();
    void sheetTableRows();
    void detailRowsFollowSourceRows();
    void everyMaterialOfTheRunIsReported();
    void tablesBreakAt280_data();
    void tablesBreakAt280();
    void fullReportIsNumberedAsOne_data();
    void fullReportIsNumberedAsOne();
    void detailTableShowsTheRowsOwnSizesAndNames();
    void reportsOfOneMaterial();
    void mapPageHeadAndWaste();
    void trimmedSheetsAndThickness();
    void residualsTableAboveOddSize_data();
    void residualsTableAboveOddSize();
    void residualLabel_data();
    void residualLabel();
    void mapScale_data();
    void mapScale();
    void mapTablesContinueOnANewPage();
    void uncutPageContinuesOnANewPage();
    void detailCaptions();
    void usableRemnantsOnMapPages();
    void mapsCutFromStockAreNamed();
    void headerOnEveryPage();
    void headerLayout_data();
    void headerLayout();
    void headerOfSeveralOrders_data();
    void headerOfSeveralOrders();
    void cancelAbandonsTheReport();
    void nothingCut();
    void exchangeSortAsWritten();
    void cutOrderCountsAsTheStatistics();
};

void ReportBuilderTest::statistics_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("sheets");
    QTest::addColumn<QString>("sheetArea");
    QTest::addColumn<QString>("detailArea");
    QTest::addColumn<QString>("residualArea");
    QTest::addColumn<QString>("waste");
    QTest::addColumn<QString>("cutLength");
    // Both rows expect the same figures; only the decimal separator follows the report locale.
    QTest::newRow("point") << "C"
                           << ": 3"
                           << "12.375 m2"
                           << "0.77 m2"
                           << "11.795 m2"
                           << ": 0.01 m2"
                           << "2.5 m";
    QTest::newRow("comma") << "ru_RU"
                           << ": 3"
                           << "12,375 m2"
                           << "0,77 m2"
                           << "11,795 m2"
                           << ": 0,01 m2"
                           << "2,5 m";
}

void ReportBuilderTest::statistics()
{
    QFETCH(QString, locale);
    RunFixture f;
    // One map cutting 3 sheets of 2750 x 1500 with one 1000 x 190 detail
    // each, and one uncut detail of 500 x 400.
    std::vector<Detail *> details = row(f, 1, 3, 1000, 190);
    // Sheet area: 3 x 2.75 x 1.5 = 12.375 m2; detail area: three 1.0 x 0.19 plus the uncut 0.5 x
    // 0.4 = 0.57 + 0.2 = 0.77 m2.
    auto map = placed(f, 2750, 1500, 4, {details[0]}, 3);
    // The map holds only details[0] with count 3, so the two other copies are marked placed and
    // filed in RunDetails by hand, making them count as copies lying on the other two sheets.
    details[1]->IsPlaced = details[2]->IsPlaced = true;
    f.file("ЛДСП", maps(std::move(map)));
    f.run.RunDetails.push_back(details[1]);
    f.run.RunDetails.push_back(details[2]);
    Detail &uncut = *row(f, 2, 1, 500, 400)[0];
    f.run.UncutDetails.push_back(&uncut);
    // The uncut detail goes into both lists: UncutDetails for the uncut count and RunDetails for
    // the total count and the detail area.
    f.run.RunDetails.push_back(&uncut);

    auto settings = plainSettings();
    settings.Locale = QLocale(locale);
    const Built b = build(f.run, ReportKind::Statistics, settings);
    const ReportPage &page = b.page(0);
    QFETCH(QString, sheets);
    QFETCH(QString, sheetArea);
    QFETCH(QString, detailArea);
    QFETCH(QString, residualArea);
    QFETCH(QString, waste);
    QFETCH(QString, cutLength);
    QCOMPARE(statistic(page, "Использовано листов", 120), sheets);
    QCOMPARE(statistic(page, "Использовано листов", 150), sheetArea);
    // Every detail counts, the uncut one too...
    QCOMPARE(statistic(page, "Количество деталей", 120), ": 4");
    QCOMPARE(statistic(page, "Количество нераскроенных деталей", 120), ": 1");
    QCOMPARE(statistic(page, "Количество деталей", 150), detailArea);
    // ...but only the placed ones lie on the sheets: 12.375 less 3 x 0.19
    // and the cuts of the map (kerf 10000 mm2 at saw 4: 2.5 m, 0.01 m2),
    // counted once for the map.
    QCOMPARE(statistic(page, "Остатки", 120), ": 6");
    // Residual area: 12.375 - 0.57 - 0.01 = 11.795 m2, with the kerf area taken once for the map
    // although it cuts three sheets.
    QCOMPARE(statistic(page, "Остатки", 150), residualArea);
    QCOMPARE(statistic(page, "Разновидностей карт раскроя", 120), ": 1");
    QCOMPARE(statistic(page, "Отходы (резы)", 120), waste);
    QCOMPARE(statistic(page, "Отходы (резы)", 150), cutLength);
    // Six cuts are expected for this one map of three sheets, the same figure as the six residuals
    // above.
    QCOMPARE(statistic(page, "Количество резов", 120), ": 6");
    // The block ends 50 mm below its top, where the sheet table starts.
    QCOMPARE(boxesWithText(page, "Листы").front()->Top, 80.0);
}

void ReportBuilderTest::sheetTableRows()
{
    RunFixture f;
    // Counts 2 and 3 of one size make one row of 5; another size, and the
    // same size of another material, rows of their own.
    auto a = placed(f, 2800, 2070, 4, row(f, 1, 1, 700, 500), 2);
    // Maps a and b have the same size and material, so their counts 2 and 3 are expected as one
    // sheet-table row of 5, while map c of 2500 gets its own row.
    auto b = placed(f, 2800, 2070, 4, row(f, 2, 1, 800, 500), 3);
    auto c = placed(f, 2500, 2070, 4, row(f, 3, 1, 900, 500), 1);
    f.file("ЛДСП", maps(std::move(a), std::move(b), std::move(c)));
    // Same 2500 x 2070 size as map c but of another material, so it is expected on a third row and
    // not merged with c.
    auto d = placed(f, 2500, 2070, 4, row(f, 1, 1, 900, 500, "МДФ"), 4);
    f.file("МДФ", maps(std::move(d)));

    const Built built = build(f.run, ReportKind::Statistics);
    const ReportPage &page = built.page(0);
    QCOMPARE(rowAt(page, 84),
             QStringList({"Материал", "Толщина", "Количество", "Размеры", "Примечание"}));
    // The last cell of seven spaces is the empty note column of a sheet made from new stock.
    QCOMPARE(rowAt(page, 88), QStringList({"ЛДСП", "4", "5", "2800", "2070", "       "}));
    QCOMPARE(rowAt(page, 92), QStringList({"ЛДСП", "4", "1", "2500", "2070", "       "}));
    QCOMPARE(rowAt(page, 96), QStringList({"МДФ", "4", "4", "2500", "2070", "       "}));
    // An empty row at 100 mm proves the table has exactly three rows.
    QCOMPARE(rowAt(page, 100), QStringList());
    QCOMPARE(built.report().pageCount(), 1);
}

void ReportBuilderTest::detailRowsFollowSourceRows()
{
    RunFixture f;
    // A row of quantity 4 is one line; row 1 of two materials two lines;
    // entries come out by material, then row number.
    std::vector<Detail *> four = row(f, 2, 4, 600, 400);
    // Row 1 of ЛДСП is made after row 2 and placed after it on the map, yet it is expected first:
    // the table sorts by material and then row number.
    std::vector<Detail *> one = row(f, 1, 1, 300, 200);
    std::vector<Detail *> other = row(f, 1, 2, 500, 250, "МДФ");
    std::vector<Detail *> all = four;
    all.insert(all.end(), one.begin(), one.end());
    f.file("ЛДСП", maps(placed(f, 2800, 2070, 4, all)));
    f.file("МДФ", maps(placed(f, 2800, 2070, 4, other)));
    // A copy of the run's own list, compared at the end to show that building the report does not
    // reorder RunDetails.
    const std::vector<Detail *> before = f.run.RunDetails;

    const Built b = build(f.run, ReportKind::Details);
    const ReportPage &page = b.page(0);
    QCOMPARE(rowAt(page, 30), QStringList({"Детали"}));
    QCOMPARE(rowAt(page, 34),
             QStringList({"Материал", "№", "Т-а", "Количество", "Размеры", "Примечание"}));
    QCOMPARE(rowAt(page, 38), QStringList({"ЛДСП", "1", "нет", "1", "300", "200", "Деталь"}));
    // The four copies of row 2 are expected as one line with quantity 4, not four lines.
    QCOMPARE(rowAt(page, 42), QStringList({"ЛДСП", "2", "нет", "4", "600", "400", "Деталь"}));
    QCOMPARE(rowAt(page, 46), QStringList({"МДФ", "1", "нет", "2", "500", "250", "Деталь"}));
    QCOMPARE(rowAt(page, 50), QStringList());
    // The run's list is not sorted by the report.
    QCOMPARE(f.run.RunDetails, before);
}

void ReportBuilderTest::everyMaterialOfTheRunIsReported()
{
    CutRun run;
    lamira::NullProgress quiet;
    QCOMPARE(run.Run(lamira::test::threeMaterialJob(), quiet), lamira::CutOutcome::Done);
    QCOMPARE(run.MaterialCount(), 3);
    int copies = 0;
    // Expected copies: 4 + 6 + 2 x 2 + 4 + 3 + 2 + 5 + 1 + 2 + 3 = 34, counting the Bank row and
    // the rows that stay uncut.
    for (const auto &r : lamira::test::threeMaterialJob().Rows)
        copies += r.Quantity * r.ProductQuantity;
    const std::vector<Detail *> runDetails = run.RunDetails;

    const Built b = build(run, ReportKind::Full);
    QCOMPARE(int(b.builder->details().size()), copies);
    QCOMPARE(statistic(b.page(0), "Количество деталей", 120), ": " + QString::number(copies));
    // Uncut: the "Щит" that no 1000 mm sheet takes and the two "Стекло" of
    // a material missing from the bank.
    QCOMPARE(statistic(b.page(0), "Количество нераскроенных деталей", 120), ": 3");

    // One detail-table row per source row, materials in the order cut.
    QStringList materials;
    // quantityRowTops starts 8 mm below the title, past the headings line; cells[0] is the
    // material and cells[3] the quantity of each row.
    QStringList quantities;
    const ReportPage &page = b.page(0);
    const double detailTitle = boxesWithText(page, "Детали").front()->Top;
    for (double top : quantityRowTops(page, detailTitle + 8)) {
        const QStringList cells = rowAt(page, top);
        materials.append(cells[0]);
        quantities.append(cells[3]);
    }
    QCOMPARE(materials,
             QStringList({"ЛДСП Белый 16", "ЛДСП Белый 16", "ЛДСП Белый 16", "ЛДСП Белый 16",
                          "МДФ 19", "МДФ 19", "ХДФ 3", "ХДФ 3", "ХДФ 3", "Стекло 4"}));
    // Крышка shows 4 because the quantity column holds Quantity times ProductQuantity, 2 x 2, and
    // the Bank row Цоколь is listed fourth under its own material.
    QCOMPARE(quantities, QStringList({"4", "6", "4", "3", "4", "3", "2", "5", "1", "2"}));
    QCOMPARE(run.RunDetails, runDetails);

    // The uncut page lists the uncut ones, the sheet table the maps of all.
    const ReportPage &last = b.page(b.report().pageCount() - 1);
    // The uncut page starts its rows at 38; the glass has an empty second column.
    QCOMPARE(rowAt(last, 38), QStringList({"ХДФ 3", "3", "да", "1", "1400", "1200", "Щит"}));
    QCOMPARE(rowAt(last, 42), QStringList({"Стекло 4", "", "нет", "2", "500", "300", "Стекло"}));
    // A full report here is one page of statistics and tables, one page per map and one page of
    // uncut details.
    QCOMPARE(b.report().pageCount(), 1 + int(run.MapStore.View().size()) + 1);
}

void ReportBuilderTest::tablesBreakAt280_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("lastTop");
    // Rows are 4 mm apart from 38: 38 + 60 x 4 = 278 is the 61st and last row on a page, so a 62nd
    // row opens page two at 38 and 122 rows fill two pages exactly.
    QTest::newRow("one page full") << 61 << 1 << 278;
    QTest::newRow("one more row") << 62 << 2 << 38;
    QTest::newRow("two pages full") << 122 << 2 << 278;
}

void ReportBuilderTest::tablesBreakAt280()
{
    QFETCH(int, rows);
    QFETCH(int, pages);
    QFETCH(int, lastTop);
    RunFixture f;
    std::vector<Detail *> all;
    for (int r = 1; r <= rows; ++r) {
        Detail *d = row(f, r, 1, 100, 50)[0];
        all.push_back(d);
        f.run.RunDetails.push_back(d);
    }
    // Only the first detail lies on the map; the rest are in RunDetails only to fill the details
    // table.
    f.file("ЛДСП", maps(RunFixture::sheet(2800, 2070, 4, {all.front()})));

    const Built b = build(f.run, ReportKind::Details);
    QCOMPARE(b.report().pageCount(), pages);
    // Title at 30, headings at 34, rows from 38 to 278 on every page.
    for (int p = 0; p < pages; ++p) {
        // Every page repeats the title at 30 and headings at 34, so a continued table stays
        // readable on its own.
        QCOMPARE(rowAt(b.page(p), 30), QStringList({"Детали"}));
        const QList<double> tops = quantityRowTops(b.page(p), 38);
        QCOMPARE(tops.front(), 38.0);
        QCOMPARE(tops.back(), p + 1 < pages ? 278.0 : double(lastTop));
        // A continuation page carries its footer and the header first.
        QCOMPARE(b.page(p).Boxes[0].Text, QStringLiteral("[Page#] из [TotalPages#]"));
        // The second box is the header's order line, which is empty when the settings name no
        // order, as with plainSettings.
        QVERIFY(b.page(p).Boxes[1].Text.startsWith(QStringLiteral("Заказ")) ||
                b.page(p).Boxes[1].Text.isEmpty());
    }
}

void ReportBuilderTest::fullReportIsNumberedAsOne_data()
{
    QTest::addColumn<bool>("uncut");
    QTest::addColumn<int>("pages");
    // Statistics and tables, three map pages, the uncut page.
    QTest::newRow("one uncut detail") << true << 5;
    // Everything cut: no empty page of uncut details.
    QTest::newRow("everything cut") << false << 4;
}

void ReportBuilderTest::fullReportIsNumberedAsOne()
{
    QFETCH(bool, uncut);
    QFETCH(int, pages);
    RunFixture f;
    // fileMaps files three ready-made maps, giving the three map pages counted in the data rows.
    f.fileMaps("ЛДСП", 3);
    if (uncut)
        f.run.UncutDetails.push_back(row(f, 9, 1, 3000, 3000)[0]);
    const Built b = build(f.run, ReportKind::Full);
    QCOMPARE(b.report().pageCount(), pages);
    for (int p = 0; p < pages; ++p) {
        const QList<const ReportBox *> footers =
            boxesWithText(b.page(p), "[Page#] из [TotalPages#]");
        QCOMPARE(footers.size(), 1);
        // resolvedText fills in the page placeholders, so footer p of n must read "p из n" with
        // the count of the whole report, not of one section.
        QCOMPARE(lamira::resolvedText(footers.front()->Text, p + 1, pages),
                 QString::number(p + 1) + " из " + QString::number(pages));
        QCOMPARE(footers.front()->Top, 290.0);
        QCOMPARE(boxesWithText(b.page(p), "Нераскроенные детали").size(),
                 uncut && p == pages - 1 ? 1 : 0);
    }
}

void ReportBuilderTest::detailTableShowsTheRowsOwnSizesAndNames()
{
    // A side of 2100 can only lie along the sheet: the run turns the copies
    // of the 1500 x 2100 row. The list shows the row as typed, with its name.
    lamira::CutJob job;
    job.Materials = {{"ЛДСП", 4, false, false, false, true}};
    using S = lamira::CutJob::Source;
    // Лишняя, 3000 x 2100, fits no sheet of the run and stays uncut, so it is expected both in the
    // details table and on the uncut page.
    job.Rows = {{S::Order, "Бок шкафа-купе", 1500, 2100, 2, 1, "ЛДСП", false},
                {S::Order, "Полка", 600, 400, 1, 1, "ЛДСП", false},
                {S::Order, "Лишняя", 3000, 2100, 1, 1, "ЛДСП", false}};
    CutRun run;
    lamira::NullProgress quiet;
    QCOMPARE(run.Run(job, quiet), lamira::CutOutcome::Done);
    // The first detail of the run has width 2100, so the run turned the copy; the table below
    // still expects 1500 x 2100 as typed.
    QCOMPARE(run.RunDetails.front()->Width, 2100);

    const Built b = build(run, ReportKind::Full);
    const ReportPage &page = b.page(0);
    const double title = boxesWithText(page, "Детали").front()->Top;
    QStringList rows;
    for (double top : quantityRowTops(page, title + 8))
        rows.append(rowAt(page, top).join('|'));
    // Each row is joined with '|' so one comparison checks material, row number, the "нет" column,
    // quantity, both sizes and the row name.
    QCOMPARE(rows, QStringList({"ЛДСП|1|нет|2|1500|2100|Бок шкафа-купе",
                                "ЛДСП|2|нет|1|600|400|Полка", "ЛДСП|3|нет|1|3000|2100|Лишняя"}));
    const ReportPage &last = b.page(b.report().pageCount() - 1);
    QCOMPARE(rowAt(last, 38), QStringList({"ЛДСП", "3", "нет", "1", "3000", "2100", "Лишняя"}));
}

void ReportBuilderTest::reportsOfOneMaterial()
{
    CutRun run;
    lamira::NullProgress quiet;
    QCOMPARE(run.Run(lamira::test::threeMaterialJob(), quiet), lamira::CutOutcome::Done);
    for (const std::string material : {"МДФ 19", "ХДФ 3"}) {
        ReportBuilder builder(run, plainSettings(), quiet);
        // limitToMaterial is set before BuildReport, and each material gets a fresh builder so the
        // earlier limit does not carry over.
        builder.limitToMaterial(material);
        QCOMPARE(builder.BuildReport(ReportKind::Maps), ReportBuilder::Outcome::Built);
        int maps = 0;
        for (const CTree *map : run.MapStore.View())
            maps += map->Material == material;
        QVERIFY(maps > 0);
        QCOMPARE(int(builder.maps().size()), maps);
        const Report &report = builder.report();
        for (int p = 0; p < maps; ++p) {
            // Map numbers restart for the limited report: with two maps of the material, the first
            // page is expected to show "1/2".
            const QString number = QString::number(p + 1) + "/" + QString::number(maps);
            QCOMPARE(boxesWithText(report.Pages[size_t(p)], number).size(), 1);
        }
        // Only this material's uncut details: the "Щит" of ХДФ, not the glass
        // missing from the bank; МДФ has none, so no page for them.
        if (material == "ХДФ 3") {
            // ХДФ has one uncut row, so one extra page after the maps with a single row at 38 and
            // nothing at 42.
            QCOMPARE(report.pageCount(), maps + 1);
            const ReportPage &last = report.Pages.back();
            QCOMPARE(rowAt(last, 38),
                     QStringList({"ХДФ 3", "3", "да", "1", "1400", "1200", "Щит"}));
            QCOMPARE(rowAt(last, 42), QStringList());
        } else {
            QCOMPARE(report.pageCount(), maps);
        }
    }
}

void ReportBuilderTest::mapPageHeadAndWaste()
{
    RunFixture f;
    // Twelve maps give twelve map pages, so the third page must carry the number "3/12" at 15 mm
    // left and 58 mm down.
    f.fileMaps("ЛДСП", 12);
    const Built b = build(f.run, ReportKind::Maps);
    QCOMPARE(b.report().pageCount(), 12);
    const ReportPage &third = b.page(2);
    const QList<const ReportBox *> number = boxesWithText(third, "3/12");
    QCOMPARE(number.size(), 1);
    QCOMPARE(number.front()->Left, 15.0);
    QCOMPARE(number.front()->Top, 58.0);
    QCOMPARE(rowAt(third, 36), QStringList({"Лист"}));
    QCOMPARE(rowAt(third, 44), QStringList({"ЛДСП", "4", "1", "2800", "2070", "       "}));
    QCOMPARE(boxesWithText(third, "Ширина пилы : 4").size(), 1);
    const CTree &map = *f.run.Maps[2];
    // The waste text is expected as 100 minus the map's use percent, rounded to two decimals and
    // printed with up to 15 significant digits in the C locale.
    const QString waste =
        QLocale::c().toString(lamira::RoundTo(100 - map.UsePercent(), -2), 'g', 15) + " %";
    QCOMPARE(boxesWithText(third, waste).size(), 1);
}

void ReportBuilderTest::trimmedSheetsAndThickness()
{
    // A standard format with its trim and thickness, and a material without
    // either, cut for real.
    lamira::CutJob job;
    // The first material gets a standard format with a trim of 10 and thickness 16 below; МДФ sets
    // neither.
    job.Materials = {{"ЛДСП 16", 4, false, false, false, false},
                     {"МДФ", 4, false, false, false, true}};
    job.Materials[0].SheetLength = 2800;
    job.Materials[0].SheetWidth = 2070;
    job.Materials[0].Trim = 10;
    job.Materials[0].Thickness = 16;
    using S = lamira::CutJob::Source;
    job.Rows = {{S::Order, "Бок", 720, 560, 4, 1, "ЛДСП 16", true},
                {S::Order, "Фасад", 700, 400, 2, 1, "МДФ", true}};
    CutRun run;
    lamira::NullProgress progress;
    QCOMPARE(run.Run(job, progress), lamira::CutOutcome::Done);

    const Built full = build(run, ReportKind::Full);
    const ReportPage &first = full.page(0);
    // The thickness column shows 16 for the material that has one; the МДФ row at 92 is expected
    // to show 4.
    QCOMPARE(rowAt(first, 88), QStringList({"ЛДСП 16", "16", "1", "2800", "2070", "       "}));
    QCOMPARE(rowAt(first, 92).value(1), QString("4"));

    const ReportPage &map = full.page(1);
    QCOMPARE(rowAt(map, 44), QStringList({"ЛДСП 16", "16", "1", "2800", "2070", "       "}));
    QCOMPARE(boxesWithText(map, "Обпил : 10").size(), 1);
    // The whole sheet hatched, the usable area inside it 10 mm in.
    const double s = full.builder->ReportScale();
    QList<const ReportBox *> hatched;
    for (const ReportBox &b : map.Boxes) {
        if (b.Hatch)
            hatched.append(&b);
    }
    QCOMPARE(hatched.size(), 1);
    QCOMPARE(hatched.front()->Left, 15 + 10 * s);
    QCOMPARE(hatched.front()->Width, 2800 * s);
    QCOMPARE(hatched.front()->Height, 2070 * s);
    // The untrimmed material's page has none.
    for (const ReportBox &b : full.page(2).Boxes)
        QVERIFY(!b.Hatch);
}

void ReportBuilderTest::residualsTableAboveOddSize_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("listed");
    // With saw 0 a 1000 x 900 detail on a 1000 x 1000 sheet leaves exactly 10 % waste, equal to
    // OddSize 10 of plainSettings, so no residuals table; 909 x 990 = 899910 mm2 uses 89.991 %,
    // leaving just over 10 %.
    QTest::newRow("use 90 %: waste 10, not above") << 1000 << 900 << false;
    QTest::newRow("use 89.99 %: waste above 10") << 909 << 990 << true;
}

void ReportBuilderTest::residualsTableAboveOddSize()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, listed);
    RunFixture f;
    // A map cutting four sheets.
    f.file("ЛДСП", maps(placed(f, 1000, 1000, 0, row(f, 1, 1, width, height), 4)));
    // The map cuts four sheets with one detail each, so the details row expects quantity 4.
    const Built b = build(f.run, ReportKind::Maps);
    const ReportPage &page = b.page(0);
    // The residuals table does not fit below the details: the next page.
    QCOMPARE(b.report().pageCount(), listed ? 2 : 1);
    if (listed)
        QCOMPARE(rowAt(b.page(1), 30), QStringList({"Остатки"}));
    QCOMPARE(boxesWithText(page, "Детали").size(), 1);
    const double top = boxesWithText(page, "Детали").front()->Top;
    QCOMPARE(rowAt(page, top + 8).at(3), QStringLiteral("4"));
}

void ReportBuilderTest::residualLabel_data()
{
    QTest::addColumn<int>("detailWidth");
    QTest::addColumn<bool>("labelled");
    // The sheet is 1800 long: a free strip of 100 is drawn 10 mm wide.
    QTest::newRow("10 mm") << 1700 << false;
    // 1800 - 1699 leaves a strip of 101 drawn 10.1 mm wide, just over the 10 mm a labelled strip
    // needs; 1700 leaves 100, drawn 10 mm, and no label.
    QTest::newRow("10.1 mm") << 1699 << true;
}

void ReportBuilderTest::residualLabel()
{
    QFETCH(int, detailWidth);
    QFETCH(bool, labelled);
    RunFixture f;
    f.file("ЛДСП", maps(placed(f, 1800, 1000, 0, row(f, 1, 1, detailWidth, 1000))));
    const Built b = build(f.run, ReportKind::Maps);
    const QList<const ReportBox *> labels = boxesWithText(b.page(0), "Остаток");
    QCOMPARE(labels.size(), labelled ? 1 : 0);
    if (labelled) {
        QVERIFY(labels.front()->Bold);
        // The label is expected bold, unframed and with Size 0.
        QCOMPARE(labels.front()->Size, 0.0);
        QVERIFY(!labels.front()->Frame);
    }
}

void ReportBuilderTest::mapScale_data()
{
    QTest::addColumn<int>("firstLength");
    QTest::addColumn<int>("lastLength");
    QTest::addColumn<int>("lastHeight");
    QTest::addColumn<double>("firstDrawn");
    QTest::addColumn<double>("lastDrawn");
    QTest::addColumn<bool>("shrunk");
    // The longest sheet of any material sets the scale.
    QTest::newRow("2800 and 1250") << 2800 << 1250 << 1000 << 180.0 << 180.0 * 1250 / 2800 << false;
    // The first material's 2800 sheet sets the scale, 180 mm for 2800, so a 2000 sheet of the
    // second material is drawn at 180 x 2000 / 2800, about 128.6 mm, not stretched to 180.
    QTest::newRow("longest first") << 2800 << 2000 << 1000 << 180.0 << 180.0 * 2000 / 2800 << false;
    // 1300 mm long and 2070 high at 180 / 1300 would reach below 280 mm.
    QTest::newRow("too high") << 1300 << 1300 << 2070 << 1300 * 218.0 / 2080 << 1300 * 218.0 / 2080
                              << true;
}

void ReportBuilderTest::mapScale()
{
    QFETCH(int, firstLength);
    QFETCH(int, lastLength);
    QFETCH(int, lastHeight);
    QFETCH(double, firstDrawn);
    QFETCH(double, lastDrawn);
    QFETCH(bool, shrunk);
    RunFixture f;
    f.file("ЛДСП", maps(placed(f, firstLength, 1000, 4, row(f, 1, 1, 500, 400))));
    f.file("МДФ", maps(placed(f, lastLength, lastHeight, 4, row(f, 1, 1, 500, 400, "МДФ"))));
    // MaxSheetWidth is set to the last material's length, so the expected scale cannot come from
    // this field when the first sheet is longer.
    f.run.MaxSheetWidth = lastLength; // the last material's, as the run leaves it
    const Built b = build(f.run, ReportKind::Maps);
    auto sheetBox = [](const ReportPage &page) {
        for (const ReportBox &box : page.Boxes) {
            // The sheet outline is found by the ListColor fill that plainSettings sets.
            if (box.Fill == QColor(250, 240, 215))
                return box;
        }
        return ReportBox();
    };
    const ReportBox first = sheetBox(b.page(0));
    const ReportBox last = sheetBox(b.page(1));
    QCOMPARE(first.Width, firstDrawn);
    QCOMPARE(last.Width, lastDrawn);
    const double scale = b.builder->ReportScale();
    // The drawing starts 15 mm from the left and 62 mm from the top, each plus 10 sheet
    // millimetres at the scale.
    QCOMPARE(first.Left, 15 + 10 * scale);
    QCOMPARE(first.Top, 62 + 10 * scale);
    QVERIFY(last.Top + last.Height <= 280 + 1e-9);
    const double tableTop = b.builder->mapTableTop(*f.run.Maps[1]);
    if (shrunk) {
        // A shrunk drawing puts the details table 16 mm below its bottom edge, which here is too
        // low for the table, so the title moves to the next page.
        QCOMPARE(tableTop, last.Top + last.Height + 16);
        // So low that the table starts on the next page.
        QCOMPARE(rowAt(b.page(2), 30), QStringList({"Детали"}));
    } else {
        // Otherwise the table top follows the formula 190 / firstLength x sheet height + 78: for
        // 2800 and 1000 that is about 145.9 mm.
        QCOMPARE(tableTop, 190.0 / firstLength * lastHeight + 78);
        QCOMPARE(boxesWithText(b.page(1), "Детали").front()->Top, tableTop);
    }
}

void ReportBuilderTest::mapTablesContinueOnANewPage()
{
    RunFixture f;
    // 70 different details on one 2800 x 2070 sheet: the details table
    // starts at 190 / 2800 x 2070 + 78 and runs over onto a second page.
    std::vector<Detail *> all;
    // Widths 101 to 170 differ, so each of the 70 details is its own table row.
    for (int r = 1; r <= 70; ++r)
        all.push_back(row(f, r, 1, 100 + r, 60)[0]);
    f.file("ЛДСП", maps(placed(f, 2800, 2070, 4, all)));
    QCOMPARE(int(f.run.Maps.size()), 1);
    const Built b = build(f.run, ReportKind::Maps);
    QCOMPARE(b.report().pageCount(), 3); // two pages of details, residuals
    const ReportPage &first = b.page(0);
    const double top = boxesWithText(first, "Детали").front()->Top;
    // 190 / 2800 x 2070 + 78 is about 218.5 mm; rows from about 226.5 every 4 mm fit 14 up to 280,
    // leaving 56 for the second page.
    QCOMPARE(top, 190.0 / 2800 * 2070 + 78);
    const QList<double> rows = quantityRowTops(first, top + 8);
    QCOMPARE(rows.front(), top + 8);
    QVERIFY(rows.back() <= 280);
    // Together with the check above, the last row stands at or above 280 and the next one would
    // not.
    QVERIFY(rows.back() + 4 > 280);
    const ReportPage &second = b.page(1);
    QCOMPARE(rowAt(second, 30), QStringList({"Детали"}));
    QCOMPARE(quantityRowTops(second, 38).front(), 38.0);
    QCOMPARE(boxesWithText(second, "[Page#] из [TotalPages#]").size(), 1);
    QCOMPARE(rows.size() + quantityRowTops(second, 38).size(), 70);
    // The residuals table does not fit below the last row: the next page.
    QCOMPARE(rowAt(b.page(2), 30), QStringList({"Остатки"}));
    // Every row stands above 280 mm, every box on the paper.
    for (const ReportPage &page : b.report().Pages) {
        for (const ReportBox &box : page.Boxes) {
            QVERIFY2(box.Top + box.Height <= 297, qPrintable(box.Text));
            // A framed box without a fill is a table cell; drawing boxes have fills and may reach
            // lower.
            if (box.Frame && !box.Fill.isValid())
                QVERIFY(box.Top <= 280);
        }
    }
}

void ReportBuilderTest::uncutPageContinuesOnANewPage()
{
    RunFixture f;
    f.fileMaps("ЛДСП", 1);
    // 3000 x 3000 details are filed as uncut; 62 of them fill one page of 61 rows and put the last
    // on a page of its own.
    for (int r = 1; r <= 62; ++r)
        f.run.UncutDetails.push_back(row(f, r, 1, 3000, 3000)[0]);
    const Built b = build(f.run, ReportKind::Maps);
    QCOMPARE(b.report().pageCount(), 3);
    for (int p : {1, 2}) {
        const ReportPage &page = b.page(p);
        QCOMPARE(rowAt(page, 30), QStringList({"Нераскроенные детали"}));
        QCOMPARE(boxesWithText(page, "[Page#] из [TotalPages#]").size(), 1);
    }
    QCOMPARE(quantityRowTops(b.page(1), 38).size(), 61);
    QCOMPARE(quantityRowTops(b.page(2), 38), QList<double>({38.0}));
}

void ReportBuilderTest::detailCaptions()
{
    RunFixture f;
    // A map cutting 4 sheets: the size as placed and the row number on the
    // details; two equal 600 x 400 details of row 9 one line of 8, the
    // 600 x 400 detail of row 10 a line of its own, so that each line's "№"
    // is the one drawn.
    std::vector<Detail *> details = row(f, 7, 1, 716, 396);
    // The two copies of row 9 share a row number on a map of 4 sheets, so they are expected as one
    // table line of 2 x 4 = 8.
    const std::vector<Detail *> pair = row(f, 9, 2, 600, 400);
    details.insert(details.end(), pair.begin(), pair.end());
    // At 60 x 40 the detail is drawn too small for a caption, which is why the sorted list expects
    // one empty text.
    details.push_back(row(f, 8, 1, 60, 40)[0]);
    details.push_back(row(f, 10, 1, 600, 400)[0]);
    f.file("ЛДСП", maps(placed(f, 2800, 2070, 4, details, 4)));
    const Built b = build(f.run, ReportKind::Maps);
    const ReportPage &page = b.page(0);
    QStringList captions;
    for (const ReportBox &box : page.Boxes) {
        // Detail drawings are found by the DetailColor fill that plainSettings sets.
        if (box.Fill == QColor(110, 170, 230))
            captions.append(box.Text);
    }
    captions.sort();
    QCOMPARE(captions, QStringList({"", "600 x 400\n№ 10", "600 x 400\n№ 9", "600 x 400\n№ 9",
                                    "716 x 396\n№ 7"}));
    const double top = boxesWithText(page, "Детали").front()->Top;
    QStringList lines;
    for (double rowTop : quantityRowTops(page, top + 8)) {
        const QStringList cells = rowAt(page, rowTop);
        // Columns 1 to 5 of each line are row number, the "нет" column, quantity and both sizes;
        // the material in column 0 is dropped.
        lines.append(cells.mid(1, 5).join(' '));
    }
    QVERIFY2(lines.contains("9 нет 8 600 400"), qPrintable(lines.join('|')));
    QVERIFY2(lines.contains("10 нет 4 600 400"), qPrintable(lines.join('|')));
    // Row 10, of the same 600 x 400 size as row 9, keeps its own line with quantity 4, so each
    // line's number matches the one drawn on its detail.
    QVERIFY2(lines.contains("7 нет 4 716 396"), qPrintable(lines.join('|')));
}

void ReportBuilderTest::usableRemnantsOnMapPages()
{
    // Two sheets 2800 x 2070 (one map, count 2) with a 2000 x 1000 detail
    // each: free 796 x 2070 right of it and 2000 x 1066 under it, both
    // usable at 300 x 150; at 2050 x 150 only the first.
    RunFixture f;
    // Each sheet leaves free 2800 - 2000 - 4 = 796 x 2070 to the right and 2000 x 1066 below; only
    // the first has a side of at least 2050, so one remnant per sheet is usable.
    std::vector<Detail *> details = row(f, 1, 2, 2000, 1000);
    details[1]->IsPlaced = true;
    // f.file returns the filed entry, whose Remnants is set to the smallest usable size;
    // details[1] stands for the copy on the second sheet.
    f.file("ЛДСП", maps(placed(f, 2800, 2070, 4, {details[0]}, 2))).Remnants = {2050, 150};
    f.run.RunDetails.push_back(details[1]);

    // A run that keeps no remnants has no such row.
    QCOMPARE(statistic(build(f.run, ReportKind::Statistics).page(0), "Деловые остатки", 120),
             QString("<no label Деловые остатки>"));
    // The remnants row appears only once ReportRemnants is set on the run.
    f.run.ReportRemnants = true;
    const Built statistics = build(f.run, ReportKind::Statistics);
    const ReportPage &stats = statistics.page(0);
    QCOMPARE(statistic(stats, "Деловые остатки", 120), ": 2");
    // 2 x 0.796 x 2.070 = 3.29544 m2, shown as 3.295.
    QCOMPARE(statistic(stats, "Деловые остатки", 150), "3.295 m2"); // 2 x 796 x 2070
    // Below the rows of old, above the sheet table.
    QCOMPARE(boxesWithText(stats, "Деловые остатки").front()->Top, 70.0);
    // The extra row at 70 keeps the sheet table at 80, the same place as without it.
    QCOMPARE(boxesWithText(stats, "Листы").front()->Top, 80.0);

    const Built b = build(f.run, ReportKind::Maps);
    const ReportPage &page = b.page(0);
    QList<const ReportBox *> hatched;
    for (const ReportBox &box : page.Boxes) {
        if (box.Hatch)
            hatched.append(&box);
    }
    QCOMPARE(hatched.size(), 1);
    const double s = b.builder->ReportScale();
    // Only the usable 796 x 2070 strip is hatched, so a single hatched box of that width is
    // expected.
    QCOMPARE(hatched.front()->Width, 796 * s);
    QCOMPARE(boxesWithText(page, "Остаток 796 x 2070").size(), 1);
    // The table follows the residuals table (the map uses a third of the
    // sheet), here low enough to go on the next page: material, size, count
    // over both sheets, map.
    QVERIFY(boxesWithText(page, "Деловые остатки").isEmpty());
    // The ordinary residuals table is on the map page while the usable-remnants table, which
    // follows it, is not.
    QVERIFY(!boxesWithText(page, "Остатки").isEmpty());
    const ReportPage &next = b.page(1);
    const QList<const ReportBox *> title = boxesWithText(next, "Деловые остатки");
    QCOMPARE(title.size(), 1);
    QCOMPARE(title.front()->Top, 30.0);
    QCOMPARE(rowAt(next, 34),
             QStringList({"Материал", "Размеры", "Количество", "Карта", "Примечание"}));
    // Count 2 covers both sheets of the one map; the last column is map 1 and the note is five
    // spaces.
    QCOMPARE(rowAt(next, 38), QStringList({"ЛДСП", "796", "2070", "2", "1", "     "}));
}

void ReportBuilderTest::mapsCutFromStockAreNamed()
{
    // Two equal remnants, each taking two 600 x 400 fronts: two rows of one
    // size in the sheet table, each with its remnant; the new sheets
    // without a note.
    lamira::CutJob job;
    job.Materials = {{"ЛДСП", 4, true, false, false, false}};
    using S = lamira::CutJob::Source;
    job.Rows = {{S::Order, "Фасад", 600, 400, 4, 1, "ЛДСП", true},
                {S::Order, "Бок", 900, 500, 3, 1, "ЛДСП", true}};
    job.UseRemnants = true;
    // Two stock remnants of 1210 x 410, each able to hold two 600 x 400 fronts side by side.
    job.Stock = {{"О-7", "ЛДСП", 1210, 410}, {"О-8", "ЛДСП", 1210, 410}};
    CutRun run;
    lamira::NullProgress progress;
    QCOMPARE(run.Run(job, progress), lamira::CutOutcome::Done);
    // InfoText of the first map ends with the code of the remnant it was cut from.
    QVERIFY(QString::fromStdString(run.Maps.front()->InfoText()).endsWith("  остаток: О-7"));

    const Built b = build(run, ReportKind::Full);
    const ReportPage &first = b.page(0);
    const double top = boxesWithText(first, "Листы").front()->Top + 8;
    // Equal-sized maps cut from different remnants stay separate sheet-table rows, each naming its
    // remnant.
    QCOMPARE(rowAt(first, top), QStringList({"ЛДСП", "4", "1", "1210", "410", "Остаток О-7"}));
    QCOMPARE(rowAt(first, top + 4), QStringList({"ЛДСП", "4", "1", "1210", "410", "Остаток О-8"}));
    // The next row, for new sheets, has the blank note of seven spaces.
    QCOMPARE(rowAt(first, top + 8).value(5), QString("       "));
    QCOMPARE(rowAt(b.page(1), 44), QStringList({"ЛДСП", "4", "1", "1210", "410", "Остаток О-7"}));
}

void ReportBuilderTest::headerOnEveryPage()
{
    RunFixture f;
    f.fileMaps("ЛДСП", 1);
    auto settings = plainSettings();
    settings.Header.HasOrder = true;
    settings.Header.OrderName = "Кухня 'Ольга'";
    settings.Header.Customer = "Иванов";
    // LAMIRA_ICON gives the icon path; no logo is set, so the logo picture is left empty.
    settings.IconPath = QStringLiteral(LAMIRA_ICON);
    const Built b = build(f.run, ReportKind::Maps, settings);
    for (const ReportPage &page : b.report().Pages) {
        QCOMPARE(boxesWithText(page, "Заказ: Кухня 'Ольга'").size(), 1);
        QCOMPARE(boxesWithText(page, "Заказчик: Иванов").size(), 1);
        QCOMPARE(boxesWithText(page, "Lamira 2.0 SE").size(), 1);
        int rules = 0;
        int pictures = 0;
        for (const ReportBox &box : page.Boxes) {
            rules += box.kind == ReportBox::Kind::Line;
            // The picture at left 150 is expected to be the empty logo and the other one the
            // loaded icon.
            if (box.kind == ReportBox::Kind::Picture) {
                ++pictures;
                // The logo is missing, the icon is there.
                QCOMPARE(box.Image.isNull(), box.Left == 150);
            }
        }
        // Two line boxes per page make the double rule under the header.
        QCOMPARE(rules, 2);
        QCOMPARE(pictures, 2);
    }
}

namespace {

// The page header's boxes: those above the first table line (30 mm).
QList<const ReportBox *> headerBoxes(const ReportPage &page)
{
    // Line boxes are left out so that the rules at 20 to 21 mm do not take part in the overlap
    // checks.
    QList<const ReportBox *> boxes;
    for (const ReportBox &b : page.Boxes) {
        if (b.Top < 30 && b.kind != ReportBox::Kind::Line)
            boxes.append(&b);
    }
    return boxes;
}

QRectF rectOf(const ReportBox &b)
{
    return QRectF(b.Left, b.Top, b.Width, b.Height);
}

QImage logoPicture()
{
    // A solid 400 x 100 picture, saved to a temporary file, so a test can give the header a real
    // logo.
    QImage logo(400, 100, QImage::Format_RGB32);
    logo.fill(Qt::darkRed);
    return logo;
}

} // namespace

void ReportBuilderTest::headerLayout_data()
{
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("salon");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<bool>("logo");
    QTest::addColumn<QString>("line"); // empty: none; "*": too long to compare

    QTest::newRow("no company data") << ""
                                     << ""
                                     << ""
                                     << "" << false << "";
    QTest::newRow("no company data, logo") << ""
                                           << ""
                                           << ""
                                           << "" << true << "";
    QTest::newRow("all parts")
        << "Казань"
        << "Салон «Уют»"
        << "ул. Ленина, 1"
        << "+7 900 000-00-00" << true
        << "Адрес: Казань, Салон «Уют», ул. Ленина, 1, телефон: +7 900 000-00-00";
    QTest::newRow("phone only") << ""
                                << ""
                                << ""
                                << "8 800 100" << false << "Телефон: 8 800 100";
    // The salon is only a space, and the expected line leaves it out instead of writing an empty
    // part between commas.
    QTest::newRow("city and address") << "Тверь"
                                      << " "
                                      << "пр. Мира, 5"
                                      << "" << false << "Адрес: Тверь, пр. Мира, 5";
    const QString longText = QStringLiteral("Мебельная фабрика полного цикла «Северный лес»");
    QTest::newRow("long, two or more lines")
        << "Санкт-Петербург" << longText << "Промышленная улица, дом 14, корпус 2, склад 3"
        << "+7 812 000-00-00, +7 921 000-00-00" << true << "*";
    // Every part doubled and far too long for the header; the text checks below still require it
    // to fit, at a size of at least 6.
    QTest::newRow("far too long") << longText + longText << longText + longText
                                  << longText + longText << longText << true << "*";
}

void ReportBuilderTest::headerLayout()
{
    QFETCH(QString, city);
    QFETCH(QString, salon);
    QFETCH(QString, address);
    QFETCH(QString, phone);
    QFETCH(bool, logo);
    QFETCH(QString, line);
    QTemporaryDir dir;
    const QString logoFile = dir.filePath("logo.png");
    QVERIFY(logoPicture().save(logoFile));
    RunFixture f;
    f.fileMaps("ЛДСП", 1);
    auto settings = plainSettings();
    settings.Header.HasOrder = true;
    settings.Header.OrderName = QString(60, QChar(0x416)); // a name as wide as the page
    settings.Header.Customer = "Иванов";
    settings.Header.City = city;
    settings.Header.SalonName = salon;
    settings.Header.Address = address;
    settings.Header.Telephone = phone;
    settings.Header.Logo = logo ? logoFile : QString();
    settings.IconPath = QStringLiteral(LAMIRA_ICON);
    const Built b = build(f.run, ReportKind::Maps, settings);
    const QList<const ReportBox *> boxes = headerBoxes(b.page(0));

    const ReportBox *company = nullptr;
    for (const ReportBox *box : boxes) {
        if (box->Text.startsWith("Адрес") || box->Text.startsWith("Телефон"))
            company = box;
    }
    // A company line is expected exactly when the data row gives one; "*" rows check only that it
    // exists and fits.
    QCOMPARE(company != nullptr, !line.isEmpty());
    if (company && line != "*")
        QCOMPARE(company->Text, line);
    for (const ReportBox *box : boxes) {
        // Every text fits its box on every line, at the size it is set in...
        if (box->kind == ReportBox::Kind::Text) {
            // Every line of a text must fit the box width less the text gap on each side, at the
            // size it is drawn in.
            for (const QString &l : box->Text.split('\n')) {
                QVERIFY2(lamira::textWidth(l, box->fontSize(), box->Bold) <=
                             box->Width - 2 * lamira::ReportPaper::TextGap + 1e-6,
                         qPrintable(l));
            }
            QVERIFY2(box->fontSize() >= 6, qPrintable(box->Text));
            const double lines = box->Text.count('\n') + 1;
            QVERIFY(lines * lamira::lineHeight(box->fontSize(), false) <= box->Height + 1e-6);
            // Leaving out empty parts must not leave " ," or ",," behind.
            QVERIFY(!box->Text.contains(" ,") && !box->Text.contains(",,"));
            QVERIFY2(box->Left >= 10 && box->Left + box->Width <= 200 + 1e-6,
                     qPrintable(box->Text));
        }
        // ... no two boxes share a spot, and the order lines, the logo and
        // everything else keep to their side of the double rule at 20-21.
        for (const ReportBox *other : boxes) {
            // Empty pictures, such as the missing logo, are left out of the overlap check; every
            // other pair of header boxes must not touch.
            if (other != box && !(box->kind == ReportBox::Kind::Picture && box->Image.isNull()) &&
                !(other->kind == ReportBox::Kind::Picture && other->Image.isNull()))
                QVERIFY2(!rectOf(*box).intersects(rectOf(*other)),
                         qPrintable(box->Text + " / " + other->Text));
        }
        // What is drawn: a picture fills its box, text lines stand around
        // its middle.
        double top = box->Top;
        // For text the drawn part is the lines' total height centred in the box, not the whole
        // box.
        double bottom = box->Top + box->Height;
        if (box->kind == ReportBox::Kind::Text) {
            const double middle = box->Top + box->Height / 2;
            const double half =
                (box->Text.count('\n') + 1) * lamira::lineHeight(box->fontSize(), box->Bold) / 2;
            top = middle - half;
            bottom = middle + half;
        }
        // Anything starting above 20 mm must end by 19.85; anything lower must start below 21.15
        // and end above 30.
        if (box->Top < 20)
            QVERIFY2(bottom < 20 - 0.15, qPrintable(box->Text));
        else
            QVERIFY2(top > 21 + 0.15 && bottom < 30, qPrintable(box->Text));
    }
}

void ReportBuilderTest::headerOfSeveralOrders_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("customers");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("customer");

    QTest::newRow("one order") << QStringList{"Кухня Иванова"} << QStringList{"Иванов"}
                               << "Заказ: Кухня Иванова"
                               << "Заказчик: Иванов";
    // An empty customer is dropped and Петров is named once, so four orders show two customers.
    QTest::newRow("four, all named")
        << QStringList{"Кухня Иванова", "Шкаф Петрова", "Прихожая", "Стол"}
        << QStringList{"Иванов", "Петров", "Петров", ""}
        << "Заказы: Кухня Иванова, Шкаф Петрова, Прихожая, Стол"
        << "Заказчики: Иванов, Петров";
    QTest::newRow("one customer") << QStringList{"Кухня", "Шкаф"} << QStringList{"Иванов", "Иванов"}
                                  << "Заказы: Кухня, Шкаф"
                                  << "Заказчик: Иванов";
    // As many as fit the line, the rest counted ("*": worked out below).
    const QString lengthy = QStringLiteral("Кухня угловая с островом, дуб");
    // Four long names cannot all fit the header line, so the expected order line is worked out in
    // the test.
    QTest::newRow("more than fit")
        << QStringList{lengthy + " 1", lengthy + " 2", lengthy + " 3", lengthy + " 4", "Стол"}
        << QStringList{"Иванов", "Петров", "Сидоров", "Козлов", "Орлов"} << "*"
        << "Заказчики: Иванов, Петров, Сидоров, Козлов, Орлов";
}

void ReportBuilderTest::headerOfSeveralOrders()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, customers);
    QFETCH(QString, order);
    QFETCH(QString, customer);
    if (order == "*") {
        // The longest list of the first names, "и ещё" the others, that fits
        // the line of the header without a logo.
        const double room = 185 - 2 * lamira::ReportPaper::TextGap;
        // The first name is always taken; each further name is added only while the text, with "и
        // ещё" and the count of the rest, stays within 185 mm less two gaps at size 10.
        for (int k = 1; k < names.size(); ++k) {
            const QString text = "Заказы: " + names.mid(0, k).join(", ") + " и ещё " +
                                 QString::number(names.size() - k);
            if (k > 1 && lamira::textWidth(text, 10, false) > room)
                break;
            order = text;
        }
        // The expected result names at least two orders and counts three more, so the test breaks
        // if the fonts stop giving that.
        QVERIFY2(order.contains(", ") && order.endsWith(" 3"), qPrintable(order));
    }
    RunFixture f;
    f.fileMaps("ЛДСП", 1);
    auto settings = plainSettings();
    settings.Header.HasOrder = true;
    settings.Header.OrderName = names.first();
    settings.Header.Customer = customers.first();
    // OrderName and Customer carry the first pair while Orders carries every pair in order.
    for (int i = 0; i < names.size(); ++i)
        settings.Header.Orders.append({names[i], customers[i]});
    const Built b = build(f.run, ReportKind::Full, settings);
    for (const ReportPage &page : b.report().Pages) {
        QCOMPARE(boxesWithText(page, order).size(), 1);
        QCOMPARE(boxesWithText(page, customer).size(), 1);
    }
    // The statistics name the orders too.
    QCOMPARE(boxesWithText(b.page(0), order.mid(order.indexOf(' ') + 1)).size(), 1);
}

void ReportBuilderTest::cancelAbandonsTheReport()
{
    RunFixture f;
    f.fileMaps("ЛДСП", 5);
    // The third Update sets the cancel flag, with five maps to report.
    CancellingProgress progress(3);
    ReportBuilder builder(f.run, plainSettings(), progress);
    QCOMPARE(builder.BuildReport(ReportKind::Full), ReportBuilder::Outcome::Cancelled);
    // A cancelled build leaves no pages behind.
    QVERIFY(builder.report().empty());
    // The builder still calls Finish on the progress after cancelling.
    QVERIFY(progress.finishes >= 1);
}

void ReportBuilderTest::nothingCut()
{
    CutRun run;
    lamira::NullProgress quiet;
    ReportBuilder builder(run, plainSettings(), quiet);
    // A run with nothing cut gives NothingCut and no pages.
    QCOMPARE(builder.BuildReport(ReportKind::Statistics), ReportBuilder::Outcome::NothingCut);
    QVERIFY(builder.report().empty());
}

void ReportBuilderTest::exchangeSortAsWritten()
{
    // The short pass against the pass as written, on lists with many equal
    // keys whose records can be told apart.
    QRandomGenerator random(7);
    // Seed 7 makes the forty random rounds the same on every run.
    for (int round = 0; round < 40; ++round) {
        RunFixture f;
        std::vector<const Detail *> list;
        const int n = 1 + int(random.bounded(60));
        for (int i = 0; i < n; ++i) {
            // Widths i + 1 make every record unique, so any move between equal keys shows up in
            // the comparison.
            Detail &d = f.detail("Деталь", i + 1, 1, random.bounded(2) ? "ЛДСП" : "МДФ");
            d.RowNo = 1 + int(random.bounded(6));
            list.push_back(&d);
        }
        const lamira::DetailRows rows(list);
        std::vector<const Detail *> literal = list;
        // The reference pass swaps whenever the i-th key is below the j-th, over all j including
        // those before i; exchangeSort must give this exact order, not just any order sorted by
        // key.
        for (size_t i = 0; i < literal.size(); ++i) {
            for (size_t j = 0; j < literal.size(); ++j) {
                if (rows.key(literal[i]) < rows.key(literal[j]))
                    std::swap(literal[i], literal[j]);
            }
        }
        lamira::exchangeSort(list, rows);
        QCOMPARE(list, literal);
    }
}

// "Порядок резов": a page a map whose cut list numbers exactly its cuts,
// the numbers on its drawing, and the run's cuts and their length as the
// statistics count them.
void ReportBuilderTest::cutOrderCountsAsTheStatistics()
{
    CutRun run;
    lamira::NullProgress quiet;
    run.Run(lamira::test::threeMaterialJob(), quiet);
    auto settings = plainSettings();
    const Built cuts = build(run, ReportKind::CutOrder, settings);
    const Built statistics = build(run, ReportKind::Statistics, settings);

    // The job cuts three materials, so at least three maps are expected, each with its own
    // cut-order page.
    const int maps = int(run.Maps.size());
    QVERIFY(maps >= 3);
    std::vector<int> counted(size_t(maps), 0);
    std::vector<int> numbers(size_t(maps), 0);
    int map = -1;
    QString total;
    QString length;
    for (const ReportPage &page : cuts.report().Pages) {
        for (const lamira::ReportBox &b : page.Boxes) {
            // Each map title opens the count for the next map and must read "карта k из n" over
            // all maps.
            if (b.Text.startsWith(QStringLiteral("Порядок резов · карта "))) {
                ++map;
                QCOMPARE(b.Text,
                         QStringLiteral("Порядок резов · карта %1 из %2").arg(map + 1).arg(maps));
            } else if (b.Frame && b.Fill == Qt::white && b.Size == 5) {
                ++numbers[size_t(map)]; // a number on a cut line
            } else if (b.Frame && !b.Fill.isValid() && b.Left == 160 && b.Text != "Количество") {
                counted[size_t(map)] += b.Text.toInt();
            } else if (b.Text.startsWith(QStringLiteral("Количество резов : "))) {
                total = b.Text.section(QStringLiteral(" : "), 1);
            } else if (b.Text.startsWith(QStringLiteral("Длина резов : "))) {
                length = b.Text.section(QStringLiteral(" : "), 1);
            }
        }
    }
    QCOMPARE(map + 1, maps);
    for (int m = 0; m < maps; ++m) {
        // The cut list of each map must add up to the map's CutCount.
        QCOMPARE(counted[size_t(m)], run.Maps[size_t(m)]->CutCount());
        QVERIFY(numbers[size_t(m)] > 0);
    }
    // The cut-order total must match the statistics' cut count.
    QCOMPARE(": " + total, statistic(statistics.page(0), "Количество резов", 120));
    // The same metres ("м" here, the statistics' own "m" there).
    QCOMPARE(length.section(' ', 0, 0),
             statistic(statistics.page(0), "Отходы (резы)", 150).section(' ', 0, 0));
}

QTEST_MAIN(ReportBuilderTest)
#include "tst_reportbuilder.moc"
