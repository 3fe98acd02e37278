// Materials cut on sheets of their own: a standard format, a trim taken off
// every side, a longest sheet by length.

#include "cutting/cutrun.h"
#include "cutting/deep/deepoptimizer.h"
#include "cutting/layoutcheck.h"
#include "cutting/sheetformat.h"

#include "jobrows.h"
#include "recordingprogress.h"

#include <QTest>

#include <algorithm>
#include <functional>

using lamira::CTree;
using lamira::CutJob;
using lamira::CutOutcome;
using lamira::CutRun;
using lamira::Detail;

namespace {

CutJob::Material standard(const std::string &name, int length, int width, int trim, int saw = 4)
{
    CutJob::Material m = bank(name, saw, {1000, 1250, 1500, 2000});
    m.SheetLength = length;
    m.SheetWidth = width;
    m.Trim = trim;
    return m;
}

// Runs the job with a progress sink that is dropped on return, so a test only sees the outcome and
// the state left in the run.
CutOutcome cut(CutRun &run, const CutJob &job)
{
    lamira::NullProgress progress;
    return run.Run(job, progress);
}

// Walks the tree depth first: the node itself, then its Piece, Right and Below subtrees in that
// order, skipping null children, so every node is visited once.
void forEachNode(const CTree &root, const std::function<void(const CTree &)> &visit)
{
    visit(root);
    for (const CTree *c : {root.Piece.get(), root.Right.get(), root.Below.get()}) {
        if (c)
            forEachNode(*c, visit);
    }
}

// Every placed piece lies inside the usable area of its root.
bool piecesInside(const CTree &root)
{
    bool inside = true;
    forEachNode(root, [&](const CTree &n) {
        // Only nodes holding an Item count. Each such rectangle must lie within the root's Left,
        // Top, Width and Height, which is the usable area after the trim. One stray piece clears
        // the flag, and the walk still finishes.
        if (n.Item &&
            (n.Left < root.Left || n.Top < root.Top || n.Left + n.Width > root.Left + root.Width ||
             n.Top + n.Height > root.Top + root.Height))
            inside = false;
    });
    return inside;
}

// A map with Count n stands for n identical sheets, so its details count n times: 5 details on a
// map of Count 3 add 15.
int placedCopies(const CutRun &run)
{
    int placed = 0;
    for (const CTree *map : run.Maps) {
        std::vector<Detail *> details;
        map->CollectDetails(details);
        placed += int(details.size()) * map->Count;
    }
    return placed;
}

} // namespace

// Qt Test runs each private slot in declaration order, and a slot with a _data partner runs once
// per row that partner adds.
class TestSheetFormats : public QObject
{
    Q_OBJECT

private slots:
    void trimmedRootFigures_data();
    void trimmedRootFigures();
    void standardFormatMapsAreWholeSheets();
    void detailsTheUsableAreaCannotTake_data();
    void detailsTheUsableAreaCannotTake();
    void trimByLengthKeepsTheHeightClasses();
    void maxLengthBoundsEverySheet();
    void detailLongerThanTheLongestSheet();
    void sheetFormatProblems_data();
    void sheetFormatProblems();
    void deepSearchFillsWholeSheetsOfTheFormat();
    void deepSearchKeepsTheLongestSheet();
};

void TestSheetFormats::trimmedRootFigures_data()
{
    QTest::addColumn<int>("trim");
    QTest::addColumn<double>("use");
    QTest::addColumn<double>("cutLength");
    QTest::addColumn<int>("cuts");
    QTest::addColumn<QString>("up");

    // A 2000 x 1000 sheet with one 1000 x 1000 detail and saw 4, as the
    // untrimmed figures have always been.
    QTest::newRow("no trim") << 0 << 50.1 << 1.0 << 1 << "2000x1000";
    // Trim 10: the root is 1980 x 980 with the detail 1000 x 980 at its
    // corner; the free leaf 976 x 980. Use: 980000 over the leaves
    // (1936480) and the border (2000000 - 1940400 = 59600): 49.096.
    // Cuts: kerf 4 x 980 / 4 = 980 mm, the trim cuts 2 x 2000 + 2 x 980.
    QTest::newRow("trim 10") << 10 << 49.1 << 6.94 << 5 << "2000x1000";
}

void TestSheetFormats::trimmedRootFigures()
{
    QFETCH(int, trim);
    auto root = CTree::NewSheet(2000, 1000, 4, "ЛДСП", trim);
    // The root starts 10 mm in plus the trim on both axes, while SheetWidth and SheetHeight still
    // report the whole 2000 x 1000 sheet.
    QCOMPARE(root->Left, 10 + trim);
    QCOMPARE(root->Top, 10 + trim);
    QCOMPARE(root->SheetWidth(), 2000);
    QCOMPARE(root->SheetHeight(), 1000);
    Detail d;
    d.Width = 1000;
    // The detail spans the root's full usable height (980 in the trim 10 row), so the fill leaves
    // a single free leaf beside it.
    d.Height = root->Height;
    root->Fill(std::vector<Detail *>{&d});
    QVERIFY(root->Piece);
    QTEST(root->UsePercent(), "use");
    QTEST(root->CutLength(), "cutLength");
    QTEST(root->CutCount(), "cuts");
    QTEST(QString::fromStdString(root->Up()), "up");
    // A clone (the editor's copy) keeps the trim and so every figure.
    auto copy = root->Clone(nullptr);
    QCOMPARE(copy->CutLength(), root->CutLength());
    QCOMPARE(copy->SheetWidth(), 2000);
}

void TestSheetFormats::standardFormatMapsAreWholeSheets()
{
    CutJob job;
    job.Materials.push_back(standard("ЛДСП 16", 2800, 2070, 10));
    job.Materials.back().Thickness = 16;
    job.Rows = {row("ЛДСП 16", 720, 560, 20), row("ЛДСП 16", 2000, 400, 4),
                row("ЛДСП 16", 1200, 600, 6, true)};
    CutRun run;
    QCOMPARE(cut(run, job), CutOutcome::Done);
    QVERIFY(run.UncutDetails.empty());
    // 20 + 4 + 6 = 30 copies, so every copy of every row was placed.
    QCOMPARE(placedCopies(run), 30);
    for (const CTree *map : run.Maps) {
        // Usable area is 2800 - 2 x 10 = 2780 by 2070 - 2 x 10 = 2050, starting at 20 = 10 + trim
        // on both axes.
        QCOMPARE(map->Width, 2780);
        QCOMPARE(map->Height, 2050);
        QCOMPARE(map->Left, 20);
        QCOMPARE(map->Top, 20);
        QCOMPARE(map->Trim, 10);
        QVERIFY(piecesInside(*map));
    }
    // Textured copies keep their orientation.
    for (const Detail &d : run.Records()) {
        // Only textured records are checked; the 1200 x 600 row must come back unrotated.
        if (d.Texture)
            QCOMPARE(std::pair(d.Width, d.Height), std::pair(1200, 600));
    }
    const lamira::MaterialSlot &slot = run.MapStore.Slot(0);
    QCOMPARE(slot.Thickness, 16.0);
    // The slot reports the format's whole size, not the trimmed 2780 x 2050.
    QCOMPARE(slot.MaxSheetWidth, 2800);
    QCOMPARE(slot.MaxSheetHeight, 2070);
    // The fill counts the whole sheets: the trim borders are waste.
    double sheets = 0;
    for (const CTree *map : run.Maps)
        sheets += 2800.0 * 2070 * map->Count;
    // The sheet area sums 2800 x 2070 per copy of each map. FillPercent must lie above the bare
    // detail share of that area and within 1.5 points of it.
    QVERIFY(slot.FillPercent < slot.DetailArea / sheets * 100 + 1.5);
    QVERIFY(slot.FillPercent > slot.DetailArea / sheets * 100);
}

void TestSheetFormats::detailsTheUsableAreaCannotTake_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("texture");
    QTest::addColumn<bool>("cut");

    // Usable 2780 x 2050.
    QTest::newRow("exactly the usable area") << 2780 << 2050 << false << true;
    // 2781 is one over the usable 2780. 2100 exceeds the 2050 height, but turned to 2100 x 1000 it
    // fits unless texture keeps it upright. The whole 2800 x 2070 format exceeds the usable area
    // both ways.
    QTest::newRow("one millimetre too long") << 2781 << 100 << false << false;
    QTest::newRow("too high, fits turned") << 1000 << 2100 << false << true;
    QTest::newRow("too high, textured") << 1000 << 2100 << true << false;
    QTest::newRow("too large both ways") << 2800 << 2070 << false << false;
}

void TestSheetFormats::detailsTheUsableAreaCannotTake()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, texture);
    QFETCH(bool, cut);
    CutJob job;
    job.Materials.push_back(standard("ЛДСП 16", 2800, 2070, 10));
    job.Rows = {row("ЛДСП 16", width, height, 2, texture, "Бок")};
    CutRun run;
    std::vector<std::string> messages;
    lamira::NullProgress progress;
    // This overload takes a message sink, so the refusal text can be inspected.
    run.Run(job, progress, [&messages](const std::string &m) { messages.push_back(m); });
    QCOMPARE(run.UncutDetails.empty(), cut);
    // Each row has two copies: either both are placed or neither is.
    QCOMPARE(placedCopies(run), cut ? 2 : 0);
    // A refused row is named once, with the sheet it does not fit.
    const auto named = std::count_if(messages.begin(), messages.end(), [](const std::string &m) {
        // The message must quote the row's name and the format's whole size, not the usable one.
        return m.find("«Бок»") != std::string::npos && m.find("2800 x 2070") != std::string::npos;
    });
    QCOMPARE(named, cut ? 0 : 1);
}

void TestSheetFormats::trimByLengthKeepsTheHeightClasses()
{
    CutJob job;
    job.Materials.push_back(bank("МДФ", 4, {1000, 2000}));
    job.Materials.back().Trim = 15;
    // 980 mm fits the 1000 class untrimmed, not with 15 mm off each side.
    job.Rows = {row("МДФ", 700, 980, 3, true), row("МДФ", 600, 960, 5, true)};
    CutRun run;
    QCOMPARE(cut(run, job), CutOutcome::Done);
    QCOMPARE(placedCopies(run), 8);
    for (const CTree *map : run.Maps) {
        QCOMPARE(map->Trim, 15);
        QVERIFY2(map->SheetHeight() == 1000 || map->SheetHeight() == 2000, map->Up().c_str());
        // 25 = 10 + trim 15, the same offset rule as for a fixed format.
        QCOMPARE(map->Left, 25);
        QVERIFY(piecesInside(*map));
        for (const Detail *d : run.RunDetails) {
            // 980 exceeds the 1000 - 2 x 15 = 970 left in the 1000 class, so those copies must
            // land on 2000 sheets. The 960 rows fit in 970 and are not checked.
            if (d->Height == 980)
                QCOMPARE(d->SheetHeight, 2000);
        }
    }
}

void TestSheetFormats::maxLengthBoundsEverySheet()
{
    // Sparse long details: without a bound the map optimisation pass tries
    // sheets up to 6000 mm.
    CutJob job;
    job.Materials.push_back(bank("ДСП", 4, {1000}));
    job.Rows = {row("ДСП", 2300, 300, 1), row("ДСП", 2200, 200, 1), row("ДСП", 1500, 900, 7),
                row("ДСП", 2900, 500, 3), row("ДСП", 400, 300, 9)};
    // The unbounded run only supplies the copy count that the bounded run must match.
    CutRun unbounded;
    QCOMPARE(cut(unbounded, job), CutOutcome::Done);

    // The bound is set on the same job, so MaxLength is the only difference between the two runs.
    job.Materials.back().MaxLength = 3000;
    CutRun run;
    QCOMPARE(cut(run, job), CutOutcome::Done);
    QVERIFY(run.UncutDetails.empty());
    QCOMPARE(placedCopies(run), placedCopies(unbounded));
    // SheetWidth is the sheet's length, so it is held to MaxLength.
    for (const CTree *map : run.Maps)
        QVERIFY2(map->SheetWidth() <= 3000, map->Up().c_str());
}

void TestSheetFormats::detailLongerThanTheLongestSheet()
{
    CutJob job;
    job.Materials.push_back(bank("ДСП", 4, {1000}));
    job.Materials.back().MaxLength = 2500;
    // 2600 x 700 fits no sheet of at most 2500 mm either way round; 2490
    // leaves the 10 mm the run keeps at the sheet's end.
    job.Rows = {row("ДСП", 2600, 700, 1, false, "Столешница"), row("ДСП", 2490, 700, 1)};
    CutRun run;
    std::vector<std::string> messages;
    lamira::NullProgress progress;
    run.Run(job, progress, [&messages](const std::string &m) { messages.push_back(m); });
    // Exactly one uncut detail, the named 2600 mm row, so the 2490 mm row found a sheet within the
    // bound.
    QCOMPARE(run.UncutDetails.size(), size_t(1));
    QCOMPARE(run.UncutDetails.front()->Name, std::string("Столешница"));
    // The refusal must quote the row's name and the 2500 bound.
    QVERIFY(std::any_of(messages.begin(), messages.end(), [](const std::string &m) {
        return m.find("«Столешница»") != std::string::npos && m.find("2500") != std::string::npos;
    }));
    for (const CTree *map : run.Maps)
        QVERIFY(map->SheetWidth() <= 2500);
}

void TestSheetFormats::sheetFormatProblems_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("trim");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<double>("thickness");
    QTest::addColumn<bool>("sound");

    // Zero in every field is a plain material with no fixed format, trim, bound or thickness, and
    // it must pass.
    QTest::newRow("as always") << 0 << 0 << 0 << 0 << 0.0 << true;
    QTest::newRow("standard") << 2800 << 2070 << 10 << 0 << 16.0 << true;
    QTest::newRow("hardboard") << 2745 << 1700 << 0 << 0 << 3.2 << true;
    // 20 = 2 x 10 leaves zero usable length. On the next row, 15 leaves a negative width.
    QTest::newRow("format of twice the trim") << 20 << 2070 << 10 << 0 << 0.0 << false;
    QTest::newRow("format smaller than twice the trim") << 2800 << 15 << 10 << 0 << 0.0 << false;
    QTest::newRow("only a length") << 2800 << 0 << 10 << 0 << 0.0 << false;
    // 1000 - 2 x 500 leaves nothing of the only height class, 1000.
    QTest::newRow("trim leaves no 1000 mm sheet") << 0 << 0 << 500 << 0 << 0.0 << false;
    QTest::newRow("negative trim") << 0 << 0 << -1 << 0 << 0.0 << false;
    QTest::newRow("longest sheet under 1250") << 0 << 0 << 0 << 1000 << 0.0 << false;
    QTest::newRow("negative thickness") << 0 << 0 << 0 << 0 << -16.0 << false;
}

void TestSheetFormats::sheetFormatProblems()
{
    QFETCH(int, length);
    QFETCH(int, width);
    QFETCH(int, trim);
    QFETCH(int, maxLength);
    QFETCH(double, thickness);
    QFETCH(bool, sound);
    CutJob::Material m = bank("ДСП", 4, {1000});
    m.SheetLength = length;
    m.SheetWidth = width;
    m.Trim = trim;
    m.MaxLength = maxLength;
    m.Thickness = thickness;
    // An empty string means the material is sound; otherwise the text is printed as the failure
    // message.
    const std::string problem = lamira::SheetFormatProblem(m);
    QVERIFY2(problem.empty() == sound, problem.c_str());
}

// Fixed sheets: the deep search fills the usable area of whole sheets of the
// format, the trim on every side, and saves only by needing fewer of them.
void TestSheetFormats::deepSearchFillsWholeSheetsOfTheFormat()
{
    CutJob job;
    job.Materials.push_back(standard("ЛДСП", 2800, 2070, 10));
    job.Materials.push_back(standard("ХДФ", 2745, 1700, 0));
    job.Rows = {row("ЛДСП", 720, 560, 14), row("ЛДСП", 1600, 450, 5), row("ХДФ", 700, 500, 9)};
    // Six more rows of 300 + 170r by 200 + 90r, seven copies each, textured on even r; the last is
    // 1150 x 650.
    for (int r = 0; r < 6; ++r)
        job.Rows.push_back(row("ЛДСП", 300 + 170 * r, 200 + 90 * r, 7, r % 2 == 0));
    CutRun run;
    QCOMPARE(cut(run, job), CutOutcome::Done);
    std::vector<std::vector<lamira::PlacedCopy>> copies;
    std::vector<lamira::LayoutRules> rules;
    std::vector<int> sheets;
    // Snapshot each material before the deep search: its placed copies, the layout rules its maps
    // keep, and its sheet count.
    for (int i = 0; i < run.MaterialCount(); ++i) {
        const auto &slot = run.MapStore.Slot(i);
        copies.push_back(lamira::PlacedCopies(run, slot.Material));
        // The rules and copies are taken from the standard run and reused after the deep search,
        // so the deep maps are judged by the same rules and copy set.
        rules.push_back(lamira::RulesAfterRun(run.MapStore.View(i), copies.back(), 4, slot.Format));
        // The run's own maps keep the rules of their format.
        QCOMPARE(lamira::CheckLayout(run.MapStore.View(i), copies.back(), rules.back()),
                 std::vector<std::string>());
        int count = 0;
        for (const CTree *map : run.MapStore.View(i))
            count += map->Count;
        sheets.push_back(count);
    }
    lamira::NullProgress progress;
    lamira::DeepOptions options;
    options.Effort = 3'000'000;
    const auto outcome = lamira::DeepOptimize(run, options, progress);
    QVERIFY(outcome.MaterialsImproved >= 1);
    // Summed over both materials, the deep result uses fewer sheets than the standard run.
    QVERIFY(outcome.DeepSheets < outcome.StandardSheets);
    for (int i = 0; i < run.MaterialCount(); ++i) {
        const auto &slot = run.MapStore.Slot(i);
        QCOMPARE(lamira::CheckLayout(run.MapStore.View(i), copies[size_t(i)], rules[size_t(i)]),
                 std::vector<std::string>());
        int count = 0;
        double area = 0;
        for (const CTree *map : run.MapStore.View(i)) {
            // Every deep map is a whole sheet of the material's format, carrying its trim, and
            // never a sheet cut to size.
            QCOMPARE(map->SheetWidth(), slot.Format.Length);
            QCOMPARE(map->SheetHeight(), slot.Format.Width);
            QCOMPARE(map->Trim, slot.Format.Trim);
            count += map->Count;
            area += map->SheetArea() * map->Count;
        }
        // No material may need more sheets than the standard run gave it.
        QVERIFY(count <= sheets[size_t(i)]);
        // Filed as the run files them: whole sheets, the trim as waste.
        QCOMPARE(slot.SheetArea, area);
        // The slot's longest sheet stays the format length after the deep search rewrites the
        // maps.
        QCOMPARE(slot.MaxSheetWidth, slot.Format.Length);
    }
}

void TestSheetFormats::deepSearchKeepsTheLongestSheet()
{
    CutJob job;
    job.Materials.push_back(bank("ДСП", 4, {1000, 2000}));
    // No fixed format here, only the 2600 mm bound on top of the 1000 and 2000 height classes.
    job.Materials.back().MaxLength = 2600;
    job.Rows = {row("ДСП", 720, 560, 30), row("ДСП", 1500, 300, 12), row("ДСП", 400, 350, 25)};
    CutRun run;
    QCOMPARE(cut(run, job), CutOutcome::Done);
    // Counted before the deep search, which must keep every copy placed.
    const int placed = placedCopies(run);
    lamira::NullProgress progress;
    lamira::DeepOptions options;
    options.Effort = 2'000'000;
    // The outcome is ignored; only the maps left in the run are checked.
    lamira::DeepOptimize(run, options, progress);
    QCOMPARE(placedCopies(run), placed);
    for (const CTree *map : run.Maps)
        QVERIFY2(map->SheetWidth() <= 2600, map->Up().c_str());
}

// Builds a main that runs the test class without creating a Qt application object.
QTEST_APPLESS_MAIN(TestSheetFormats)

#include "tst_sheetformats.moc"
