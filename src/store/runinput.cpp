#include "store/runinput.h"

#include "cutting/remnants/remnantsize.h"
#include "cutting/sheetformat.h"
#include "store/bandbank.h"
#include "store/database.h"
#include "store/lineedges.h"
#include "store/materialbank.h"
#include "store/remnantstock.h"
#include "store/settingsstore.h"
#include "store/storeerror.h"

#include <QHash>

#include <algorithm>
#include <climits>

namespace lamira::RunInput {

namespace {

const QString NotCut = QStringLiteral(" Раскрой не выполнен.");

std::string utf8(const QString &text)
{
    return text.toStdString();
}

EdgeNames edgeNames(const LineEdges &edges)
{
    EdgeNames names;
    for (size_t side = 0; side < edges.bands.size(); ++side)
        names[side] = utf8(edges.bands[side]);
    return names;
}

// What the labels need of an order row: the order's №, name and customer
// and the row's place among the order's rows (its products by №, each one's
// rows by theirs; rows pending deletion last). Read once per order.
class OrderRows
{
public:
    explicit OrderRows(Database &db) : m_db(db) {}

    void describe(qint64 orderId, qint64 rowId, CutJob::Row &row)
    {
        auto it = m_orders.find(orderId);
        if (it == m_orders.end())
            it = m_orders.insert(orderId, read(orderId));
        row.OrderNumber = it->number;
        row.OrderName = it->name;
        row.Customer = it->customer;
        row.OrderRow = it->rows.value(rowId, 0);
    }

private:
    struct Order
    {
        int number = 0;
        std::string name;
        std::string customer;
        QHash<qint64, int> rows; // Detail.ID -> place, from 1
    };

    Order read(qint64 orderId)
    {
        Order order;
        const Cursor o = m_db.select(
            QStringLiteral("Select № As Number, Name, Customer From Orders Where ID=?"), {orderId});
        if (!o.isEmpty()) {
            // A number that is none, or out of range, leaves the label's
            // order part 0 rather than failing the cut.
            const auto n = o.wholeNumber(QStringLiteral("Number"));
            order.number = n && *n > 0 && *n <= INT_MAX ? int(*n) : 0;
            order.name = utf8(o.text(QStringLiteral("Name")));
            order.customer = utf8(o.text(QStringLiteral("Customer")));
        }
        int place = 0;
        for (Cursor c = m_db.select(
                 QStringLiteral("Select d.ID From Detail d Join Make p On p.ID = d.IDName "
                                "Where p.IDName=? Order By Case When Coalesce(d.Del, 0) <> 0 "
                                "Or Coalesce(p.Del, 0) <> 0 Then 1 Else 0 End, p.№, p.ID, d.№, "
                                "d.ID"),
                 {orderId});
             !c.eof(); c.next())
            order.rows.insert(c.value(QStringLiteral("ID")).toLongLong(), ++place);
        return order;
    }

    Database &m_db;
    QHash<qint64, Order> m_orders;
};

// The marked rows of Detail or DetailBank with the quantity of their
// product, in ID order as the job's selects return them.
void readRows(Database &db, CutJob &job, CutJob::Source source)
{
    const bool fromOrder = source == CutJob::Source::Order;
    // The table names are ours, never user text.
    const QString sql =
        QStringLiteral("Select d.ID, d.Name, d.Width, d.Height, d.Quantity, d.Material, d.Texture, "
                       "d.EdgeL1, d.EdgeL2, d.EdgeW1, d.EdgeW2, "
                       "p.ID As ProductID, p.Quantity As ProductQuantity, p.Name As ProductName, "
                       "p.IDName As OrderID From %1 d Left Join %2 p "
                       "On p.ID = d.IDName Where d.V='V' Order By d.ID");
    const QString details = fromOrder ? QStringLiteral("Detail") : QStringLiteral("DetailBank");
    const QString products = fromOrder ? QStringLiteral("Make") : QStringLiteral("MakeBank");
    OrderRows orders(db);
    for (Cursor c = db.select(sql.arg(details, products)); !c.eof(); c.next()) {
        CutJob::Row row;
        row.From = source;
        row.Name = utf8(c.text(QStringLiteral("Name")));
        row.Product = utf8(c.text(QStringLiteral("ProductName")));
        if (fromOrder && !c.isNull(QStringLiteral("OrderID")))
            orders.describe(c.value(QStringLiteral("OrderID")).toLongLong(),
                            c.value(QStringLiteral("ID")).toLongLong(), row);
        // A size of 0 gets through to the run, which lists the detail as
        // uncut and says so; a negative or too large one is damage.
        row.Width = c.integer(QStringLiteral("Width"), 0, MaxJobLength, details);
        row.Height = c.integer(QStringLiteral("Height"), 0, MaxJobLength, details);
        row.Quantity = c.integer(QStringLiteral("Quantity"), 0, MaxJobQuantity, details);
        // A row whose product is gone reads 0 here and gives no copies.
        row.ProductQuantity =
            c.integer(QStringLiteral("ProductQuantity"), 0, MaxJobQuantity, products,
                      QStringLiteral("ProductID"), QStringLiteral("Quantity"));
        row.Material = utf8(c.text(QStringLiteral("Material")));
        row.Texture = c.text(QStringLiteral("Texture")) == QStringLiteral("да");
        row.Edges = edgeNames(edgesOf(c));
        job.Rows.push_back(std::move(row));
    }
}

// The band bank, the price settings and whether the job speaks of bands or
// prices at all (the material prices are added with the materials).
void readPrices(Database &db, CutJob &job)
{
    const SettingsStore::PriceSettings settings = SettingsStore::priceSettings(db);
    job.SubtractEdges = settings.SubtractEdges;
    PriceList &prices = job.Prices;
    prices.CutPrice = settings.CutPrice;
    prices.RemnantShare = settings.RemnantShare;
    for (const BandBank::Band &b : BandBank::bands(db))
        prices.Bands.push_back(
            {utf8(b.name), b.thickness, b.height, b.premill, b.overhang, b.price});
    prices.InUse = !prices.Bands.empty() || prices.CutPrice > 0;
    for (const CutJob::Row &row : job.Rows)
        prices.InUse = prices.InUse || hasEdges(row.Edges);
}

void checkCopies(const CutJob &job)
{
    long long copies = 0;
    for (const CutJob::Row &row : job.Rows) {
        if (row.Quantity > 0 && row.ProductQuantity > 0)
            copies += (long long)row.Quantity * row.ProductQuantity;
        if (copies > MaxJobCopies)
            throw StoreError(QStringLiteral("В задании на раскрой больше %1 деталей (количество "
                                            "деталей, умноженное на количество изделий).")
                                 .arg(QString::number(MaxJobCopies)) +
                             NotCut);
    }
}

} // namespace

void readRunSettings(Database &db, CutJob &job)
{
    const SettingsStore::Row s = SettingsStore::read(db);
    job.ListColor = s.colours.ListColor;
    job.DetailColor = s.colours.DetailColor;
    job.RestColor = s.colours.RestColor;
    job.EditorColor = s.colours.EditorColor;
    job.FonColor = s.colours.FonColor;
    job.OddVisible = s.OddVisible;
    job.OddSize = s.OddSize.toInt();
    job.TextureAll = s.Texture;
    job.UseRemnants = s.UseRemnants;
    job.RemnantLeastUse = s.RemnantLeastUse;
    job.ReportRemnants = s.UseRemnants;
}

Optimization readOptimization(Database &db)
{
    // One select of the settings row for both values.
    const SettingsStore::Row s = SettingsStore::read(db);
    Optimization o;
    o.Deep = s.Optimization == QString::fromUtf8(SettingsStore::OptimizationDeep);
    o.Seconds = s.OptimizationTime;
    return o;
}

namespace {

// What every job needs beside its rows: the copies held to the limit, the
// bands and prices, the materials bank entries of the rows' materials and,
// with "Сначала остатки", the stock remnants of those materials.
void completeJob(Database &db, CutJob &job, const QString &workstation, QStringList *notes)
{
    checkCopies(job);
    readPrices(db, job);

    std::vector<std::string> names;
    for (const CutJob::Row &row : job.Rows) {
        if (std::find(names.begin(), names.end(), row.Material) == names.end())
            names.push_back(row.Material);
    }
    for (const std::string &name : names) {
        const auto material = MaterialBank::material(db, QString::fromStdString(name));
        // A material missing from the bank, or one whose saw width the run
        // does not cut with, is named by the run and its rows listed uncut.
        if (!material)
            continue;
        CutJob::Material m{name,
                           material->sawHeight,
                           material->allow1000,
                           material->allow1250,
                           material->allow1500,
                           material->allow2000};
        m.SheetLength = material->sheetLength;
        m.SheetWidth = material->sheetWidth;
        m.Trim = material->edgeTrim();
        m.MaxLength = material->maxLength;
        m.Thickness = material->thickness;
        m.RemnantMinLength = material->remnantMinLength;
        m.RemnantMinWidth = material->remnantMinWidth;
        // Sheet data written past the bank's checks (by SQL, by a script).
        if (const std::string problem = SheetFormatProblem(m); !problem.empty())
            throw StoreError(QStringLiteral("Материал «%1»: %2.")
                                 .arg(material->name, QString::fromStdString(problem)) +
                             NotCut);
        job.Materials.push_back(std::move(m));
        if (material->price > 0) {
            job.Prices.MaterialPrices.emplace_back(name, material->price);
            job.Prices.InUse = true;
        }
    }
    if (job.UseRemnants) {
        std::vector<std::string> cutFrom;
        for (const CutJob::Material &m : job.Materials) {
            if (m.RemnantMinLength > 0 && m.RemnantMinWidth > 0)
                cutFrom.push_back(m.Name);
        }
        job.Stock = RemnantStock::forRun(db, cutFrom, workstation, notes);
    }
}

} // namespace

CutJob readCutJob(Database &db, const QString &workstation, QStringList *notes)
{
    CutJob job;
    readRunSettings(db, job);
    readRows(db, job, CutJob::Source::Order);
    readRows(db, job, CutJob::Source::Bank);
    completeJob(db, job, workstation, notes);
    return job;
}

CutJob orderJob(Database &db, const OrderContent &order)
{
    if (const QStringList problems = order.problems(); !problems.isEmpty())
        throw StoreError(problems.join(QLatin1Char('\n')) +
                         QStringLiteral("\nСтоимость не рассчитана."));
    CutJob job;
    readRunSettings(db, job);
    for (const OrderProduct &product : order.products) {
        // An empty product quantity is stored as none and gives no copies.
        const int productQuantity = product.quantity.trimmed().toInt();
        for (const OrderLine &line : product.lines) {
            if (!line.isComplete())
                continue;
            CutJob::Row row;
            row.Name = utf8(line.name);
            row.Width = line.length.trimmed().toInt();
            row.Height = line.width.trimmed().toInt();
            row.Quantity = line.quantity.trimmed().toInt();
            row.ProductQuantity = productQuantity;
            row.Material = utf8(line.material);
            row.Texture = line.texture == QStringLiteral("да");
            row.Edges = edgeNames(line.edges);
            job.Rows.push_back(std::move(row));
        }
    }
    // The stock is read as the run would take it, nothing reserved.
    completeJob(db, job, {}, nullptr);
    // Whatever the shop has priced or not, a quote is a quote.
    job.Prices.InUse = true;
    return job;
}

CutOutcome cutMarkedJob(Database &db, CutRun &run, Progress &progress,
                        CutRun::MessageSink onMessage)
{
    const CutJob job = readCutJob(db);
    return run.Run(job, progress, std::move(onMessage));
}

CutOutcome cutAndReserve(Database &db, CutRun &run, Progress &progress, const QString &workstation,
                         CutRun::MessageSink onMessage, CutJob *cutJob)
{
    const auto tell = [&onMessage](const QString &text) {
        if (onMessage)
            onMessage(text.toStdString());
    };
    QStringList notes;
    CutJob job = readCutJob(db, workstation, &notes);
    for (const QString &note : std::as_const(notes))
        tell(note);
    // Each time a remnant is lost to another workstation the job is cut
    // again without it; the stock only shrinks, so this ends.
    for (;;) {
        if (cutJob)
            *cutJob = job;
        const CutOutcome outcome = run.Run(job, progress, onMessage);
        if (outcome != CutOutcome::Done)
            return outcome;
        std::vector<CutJob::Remnant> used;
        for (const std::string &code : RemnantsUsed(run)) {
            const auto r =
                std::find_if(job.Stock.begin(), job.Stock.end(),
                             [&code](const CutJob::Remnant &s) { return s.Code == code; });
            if (r != job.Stock.end())
                used.push_back(*r);
        }
        const QList<RemnantStock::Lost> lost = RemnantStock::reserve(db, used, workstation);
        if (lost.isEmpty())
            return outcome;
        for (const RemnantStock::Lost &l : lost) {
            tell(l.Text);
            const std::string code = l.Code.toStdString();
            std::erase_if(job.Stock, [&code](const CutJob::Remnant &s) { return s.Code == code; });
        }
    }
}

} // namespace lamira::RunInput
