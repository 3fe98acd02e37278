/*
 * Converts cut jobs between JSON and CutJob, and turns a finished run into a result object.
 * ReadCutJob parses the bytes and then walks the root in a fixed order: texture_all, materials,
 * the band and price keys, the remnant stock, use_remnants and rows. Each small reader checks one
 * field and throws JobFormatError with a dotted, indexed path such as "rows[3].width" at the first
 * problem, so a bad file never yields a partial job. The stock is read after the materials because
 * each remnant must name one of them and fit its sheets. CutJobJson writes a job back in the shape
 * ReadCutJob accepts, giving optional keys only where they are set, and CutResultJson builds the
 * result from the run's map store, uncut details, band totals and remnants.
 */
#include "jobfile/jobjson.h"

#include "cutting/cutrun.h"
#include "cutting/edges/bandtotals.h"
#include "cutting/remnants/remnantsize.h"
#include "cutting/remnants/stock.h"
#include "cutting/rounding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>

namespace lamira {

namespace {

// The position of a key is the side index into Row::Edges. readRow looks keys up with indexOf and
// CutJobJson writes them with at(side), so both directions agree on which side is which.
const QStringList EdgeKeys{QStringLiteral("l1"), QStringLiteral("l2"), QStringLiteral("w1"),
                           QStringLiteral("w2")};
// Upper bounds for the band and price numbers. readNumber states them in its error text, so
// changing a value also changes the message.
constexpr double MaxBandThickness = 100;
constexpr double MaxBandOverhang = 1000;
constexpr double MaxPrice = 1e9;

// At the root the path is empty, so join("", "rows") gives "rows" and join("rows[3]", "width")
// gives "rows[3].width".
std::string join(const std::string &path, const char *key)
{
    return path.empty() ? std::string(key) : path + "." + key;
}

// indexed("rows", 3) gives "rows[3]". Combined with join, this makes the field names that
// JobFormatError carries.
std::string indexed(const char *key, qsizetype i)
{
    return std::string(key) + "[" + std::to_string(i) + "]";
}

// Only an absent key counts as missing. A present null is returned and then rejected by the typed
// reader that called this one.
QJsonValue require(const QJsonObject &object, const char *key, const std::string &path)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined())
        throw JobFormatError(join(path, key), "is missing");
    return value;
}

// A JSON boolean only. A number such as 0 or 1 is refused and not converted.
bool readBool(const QJsonObject &object, const char *key, const std::string &path)
{
    const QJsonValue value = require(object, key, path);
    if (!value.isBool())
        throw JobFormatError(join(path, key), "must be true or false");
    return value.toBool();
}

std::string readText(const QJsonObject &object, const char *key, const std::string &path)
{
    const QJsonValue value = require(object, key, path);
    if (!value.isString())
        throw JobFormatError(join(path, key), "must be a string");
    return value.toString().toStdString();
}

// Written with 'g' and 15 significant digits, so 1e9 appears in messages as "1000000000" and 100
// as "100", without trailing zeros.
std::string numberText(double x)
{
    return QString::number(x, 'g', 15).toStdString();
}

// JSON numbers arrive as doubles. Only finite, integral values inside [low, high] pass, so 12.5,
// "12" and true are all refused. The range test also keeps the callers' int casts from
// overflowing.
bool isWhole(const QJsonValue &value, double low, double high)
{
    if (!value.isDouble())
        return false;
    const double x = value.toDouble();
    return std::isfinite(x) && x == std::floor(x) && x >= low && x <= high;
}

// The caller has already required the key and passes the full field name. Zero is accepted here,
// so a caller that needs a positive length checks that separately.
int readLength(const QJsonValue &value, const std::string &field, int high)
{
    if (!isWhole(value, 0, high))
        throw JobFormatError(field, "must be a non-negative integer up to " + std::to_string(high));
    return int(value.toDouble());
}

// Any value in the int range passes, negatives included. The bounds make the later int cast exact.
int readInteger(const QJsonObject &object, const char *key, const std::string &path)
{
    const QJsonValue value = require(object, key, path);
    if (!isWhole(value, -2147483648.0, 2147483647.0))
        throw JobFormatError(join(path, key), "must be an integer");
    return int(value.toDouble());
}

// An optional number from `low` to `high`; `fallback` when the key is absent.
double readNumber(const QJsonObject &object, const char *key, const std::string &path, double low,
                  double high, double fallback)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined())
        return fallback;
    // A non-number fails the first test of the condition below, so the -1 is never returned.
    const double x = value.isDouble() ? value.toDouble() : -1;
    if (!value.isDouble() || !std::isfinite(x) || x < low || x > high)
        throw JobFormatError(join(path, key), "must be a number from " + numberText(low) + " to " +
                                                  numberText(high));
    return x;
}

QJsonArray readArray(const QJsonObject &object, const char *key, const std::string &path)
{
    const QJsonValue value = require(object, key, path);
    if (!value.isArray())
        throw JobFormatError(join(path, key), "must be an array");
    return value.toArray();
}

// Checks that array element i is an object, naming the indexed field in the error when it is not.
QJsonObject element(const QJsonArray &array, qsizetype i, const std::string &field)
{
    if (!array.at(i).isObject())
        throw JobFormatError(field, "must be an object");
    return array.at(i).toObject();
}

// Reads one material. The order matters: the sheet key sets the default trim before "trim" is
// read, and Standard() is checked only after the sheet's size is in m. Prices go into the shared
// PriceList by material name.
CutJob::Material readMaterial(const QJsonObject &object, const std::string &path, PriceList &prices)
{
    CutJob::Material m;
    m.Name = readText(object, "name", path);
    m.Saw = readLength(require(object, "saw", path), join(path, "saw"), MaxJobSaw);
    const QJsonArray sizes = readArray(object, "sizes", path);
    // An empty list passes here. A repeated height just sets its flag again.
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const QJsonValue size = sizes.at(i);
        // Anything that is not a whole number becomes -1, which falls into the default case. One
        // message therefore covers both a wrong type and a wrong height.
        const int height = isWhole(size, 0, 1e9) ? int(size.toDouble()) : -1;
        switch (height) {
        case 1000:
            m.Allow1000 = true;
            break;
        case 1250:
            m.Allow1250 = true;
            break;
        case 1500:
            m.Allow1500 = true;
            break;
        case 2000:
            m.Allow2000 = true;
            break;
        default:
            throw JobFormatError(path + "." + indexed("sizes", i),
                                 "must be one of 1000, 1250, 1500, 2000");
        }
    }
    // The sheets' own data, each optional: a standard format, the trim, the
    // longest sheet by length and the board's thickness.
    const QJsonValue sheet = object.value(QLatin1String("sheet"));
    // Both sizes are required once "sheet" is present. A zero length or width is refused.
    if (!sheet.isUndefined()) {
        if (!sheet.isObject())
            throw JobFormatError(join(path, "sheet"), "must be an object {\"length\", \"width\"}");
        const std::string at = join(path, "sheet");
        const QJsonObject format = sheet.toObject();
        m.SheetLength = readLength(require(format, "length", at), join(at, "length"), MaxJobLength);
        m.SheetWidth = readLength(require(format, "width", at), join(at, "width"), MaxJobLength);
        if (m.SheetLength == 0 || m.SheetWidth == 0)
            throw JobFormatError(at, "length and width must be above 0");
        // A standard sheet is trimmed by 10 mm unless the job says otherwise.
        m.Trim = 10;
    }
    // This runs after the sheet block, so an explicit "trim" replaces the 10 mm default, including
    // an explicit 0.
    if (const QJsonValue trim = object.value(QLatin1String("trim")); !trim.isUndefined())
        m.Trim = readLength(trim, join(path, "trim"), MaxJobLength);
    if (const QJsonValue max = object.value(QLatin1String("max_length")); !max.isUndefined()) {
        if (m.Standard())
            throw JobFormatError(join(path, "max_length"),
                                 "applies to sheets by length, not to a standard sheet");
        m.MaxLength = readLength(max, join(path, "max_length"), MaxJobLength);
    }
    // A non-number becomes 0, so the single test below refuses both a wrong type and a value out
    // of range.
    if (const QJsonValue thickness = object.value(QLatin1String("thickness"));
        !thickness.isUndefined()) {
        const double t = thickness.isDouble() ? thickness.toDouble() : 0;
        if (!(t > 0 && t <= 1000))
            throw JobFormatError(join(path, "thickness"), "must be a number above 0 up to 1000");
        m.Thickness = t;
    }
    // Once "remnant_min" is present, both of its sizes are required.
    if (const QJsonValue min = object.value(QLatin1String("remnant_min")); !min.isUndefined()) {
        const std::string at = join(path, "remnant_min");
        if (!min.isObject())
            throw JobFormatError(at, "must be an object {\"length\", \"width\"}");
        const QJsonObject sizes = min.toObject();
        m.RemnantMinLength =
            readLength(require(sizes, "length", at), join(at, "length"), MaxJobLength);
        m.RemnantMinWidth =
            readLength(require(sizes, "width", at), join(at, "width"), MaxJobLength);
    }
    // These checks run after every key is read, so they see the final trim. For example, a sheet
    // 20 mm wide with a 10 mm trim gives 20 <= 20 and is refused.
    if (m.Standard() && std::min(m.SheetLength, m.SheetWidth) <= 2 * m.Trim)
        throw JobFormatError(join(path, "trim"),
                             "the sheet is not larger than twice the trim: no usable area left");
    // For sheets by length, the smallest allowed height is 1000. A trim of 499 leaves 2 mm, while
    // a trim of 500 uses up the whole 1000.
    if (!m.Standard() && 2 * m.Trim >= 1000)
        throw JobFormatError(join(path, "trim"),
                             "leaves no usable area on a 1000 mm sheet (at most 499)");
    // A MaxLength of 0 means no limit was given, so these bounds apply only to a length that was
    // set.
    if (m.MaxLength != 0 && (m.MaxLength < 1250 || m.MaxLength - 2 * m.Trim <= 10))
        throw JobFormatError(join(path, "max_length"),
                             "must be at least 1250 and leave room inside the trims");
    // The presence of the key alone switches prices on, so the fallback of 0 is never used here.
    // Entries are kept in material order, one per material that has a price.
    if (object.contains(QLatin1String("price"))) {
        prices.InUse = true;
        prices.MaterialPrices.emplace_back(m.Name,
                                           readNumber(object, "price", path, 0, MaxPrice, 0));
    }
    return m;
}

// Reads one row. Every field except "edges" is required. Quantities may be zero or negative here;
// ReadCutJob counts only positive ones toward its copy limit.
CutJob::Row readRow(const QJsonObject &object, const std::string &path)
{
    CutJob::Row r;
    const QJsonValue source = require(object, "source", path);
    // Exact string comparison: any other text, or a value that is not a string, is refused.
    if (source == QJsonValue(QStringLiteral("order")))
        r.From = CutJob::Source::Order;
    else if (source == QJsonValue(QStringLiteral("bank")))
        r.From = CutJob::Source::Bank;
    else
        throw JobFormatError(join(path, "source"), "must be \"order\" or \"bank\"");
    r.Name = readText(object, "name", path);
    r.Width = readLength(require(object, "width", path), join(path, "width"), MaxJobLength);
    r.Height = readLength(require(object, "height", path), join(path, "height"), MaxJobLength);
    r.Quantity = readInteger(object, "quantity", path);
    r.ProductQuantity = readInteger(object, "product_quantity", path);
    r.Material = readText(object, "material", path);
    r.Texture = readBool(object, "texture", path);
    const QJsonValue edges = object.value(QLatin1String("edges"));
    if (!edges.isUndefined()) {
        const std::string at = join(path, "edges");
        if (!edges.isObject())
            throw JobFormatError(at, "must be an object");
        const QJsonObject sides = edges.toObject();
        // Only the four side keys are allowed. A null side, or one that is absent, keeps its empty
        // name, meaning no band on that side.
        for (auto it = sides.begin(); it != sides.end(); ++it) {
            const int side = EdgeKeys.indexOf(it.key());
            if (side < 0)
                throw JobFormatError(at + "." + it.key().toStdString(),
                                     "is no side (l1, l2, w1, w2)");
            if (it.value().isNull())
                continue;
            if (!it.value().isString())
                throw JobFormatError(at + "." + it.key().toStdString(),
                                     "must be a band name or null");
            // The band name is not checked against the job's bands here. An empty string is stored
            // just as an absent side would be, and CutJobJson writes it back as null.
            r.Edges[size_t(side)] = it.value().toString().toStdString();
        }
    }
    return r;
}

// Reads one band. Only the name and thickness are required, and the other numbers default to 0.
Band readBand(const QJsonObject &object, const std::string &path)
{
    Band b;
    b.Name = readText(object, "name", path);
    if (b.Name.empty())
        throw JobFormatError(join(path, "name"), "must not be empty");
    // readNumber treats an absent key as its fallback, so this call is what makes a missing
    // thickness an error.
    require(object, "thickness", path);
    b.Thickness = readNumber(object, "thickness", path, 0, MaxBandThickness, 0);
    b.Height = readNumber(object, "height", path, 0, MaxJobLength, 0);
    b.Premill = readNumber(object, "premill", path, 0, MaxBandThickness, 0);
    // The fallback is the overhang a fresh Band already holds, so an absent key keeps that
    // default.
    b.Overhang = readNumber(object, "overhang", path, 0, MaxBandOverhang, b.Overhang);
    b.Price = readNumber(object, "price", path, 0, MaxPrice, 0);
    return b;
}

// The keys of the bands, the subtraction and the prices, all optional.
void readPrices(const QJsonObject &root, CutJob &job)
{
    PriceList &prices = job.Prices;
    if (root.contains(QLatin1String("bands"))) {
        prices.InUse = true;
        const QJsonArray bands = readArray(root, "bands", "");
        for (qsizetype i = 0; i < bands.size(); ++i) {
            const std::string path = indexed("bands", i);
            Band band = readBand(element(bands, i, path), path);
            // Band names must be unique. Each band is compared with those already read, and the
            // error names the later one.
            if (findBand(prices.Bands, band.Name))
                throw JobFormatError(join(path, "name"), "names a band listed before");
            prices.Bands.push_back(std::move(band));
        }
    }
    if (root.contains(QLatin1String("subtract_edges"))) {
        prices.InUse = true;
        job.SubtractEdges = readBool(root, "subtract_edges", "");
    }
    if (root.contains(QLatin1String("cut_price"))) {
        prices.InUse = true;
        prices.CutPrice = readNumber(root, "cut_price", "", 0, MaxPrice, 0);
    }
    if (root.contains(QLatin1String("remnant_share"))) {
        prices.InUse = true;
        prices.RemnantShare = readNumber(root, "remnant_share", "", 0, 100, 50);
    }
}

// The stock of a job: [{"id", "material", "width", "height"}], each of a
// material of the job, at least 1 mm each way and within its sheets, every
// id once.
std::vector<CutJob::Remnant> readStock(const QJsonArray &array, const CutJob &job)
{
    std::vector<CutJob::Remnant> stock;
    for (qsizetype i = 0; i < array.size(); ++i) {
        const std::string path = indexed("remnants", i);
        const QJsonObject object = element(array, i, path);
        CutJob::Remnant r;
        r.Code = readText(object, "id", path);
        r.Material = readText(object, "material", path);
        r.Width = readLength(require(object, "width", path), join(path, "width"), MaxJobLength);
        r.Height = readLength(require(object, "height", path), join(path, "height"), MaxJobLength);
        if (r.Code.empty())
            throw JobFormatError(join(path, "id"), "must not be empty");
        if (r.Width == 0 || r.Height == 0)
            throw JobFormatError(path, "width and height must be above 0");
        const auto material =
            std::find_if(job.Materials.begin(), job.Materials.end(),
                         [&r](const CutJob::Material &m) { return m.Name == r.Material; });
        if (material == job.Materials.end())
            throw JobFormatError(join(path, "material"), "names no material of the job");
        // The problem text from StockRemnantProblem is not passed on. Any non-empty result is
        // reported with this one fixed message.
        if (const std::string problem = StockRemnantProblem(r, *material); !problem.empty())
            throw JobFormatError(path, "is larger than every sheet of its material");
        for (const CutJob::Remnant &earlier : stock) {
            if (earlier.Code == r.Code)
                throw JobFormatError(join(path, "id"), "is listed twice");
        }
        stock.push_back(std::move(r));
    }
    return stock;
}

// Recurses through the Piece, Right and Below children, so the depth of the JSON equals the depth
// of the tree. The keys of a QJsonObject come out sorted whatever order they are inserted in.
QJsonObject nodeJson(const CTree &node)
{
    QJsonObject o;
    o.insert(QStringLiteral("left"), node.Left);
    o.insert(QStringLiteral("top"), node.Top);
    o.insert(QStringLiteral("width"), node.Width);
    o.insert(QStringLiteral("height"), node.Height);
    o.insert(QStringLiteral("free"), node.Free);
    if (node.Item) {
        // The record as it stands now, which may be turned against the node.
        QJsonObject d;
        d.insert(QStringLiteral("name"), QString::fromStdString(node.Item->Name));
        d.insert(QStringLiteral("width"), node.Item->Width);
        d.insert(QStringLiteral("height"), node.Item->Height);
        d.insert(QStringLiteral("row_no"), node.Item->RowNo);
        // "finished" is written only when the detail has edge data and its finished size differs
        // from its cut size.
        if (node.Item->Edges && node.Item->Edges->finishedDiffers()) {
            QJsonObject finished;
            finished.insert(QStringLiteral("width"), finishedWidthOnSheet(*node.Item));
            finished.insert(QStringLiteral("height"), finishedHeightOnSheet(*node.Item));
            d.insert(QStringLiteral("finished"), finished);
        }
        o.insert(QStringLiteral("detail"), d);
    }
    if (node.Piece)
        o.insert(QStringLiteral("piece"), nodeJson(*node.Piece));
    if (node.Right)
        o.insert(QStringLiteral("right"), nodeJson(*node.Right));
    if (node.Below)
        o.insert(QStringLiteral("below"), nodeJson(*node.Below));
    return o;
}

// The CTree is both the map and the root node of its tree. Trim and remnant are left out when they
// are 0 or empty.
QJsonObject mapJson(const CTree &map)
{
    QJsonObject o;
    // The whole sheet; its tree's root is the usable area inside the trim.
    o.insert(QStringLiteral("width"), map.SheetWidth());
    o.insert(QStringLiteral("height"), map.SheetHeight());
    if (map.Trim > 0)
        o.insert(QStringLiteral("trim"), map.Trim);
    if (!map.Remnant.empty())
        o.insert(QStringLiteral("remnant"), QString::fromStdString(map.Remnant));
    o.insert(QStringLiteral("count"), map.Count);
    o.insert(QStringLiteral("saw"), map.Saw);
    o.insert(QStringLiteral("use_percent"), map.UsePercent());
    o.insert(QStringLiteral("cut_length"), map.CutLength());
    o.insert(QStringLiteral("cut_count"), map.CutCount());
    o.insert(QStringLiteral("tree"), nodeJson(map));
    return o;
}

} // namespace

// The parse error gives the byte offset of the problem. After that, every missing or wrongly typed
// field ends the read with JobFormatError.
CutJob ReadCutJob(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw JobFormatError("", "invalid JSON at offset " + std::to_string(error.offset) + ": " +
                                     error.errorString().toStdString());
    if (!doc.isObject())
        throw JobFormatError("", "the job must be a JSON object");
    const QJsonObject root = doc.object();

    CutJob job;
    job.TextureAll = readBool(root, "texture_all", "");
    const QJsonArray materials = readArray(root, "materials", "");
    for (qsizetype i = 0; i < materials.size(); ++i) {
        const std::string path = indexed("materials", i);
        // Material prices are added to job.Prices as each material is read, before readPrices
        // handles the root keys.
        job.Materials.push_back(readMaterial(element(materials, i, path), path, job.Prices));
    }
    readPrices(root, job);
    // The material reader does not record whether "remnant_min" was given, so the raw objects are
    // checked again here to switch on remnant reporting.
    for (qsizetype i = 0; i < materials.size(); ++i) {
        if (materials.at(i).toObject().contains(QLatin1String("remnant_min")))
            job.ReportRemnants = true;
    }
    // This must follow the materials, because readStock looks up each remnant's material in
    // job.Materials.
    if (const QJsonValue stock = root.value(QLatin1String("remnants")); !stock.isUndefined()) {
        if (!stock.isArray())
            throw JobFormatError("remnants", "must be an array");
        job.Stock = readStock(stock.toArray(), job);
        job.ReportRemnants = true;
    }
    if (const QJsonValue use = root.value(QLatin1String("use_remnants")); !use.isUndefined()) {
        if (!use.isObject())
            throw JobFormatError("use_remnants", "must be an object {\"least_use\"}");
        // "least_use" may be left out, which keeps RemnantLeastUse at its default. The presence of
        // "use_remnants" alone is what turns remnant use on.
        const QJsonValue least = use.toObject().value(QLatin1String("least_use"));
        if (!least.isUndefined()) {
            if (!isWhole(least, 0, 100))
                throw JobFormatError("use_remnants.least_use",
                                     "must be a whole per cent from 0 to 100");
            job.RemnantLeastUse = int(least.toDouble());
        }
        job.UseRemnants = true;
        job.ReportRemnants = true;
    }
    const QJsonArray rows = readArray(root, "rows", "");
    // The running total is a long long, so that quantity times product_quantity cannot overflow.
    // For example, 100000 x 100000 = 1e10. It is checked after every row, so the error names the
    // row that crossed the limit.
    long long copies = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const std::string path = indexed("rows", i);
        CutJob::Row row = readRow(element(rows, i, path), path);
        if (row.Quantity > 0 && row.ProductQuantity > 0)
            copies += (long long)row.Quantity * row.ProductQuantity;
        if (copies > MaxJobCopies)
            throw JobFormatError(path, "the job makes more than " + std::to_string(MaxJobCopies) +
                                           " detail copies (quantity x product_quantity)");
        // A row with any band on its edges switches prices on, so the result reports band metres
        // even when the job gives no price keys.
        if (hasEdges(row.Edges))
            job.Prices.InUse = true;
        job.Rows.push_back(std::move(row));
    }
    return job;
}

// Writes each key in the shape ReadCutJob reads it. Optional keys are left out where reading them
// back without the key gives the same value.
QJsonObject CutJobJson(const CutJob &job)
{
    QJsonArray materials;
    for (const CutJob::Material &m : job.Materials) {
        QJsonArray sizes;
        // Sizes are written in ascending order from the four flags, so a repeated height in the
        // source file appears once.
        for (const auto &[height, allowed] : {std::pair{1000, m.Allow1000},
                                              {1250, m.Allow1250},
                                              {1500, m.Allow1500},
                                              {2000, m.Allow2000}}) {
            if (allowed)
                sizes.append(height);
        }
        QJsonObject o;
        o.insert(QStringLiteral("name"), QString::fromStdString(m.Name));
        o.insert(QStringLiteral("saw"), m.Saw);
        o.insert(QStringLiteral("sizes"), sizes);
        // The sheets' own data only where set, as a job without them reads.
        if (m.Standard()) {
            o.insert(QStringLiteral("sheet"), QJsonObject{{QStringLiteral("length"), m.SheetLength},
                                                          {QStringLiteral("width"), m.SheetWidth}});
        }
        // A standard sheet reads back with a 10 mm trim when "trim" is absent, so its trim is
        // always written, even when it is 0, to keep that value.
        if (m.Trim != 0 || m.Standard())
            o.insert(QStringLiteral("trim"), m.Trim);
        if (m.MaxLength != 0)
            o.insert(QStringLiteral("max_length"), m.MaxLength);
        if (m.Thickness > 0)
            o.insert(QStringLiteral("thickness"), m.Thickness);
        // A material's price is looked up by name in the shared list. Materials without an entry
        // get no "price" key.
        if (job.Prices.InUse) {
            const auto priced =
                std::find_if(job.Prices.MaterialPrices.begin(), job.Prices.MaterialPrices.end(),
                             [&m](const auto &entry) { return entry.first == m.Name; });
            if (priced != job.Prices.MaterialPrices.end())
                o.insert(QStringLiteral("price"), priced->second);
        }
        // Writing "remnant_min" for every material makes ReadCutJob set ReportRemnants again when
        // the job has any material.
        if (job.ReportRemnants || job.UseRemnants)
            o.insert(QStringLiteral("remnant_min"),
                     QJsonObject{{QStringLiteral("length"), m.RemnantMinLength},
                                 {QStringLiteral("width"), m.RemnantMinWidth}});
        materials.append(o);
    }
    QJsonArray rows;
    for (const CutJob::Row &r : job.Rows) {
        QJsonObject o;
        o.insert(QStringLiteral("source"), r.From == CutJob::Source::Order
                                               ? QStringLiteral("order")
                                               : QStringLiteral("bank"));
        o.insert(QStringLiteral("name"), QString::fromStdString(r.Name));
        o.insert(QStringLiteral("width"), r.Width);
        o.insert(QStringLiteral("height"), r.Height);
        o.insert(QStringLiteral("quantity"), r.Quantity);
        o.insert(QStringLiteral("product_quantity"), r.ProductQuantity);
        o.insert(QStringLiteral("material"), QString::fromStdString(r.Material));
        o.insert(QStringLiteral("texture"), r.Texture);
        if (hasEdges(r.Edges)) {
            QJsonObject edges;
            for (int side = 0; side < EdgeSideCount; ++side) {
                const std::string &band = r.Edges[size_t(side)];
                // Every side is written once any side has a band. Sides without a band are written
                // as null, which readRow skips.
                edges.insert(EdgeKeys.at(side), band.empty()
                                                    ? QJsonValue(QJsonValue::Null)
                                                    : QJsonValue(QString::fromStdString(band)));
            }
            o.insert(QStringLiteral("edges"), edges);
        }
        rows.append(o);
    }
    QJsonObject out;
    out.insert(QStringLiteral("texture_all"), job.TextureAll);
    out.insert(QStringLiteral("materials"), materials);
    out.insert(QStringLiteral("rows"), rows);
    // Bands and prices only for a job that speaks of them, as a job without
    // them reads.
    if (job.Prices.InUse) {
        QJsonArray bands;
        for (const Band &b : job.Prices.Bands)
            bands.append(QJsonObject{{QStringLiteral("name"), QString::fromStdString(b.Name)},
                                     {QStringLiteral("thickness"), b.Thickness},
                                     {QStringLiteral("height"), b.Height},
                                     {QStringLiteral("premill"), b.Premill},
                                     {QStringLiteral("overhang"), b.Overhang},
                                     {QStringLiteral("price"), b.Price}});
        out.insert(QStringLiteral("bands"), bands);
        out.insert(QStringLiteral("subtract_edges"), job.SubtractEdges);
        out.insert(QStringLiteral("cut_price"), job.Prices.CutPrice);
        out.insert(QStringLiteral("remnant_share"), job.Prices.RemnantShare);
    }
    // The stock the job may cut from, as the reader takes it: a remnant
    // it would refuse (no sheet of its material holds it, a code twice)
    // the run has left out all the same.
    QJsonArray stock;
    std::set<std::string> codes;
    for (const CutJob::Remnant &r : job.Stock) {
        const auto material =
            std::find_if(job.Materials.begin(), job.Materials.end(),
                         [&r](const CutJob::Material &m) { return m.Name == r.Material; });
        // Applies the same tests as readStock: the material exists, the remnant fits, the id is
        // not empty and is not repeated. Only what ReadCutJob would accept is written.
        if (material == job.Materials.end() || !StockRemnantProblem(r, *material).empty() ||
            r.Code.empty() || !codes.insert(r.Code).second)
            continue;
        stock.append(QJsonObject{{QStringLiteral("id"), QString::fromStdString(r.Code)},
                                 {QStringLiteral("material"), QString::fromStdString(r.Material)},
                                 {QStringLiteral("width"), r.Width},
                                 {QStringLiteral("height"), r.Height}});
    }
    if (!stock.isEmpty())
        out.insert(QStringLiteral("remnants"), stock);
    // least_use is always written, so the current value survives the round trip instead of falling
    // back to the reader's default.
    if (job.UseRemnants)
        out.insert(QStringLiteral("use_remnants"),
                   QJsonObject{{QStringLiteral("least_use"), job.RemnantLeastUse}});
    return out;
}

// Every key is filled from the finished run. "bands" and "costs" are added only when prices are in
// use, and the remnant lists only when the job reports remnants.
QJsonObject CutResultJson(const CutRun &run)
{
    QJsonArray messages;
    for (const std::string &text : run.Messages)
        messages.append(QString::fromStdString(text));

    QJsonArray materials;
    // One entry per material slot of the map store, with its maps in the slot's own order.
    for (const MaterialSlot &slot : run.MapStore.Slots()) {
        QJsonArray maps;
        for (const auto &map : slot.Maps)
            maps.append(mapJson(*map));
        QJsonObject m;
        m.insert(QStringLiteral("name"), QString::fromStdString(slot.Material));
        m.insert(QStringLiteral("fill_percent"), RoundTo(slot.FillPercent, -2));
        if (slot.Thickness > 0)
            m.insert(QStringLiteral("thickness"), slot.Thickness);
        m.insert(QStringLiteral("maps"), maps);
        materials.append(m);
    }

    QJsonArray uncut;
    for (const Detail *d : run.UncutDetails) {
        QJsonObject u;
        u.insert(QStringLiteral("name"), QString::fromStdString(d->Name));
        u.insert(QStringLiteral("width"), d->Width);
        u.insert(QStringLiteral("height"), d->Height);
        u.insert(QStringLiteral("material"), QString::fromStdString(d->Material));
        u.insert(QStringLiteral("row_no"), d->RowNo);
        u.insert(QStringLiteral("texture"), d->Texture);
        uncut.append(u);
    }

    QJsonObject result;
    result.insert(QStringLiteral("messages"), messages);
    result.insert(QStringLiteral("materials"), materials);
    result.insert(QStringLiteral("uncut"), uncut);
    if (run.Prices.InUse) {
        // The same totals feed both the band list and orderCosts, so the band costs agree with the
        // metres written.
        const std::vector<CTree *> maps = run.MapStore.View();
        const std::vector<BandTotal> totals = bandTotals(maps, run.Prices);
        QJsonArray bands;
        for (const BandTotal &band : totals) {
            QJsonObject b;
            b.insert(QStringLiteral("name"), QString::fromStdString(band.Name));
            // Whole millimetres, written as such (11.04, not 11.040000000000001).
            b.insert(QStringLiteral("metres"), std::nearbyint(band.Metres * 1000) / 1000);
            bands.append(b);
        }
        const OrderCosts costs = orderCosts(maps, totals, run.Prices);
        QJsonObject c;
        c.insert(QStringLiteral("material"), costs.Material);
        c.insert(QStringLiteral("bands"), costs.Bands);
        c.insert(QStringLiteral("cuts"), costs.Cuts);
        c.insert(QStringLiteral("total"), costs.Total);
        result.insert(QStringLiteral("bands"), bands);
        result.insert(QStringLiteral("costs"), c);
    }
    // The codes of the stock remnants used, and the new remnants, each with the map it comes from.
    if (run.ReportRemnants) {
        QJsonArray used;
        for (const std::string &code : RemnantsUsed(run))
            used.append(QString::fromStdString(code));
        QJsonArray made;
        for (const NewRemnant &r : NewRemnants(run)) {
            QJsonObject o;
            o.insert(QStringLiteral("material"), QString::fromStdString(r.Material));
            o.insert(QStringLiteral("width"), r.Width);
            o.insert(QStringLiteral("height"), r.Height);
            o.insert(QStringLiteral("map"), r.Map);
            made.append(o);
        }
        result.insert(QStringLiteral("remnants_used"), used);
        result.insert(QStringLiteral("remnants_new"), made);
    }
    return result;
}

} // namespace lamira
