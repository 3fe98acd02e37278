// The order of the cuts of a map and the details that come off each sheet.

#include "cutting/ctree.h"
#include "cutting/cutorder/cutsequence.h"
#include "cutting/cutorder/sheetplan.h"
#include "cutting/cutrun.h"
#include "cutting/rounding.h"
#include "jobfile/jobjson.h"
#include "jobrows.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <functional>
#include <set>

using lamira::CTree;
using lamira::Cut;
using lamira::CutDirection;
using lamira::CutRun;
using lamira::Detail;
using lamira::RoundTo;

namespace {

Detail detail(int width, int height, const std::string &name = "Деталь")
{
    Detail d;
    d.Name = name;
    d.Width = width;
    d.Height = height;
    return d;
}

void visitAll(const CTree &node, const std::function<void(const CTree &)> &visit)
{
    visit(node);
    for (const CTree *c : {node.Piece.get(), node.Right.get(), node.Below.get()}) {
        if (c)
            visitAll(*c, visit);
    }
}

// What the saw takes besides its cuts: a remainder no wider than the saw
// beside a piece that has no area right of it or under it. A shortened
// sheet leaves the nodes of its Right chain as wide as they were: the sheet's
// end bounds them.
double sliverArea(const CTree &root)
{
    double area = 0;
    visitAll(root, [&](const CTree &n) {
        if (!n.Piece)
            return;
        const int right = std::min(n.Left + n.Width, root.Left + root.Width);
        if (!n.Right)
            area += double(right - n.Left - n.Piece->Width) * n.Height;
        if (!n.Below)
            area += double(n.Height - n.Piece->Height) * n.Piece->Width;
    });
    return area;
}

std::unique_ptr<CutRun> cutGolden(const QString &name, bool trimmed)
{
    QFile file(QStringLiteral(LAMIRA_GOLDEN_DIR "/%1/job.json").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    lamira::CutJob job = lamira::ReadCutJob(file.readAll());
    if (trimmed) {
        for (lamira::CutJob::Material &m : job.Materials) {
            m.SheetLength = 2800;
            m.SheetWidth = 2070;
            m.Trim = 15;
        }
    }
    auto run = std::make_unique<CutRun>();
    lamira::NullProgress progress;
    run->Run(job, progress);
    return run;
}

} // namespace

class TestCutOrder : public QObject
{
    Q_OBJECT

private slots:
    void stripsThenPiecesThenRecuts();
    void trimComesFirst();
    void emptySheetHasNoCuts();
    void goldenMaps_data();
    void goldenMaps();
    void everyCopyOnOneSheet_data();
    void everyCopyOnOneSheet();
    void labelIdsOfAJob();
};

// Three strips of 600 across a 2000 x 1000 sheet, a piece off the top of
// each, and the third strip's remainder recut: 500 across, then 300 along.
void TestCutOrder::stripsThenPiecesThenRecuts()
{
    std::vector<Detail> records{detail(600, 400, "A"), detail(600, 400, "B"), detail(600, 400, "C"),
                                detail(500, 300, "D")};
    std::vector<Detail *> list;
    for (Detail &d : records)
        list.push_back(&d);
    auto root = CTree::NewSheet(2000, 1000, 4, "ЛДСП");
    root->Fill(list);

    const lamira::CutSequence s = lamira::cutSequence(*root);
    struct Expected
    {
        CutDirection direction;
        int level, position, start, length, fence, repeat;
    };
    const CutDirection across = CutDirection::Across;
    const CutDirection along = CutDirection::Along;
    const std::vector<Expected> expected{
        {across, 1, 600, 0, 1000, 600, 3},   {across, 1, 1204, 0, 1000, 600, 2},
        {across, 1, 1808, 0, 1000, 600, 1},  {along, 2, 400, 0, 600, 400, 1},
        {along, 2, 400, 604, 600, 400, 1},   {along, 2, 400, 1208, 600, 400, 1},
        {across, 3, 1708, 404, 596, 500, 1}, {along, 4, 704, 1208, 500, 300, 1},
    };
    QCOMPARE(int(s.Cuts.size()), int(expected.size()));
    QCOMPARE(int(s.Cuts.size()), root->CutCount());
    for (size_t i = 0; i < expected.size(); ++i) {
        const Cut &c = s.Cuts[i];
        const Expected &e = expected[i];
        QCOMPARE(c.Number, int(i + 1));
        QCOMPARE(c.Direction, e.direction);
        QCOMPARE(c.Level, e.level);
        QCOMPARE(c.Position, e.position);
        QCOMPARE(c.Start, e.start);
        QCOMPARE(c.Length, e.length);
        QCOMPARE(c.Fence, e.fence);
        QCOMPARE(c.Repeat, e.repeat);
    }
    QCOMPARE(RoundTo(s.length() * 0.001, -3), root->CutLength());

    // The operator's list joins the three strips into one line.
    const auto runs = lamira::cutRuns(s);
    QCOMPARE(int(runs.size()), 6);
    QCOMPARE(lamira::cutNumbers(*runs[0]), std::string("1–3"));
    QCOMPARE(lamira::cutNumbers(*runs[1]), std::string("4"));

    // Pieces come off strip by strip; the recut part's pieces before the
    // last strip, the free area right of everything.
    std::string order;
    for (const CTree *p : s.Parts)
        order += p->Item ? p->Item->Name : std::string(p->Width == 188 ? "r" : ".");
    QCOMPARE(order, std::string("A.B.CD..r"));
}

void TestCutOrder::trimComesFirst()
{
    Detail d = detail(1000, 600);
    std::vector<Detail *> list{&d};
    auto root = CTree::NewSheet(2800, 2070, 4, "ЛДСП", 15);
    root->Fill(list);
    const lamira::CutSequence s = lamira::cutSequence(*root);
    QCOMPARE(int(s.Cuts.size()), root->CutCount());
    QCOMPARE(int(s.Cuts.size()), 6);
    // Along the whole length at 15 and 15 + 2040, then across the width left.
    const int expected[4][5] = {{0, 15, 0, 2800, 15},
                                {0, 2055, 0, 2800, 2040},
                                {1, 15, 15, 2040, 15},
                                {1, 2785, 15, 2040, 2770}};
    for (int i = 0; i < 4; ++i) {
        const Cut &c = s.Cuts[size_t(i)];
        QCOMPARE(c.Level, 0);
        QCOMPARE(c.Direction, expected[i][0] ? CutDirection::Across : CutDirection::Along);
        QCOMPARE(c.Position, expected[i][1]);
        QCOMPARE(c.Start, expected[i][2]);
        QCOMPARE(c.Length, expected[i][3]);
        QCOMPARE(c.Fence, expected[i][4]);
    }
    // The first strip is measured from the whole sheet's corner.
    QCOMPARE(s.Cuts[4].Position, 15 + 1000);
    QCOMPARE(s.Cuts[4].Fence, 1000);
    QCOMPARE(s.Cuts[5].Position, 15 + 600);
    QCOMPARE(RoundTo(s.length() * 0.001, -3), root->CutLength());
}

void TestCutOrder::emptySheetHasNoCuts()
{
    auto root = CTree::NewSheet(2000, 1000, 4, "ЛДСП");
    const lamira::CutSequence s = lamira::cutSequence(*root);
    QVERIFY(s.Cuts.empty());
    QVERIFY(s.Parts.empty());
}

void TestCutOrder::goldenMaps_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<bool>("trimmed");
    for (const QString &name :
         QDir(QStringLiteral(LAMIRA_GOLDEN_DIR)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QTest::newRow(qPrintable(name)) << name << false;
        QTest::newRow(qPrintable(name + "-trimmed")) << name << true;
    }
}

// On every map the run makes: as many cuts as the statistics count, a
// length that with the narrow remainders makes the statistics' length, and
// every leaf set free exactly once.
void TestCutOrder::goldenMaps()
{
    QFETCH(QString, job);
    QFETCH(bool, trimmed);
    const auto run = cutGolden(job, trimmed);
    QVERIFY(run && !run->Maps.empty());
    for (const CTree *map : run->Maps) {
        const lamira::CutSequence s = lamira::cutSequence(*map);
        QCOMPARE(int(s.Cuts.size()), map->CutCount());
        const double metres = (s.length() + sliverArea(*map) / map->Saw) * 0.001;
        QCOMPARE(RoundTo(metres, -3), map->CutLength());
        std::set<const CTree *> leaves;
        visitAll(*map, [&](const CTree &n) {
            if (n.Parent && n.IsLeaf())
                leaves.insert(&n);
        });
        QCOMPARE(std::set<const CTree *>(s.Parts.begin(), s.Parts.end()), leaves);
        QCOMPARE(s.Parts.size(), leaves.size());
        for (const Cut &c : s.Cuts) {
            QVERIFY(c.Length > 0 && c.Fence > 0);
            QVERIFY(c.Position > 0 &&
                    c.Position < (c.Direction == CutDirection::Across ? map->SheetWidth()
                                                                      : map->SheetHeight()));
        }
    }
}

void TestCutOrder::everyCopyOnOneSheet_data()
{
    goldenMaps_data();
}

// Maps standing for several sheets get the merged sheets' details back:
// every placed copy of the run comes off exactly one sheet, at a leaf of its
// size.
void TestCutOrder::everyCopyOnOneSheet()
{
    QFETCH(QString, job);
    QFETCH(bool, trimmed);
    const auto run = cutGolden(job, trimmed);
    QVERIFY(run);
    const auto plans = lamira::planSheets(*run);
    std::multiset<const Detail *> cut;
    for (const lamira::MapPlan &plan : plans) {
        QCOMPARE(int(plan.Sheets.size()), plan.Map->Count);
        for (const auto &sheet : plan.Sheets) {
            QCOMPARE(sheet.size(), plan.Leaves.size());
            for (size_t i = 0; i < sheet.size(); ++i) {
                // Either way round: a record may be turned after it was placed.
                const auto sides = [](int a, int b) { return std::minmax(a, b); };
                QCOMPARE(sides(sheet[i]->Width, sheet[i]->Height),
                         sides(plan.Leaves[i]->Width, plan.Leaves[i]->Height));
                cut.insert(sheet[i]);
            }
        }
    }
    std::multiset<const Detail *> placed;
    for (const Detail *d : run->FiledDetails) {
        if (d->IsPlaced)
            placed.insert(d);
    }
    QCOMPARE(cut.size(), placed.size());
    QVERIFY(cut == placed);
}

// Copies of rows with and without an order of their own: one id each,
// none twice.
void TestCutOrder::labelIdsOfAJob()
{
    lamira::CutJob job;
    job.Materials.push_back(bank("ЛДСП", 4, {2000}));
    lamira::CutJob::Row r =
        row("ЛДСП", 720, 560, 2, false, "Бок", lamira::CutJob::Source::Order, 2);
    r.OrderNumber = 12;
    r.OrderRow = 7;
    job.Rows.push_back(r);
    r.OrderNumber = 0;
    r.OrderRow = 0;
    r.Quantity = 1;
    r.ProductQuantity = 1;
    r.From = lamira::CutJob::Source::Bank;
    job.Rows.push_back(r);
    CutRun run;
    lamira::NullProgress progress;
    run.Run(job, progress);
    std::vector<std::string> ids;
    for (const Detail &d : run.Records())
        ids.push_back(lamira::labelId(d));
    QCOMPARE(ids, (std::vector<std::string>{"12-7-1", "12-7-2", "12-7-3", "12-7-4", "0-2-1"}));
    QCOMPARE(lamira::labelId(Detail()), std::string());
}

QTEST_APPLESS_MAIN(TestCutOrder)
#include "tst_cutorder.moc"
