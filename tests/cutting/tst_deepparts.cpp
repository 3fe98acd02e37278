// The parts of the deep search on small cases whose best answer is known.

#include "cutting/deep/assembly.h"
#include "cutting/deep/coverlp.h"
#include "cutting/deep/lanes.h"
#include "cutting/deep/longfirst.h"
#include "cutting/deep/patterns.h"
#include "cutting/deep/sheetemptying.h"
#include "cutting/deep/stackexchange.h"

#include <QTest>

#include <algorithm>
#include <chrono>
#include <numeric>

using namespace lamira::deep;

Q_DECLARE_METATYPE(std::vector<PieceType>)
Q_DECLARE_METATYPE(std::vector<std::vector<int>>)

namespace {

Work plenty()
{
    return Work(1'000'000'000ull, Work::Clock::now() + std::chrono::minutes(10));
}

// A column holding one piece of the given width (the assembly looks at
// widths only).
Column columnOf(int width)
{
    Column c;
    c.width = width;
    c.height = 1000;
    c.nodes.push_back({0, false, -1, -1});
    return c;
}

// A plain stack of the kinds given, one copy each, top first.
Column stackOf(const std::vector<PieceType> &types, const std::vector<int> &kinds)
{
    Column c;
    c.width = types[size_t(kinds.front())].w;
    c.height = 1000;
    for (size_t i = 0; i < kinds.size(); ++i) {
        c.nodes.push_back({kinds[i], false, -1, i + 1 < kinds.size() ? int(i) + 1 : -1});
        c.pieceArea += types[size_t(kinds[i])].area();
    }
    return c;
}

// The widths down a plain stack, or an empty list when it is not one.
std::vector<int> widthsDown(const std::vector<PieceType> &types, const Column &c)
{
    std::vector<int> widths;
    int used = -4;
    for (int n = 0; n >= 0; n = c.nodes[size_t(n)].below) {
        const PieceType &p = types[size_t(c.nodes[size_t(n)].type)];
        const bool turned = c.nodes[size_t(n)].turned;
        if ((n > 0 && c.nodes[size_t(n)].right >= 0) || widths.size() == c.nodes.size())
            return {};
        widths.push_back(turned ? p.h : p.w);
        used += (turned ? p.w : p.h) + 4;
    }
    if (used > c.height || widths.front() != c.width ||
        !std::is_sorted(widths.rbegin(), widths.rend()))
        return {};
    return widths;
}

} // namespace

class TestDeepParts : public QObject
{
    Q_OBJECT

private slots:
    void coverProgramme();
    void assemblyFillsSheets();
    void patternsMixKinds();
    void sheetPatternsFillTheLength();
    void sheetPatternsFillGaps_data();
    void sheetPatternsFillGaps();
    void emptyingGathersCopiesOnFewerSheets();
    void exchangeNarrowsStacks_data();
    void exchangeNarrowsStacks();
    void longDetailsShareTheHeight_data();
    void longDetailsShareTheHeight();
    void lanesPairLongAndWideDetails();
};

void TestDeepParts::coverProgramme()
{
    // Two kinds, 10 and 6 copies; patterns {A, A}, {B} and {A, B}, each
    // costing 1. Best: {A, B} six times and {A, A} twice, 8 in all.
    CoverLp lp({10, 6});
    lp.AddColumn(1, {{0, 2.0}});
    lp.AddColumn(1, {{1, 1.0}});
    Work work = plenty();
    QVERIFY(lp.Solve(work));
    QCOMPARE(qRound(lp.Objective() * 1000), 11000); // 5 + 6 without the mixed pattern
    lp.AddColumn(1, {{0, 1.0}, {1, 1.0}});
    QVERIFY(lp.Solve(work));
    QCOMPARE(qRound(lp.Objective() * 1000), 8000);
    const std::vector<double> x = lp.Solution();
    QCOMPARE(qRound(x[0] * 1000), 2000);
    QCOMPARE(qRound(x[2] * 1000), 6000);
    QCOMPARE(qRound(lp.Duals()[0] * 1000), 500);
    QCOMPARE(qRound(lp.Duals()[1] * 1000), 500);
    // Fewer copies of A: the mixed pattern alone, from the same basis.
    QVERIFY(lp.SetDemand({2, 6}, work));
    QCOMPARE(qRound(lp.Objective() * 1000), 6000);
}

void TestDeepParts::assemblyFillsSheets()
{
    // Saw 4: the widths plus a kerf each fill two sheets of 3000 mm
    // exactly ({1496, 996, 500} and {1096, 996, 900}); best fit, widest
    // first, needs a third sheet for them.
    std::vector<Column> columns;
    for (int w : {1496, 1096, 996, 996, 900, 500})
        columns.push_back(columnOf(w));
    const SheetKind kind{1000, 1250, 3000};
    Work work = plenty();
    const std::vector<Assembly> options = Assemble(columns, kind, 4, 1, work);
    QCOMPARE(options.size(), size_t(1));
    QCOMPARE(options[0].sheets.size(), size_t(2));
    QCOMPARE(options[0].sizes, 1);
    QCOMPARE(options[0].area, 2 * 3000.0 * 1000);
    for (const Sheet &s : options[0].sheets)
        QCOMPARE(usedLength(s.columns, 4), 3000);

    // Two sizes allowed: one option per number of sizes, each within the
    // limit and never dearer than fewer sizes.
    columns.push_back(columnOf(700));
    const std::vector<Assembly> two = Assemble(columns, kind, 4, 2, work);
    QCOMPARE(two.size(), size_t(2));
    QCOMPARE(two[1].sizes, 2);
    QVERIFY(two[1].area < two[0].area);
    // At least as good as the two full sheets and one of the minimum length.
    QVERIFY(two[1].area <= 2 * 3000.0 * 1000 + 1250.0 * 1000);
}

void TestDeepParts::patternsMixKinds()
{
    // Columns 600 wide across 1000 mm with saw 4: one A (600) and one B
    // (396) fill a column exactly; alone, A takes a column each and B two
    // to a column. Ten mixed columns are best.
    const std::vector<PieceType> types = {{600, 600, false, 10}, {600, 396, false, 10}};
    Work work = plenty();
    PatternSearch search(types, 4, 1000, 3000, work);
    std::vector<Column> columns;
    std::vector<int> rest;
    double bound = 0;
    QVERIFY(search.Plan({10, 10}, columns, rest, &bound));
    QCOMPARE(rest, std::vector<int>({0, 0}));
    QCOMPARE(columns.size(), size_t(10));
    QCOMPARE(qRound(bound), 10 * 604);
    for (const Column &c : columns) {
        QCOMPARE(c.width, 600);
        QCOMPARE(c.nodes.size(), size_t(2));
        QVERIFY(c.nodes[0].type != c.nodes[1].type);
        QCOMPARE(c.nodes[0].below, 1); // the second piece under the first
    }
}

void TestDeepParts::sheetPatternsFillTheLength()
{
    // Sheets 2000 x 1000, saw 4: a 1300 mm detail across the whole height
    // leaves 696 mm after its kerf, just the width of two 696 x 498 details
    // one under the other: four sheets, each full to the millimetre.
    const std::vector<PieceType> types = {{1300, 1000, false, 4}, {696, 498, true, 8}};
    Work work = plenty();
    PatternSearch search(types, 4, 1000, 2000, work);
    std::vector<Sheet> sheets;
    std::vector<int> rest;
    QVERIFY(search.PlanSheets({4, 8}, sheets, rest));
    QCOMPARE(rest, std::vector<int>({0, 0}));
    QCOMPARE(sheets.size(), size_t(4));
    for (const Sheet &s : sheets) {
        QCOMPARE(s.length, 2000);
        QCOMPARE(s.height, 1000);
        QVERIFY(usedLength(s.columns, 4) <= 2000);
        int pieces = 0;
        for (const Column &c : s.columns)
            pieces += int(c.nodes.size());
        QCOMPARE(pieces, 3);
    }
}

void TestDeepParts::sheetPatternsFillGaps_data()
{
    QTest::addColumn<bool>("fromLayout");
    QTest::newRow("columns priced as trees") << false;
    QTest::newRow("started from the layout") << true;
}

void TestDeepParts::sheetPatternsFillGaps()
{
    // A 1000 x 1000 sheet, saw 4, filled to the millimetre by one column:
    // A (1000 x 300) opens it; under A, C1 (700 x 346) with D (296 x 696)
    // right of it; under C1, C2 (400 x 346) with E (296 x 346) in the gap
    // beside it. E lies beside a narrower piece inside a stack: columns
    // priced as stacks leave it over, columns priced as trees find the
    // layout, and a plan started from it keeps its trees whole.
    QFETCH(bool, fromLayout);
    const std::vector<PieceType> types = {{1000, 300, false, 4},
                                          {700, 346, false, 4},
                                          {296, 696, false, 4},
                                          {400, 346, false, 4},
                                          {296, 346, false, 4}};
    Column column;
    column.width = 1000;
    column.height = 1000;
    // A, C1, D, C2, E: A.below = C1, C1.right = D, C1.below = C2, C2.right = E.
    column.nodes = {{0, false, 1, -1},
                    {1, false, 3, 2},
                    {2, false, -1, -1},
                    {3, false, -1, 4},
                    {4, false, -1, -1}};
    const Sheet full{1000, 1000, {column}};
    Sheet shorter = full; // another size: not a plan of these sheets
    shorter.length = 1500;
    const std::vector<Sheet> start = {full, shorter, full};
    Work work = plenty();
    PatternSearch search(types, 4, 1000, 1000, work);
    std::vector<Sheet> sheets;
    std::vector<int> rest;
    QVERIFY(search.PlanSheets({4, 4, 4, 4, 4}, sheets, rest, fromLayout ? &start : nullptr));
    QCOMPARE(rest, std::vector<int>({0, 0, 0, 0, 0}));
    QCOMPARE(sheets.size(), size_t(4));
    double area = 0;
    for (const Sheet &s : sheets) {
        QCOMPARE(s.length, 1000);
        QCOMPARE(s.columns.size(), size_t(1)); // A is as long as the sheet
        QCOMPARE(s.columns.front().width, 1000);
        area += s.columns.front().pieceArea;
    }
    // Every piece four times: each sheet less the four kerfs of the layout.
    QCOMPARE(area, 4 * (1000.0 * 1000 - 4.0 * (1000 + 696 + 700 + 346)));
}

void TestDeepParts::emptyingGathersCopiesOnFewerSheets()
{
    // Fixed sheets 2000 x 1000, saw 4: three columns of a 600 x 1000 piece
    // fit a sheet (1808 mm), so twelve copies spread one to a sheet need
    // four sheets only; a 300 x 450 piece fits two to a column's gap.
    const std::vector<PieceType> types = {{600, 1000, false, 12}, {300, 450, true, 0}};
    const SheetKind kind{1000, 2000, 2000};
    std::vector<Sheet> spread;
    for (int i = 0; i < 12; ++i) {
        Column c;
        c.width = 600;
        c.height = 1000;
        c.pieceArea = 600.0 * 1000;
        c.nodes.push_back({0, false, -1, -1});
        spread.push_back({2000, 1000, {c}});
    }
    Work work = plenty();
    SheetEmptying search(types, 4, kind, spread, work, 3);
    for (int step = 0; step < 5000 && search.Sheets().size() > 4; ++step)
        search.Step();
    QCOMPARE(search.Sheets().size(), size_t(4));
    int copies = 0;
    for (const Sheet &s : search.Sheets()) {
        QCOMPARE(s.length, 2000);
        QVERIFY(usedLength(s.columns, 4) <= 2000);
        for (const Column &c : s.columns) {
            QVERIFY(c.height <= 1000);
            copies += int(c.nodes.size());
        }
    }
    QCOMPARE(copies, 12);
}

void TestDeepParts::exchangeNarrowsStacks_data()
{
    // Columns 1000 mm across, saw 4: a stack holds pieces whose heights
    // and kerfs come to 1004 mm at most.
    QTest::addColumn<std::vector<PieceType>>("types");
    QTest::addColumn<std::vector<std::vector<int>>>("stacks");
    QTest::addColumn<int>("saved");
    QTest::addColumn<std::vector<int>>("widths"); // of the columns after

    using Kinds = std::vector<std::vector<int>>;
    // The 800 mm piece moves under the 900 mm one: its column goes, kerf
    // and all.
    QTest::newRow("move empties a column")
        << std::vector<PieceType>{{800, 400, false, 1}, {900, 500, false, 1}} << Kinds{{0}, {1}}
        << 804 << std::vector<int>{900};
    // Both stacks full: the 800 mm piece changes places with the 610 mm
    // one of the same height.
    QTest::newRow("swap narrows a column")
        << std::vector<PieceType>{{800, 500, false, 1},
                                  {600, 496, false, 1},
                                  {900, 496, false, 1},
                                  {610, 500, false, 1}}
        << Kinds{{0, 1}, {2, 3}} << 190 << std::vector<int>{610, 900};
    // Two 600 mm pieces for one of 800 mm and the same height with a kerf.
    QTest::newRow("two for one") << std::vector<PieceType>{{800, 596, false, 1},
                                                           {700, 400, false, 1},
                                                           {900, 400, false, 1},
                                                           {600, 296, false, 1},
                                                           {590, 296, false, 1}}
                                 << Kinds{{0, 1}, {2, 3, 4}} << 100 << std::vector<int>{700, 900};
    // Turned where it stands, the 700 mm piece needs only 300 mm.
    QTest::newRow("turned in its column")
        << std::vector<PieceType>{{700, 300, true, 1}, {250, 200, false, 1}} << Kinds{{0, 1}} << 400
        << std::vector<int>{300};
    // Grain: no room, no turn, nothing to gain.
    QTest::newRow("locked") << std::vector<PieceType>{{700, 600, false, 1}, {800, 600, false, 1}}
                            << Kinds{{0}, {1}} << 0 << std::vector<int>{700, 800};
}

void TestDeepParts::exchangeNarrowsStacks()
{
    QFETCH(std::vector<PieceType>, types);
    QFETCH(std::vector<std::vector<int>>, stacks);
    QFETCH(int, saved);
    QFETCH(std::vector<int>, widths);
    std::vector<Column> columns;
    for (const auto &kinds : stacks)
        columns.push_back(stackOf(types, kinds));
    // A column with a piece beside another is no plain stack: left alone.
    Column beside = stackOf(types, {0});
    beside.nodes.push_back({0, false, -1, -1});
    beside.nodes[0].below = 1;
    beside.nodes.push_back({0, false, -1, -1});
    beside.nodes[1].right = 2;
    columns.push_back(beside);
    Work work = plenty();
    QCOMPARE(ExchangeStackPieces(types, 4, columns, work), (long long)saved);
    QCOMPARE(columns.size(), widths.size() + 1);
    QCOMPARE(columns.back().nodes.size(), size_t(3));
    columns.pop_back();
    std::vector<int> found;
    std::vector<int> copies(types.size(), 0);
    for (const Column &c : columns) {
        QVERIFY(!widthsDown(types, c).empty());
        found.push_back(c.width);
        for (const Node &n : c.nodes)
            ++copies[size_t(n.type)];
    }
    std::sort(found.begin(), found.end());
    QCOMPARE(found, widths);
    QCOMPARE(copies, std::vector<int>(types.size(), 1));
}

void TestDeepParts::longDetailsShareTheHeight_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<bool>("turnable");
    QTest::addColumn<int>("copies");
    QTest::addColumn<int>("sheets");
    // Sheets 2800 x 2070, saw 4: a detail is long above 1398 mm.
    QTest::newRow("locked long") << 1500 << 500 << false << 12 << 3; // 12 x 504 / 2074
    QTest::newRow("half the sheet") << 1398 << 500 << false << 12 << 0;
    QTest::newRow("turns short") << 1500 << 500 << true << 12 << 0;
    QTest::newRow("long both ways") << 1500 << 1450 << true << 3 << 3; // 1454 across each
    QTest::newRow("exactly full") << 2000 << 1033 << false << 4 << 2;  // 2 x 1037 = 2074
    QTest::newRow("too long to fit") << 2900 << 500 << false << 5 << 0;
}

void TestDeepParts::longDetailsShareTheHeight()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(bool, turnable);
    QFETCH(int, copies);
    QFETCH(int, sheets);
    const std::vector<PieceType> types = {{w, h, turnable, copies}, {300, 200, false, 50}};
    const LongFirst longFirst(types, 4, SheetKind{2070, 2800, 2800});
    QCOMPARE(longFirst.SheetsNeeded({copies, 50}), sheets);
    QCOMPARE(longFirst.LongKinds().size(), size_t(sheets > 0 ? 1 : 0));
}

void TestDeepParts::lanesPairLongAndWideDetails()
{
    // Sheets 2000 x 1000, saw 4: two 1200 x 496 details one under the other
    // take the height (996 mm), and beside them (1204 mm with the kerf) two
    // 796 x 496 details the rest of the length: two sheets full to the
    // millimetre, and the small details go into the rounding's gaps or
    // onto a third sheet.
    const std::vector<PieceType> types = {
        {1200, 496, false, 4}, {796, 496, false, 4}, {200, 150, true, 3}};
    const SheetKind kind{1000, 2000, 2000};
    Work work = plenty();
    std::vector<LanePlan> plans;
    QVERIFY(PlanLanes(types, 4, kind, {4, 4, 3}, work, plans));
    QVERIFY(!plans.empty());
    const LanePlan &done = plans.back();
    QCOMPARE(done.rest, std::vector<int>({0, 0, 0}));
    std::vector<int> placed(types.size(), 0);
    int full = 0;
    for (const Sheet &s : done.sheets) {
        QCOMPARE(s.length, 2000);
        QCOMPARE(s.height, 1000);
        QVERIFY(usedLength(s.columns, 4) <= 2000);
        double area = 0;
        for (const Column &c : s.columns) {
            // A stack: each piece under the one before it, no wider.
            int across = -4, previous = c.width;
            for (size_t k = 0; k < c.nodes.size(); ++k) {
                const Node &n = c.nodes[k];
                const PieceType &p = types[size_t(n.type)];
                const int w = n.turned ? p.h : p.w, h = n.turned ? p.w : p.h;
                QVERIFY(w <= previous);
                QCOMPARE(n.below, k + 1 < c.nodes.size() ? int(k + 1) : -1);
                previous = w;
                across += h + 4;
                area += double(w) * h;
                ++placed[size_t(n.type)];
            }
            QVERIFY(across <= 1000);
        }
        full += area >= 1200.0 * 496 * 2 + 796.0 * 496 * 2;
    }
    QCOMPARE(placed, std::vector<int>({4, 4, 3}));
    QCOMPARE(full, 2);
}

QTEST_APPLESS_MAIN(TestDeepParts)

#include "tst_deepparts.moc"
