/*
 * Tests the deep search that reworks a finished cutting run. Each test runs the standard cut on a
 * job, records in `Standard` what that run left, and later checks the run against that record with
 * `faultsOf`. `checkFindsFaults` first damages sound maps to show that this check catches each
 * kind of fault. The other tests run `DeepOptimize` and check four things: it keeps the layout
 * rules, it never uses more sheet area, equal effort gives the same maps, and a cancelled search
 * keeps its best maps.
 */
#include "cutting/cutrun.h"
#include "cutting/deep/deepoptimizer.h"
#include "cutting/layoutcheck.h"
#include "cutting/remnants/remnantsize.h"

#include "jobrows.h"
#include "recordingprogress.h"

#include <QTest>

#include <functional>
#include <random>
#include <set>

using lamira::CTree;
using lamira::CutJob;
using lamira::CutRun;
using lamira::Detail;

using Damage = std::function<void(CutRun &, lamira::LayoutRules &)>;
// Registering these types lets QTest data columns hold job values and damage lambdas.
Q_DECLARE_METATYPE(CutJob)
Q_DECLARE_METATYPE(Damage)

namespace {

// A random job: one to three materials, turning and grain mixed, many
// repeated sizes, now and then a detail longer than the longest standard
// sheet or one that fits no sheet at all.
CutJob randomJob(std::mt19937 &rng)
{
    // The distribution's range is closed at both ends, so `uniform(0, 9) == 0` has one chance in
    // ten.
    auto uniform = [&rng](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    CutJob job;
    job.TextureAll = uniform(0, 9) == 0;
    const int materials = uniform(1, 3);
    for (int m = 0; m < materials; ++m) {
        std::vector<int> sizes;
        // Each of the four lengths is kept with a chance of one half; a material left with none
        // gets 2000 alone.
        for (int s : {1000, 1250, 1500, 2000}) {
            if (uniform(0, 1))
                sizes.push_back(s);
        }
        if (sizes.empty())
            sizes.push_back(2000);
        // Material names are numbered from zero so that a row can pick its material by index
        // below.
        job.Materials.push_back(bank("М" + std::to_string(m), uniform(1, 6), sizes));
    }
    const int rows = uniform(1, 25);
    for (int r = 0; r < rows; ++r) {
        // The index is drawn among the materials just made, so every row names a material of the
        // job.
        const std::string material = "М" + std::to_string(uniform(0, materials - 1));
        int width = uniform(50, 2400);
        int height = uniform(40, 1200);
        // About one row in 31 gets a width of 5950 to 6500, and about one in 41 a height of 2100
        // to 2500.
        if (uniform(0, 30) == 0)
            width = uniform(5950, 6500);
        if (uniform(0, 40) == 0)
            height = uniform(2100, 2500);
        // The quantity is 1 to 8 copies, and the grain flag is set for about one row in four.
        job.Rows.push_back(row(material, width, height, uniform(1, 8), uniform(0, 3) == 0,
                               "Д" + std::to_string(r)));
    }
    // Now and then a standard format or a trim, drawn last so that the rest
    // of the job is what it always was.
    for (auto &m : job.Materials) {
        // Each material gets a fixed sheet format with a chance of one in five, and a trim of 5 to
        // 20 independently with the same chance.
        if (uniform(0, 4) == 0) {
            m.SheetLength = uniform(2440, 3660);
            m.SheetWidth = uniform(1220, 2100);
        }
        if (uniform(0, 4) == 0)
            m.Trim = uniform(5, 20);
    }
    return job;
}

// Maps cut from a stock remnant, as the standard run left them.
struct StockMap
{
    // The remnant code, then the map's width and height as the standard run cut it.
    std::string code;
    int width = 0;
    int height = 0;
};

// Each vector is indexed by material slot, in the order of `run.MapStore`; `uncut` covers the
// whole run.
struct Standard
{
    std::vector<std::vector<lamira::PlacedCopy>> all;
    std::vector<std::vector<lamira::PlacedCopy>> copies; // on new sheets
    std::vector<lamira::LayoutRules> rules;
    std::vector<std::vector<StockMap>> stock;
    std::vector<double> areas;
    std::vector<int> sheets;
    std::set<const Detail *> uncut;
};

double areaOf(const std::vector<CTree *> &maps, int *sheets = nullptr)
{
    double area = 0;
    int count = 0;
    for (const CTree *m : maps) {
        area += m->SheetArea() * m->Count;
        count += m->Count;
    }
    if (sheets)
        *sheets = count;
    return area;
}

// The maps of a slot on new sheets (`stock` false) or on stock remnants.
std::vector<CTree *> mapsOf(const CutRun &run, int slot, bool stock)
{
    std::vector<CTree *> maps;
    for (CTree *m : run.MapStore.View(slot)) {
        // A new-sheet map has an empty remnant code. The test keeps a map when that emptiness
        // differs from `stock`, so `stock` true keeps the remnant maps.
        if (m->Remnant.empty() != stock)
            maps.push_back(m);
    }
    return maps;
}

// The copies of `all` on the maps given (`on` true) or elsewhere; a merged
// map holds the records of one of its copies only, so the maps given are
// those never merged, the remnants' ones.
std::vector<lamira::PlacedCopy> copiesOn(const std::vector<lamira::PlacedCopy> &all,
                                         const std::vector<CTree *> &maps, bool onMaps = true)
{
    // Gathers every detail record on the given maps, then keeps or drops each copy by whether its
    // record is among them.
    std::set<const Detail *> on;
    for (const CTree *m : maps) {
        std::vector<Detail *> details;
        m->CollectDetails(details);
        on.insert(details.begin(), details.end());
    }
    std::vector<lamira::PlacedCopy> copies;
    for (const auto &c : all) {
        if (bool(on.count(c.Record)) == onMaps)
            copies.push_back(c);
    }
    return copies;
}

// What the standard run left, before the deep search changes anything.
Standard standardOf(CutRun &run, const CutJob &job)
{
    Standard s;
    for (int i = 0; i < run.MaterialCount(); ++i) {
        const auto &slot = run.MapStore.Slot(i);
        // All placed copies of this slot's material, on new sheets and remnants alike.
        const auto all = lamira::PlacedCopies(run, slot.Material);
        s.all.push_back(all);
        const std::vector<CTree *> maps = mapsOf(run, i, false);
        // Copies not on any remnant map, so the copies of the new sheets.
        s.copies.push_back(copiesOn(all, mapsOf(run, i, true), false));
        s.stock.emplace_back();
        // Records the code and size of each remnant map in slot order; `faultsOf` later compares
        // maps against them by position.
        for (CTree *m : mapsOf(run, i, true))
            s.stock.back().push_back({m->Remnant, m->Width, m->Height});
        // Takes the saw of the job material with the slot's name; it stays 0 if no name matches.
        int saw = 0;
        for (const auto &m : job.Materials) {
            if (m.Name == slot.Material)
                saw = m.Saw;
        }
        // The rules are taken from the new-sheet maps and their copies only, so remnant maps get
        // their own rules in `faultsOf`.
        const lamira::LayoutRules rules =
            lamira::RulesAfterRun(maps, s.copies.back(), saw, slot.Format);
        s.rules.push_back(rules);
        int sheets = 0;
        // The area and sheet count include the remnant maps, so deep results are compared against
        // the whole slot.
        s.areas.push_back(areaOf(run.MapStore.View(i), &sheets));
        s.sheets.push_back(sheets);
    }
    s.uncut.insert(run.UncutDetails.begin(), run.UncutDetails.end());
    return s;
}

// The layout faults of a run's maps against the standard: the maps cut
// from stock remnants, first in their list, the same remnants in the same
// order, each its remnant's size and count 1, and the new sheets under the
// material's rules; every copy on one of them.
QString faultsOf(CutRun &run, const Standard &s)
{
    // Returns one line per fault, and an empty string when the run is sound.
    QString text;
    for (int i = 0; i < run.MaterialCount(); ++i) {
        const auto &all = s.all[size_t(i)];
        const std::vector<CTree *> stock = mapsOf(run, i, true);
        const auto &before = s.stock[size_t(i)];
        // A count mismatch is reported, and only the common prefix is compared map by map.
        if (stock.size() != before.size())
            text += QStringLiteral("%1 maps of remnants, %2 before\n")
                        .arg(stock.size())
                        .arg(before.size());
        for (size_t m = 0; m < std::min(stock.size(), before.size()); ++m) {
            const StockMap &b = before[m];
            // The slot's view must begin with the remnant maps in the recorded order, each with
            // the same code and a count of one.
            if (run.MapStore.View(i)[m] != stock[m] || stock[m]->Remnant != b.code ||
                stock[m]->Count != 1)
                text += QStringLiteral("remnant map %1 moved, renamed or counted again\n").arg(m);
            // A remnant map may have only its own height and exactly its recorded width as length,
            // with the material's saw.
            lamira::LayoutRules rules;
            rules.Heights = {b.height};
            rules.MinLength = rules.MaxLength = b.width;
            rules.Saw = s.rules[size_t(i)].Saw;
            for (const std::string &f :
                 lamira::CheckLayout({stock[m]}, copiesOn(all, {stock[m]}), rules))
                text += QString::fromStdString("remnant " + b.code + ": " + f) + "\n";
        }
        // New sheets are checked with every copy not on a remnant map, so a copy that is lost or
        // placed twice shows up here.
        for (const std::string &f : lamira::CheckLayout(
                 mapsOf(run, i, false), copiesOn(all, stock, false), s.rules[size_t(i)]))
            text += QString::fromStdString(f) + "\n";
    }
    return text;
}

// Everything a map consists of, for comparing two maps.
std::string layoutOf(const CTree &map)
{
    // Walks the tree depth first and writes the count, then each node's size, position and detail
    // name. Equal strings mean equal trees, child order included.
    std::string text = std::to_string(map.Count) + ":";
    std::vector<const CTree *> stack{&map};
    while (!stack.empty()) {
        const CTree *n = stack.back();
        stack.pop_back();
        text += std::to_string(n->Width) + "x" + std::to_string(n->Height) + "@" +
                std::to_string(n->Left) + "," + std::to_string(n->Top);
        if (n->Item)
            text += "#" + n->Item->Name;
        for (const CTree *c : {n->Below.get(), n->Right.get(), n->Piece.get()}) {
            if (c)
                stack.push_back(c);
        }
    }
    return text;
}

// Everything the maps of a run consist of, for comparing two runs.
std::string digestOf(const CutRun &run)
{
    std::string text;
    // Maps are joined in `run.Maps` order, so a reordering also counts as a difference.
    for (const CTree *map : run.Maps)
        text += layoutOf(*map) + ";";
    return text;
}

// Builds search options bounded by work units rather than by time.
lamira::DeepOptions effort(std::uint64_t units)
{
    lamira::DeepOptions options;
    options.Seconds = 600; // the effort, not the clock, ends these searches
    options.Effort = units;
    return options;
}

// `rows` random cabinet sizes of one material, `quantity` copies each.
CutJob randomJob(std::uint32_t seed, int rows, int quantity, bool grain)
{
    // A fixed seed gives the same job on every run: one material with lengths 1250 and 2000,
    // widths 100 to 2400 and heights 50 to 900.
    CutJob job;
    job.Materials = {bank("ЛДСП", 4, {1250, 2000})};
    std::mt19937 rng(seed);
    for (int r = 0; r < rows; ++r)
        job.Rows.push_back(row("ЛДСП", std::uniform_int_distribution<int>(100, 2400)(rng),
                               std::uniform_int_distribution<int>(50, 900)(rng), quantity, grain,
                               "Д" + std::to_string(r)));
    return job;
}

// Many copies of few sizes: the column patterns' ground.
CutJob repeatedJob(bool grain)
{
    // Fixed seeds give 12 sizes with 25 copies each, a different set for grain and for turning.
    return randomJob(grain ? 7 : 5, 12, 25, grain);
}

// One copy each of many sizes: the columns match widths piece by piece.
CutJob distinctJob(bool grain)
{
    // 120 sizes with one copy each, from their own fixed seeds.
    return randomJob(grain ? 11 : 13, 120, 1, grain);
}

// A material of a standard format (length, width) with a trim; by length
// when no format is given.
CutJob::Material formatted(CutJob::Material m, int length, int width, int trim)
{
    // `m` is taken by value, so the job's material is changed only when the caller assigns the
    // result back.
    m.SheetLength = length;
    m.SheetWidth = width;
    m.Trim = trim;
    return m;
}

} // namespace

// QtTest runs each private slot as a test and feeds each `_data` slot's rows to the slot of the
// same name.
class TestDeep : public QObject
{
    Q_OBJECT

private slots:
    void checkFindsFaults_data();
    void checkFindsFaults();
    void neverWorseOnRandomJobs();
    void improvesAndKeepsTheRules_data();
    void improvesAndKeepsTheRules();
    void sameEffortSameMaps();
    void moreEffortNeverWorse_data();
    void moreEffortNeverWorse();
    void cancelKeepsBestMaps();
};

void TestDeep::checkFindsFaults_data()
{
    // Each damage lambda alters the finished maps or the rules before `faultsOf` runs.
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QString>("fault"); // part of the first fault; empty: sound

    // The first detail node of the first map in slot 0, which the damages below move or turn.
    auto firstPiece = [](CutRun &run) -> CTree & { return *run.MapStore.Slot(0).Maps[0]->Piece; };
    // With no damage there must be no fault text at all, so the check raises no false alarms.
    QTest::newRow("sound maps") << Damage([](CutRun &, lamira::LayoutRules &) {}) << QString();
    QTest::newRow("area under a piece too high") << Damage([](CutRun &run, lamira::LayoutRules &) {
        run.MapStore.Slot(0).Maps[0]->Below->Height += 1;
    }) << "area under the piece has the wrong geometry";
    QTest::newRow("piece moved off its corner")
        << Damage([firstPiece](CutRun &run, lamira::LayoutRules &) { firstPiece(run).Top += 2; })
        << "not at the node's corner";
    QTest::newRow("textured detail turned")
        << Damage([firstPiece](CutRun &run, lamira::LayoutRules &) {
               CTree &p = firstPiece(run);
               // The node and its detail are both swapped so the geometry stays consistent, and
               // only the turn of a grain detail is at fault.
               std::swap(p.Width, p.Height);
               std::swap(p.Item->Width, p.Item->Height);
           })
        << "with texture is turned";
    QTest::newRow("copy missing") << Damage([](CutRun &run, lamira::LayoutRules &) {
        CTree &root = *run.MapStore.Slot(0).Maps[0];
        root.RemoveDetail(root.Piece->Item);
    }) << "copies missing";
    QTest::newRow("copy placed twice") << Damage([](CutRun &run, lamira::LayoutRules &) {
        auto &maps = run.MapStore.Slot(0).Maps;
        // A clone of the first map puts each of its copies on two maps.
        maps.push_back(maps[0]->Clone(nullptr));
    }) << "placed twice";
    // Only the rules change in this row and the next; the maps stay as the run cut them.
    QTest::newRow("height not allowed")
        << Damage([](CutRun &, lamira::LayoutRules &rules) { rules.Heights = {1500}; })
        << "is not allowed";
    QTest::newRow("sheet too long")
        << Damage([](CutRun &, lamira::LayoutRules &rules) { rules.MaxLength = 1300; })
        << "out of range";
    QTest::newRow("more sizes than allowed") << Damage([](CutRun &run, lamira::LayoutRules &rules) {
        rules.MaxSizes = 1;
        // Widens the last map's root and each node along its right chain by 100, while the rules
        // allow a single sheet size.
        for (CTree *n = run.MapStore.Slot(0).Maps.back().get(); n; n = n->Right.get())
            n->Width += 100;
    }) << "sheet sizes, more than 1";
}

void TestDeep::checkFindsFaults()
{
    QFETCH(Damage, damage);
    QFETCH(QString, fault);
    CutJob job;
    job.Materials = {bank("ЛДСП", 4, {1000, 2000})};
    job.Rows = {row("ЛДСП", 1500, 700, 6, true, "Бок"), row("ЛДСП", 900, 500, 5, false, "Полка")};
    CutRun run;
    lamira::NullProgress progress;
    QCOMPARE(run.Run(job, progress), lamira::CutOutcome::Done);
    Standard s = standardOf(run, job);
    // Cleared for every row, so only the last row imposes a size count, and sound maps must still
    // pass with it.
    s.rules[0].MaxSizes = 0;
    damage(run, s.rules[0]);
    const QString faults = faultsOf(run, s);
    // An empty expectation demands no faults; otherwise the named text must appear somewhere in
    // the report.
    if (fault.isEmpty())
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
    else
        QVERIFY2(faults.contains(fault), qPrintable(faults));
}

void TestDeep::neverWorseOnRandomJobs()
{
    // A fixed seed makes the 300 random jobs the same on every run.
    std::mt19937 rng(16);
    int improved = 0;
    for (int j = 0; j < 300; ++j) {
        const CutJob job = randomJob(rng);
        CutRun run;
        lamira::NullProgress progress;
        // Jobs whose standard run does not finish are skipped, since there is no standard to
        // compare against.
        if (run.Run(job, progress) != lamira::CutOutcome::Done)
            continue;
        const Standard s = standardOf(run, job);
        // Snapshots the messages so the test can prove the deep search adds or changes none.
        const std::vector<std::string> messages = run.Messages;
        const auto outcome = lamira::DeepOptimize(run, effort(300'000), progress);

        const QString where = QStringLiteral("job %1: ").arg(j);
        const QString faults = faultsOf(run, s);
        QVERIFY2(faults.isEmpty(), qPrintable(where + faults));
        for (int i = 0; i < run.MaterialCount(); ++i) {
            int sheets = 0;
            const double area = areaOf(run.MapStore.View(i), &sheets);
            // Each material must use less area, or equal area on no more sheets.
            QVERIFY2(area < s.areas[size_t(i)] ||
                         (area == s.areas[size_t(i)] && sheets <= s.sheets[size_t(i)]),
                     qPrintable(where + "more sheet area than the standard run"));
        }
        // Uncut details stay uncut and nothing new is said.
        QCOMPARE(std::set<const Detail *>(run.UncutDetails.begin(), run.UncutDetails.end()),
                 s.uncut);
        for (const Detail *d : s.uncut)
            QVERIFY(!d->IsPlaced);
        QCOMPARE(run.Messages, messages);
        // The flat map list and the store's full view must agree after the search rebuilds the
        // maps.
        QCOMPARE(run.Maps.size(), run.MapStore.View().size());
        improved += outcome.MaterialsImproved > 0;
    }
    // More than half of the 300 jobs must improve at least one material.
    QVERIFY2(improved > 150, qPrintable(QString::number(improved)));
}

void TestDeep::improvesAndKeepsTheRules_data()
{
    QTest::addColumn<CutJob>("job");
    // The gain is measured as detail area over sheet area, in percent.
    QTest::addColumn<double>("gain");      // utilisation points at least
    QTest::addColumn<bool>("refill");      // the stock remnants may be filled again
    QTest::addColumn<qulonglong>("units"); // of each search

    QTest::newRow("shelves, sides with grain, plinths")
        << shelvesJob() << 3.0 << true << 3'000'000ull;
    CutJob texture = shelvesJob();
    texture.TextureAll = true;
    QTest::newRow("texture setting") << texture << 3.0 << true << 3'000'000ull;
    CutJob longOnes;
    longOnes.Materials = {bank("МДФ", 5, {1250})};
    longOnes.Rows = {row("МДФ", 6200, 300, 3, true, "Карниз"), row("МДФ", 700, 400, 20)};
    // A gain of 0 asks only that the rules hold and the area does not grow.
    QTest::newRow("longer than the longest sheet") << longOnes << 0.0 << true << 3'000'000ull;
    CutJob tooLarge = shelvesJob();
    tooLarge.Rows.push_back(row("ЛДСП", 2500, 2300, 2, false, "Щит"));
    tooLarge.Materials.push_back(bank("ДВП", 3, {1250}));
    tooLarge.Rows.push_back(row("ДВП", 1100, 560, 14));
    // No material of the job has this name, so these copies stay uncut.
    tooLarge.Rows.push_back(row("Стекло", 500, 500, 2));
    QTest::newRow("uncut details, two materials, one missing")
        << tooLarge << 3.0 << true << 3'000'000ull;
    QTest::newRow("repeated sizes, turning") << repeatedJob(false) << 5.0 << true << 3'000'000ull;
    QTest::newRow("repeated sizes, grain") << repeatedJob(true) << 5.0 << true << 3'000'000ull;
    // Distinct sizes take more work before the columns are first built.
    QTest::newRow("distinct sizes, turning") << distinctJob(false) << 5.0 << true << 60'000'000ull;
    QTest::newRow("distinct sizes, grain") << distinctJob(true) << 5.0 << true << 60'000'000ull;
    // Fixed sheets: fewer of them is the only gain there is.
    CutJob standard = repeatedJob(false);
    standard.Materials = {formatted(standard.Materials.front(), 2800, 2070, 0)};
    QTest::newRow("standard format") << standard << 2.0 << true << 3'000'000ull;
    CutJob trimmed = repeatedJob(true);
    trimmed.Materials = {formatted(trimmed.Materials.front(), 2750, 1830, 15)};
    QTest::newRow("standard format with a trim, grain") << trimmed << 1.5 << true << 3'000'000ull;
    CutJob byLength = shelvesJob();
    byLength.Materials = {formatted(byLength.Materials.front(), 0, 0, 12)};
    QTest::newRow("by length with a trim") << byLength << 3.0 << true << 3'000'000ull;
    CutJob longest = shelvesJob();
    longest.Materials.front().MaxLength = 3000;
    longest.Materials.front().Trim = 8;
    QTest::newRow("longest sheet and a trim") << longest << 3.0 << true << 3'000'000ull;
    // Cut from stock first: the same remnants filled again from all the
    // copies, or kept as the run cut them; the new sheets cut again.
    CutJob stock = shelvesJob();
    stock.UseRemnants = true;
    stock.Stock = {{"О-3", "ЛДСП", 1700, 900}, {"О-7", "ЛДСП", 2400, 1150}};
    QTest::newRow("stock remnants filled again") << stock << 3.0 << true << 3'000'000ull;
    // The same stock with refilling off keeps the remnant maps as cut, and the gain asked is
    // lower.
    QTest::newRow("stock remnants as cut") << stock << 2.0 << false << 3'000'000ull;
}

void TestDeep::improvesAndKeepsTheRules()
{
    QFETCH(CutJob, job);
    QFETCH(double, gain);
    QFETCH(bool, refill);
    QFETCH(qulonglong, units);
    CutRun run;
    lamira::NullProgress progress;
    QCOMPARE(run.Run(job, progress), lamira::CutOutcome::Done);
    const Standard s = standardOf(run, job);
    // `details` is the area of all placed copies across materials, the numerator of utilisation.
    double details = 0;
    for (const auto &copies : s.all) {
        for (const auto &c : copies)
            details += double(c.Width) * c.Height;
    }
    double before = 0;
    for (double a : s.areas)
        before += a;
    const auto used = lamira::RemnantsUsed(run);
    // Remnants are used exactly when the job asks for them.
    QCOMPARE(used.empty(), !job.UseRemnants);
    std::vector<std::string> stockLayouts;
    for (int i = 0; i < run.MaterialCount(); ++i) {
        for (const CTree *m : mapsOf(run, i, true))
            stockLayouts.push_back(layoutOf(*m));
    }
    lamira::DeepOptions options = effort(units);
    // Refill decides whether remnant maps may be laid out again from all the copies.
    options.RefillStock = refill;
    lamira::DeepOptimize(run, options, progress);
    const QString faults = faultsOf(run, s);
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
    // The same remnants must still be used after the search.
    QCOMPARE(lamira::RemnantsUsed(run), used);
    // Filled again only when that buys less new board; else as they were.
    std::vector<std::string> layouts;
    for (int i = 0; i < run.MaterialCount(); ++i) {
        for (const CTree *m : mapsOf(run, i, true))
            layouts.push_back(layoutOf(*m));
    }
    // Without remnants both lists are empty and equal. With remnants and refill on, the layouts
    // must differ; with refill off, they must match.
    QCOMPARE(layouts == stockLayouts, !refill || !job.UseRemnants);
    const double after = areaOf(run.Maps);
    QVERIFY(after <= before);
    // For example, details of 30 on a sheet area of 40 give 75%. A gain of 3 then needs at least
    // 78%, so an area after of no more than about 38.46.
    QVERIFY2(
        details / after * 100 >= details / before * 100 + gain,
        qPrintable(QStringLiteral("%1 %2").arg(details / before * 100).arg(details / after * 100)));
    // The filed statistics follow the new maps.
    for (int i = 0; i < run.MaterialCount(); ++i) {
        const auto &slot = run.MapStore.Slot(i);
        double sheets = 0;
        for (const CTree *m : run.MapStore.View(i))
            sheets += m->SheetArea() * m->Count;
        // The slot's stored sheet area must match the new maps' area within half a unit.
        QVERIFY(slot.SheetArea >= sheets - 0.5 && slot.SheetArea <= sheets + 0.5);
        QVERIFY(slot.FillPercent > 0 && slot.FillPercent <= 99.99);
    }
}

void TestDeep::sameEffortSameMaps()
{
    // The first pass's digest, which the second pass must repeat exactly.
    std::string first;
    for (int pass = 0; pass < 2; ++pass) {
        CutRun run;
        lamira::NullProgress progress;
        // The run's outcome is not checked; the test needs only that both passes start alike.
        run.Run(shelvesJob(), progress);
        lamira::DeepOptimize(run, effort(2'000'000), progress);
        if (pass == 0)
            first = digestOf(run);
        else
            QCOMPARE(digestOf(run), first);
    }
}

void TestDeep::moreEffortNeverWorse_data()
{
    QTest::addColumn<CutJob>("job");
    QTest::newRow("shelves") << shelvesJob();
    QTest::newRow("repeated sizes") << repeatedJob(false);
    CutJob two = repeatedJob(true);
    two.Materials.push_back(bank("МДФ", 5, {1000}));
    // Six sizes with nine copies each and no grain flag; for example, r = 5 gives 785 by 455.
    for (int r = 0; r < 6; ++r)
        two.Rows.push_back(row("МДФ", 300 + 97 * r, 150 + 61 * r, 9, false, "Ф"));
    QTest::newRow("two materials") << two;
}

void TestDeep::moreEffortNeverWorse()
{
    QFETCH(CutJob, job);
    double previous = 0;
    // Each effort level starts a fresh run from the same job, so the results differ only by the
    // units given.
    for (std::uint64_t units : {200'000ull, 1'000'000ull, 5'000'000ull}) {
        CutRun run;
        lamira::NullProgress progress;
        QCOMPARE(run.Run(job, progress), lamira::CutOutcome::Done);
        const auto outcome = lamira::DeepOptimize(run, effort(units), progress);
        // The first pass has no previous result; after it, the deep area must never grow.
        if (previous > 0)
            QVERIFY2(outcome.DeepArea <= previous, qPrintable(QStringLiteral("%1 units: %2 > %3")
                                                                  .arg(units)
                                                                  .arg(outcome.DeepArea)
                                                                  .arg(previous)));
        previous = outcome.DeepArea;
    }
}

void TestDeep::cancelKeepsBestMaps()
{
    const CutJob job = shelvesJob();
    CutRun run;
    lamira::NullProgress quiet;
    run.Run(job, quiet);
    const Standard s = standardOf(run, job);

    RecordingProgress progress;
    // Cancels once three search modes have been reported.
    progress.cancelWhen = [](const RecordingProgress &p) { return p.modes.size() >= 3; };
    lamira::DeepOptions options;
    options.Seconds = 600;
    // With effort and time both out of reach, the cancel is the only way the search ends.
    options.Effort = 1'000'000'000'000ull; // only the cancel ends it
    const auto outcome = lamira::DeepOptimize(run, options, progress);
    QVERIFY(outcome.Cancelled);
    QVERIFY(outcome.DeepArea <= outcome.StandardArea);
    // The maps left on the run must have exactly the area the outcome reports, so the cancel keeps
    // the best maps found.
    QCOMPARE(areaOf(run.Maps), outcome.DeepArea);
    const QString faults = faultsOf(run, s);
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
    // A cancelled search must still start and finish its progress once each, with a fixed caption.
    QCOMPARE(progress.starts.size(), size_t(1));
    QCOMPARE(progress.starts[0].caption, std::string("Глубокая оптимизация"));
    QCOMPARE(progress.finishes, 1);
    // The summary label is fixed, and its value ends in square metres.
    QCOMPARE(progress.Name1, std::string("Сэкономлено площади листов:"));
    QVERIFY(QString::fromStdString(progress.Text1).endsWith(QStringLiteral(" м²")));
}

// Runs the tests without creating an application object. The moc include is needed because
// `Q_OBJECT` is declared in this .cpp.
QTEST_APPLESS_MAIN(TestDeep)
#include "tst_deep.moc"
