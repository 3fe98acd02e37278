// Remnants: which free areas are worth keeping, and cutting a material's
// stock remnants first without ever buying more new board.

#include "cutting/cutrun.h"
#include "cutting/remnants/remnantsize.h"
#include "cutting/remnants/stock.h"

#include "jobrows.h"

#include <QTest>

#include <map>
#include <random>
#include <set>

using lamira::CTree;
using lamira::CutJob;
using lamira::CutOutcome;
using lamira::CutRun;
using lamira::Detail;
using lamira::RemnantMin;

namespace {

CutOutcome cut(CutRun &run, const CutJob &job, std::vector<std::string> *messages = nullptr)
{
    lamira::NullProgress progress;
    return run.Run(job, progress, [messages](const std::string &m) {
        if (messages)
            messages->push_back(m);
    });
}

double newBoard(const CutRun &run)
{
    double area = 0;
    for (const CTree *map : run.Maps) {
        if (map->Remnant.empty())
            area += map->SheetArea() * map->Count;
    }
    return area;
}

// Copies on the maps per record, a map counted Count times; and whether
// every piece lies inside its root with the size of its record.
std::map<const Detail *, int> placements(const CutRun &run, bool &sound)
{
    std::map<const Detail *, int> on;
    sound = true;
    for (const CTree *map : run.Maps) {
        std::vector<const CTree *> pending{map};
        while (!pending.empty()) {
            const CTree *n = pending.back();
            pending.pop_back();
            if (n->Item) {
                on[n->Item] += map->Count;
                // The run leaves a record turned as the last sheet length
                // it tried left it, so either way round.
                sound &= std::minmax(n->Width, n->Height) ==
                         std::minmax(n->Item->Width, n->Item->Height);
                sound &= n->Left >= map->Left && n->Top >= map->Top &&
                         n->Left + n->Width <= map->Left + map->Width &&
                         n->Top + n->Height <= map->Top + map->Height;
            }
            for (const CTree *c : {n->Piece.get(), n->Right.get(), n->Below.get()}) {
                if (c)
                    pending.push_back(c);
            }
        }
    }
    return on;
}

int copies(const std::map<const Detail *, int> &on)
{
    int total = 0;
    for (const auto &[detail, n] : on)
        total += n;
    return total;
}

CutJob kitchen()
{
    CutJob job;
    job.Materials = {bank("ЛДСП 16", 4, {1000, 1250, 1500, 2000})};
    job.Rows = {row("ЛДСП 16", 720, 560, 8, false, "Бок"), row("ЛДСП 16", 564, 300, 6),
                row("ЛДСП 16", 1200, 400, 3, true, "Фасад"), row("ЛДСП 16", 2000, 100, 2)};
    return job;
}

} // namespace

class TestRemnants : public QObject
{
    Q_OBJECT

private slots:
    void usable_data();
    void usable();
    void usableRemnantsOfAMap();
    void stockOrder();
    void remnantProblems_data();
    void remnantProblems();
    void stockIsCutFirst();
    void stockIgnoredUnlessAsked();
    void leastUseLeavesARemnantInStock();
    void remnantMapsAreNeverMerged();
    void newRemnantsPerSheetCopy();
    void messagesOfTrialsAreToldOnce();
    void neverBuysMoreNewBoard();
};

void TestRemnants::usable_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("minLength");
    QTest::addColumn<int>("minWidth");
    QTest::addColumn<bool>("usable");

    QTest::newRow("panel") << 1190 << 600 << 300 << 150 << true;
    QTest::newRow("sliver") << 6 << 491 << 300 << 150 << false;
    QTest::newRow("exactly the minimum") << 300 << 150 << 300 << 150 << true;
    QTest::newRow("either way round") << 150 << 300 << 300 << 150 << true;
    QTest::newRow("one short across") << 900 << 149 << 300 << 150 << false;
    QTest::newRow("square under the length") << 299 << 299 << 300 << 150 << false;
    QTest::newRow("length 0 turns it off") << 2000 << 1000 << 0 << 150 << false;
    QTest::newRow("width 0 turns it off") << 2000 << 1000 << 300 << 0 << false;
}

void TestRemnants::usable()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(int, minLength);
    QFETCH(int, minWidth);
    QTEST(RemnantMin({minLength, minWidth}).Usable(w, h), "usable");
}

void TestRemnants::usableRemnantsOfAMap()
{
    // 2000 x 1000, saw 4: a 1000 x 600 piece leaves 996 x 1000 right of it
    // and 1000 x 396 under it; a 500 x 100 piece there leaves 496 x 396
    // beside it and 500 x 292 under it. With 300 x 150 all three are usable.
    auto root = CTree::NewSheet(2000, 1000, 4, "ЛДСП");
    Detail big;
    big.Width = 1000;
    big.Height = 600;
    Detail small;
    small.Width = 500;
    small.Height = 100;
    root->PlaceDetail(big, {});
    root->Below->PlaceDetail(small, {});
    auto sizes = [](const CTree &r, RemnantMin min) {
        std::vector<std::pair<int, int>> found;
        for (const CTree *n : lamira::UsableRemnants(r, min))
            found.push_back({n->Width, n->Height});
        return found;
    };
    using Sizes = std::vector<std::pair<int, int>>;
    QCOMPARE(sizes(*root, {}), (Sizes{{996, 1000}, {496, 396}, {500, 292}}));
    QCOMPARE(sizes(*root, {400, 300}), (Sizes{{996, 1000}, {496, 396}}));
    // A detail taken off (the editor) leaves a free piece: it counts.
    QVERIFY(root->RemoveDetail(&big));
    QCOMPARE(sizes(*root, {400, 300}), (Sizes{{1000, 600}, {996, 1000}, {496, 396}}));
    const RemnantMin min;
    // An empty sheet is not a remnant of itself; minimums of 0 keep none.
    auto empty = CTree::NewSheet(2000, 1000, 4, "ЛДСП");
    QVERIFY(lamira::UsableRemnants(*empty, min).empty());
    QVERIFY(lamira::UsableRemnants(*root, RemnantMin{0, 0}).empty());
}

void TestRemnants::stockOrder()
{
    const std::vector<CutJob::Remnant> stock = {{"О-1", "A", 500, 400},
                                                {"О-2", "B", 2000, 900},
                                                {"О-3", "A", 400, 500},
                                                {"О-4", "A", 1190, 600},
                                                {"О-0", "A", 400, 500}};
    std::vector<std::string> codes;
    for (const auto *r : lamira::StockOrder(stock, "A"))
        codes.push_back(r->Code);
    // Largest first; equal areas the longer first, then by code.
    QCOMPARE(codes, (std::vector<std::string>{"О-4", "О-1", "О-0", "О-3"}));
}

void TestRemnants::remnantProblems_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("trim");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<bool>("fine");

    // 2800 x 2070 with trim 10: usable 2780 x 2050.
    QTest::newRow("within a standard sheet") << 2800 << 2070 << 10 << 2780 << 2050 << true;
    QTest::newRow("longer than the usable length") << 2800 << 2070 << 10 << 2781 << 600 << false;
    QTest::newRow("not turned to fit") << 2800 << 2070 << 10 << 600 << 2100 << false;
    QTest::newRow("zero") << 2800 << 2070 << 10 << 0 << 600 << false;
    // By length, only 1000 and 1250 sold: at most 1250 across, 6000 along.
    QTest::newRow("by length, within") << 0 << 0 << 0 << 5990 << 1250 << true;
    QTest::newRow("by length, too high") << 0 << 0 << 0 << 1000 << 1251 << false;
    QTest::newRow("by length, too long") << 0 << 0 << 0 << 6001 << 600 << false;
}

void TestRemnants::remnantProblems()
{
    QFETCH(int, length);
    QFETCH(int, width);
    QFETCH(int, trim);
    QFETCH(int, w);
    QFETCH(int, h);
    CutJob::Material m = bank("ЛДСП 16", 4, {1000, 1250});
    m.SheetLength = length;
    m.SheetWidth = width;
    m.Trim = trim;
    const std::string problem = lamira::StockRemnantProblem({"О-17", "ЛДСП 16", w, h}, m);
    QFETCH(bool, fine);
    QCOMPARE(problem.empty(), fine);
    if (!fine)
        QVERIFY(QString::fromStdString(problem).contains(QStringLiteral("Остаток О-17")));
}

void TestRemnants::stockIsCutFirst()
{
    CutJob job = kitchen();
    CutRun without;
    QCOMPARE(cut(without, job), CutOutcome::Done);

    job.UseRemnants = true;
    job.Stock = {{"О-17", "ЛДСП 16", 1500, 1200},
                 {"О-3", "ЛДСП 16", 800, 300},
                 {"О-9", "Другой", 2000, 1000}};
    CutRun run;
    QCOMPARE(cut(run, job), CutOutcome::Done);
    bool sound = false;
    const auto on = placements(run, sound);
    QVERIFY(sound);
    QCOMPARE(copies(on), 19);

    // The largest remnant first, as a fixed sheet of its own: its size, no
    // trim, one copy, the code on its root; the maps of new sheets follow.
    const CTree &first = *run.Maps.front();
    QCOMPARE(first.Remnant, std::string("О-17"));
    QCOMPARE(std::pair(first.Width, first.Height), std::pair(1500, 1200));
    QCOMPARE(std::pair(first.Left, first.Top), std::pair(10, 10));
    QCOMPARE(first.Trim, 0);
    QCOMPARE(first.Count, 1);
    QVERIFY(first.UsePercent() >= 60);
    // Another material's stock is not touched.
    for (const std::string &code : lamira::RemnantsUsed(run))
        QVERIFY(code != "О-9");
    QVERIFY(newBoard(run) < newBoard(without));
    // Textured copies keep their orientation on a remnant too.
    for (const Detail &d : run.Records()) {
        if (d.Texture)
            QCOMPARE(std::pair(d.Width, d.Height), std::pair(1200, 400));
    }
}

void TestRemnants::stockIgnoredUnlessAsked()
{
    // Without the setting the stock changes nothing; neither does a material
    // whose minimums turn remnants off.
    CutJob job = kitchen();
    CutRun plain;
    cut(plain, job);
    job.Stock = {{"О-17", "ЛДСП 16", 1500, 1200}};
    CutRun notAsked;
    cut(notAsked, job);
    job.UseRemnants = true;
    job.Materials[0].RemnantMinLength = 0;
    CutRun off;
    cut(off, job);
    for (const CutRun *run : {&notAsked, &off}) {
        QCOMPARE(run->Maps.size(), plain.Maps.size());
        for (size_t i = 0; i < plain.Maps.size(); ++i) {
            QVERIFY(lamira::SameLayout(*run->Maps[i], *plain.Maps[i]));
            QCOMPARE(run->Maps[i]->Count, plain.Maps[i]->Count);
            QVERIFY(run->Maps[i]->Remnant.empty());
        }
    }
}

void TestRemnants::leastUseLeavesARemnantInStock()
{
    // One 700 x 500 detail on a 1000 x 1000 remnant uses 35 %.
    CutJob job;
    job.Materials = {bank("ЛДСП 16", 4, {1000})};
    job.Rows = {row("ЛДСП 16", 700, 500, 1)};
    job.UseRemnants = true;
    job.Stock = {{"О-1", "ЛДСП 16", 1000, 1000}};
    CutRun run;
    cut(run, job);
    QVERIFY(lamira::RemnantsUsed(run).empty());
    job.RemnantLeastUse = 30;
    CutRun lower;
    cut(lower, job);
    QCOMPARE(lamira::RemnantsUsed(lower), std::vector<std::string>{"О-1"});
    QCOMPARE(newBoard(lower), 0.0);
}

void TestRemnants::remnantMapsAreNeverMerged()
{
    // Two equal remnants take equal layouts: they stay two maps, one each.
    CutJob job;
    job.Materials = {bank("ЛДСП 16", 4, {1000})};
    job.Rows = {row("ЛДСП 16", 600, 400, 2)};
    job.UseRemnants = true;
    job.Stock = {{"О-1", "ЛДСП 16", 600, 400}, {"О-2", "ЛДСП 16", 600, 400}};
    CutRun run;
    cut(run, job);
    QCOMPARE(run.Maps.size(), size_t(2));
    QCOMPARE(lamira::RemnantsUsed(run), (std::vector<std::string>{"О-1", "О-2"}));
    for (const CTree *map : run.Maps)
        QCOMPARE(map->Count, 1);
}

void TestRemnants::newRemnantsPerSheetCopy()
{
    // Sheets of 1250 mm at most, one 1000 x 1000 detail each: three equal
    // maps merged into one with count 3. Each leaves 246 x 1000 free: no
    // remnant at a least width of 250, three (one per sheet) at 150.
    CutJob job;
    job.Materials = {bank("ЛДСП 16", 4, {1000})};
    job.ReportRemnants = true;
    job.Materials[0].MaxLength = 1250;
    job.Materials[0].RemnantMinWidth = 250;
    job.Rows = {row("ЛДСП 16", 1000, 1000, 3)};
    CutRun run;
    cut(run, job);
    QCOMPARE(run.Maps.size(), size_t(1));
    QCOMPARE(run.Maps[0]->Count, 3);
    QVERIFY(lamira::NewRemnants(run).empty());
    // A run that keeps no remnants has none whatever the minimums.
    job.ReportRemnants = false;
    job.Materials[0].RemnantMinWidth = 150;
    CutRun notKept;
    cut(notKept, job);
    QVERIFY(lamira::NewRemnants(notKept).empty());
    QCOMPARE(notKept.MapStore.Slot(0).Remnants, RemnantMin(0, 0));
    job.ReportRemnants = true;

    job.Materials[0].RemnantMinWidth = 150;
    CutRun narrower;
    cut(narrower, job);
    const auto made = lamira::NewRemnants(narrower);
    QCOMPARE(made.size(), size_t(3));
    for (const lamira::NewRemnant &r : made) {
        QCOMPARE(r.Material, std::string("ЛДСП 16"));
        QCOMPARE(std::pair(r.Width, r.Height), std::pair(246, 1000));
        QCOMPARE(r.Map, 1);
    }
}

void TestRemnants::messagesOfTrialsAreToldOnce()
{
    // A textured detail higher than every sheet is reported by each trial
    // of the material; the user hears it once.
    CutJob job = kitchen();
    job.Materials[0] = bank("ЛДСП 16", 4, {1000});
    job.Rows.push_back(row("ЛДСП 16", 500, 1100, 1, true, "Высокая"));
    std::vector<std::string> plainMessages;
    CutRun plain;
    cut(plain, job, &plainMessages);
    job.UseRemnants = true;
    job.Stock = {{"О-1", "ЛДСП 16", 1500, 1000}};
    std::vector<std::string> messages;
    CutRun run;
    cut(run, job, &messages);
    QCOMPARE(messages, plainMessages);
    QCOMPARE(run.Messages, plainMessages);
}

void TestRemnants::neverBuysMoreNewBoard()
{
    // Random jobs with random stock: never more new sheet area than the same
    // job without stock, every copy placed once, every piece in its place.
    std::mt19937 rng(23);
    auto uniform = [&rng](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    int savedSome = 0;
    for (int trial = 0; trial < 40; ++trial) {
        CutJob job;
        CutJob::Material m = bank("ЛДСП 16", uniform(0, 1) ? 4 : 3, {1000, 1250, 2000});
        if (trial % 3 == 0) {
            m.SheetLength = 2800;
            m.SheetWidth = 2070;
            m.Trim = 10;
        }
        job.Materials = {m};
        const int rows = uniform(3, 25);
        for (int r = 0; r < rows; ++r)
            job.Rows.push_back(row("ЛДСП 16", uniform(100, 1800), uniform(50, 700), uniform(1, 4),
                                   uniform(0, 3) == 0));
        CutRun without;
        cut(without, job);
        job.UseRemnants = true;
        job.RemnantLeastUse = uniform(0, 80);
        const int pieces = uniform(0, 8);
        for (int s = 0; s < pieces; ++s)
            job.Stock.push_back(
                {"О-" + std::to_string(s + 1), "ЛДСП 16", uniform(300, 2700), uniform(150, 2000)});
        CutRun run;
        cut(run, job);
        QVERIFY2(newBoard(run) <= newBoard(without), qPrintable(QString::number(trial)));
        savedSome += newBoard(run) < newBoard(without);
        bool sound = false;
        const auto on = placements(run, sound);
        QVERIFY(sound);
        // Every copy the run without stock placed is placed once (a merged
        // map stands for its duplicates' copies).
        bool soundWithout = false;
        QCOMPARE(copies(on), copies(placements(without, soundWithout)));
        // A remnant used once at most, on a map of its own size.
        std::set<std::string> used;
        for (const CTree *map : run.Maps) {
            if (map->Remnant.empty())
                continue;
            QVERIFY(used.insert(map->Remnant).second);
            const auto stocked =
                std::find_if(job.Stock.begin(), job.Stock.end(),
                             [map](const auto &r) { return r.Code == map->Remnant; });
            QVERIFY(stocked != job.Stock.end());
            QCOMPARE(std::pair(map->Width, map->Height),
                     std::pair(stocked->Width, stocked->Height));
            QVERIFY(map->UsePercent() >= job.RemnantLeastUse);
        }
    }
    QVERIFY(savedSome > 10);
}

QTEST_APPLESS_MAIN(TestRemnants)
#include "tst_remnants.moc"
