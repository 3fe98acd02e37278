/*
 * Tests that a cut run kept as run documents reads back exactly: one run JSON plus a document for
 * each map, together with its slot. Helpers build jobs, cut them, optionally edit the first
 * material's maps and fill a RunOrigin. The main test writes, reads and writes again, then
 * compares the bytes and the result JSON. It also checks the lists, records, tree links, slots,
 * remnants and band totals, and that every pointer leads into the restored run. Damage functions
 * change one part of freshly written documents, and reading must then throw KeptRunError whose
 * text names that part. A last test checks that the job digest changes with what decides the maps
 * but not with colours.
 */
#include "cutting/cutrun.h"
#include "cutting/edges/bandtotals.h"
#include "cutting/progress.h"
#include "cutting/remnants/remnantsize.h"
#include "jobfile/jobjson.h"
#include "keptrun/rundocument.h"
#include "maps_ui/mapedit.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <functional>

using lamira::CTree;
using lamira::CutJob;
using lamira::CutRun;
using lamira::Detail;
using lamira::KeptRunError;
using lamira::RunDocuments;
using lamira::RunOrigin;

namespace {

CutJob goldenJob(const QString &name)
{
    // The folder comes from the build. qFatal stops the whole test program, because a missing
    // golden job makes every row meaningless.
    QFile file(QStringLiteral(LAMIRA_GOLDEN_DIR "/%1/job.json").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no golden job %s", qPrintable(name));
    return lamira::ReadCutJob(file.readAll());
}

// Allow2000 is always on, and Allow1000 follows allowAll.
CutJob::Material bank(const std::string &name, int saw, bool allowAll)
{
    CutJob::Material m;
    m.Name = name;
    m.Saw = saw;
    m.Allow2000 = true;
    m.Allow1000 = allowAll;
    return m;
}

// ProductQuantity is fixed at 1, so Quantity alone sets the copies.
CutJob::Row row(const std::string &name, const std::string &material, int width, int height,
                int quantity, bool texture = false)
{
    CutJob::Row r;
    r.Name = name;
    r.Material = material;
    r.Width = width;
    r.Height = height;
    r.Quantity = quantity;
    r.ProductQuantity = 1;
    r.Texture = texture;
    return r;
}

// Two materials, a material missing from the bank and a detail no sheet
// takes: every list of the run has entries.
CutJob mixedJob()
{
    CutJob job;
    // Distinct display values, which digestFollowsTheJob expects to leave the digest unchanged.
    job.ListColor = 1;
    job.DetailColor = 2;
    job.RestColor = 3;
    job.EditorColor = 4;
    job.FonColor = 5;
    job.OddVisible = true;
    job.OddSize = 7;
    job.Materials = {bank("ЛДСП 'Бук'", 4, true), bank("МДФ", 3, false)};
    // Sheets by length up to 3500 mm of 16 mm board; standard sheets of
    // 2800 x 2070 trimmed by 12 mm of 19 mm board.
    job.Materials[0].MaxLength = 3500;
    job.Materials[0].Thickness = 16;
    job.Materials[1].SheetLength = 2800;
    job.Materials[1].SheetWidth = 2070;
    job.Materials[1].Trim = 12;
    job.Materials[1].Thickness = 19;
    // "Стекло" names a material missing from the bank. "Столешница" at 6200 x 2100 exceeds the
    // 2800 x 2070 sheet, so no sheet takes it.
    job.Rows = {row("Бок", "ЛДСП 'Бук'", 720, 560, 4),
                row("Полка", "ЛДСП 'Бук'", 564, 300, 6, true), row("Фасад", "МДФ", 716, 396, 2),
                row("Стекло", "Стекло", 500, 400, 1),
                row("Столешница", "МДФ", 6200, 2100, 1, true)};
    return job;
}

// The mixed job with bands on two rows and prices.
CutJob bandedJob()
{
    CutJob job = mixedJob();
    job.Prices.InUse = true;
    job.Prices.Bands = {{"ПВХ 2", 2, 22, 0, 20, 35}, {"ПВХ 0,4", 0.4, 19, 0.5, 25, 8.5}};
    job.Prices.MaterialPrices = {{"МДФ", 1250}};
    job.Prices.CutPrice = 12;
    job.Prices.RemnantShare = 40;
    // Four entries per row. An empty string leaves that edge without a band.
    job.Rows[0].Edges = {"ПВХ 2", "", "ПВХ 0,4", "ПВХ 0,4"};
    job.Rows[2].Edges = {"ПВХ 2", "ПВХ 2", "ПВХ 2", "ПВХ 2"};
    return job;
}

std::unique_ptr<CutRun> cut(const CutJob &job)
{
    auto run = std::make_unique<CutRun>();
    // NullProgress reports nothing, and any outcome but Done aborts the program.
    lamira::NullProgress quiet;
    if (run->Run(job, quiet) != lamira::CutOutcome::Done)
        qFatal("the job made no maps");
    return run;
}

// The first material's maps edited: one detail taken off its first copy
// and left in the list area, so copies, turns and lists all change.
void edit(CutRun &run)
{
    // Edits material 0. The detail on the first copy's piece is taken off and turned by swapping
    // width and height. It is added to the details already in the list area, then applied and
    // finished before RebuildMaps.
    lamira::MapEdit edit(run, 0);
    std::vector<Detail *> loose = edit.TakeUncutDetails();
    CTree &copy = *edit.EditorMaps.front();
    Detail *taken = copy.Piece->Item;
    lamira::MapEdit::TakeOff(*taken, copy, nullptr);
    std::swap(taken->Width, taken->Height);
    loose.push_back(taken);
    edit.Apply(loose);
    edit.Finish();
    run.RebuildMaps();
}

RunOrigin origin(const CutJob &job)
{
    // Every field is set so each one is checked on the way back. The names contain quotes, the
    // second order has empty text, and Created carries milliseconds.
    RunOrigin o;
    o.Job = job;
    o.JobDigest = lamira::JobDigest(job);
    o.Entries = {{"Заказ", "Кухня 'Модерн'"}, {"Изделие", "Тумба"}};
    o.Orders.Orders = {{"Кухня 'Модерн'", "O'Brien"}, {"Прихожая", ""}};
    o.Deep = true;
    o.DeepSeconds = 10;
    o.Workstation = "цех-1";
    o.Created = QDateTime(QDate(2025, 3, 12), QTime(14, 5, 33, 120));
    o.Changed = QDateTime(QDate(2025, 3, 13), QTime(9, 0));
    return o;
}

QByteArray resultOf(const CutRun &run)
{
    return QJsonDocument(lamira::CutResultJson(run)).toJson();
}

// Every child's Parent is the node that holds it.
bool linked(const CTree &node)
{
    // Checks Piece, Right and Below recursively. Null children are skipped.
    for (const CTree *child : {node.Piece.get(), node.Right.get(), node.Below.get()}) {
        if (child && (child->Parent != &node || !linked(*child)))
            return false;
    }
    return true;
}

QJsonObject object(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

QByteArray bytes(const QJsonObject &o)
{
    // Compact output, so damaged documents differ in layout from those WriteRunDocuments made, and
    // the reader must still accept them.
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

using Damage = std::function<void(RunDocuments &)>;

// Changes one value of the run document.
Damage inRun(std::function<void(QJsonObject &)> change)
{
    // Parses the run document, applies the change and stores it back, leaving the maps untouched.
    return [change](RunDocuments &d) {
        QJsonObject o = object(d.Run);
        change(o);
        d.Run = bytes(o);
    };
}

// Changes the nodes of the first map.
Damage inFirstMap(std::function<void(QJsonArray &)> change)
{
    return [change](RunDocuments &d) {
        // The map document is an object whose "nodes" array holds the nodes. There must be at
        // least one map.
        QJsonObject o = object(d.Maps.front().Document);
        QJsonArray nodes = o.value("nodes").toArray();
        change(nodes);
        o.insert("nodes", nodes);
        d.Maps.front().Document = bytes(o);
    };
}

// Changes the first record.
Damage inFirstRecord(std::function<void(QJsonObject &)> change)
{
    return inRun([change](QJsonObject &o) {
        // Built on inRun: it replaces records[0] with the changed copy and puts the array back.
        QJsonArray records = o.value("records").toArray();
        QJsonObject first = records.at(0).toObject();
        change(first);
        records.replace(0, first);
        o.insert("records", records);
    });
}

} // namespace

// Lets QTest data columns hold a Damage and a CutJob.
Q_DECLARE_METATYPE(Damage)
Q_DECLARE_METATYPE(lamira::CutJob)

class RunDocumentTest final : public QObject
{
    Q_OBJECT

private slots:
    void readBackAsItWas_data();
    void readBackAsItWas();
    void originReadBack();
    void deepMapReadBack();
    void fieldsMissingReadAsDefaults();
    void damageIsRefused_data();
    void damageIsRefused();
    void digestFollowsTheJob();
};

void RunDocumentTest::readBackAsItWas_data()
{
    QTest::addColumn<CutJob>("job");
    QTest::addColumn<bool>("edited");
    for (const char *name : {"cut-101", "cut-110", "cut-116", "cut-136", "cut-154", "cut-200"})
        QTest::newRow(name) << goldenJob(name) << false;
    // Cut from stock first, with remnants kept: the stock and the settings
    // in the job, the remnant codes on the maps, the minimums of the slots.
    CutJob stock = goldenJob("cut-136");
    // Turns on remnant use in a golden job and adds two stock pieces. A remnant minimum is set on
    // the second material.
    stock.UseRemnants = true;
    stock.RemnantLeastUse = 50;
    stock.Materials[1].RemnantMinLength = 400;
    stock.Stock = {{"О-17", "ДСП 22", 1190, 600}, {"О-18", "ДСП 22", 2000, 900}};
    QTest::newRow("cut from stock") << stock << false;
    QTest::newRow("mixed lists") << mixedJob() << false;
    QTest::newRow("edited in the editor") << mixedJob() << true;
    QTest::newRow("bands and prices") << bandedJob() << false;
    QTest::newRow("bands, edited") << bandedJob() << true;
}

// The run read back gives the same documents, the same result file and the
// same lists, pointing into its own records.
void RunDocumentTest::readBackAsItWas()
{
    QFETCH(CutJob, job);
    QFETCH(bool, edited);
    std::unique_ptr<CutRun> run = cut(job);
    if (edited)
        edit(*run);
    // Writes, reads and writes again. Equal bytes for the run and for each map's slot and document
    // show that reading lost or reordered nothing.
    const RunDocuments written = lamira::WriteRunDocuments(*run, origin(job));

    const lamira::RestoredRun back = lamira::ReadRunDocuments(written);
    const CutRun &r = *back.Run;
    const RunDocuments again = lamira::WriteRunDocuments(r, back.Origin);
    QCOMPARE(again.Run, written.Run);
    QCOMPARE(again.Maps.size(), written.Maps.size());
    for (size_t i = 0; i < written.Maps.size(); ++i) {
        QCOMPARE(again.Maps[i].Slot, written.Maps[i].Slot);
        QCOMPARE(again.Maps[i].Document, written.Maps[i].Document);
    }
    // The result file of the restored run must match the original's, not just its own rewrite.
    QCOMPARE(resultOf(r), resultOf(*run));

    // The restored Maps must match the map store's view one to one.
    QCOMPARE(r.Maps.size(), r.MapStore.View().size());
    QCOMPARE(r.RunDetails.size(), run->RunDetails.size());
    QCOMPARE(r.UncutDetails.size(), run->UncutDetails.size());
    QCOMPARE(r.FiledDetails.size(), run->FiledDetails.size());
    // Pointer identity: a list entry counts only if it is one of the restored run's own records,
    // never one from the original run.
    const auto ownRecord = [&r](const Detail *d) {
        for (const Detail &own : r.Records()) {
            if (&own == d)
                return true;
        }
        return false;
    };
    for (const auto *list : {&r.RunDetails, &r.UncutDetails, &r.FiledDetails})
        QVERIFY(std::all_of(list->begin(), list->end(), ownRecord));
    // The row's own sizes, which the details table shows, come back too.
    QCOMPARE(r.Records().size(), run->Records().size());
    for (size_t i = 0; i < r.Records().size(); ++i) {
        QCOMPARE(r.Records()[i].RowWidth, run->Records()[i].RowWidth);
        QCOMPARE(r.Records()[i].RowHeight, run->Records()[i].RowHeight);
    }
    // Every tree is linked back to its parents, and every detail it places is a restored record.
    for (const CTree *map : r.Maps) {
        QVERIFY(linked(*map));
        std::vector<Detail *> placed;
        map->CollectDetails(placed);
        QVERIFY(std::all_of(placed.begin(), placed.end(), ownRecord));
    }
    // Loops over the original's slot count and looks up the same index in the restored store.
    for (size_t i = 0; i < run->MapStore.Slots().size(); ++i) {
        const lamira::MaterialSlot &a = run->MapStore.Slot(int(i));
        const lamira::MaterialSlot &b = r.MapStore.Slot(int(i));
        QCOMPARE(b.Thickness, a.Thickness);
        QCOMPARE(b.Format.Length, a.Format.Length);
        QCOMPARE(b.Format.Trim, a.Format.Trim);
        QCOMPARE(b.Format.MaxLength, a.Format.MaxLength);
        QCOMPARE(b.Remnants, a.Remnants);
    }
    QCOMPARE(r.ReportRemnants, run->ReportRemnants);
    QCOMPARE(lamira::RemnantsUsed(r), lamira::RemnantsUsed(*run));
    QCOMPARE(back.Origin.Job.Stock.size(), job.Stock.size());
    QCOMPARE(back.Origin.Job.UseRemnants, job.UseRemnants);
    if (edited) {
        // Only edited rows check that the edit flags on the first map and its piece survive.
        QVERIFY(r.Maps.front()->Edited);
        QVERIFY(r.Maps.front()->Piece->Edited);
    }
    // The copies of a row share its edges again: the band totals, which
    // count by row, and the costs are those of the run.
    QCOMPARE(r.SubtractEdges, run->SubtractEdges);
    QCOMPARE(r.Prices.InUse, run->Prices.InUse);
    // One line per band with its line count and metres, then the order's total cost to two
    // decimals.
    const auto totals = [](const CutRun &c) {
        QStringList out;
        const auto maps = c.MapStore.View();
        const auto bands = lamira::bandTotals(maps, c.Prices);
        for (const lamira::BandTotal &b : bands)
            out << QString::fromStdString(b.Name) +
                       QString(" %1 %2").arg(b.Lines.size()).arg(b.Metres);
        out << QString::number(lamira::orderCosts(maps, bands, c.Prices).Total, 'f', 2);
        return out;
    };
    QCOMPARE(totals(r), totals(*run));
}

void RunDocumentTest::originReadBack()
{
    const CutJob job = mixedJob();
    const RunOrigin o = origin(job);
    const RunOrigin back = lamira::ReadRunDocuments(lamira::WriteRunDocuments(*cut(job), o)).Origin;
    // The digest recomputed from the restored job must equal the stored one, so the job itself
    // came back whole.
    QCOMPARE(lamira::JobDigest(back.Job), o.JobDigest);
    QCOMPARE(back.JobDigest, o.JobDigest);
    QCOMPARE(back.Entries, o.Entries);
    QCOMPARE(back.Orders, o.Orders);
    QCOMPARE(back.Deep, o.Deep);
    QCOMPARE(back.DeepSeconds, o.DeepSeconds);
    QCOMPARE(back.Workstation, o.Workstation);
    QCOMPARE(back.Created, o.Created);
    QCOMPARE(back.Changed, o.Changed);
    // With two orders kept, OrderNames gives only the first one's name.
    QCOMPARE(back.OrderNames(), QString("Кухня 'Модерн'"));
}

// A map far deeper than JSON may nest (a long row of narrow strips) is kept
// flat and comes back whole.
void RunDocumentTest::deepMapReadBack()
{
    CutRun run;
    Detail &strip = run.Records().emplace_back();
    strip.Name = "Планка";
    lamira::MaterialSlot slot;
    slot.Material = "ЛДСП";
    auto root = CTree::NewSheet(5950, 2000, 4, "ЛДСП");
    CTree *n = root.get();
    // 5000 nested Right nodes with widths running 5000 down to 1, so the last has Width 1. Each
    // node points at the single strip record.
    constexpr int Depth = 5000;
    for (int i = 0; i < Depth; ++i) {
        n->Right = std::make_unique<CTree>();
        n->Right->Parent = n;
        n->Right->Width = Depth - i;
        n->Right->Item = &strip;
        n = n->Right.get();
    }
    slot.Maps.push_back(std::move(root));
    run.MapStore.File(std::move(slot));

    const lamira::RestoredRun back =
        lamira::ReadRunDocuments(lamira::WriteRunDocuments(run, RunOrigin()));
    const CTree *m = back.Run->Maps.front();
    int depth = 0;
    for (; m->Right; m = m->Right.get())
        ++depth;
    QCOMPARE(depth, Depth);
    QCOMPARE(m->Width, 1);
    // The leaf's item is remapped to the restored run's record, not the original strip.
    QCOMPARE(m->Item, &back.Run->Records().front());
    // The last node was never given a Saw, yet it reads back with 4, the sheet's value.
    QCOMPARE(m->Saw, 4);
}

// A kept run written before a field existed reads it as its default.
void RunDocumentTest::fieldsMissingReadAsDefaults()
{
    const CutJob job = mixedJob();
    RunDocuments d = lamira::WriteRunDocuments(*cut(job), origin(job));
    // Removes fields that older documents lacked, from the first record and from the first map.
    inFirstRecord([](QJsonObject &r) {
        r.remove("sheet_height");
        r.remove("texture");
    })(d);
    QJsonObject map = object(d.Maps.front().Document);
    map.remove("trim");
    map.remove("hint");
    d.Maps.front().Document = bytes(map);

    // A job the job-file reader refuses leaves the job empty; the run opens.
    inRun([](QJsonObject &o) {
        QJsonObject origin = o.value("origin").toObject();
        // "rows" as a number makes the job unreadable. The run must still open, with an empty job.
        origin.insert("job", QJsonObject{{"rows", 5}});
        o.insert("origin", origin);
    })(d);

    const lamira::RestoredRun back = lamira::ReadRunDocuments(d);
    QVERIFY(back.Origin.Job.Rows.empty());
    // The digest is the stored one, not one recomputed from the empty job.
    QCOMPARE(back.Origin.JobDigest, lamira::JobDigest(job));
    QCOMPARE(back.Run->Records().front().SheetHeight, 0);
    QCOMPARE(back.Run->Records().front().Texture, false);
    QVERIFY(back.Run->Records().front().Width > 0);
    QCOMPARE(back.Run->Maps.front()->Trim, 0);
}

void RunDocumentTest::damageIsRefused_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QString>("named");

    // Each row pairs one change with a fragment that the error text must contain. chop(5) cuts the
    // end off the JSON.
    QTest::newRow("not JSON") << Damage([](RunDocuments &d) { d.Run.chop(5); }) << "не JSON";
    QTest::newRow("no records") << inRun([](QJsonObject &o) { o.remove("records"); }) << "records";
    QTest::newRow("no origin") << inRun([](QJsonObject &o) { o.remove("origin"); }) << "origin";
    QTest::newRow("newer program")
        << inRun([](QJsonObject &o) { o.insert("format", 99); }) << "более новой версией";
    QTest::newRow("width in letters")
        << inFirstRecord([](QJsonObject &r) { r.insert("width", "сто"); }) << "width";
    QTest::newRow("sheet height of no class")
        << inFirstRecord([](QJsonObject &r) { r.insert("sizes", QJsonArray{1100}); }) << "sizes";
    QTest::newRow("list names no detail")
        << inRun([](QJsonObject &o) { o.insert("uncut_details", QJsonArray{100000}); })
        << "uncut_details";
    QTest::newRow("map names no detail") << inFirstMap([](QJsonArray &nodes) {
        QJsonArray leaf = nodes.last().toArray();
        // Index 5 of a leaf holds its detail number, and 100000 is past every record.
        leaf.replace(5, 100000);
        nodes.replace(nodes.size() - 1, leaf);
    }) << "нет такой детали";
    QTest::newRow("map cut short")
        << inFirstMap([](QJsonArray &nodes) { nodes.removeLast(); }) << "оборвана";
    // A copy of the last node leaves one node more than the tree uses.
    QTest::newRow("node too many")
        << inFirstMap([](QJsonArray &nodes) { nodes.append(nodes.last()); }) << "лишний";
    QTest::newRow("node of five fields") << inFirstMap([](QJsonArray &nodes) {
        QJsonArray root = nodes.first().toArray();
        // Removing the root's last field leaves it five fields, which the row name says a node
        // cannot have.
        root.removeLast();
        nodes.replace(0, root);
    }) << "узел";
    QTest::newRow("negative size") << inFirstMap([](QJsonArray &nodes) {
        QJsonArray root = nodes.first().toArray();
        root.replace(2, -5);
        nodes.replace(0, root);
    }) << "размер";
    // One map fewer, or one more, than the run document expects.
    QTest::newRow("a map missing")
        << Damage([](RunDocuments &d) { d.Maps.pop_back(); }) << "нет карты";
    QTest::newRow("a map too many")
        << Damage([](RunDocuments &d) { d.Maps.push_back(d.Maps.back()); }) << "лишние карты";
    QTest::newRow("map not JSON") << Damage([](RunDocuments &d) {
        // Unparsable text in the first map. The error names it as map 1.
        d.Maps.front().Document = "[1,2";
    }) << "карта 1";
    QTest::newRow("edges of no row")
        << inFirstRecord([](QJsonObject &r) { r.insert("edges", 3); }) << "edges";
}

void RunDocumentTest::damageIsRefused()
{
    QFETCH(Damage, damage);
    QFETCH(QString, named);
    const CutJob job = mixedJob();
    // Fresh documents for each row, so the only fault is the one damage makes.
    RunDocuments d = lamira::WriteRunDocuments(*cut(job), origin(job));
    damage(d);
    try {
        lamira::ReadRunDocuments(d);
        QFAIL("read a damaged run");
    } catch (const KeptRunError &e) {
        const QString what = QString::fromUtf8(e.what());
        // Checks by substring, and the full text is shown if the check fails.
        QVERIFY2(what.contains(named), qPrintable(what));
    }
}

// Whatever decides the maps changes the digest; the display settings do not.
void RunDocumentTest::digestFollowsTheJob()
{
    const CutJob job = mixedJob();
    const QString digest = lamira::JobDigest(job);
    // The same job built twice gives the same digest, and a colour change leaves it alone.
    QCOMPARE(lamira::JobDigest(mixedJob()), digest);
    CutJob colours = job;
    colours.ListColor = 99;
    QCOMPARE(lamira::JobDigest(colours), digest);

    // Each change alters something that decides the maps, including just the order of rows. Each
    // must change the digest.
    const std::vector<std::function<void(CutJob &)>> changes{
        [](CutJob &j) { j.Rows[0].Quantity += 1; },
        [](CutJob &j) { j.Rows[1].Texture = false; },
        [](CutJob &j) { j.Rows.pop_back(); },
        [](CutJob &j) { j.Materials[0].Saw = 5; },
        [](CutJob &j) { j.Materials[1].Allow1250 = true; },
        [](CutJob &j) { j.TextureAll = true; },
        [](CutJob &j) { std::swap(j.Rows[0], j.Rows[2]); },
        [](CutJob &j) { j.Materials[0].MaxLength = 4000; },
        [](CutJob &j) { j.Materials[0].Thickness = 18; },
        [](CutJob &j) { j.Materials[1].Trim = 10; },
        [](CutJob &j) { j.Materials[1].SheetLength = 2750; },
    };
    // Bands and prices, for a job that has them.
    const CutJob banded = bandedJob();
    const QString bandedDigest = lamira::JobDigest(banded);
    // Bands and prices enter the digest, so the banded job differs from the plain one.
    QVERIFY(bandedDigest != digest);
    const std::vector<std::function<void(CutJob &)>> bandChanges{
        [](CutJob &j) { j.Rows[0].Edges[1] = "ПВХ 2"; },
        [](CutJob &j) { j.Prices.Bands[0].Thickness = 1; },
        [](CutJob &j) { j.Prices.Bands[1].Price = 9; },
        [](CutJob &j) { j.Prices.MaterialPrices[0].second = 1300; },
        [](CutJob &j) { j.Prices.CutPrice = 10; },
        [](CutJob &j) { j.SubtractEdges = false; },
    };
    // Each band or price change, and turning off SubtractEdges, must give a new digest.
    for (const auto &change : bandChanges) {
        CutJob changed = banded;
        change(changed);
        QVERIFY(lamira::JobDigest(changed) != bandedDigest);
    }
    for (const auto &change : changes) {
        CutJob changed = job;
        change(changed);
        QVERIFY(lamira::JobDigest(changed) != digest);
    }
}

QTEST_APPLESS_MAIN(RunDocumentTest)
#include "tst_rundocument.moc"
