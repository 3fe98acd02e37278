/*
 * Turns a cutting run into JSON documents and back again. The output is one run document, holding
 * parameters, records, shared edges, detail lists, slots and origin, plus one compact map document
 * per sheet map, each tagged with its slot. Writing indexes records by address, so maps and lists
 * name details by position and each distinct DetailEdges is written once. Reading rebuilds the
 * records first, then the lists and maps that point into them, takes the map documents in order
 * against each slot's "maps" count, and calls RebuildMaps last. Malformed input throws
 * KeptRunError through damaged, naming the path of the offending field.
 */
#include "keptrun/rundocument.h"

#include "cutting/cutrun.h"
#include "jobfile/jobformaterror.h"
#include "jobfile/jobjson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringList>

#include <climits>
#include <cmath>
#include <unordered_map>

namespace lamira {

namespace {

using RecordIndex = std::unordered_map<const Detail *, int>;
// The edges of the rows, shared by their copies, by their place in the
// run document's "edges".
using EdgesIndex = std::unordered_map<const DetailEdges *, int>;

// Node flags of a map document.
enum NodeFlag
{
    // Bits ORed into a node's fifth field. All five together make 31, the largest value readMap
    // accepts.
    IsFree = 1,
    HasPiece = 2,
    HasRight = 4,
    HasBelow = 8,
    IsEdited = 16,
};
// A node: [left, top, width, height, flags, detail or -1].
constexpr qsizetype NodeFields = 6;

// Model strings are std::string holding UTF-8; text and utf8 convert them to and from QString.
QString text(const std::string &s)
{
    return QString::fromStdString(s);
}

std::string utf8(const QString &s)
{
    return s.toStdString();
}

// Single-line JSON without whitespace, the form both the run document and the map documents are
// stored in.
QByteArray compact(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// ---- writing ----------------------------------------------------------------

QJsonArray allowedHeights(const Detail &d)
{
    QJsonArray sizes;
    // These are the same four heights readDetail maps back onto its Allow flags; any other value
    // there makes the reader throw.
    for (int h : {1000, 1250, 1500, 2000}) {
        if (allowsHeight(d, h))
            sizes.append(h);
    }
    return sizes;
}

// Every field of a record but the editor's panel; its edges by their place
// in the run's list of edges.
QJsonObject detailJson(const Detail &d, const EdgesIndex &edges)
{
    QJsonObject o;
    o.insert(QStringLiteral("name"), text(d.Name));
    o.insert(QStringLiteral("width"), d.Width);
    o.insert(QStringLiteral("height"), d.Height);
    o.insert(QStringLiteral("row_width"), d.RowWidth);
    o.insert(QStringLiteral("row_height"), d.RowHeight);
    o.insert(QStringLiteral("material"), text(d.Material));
    o.insert(QStringLiteral("texture"), d.Texture);
    o.insert(QStringLiteral("area_m2"), d.AreaM2);
    o.insert(QStringLiteral("row_no"), d.RowNo);
    o.insert(QStringLiteral("placed"), d.IsPlaced);
    o.insert(QStringLiteral("sheet_height"), d.SheetHeight);
    o.insert(QStringLiteral("quantity"), d.Quantity);
    o.insert(QStringLiteral("sizes"), allowedHeights(d));
    // Edges is written as its position in the run's edge list. WriteRunDocuments adds this row's
    // edges to that index before calling here, so at() finds them.
    if (d.Edges)
        o.insert(QStringLiteral("edges"), edges.at(d.Edges.get()));
    return o;
}

QJsonObject edgesJson(const DetailEdges &e)
{
    QJsonArray bands;
    for (const std::string &band : e.Bands)
        bands.append(text(band));
    QJsonObject o;
    o.insert(QStringLiteral("finished_length"), e.FinishedLength);
    o.insert(QStringLiteral("finished_width"), e.FinishedWidth);
    o.insert(QStringLiteral("cut_length"), e.CutLength);
    o.insert(QStringLiteral("cut_width"), e.CutWidth);
    o.insert(QStringLiteral("bands"), bands);
    return o;
}

// The band bank and prices the run was cut with; only a run that knows
// bands or prices has them.
QJsonObject pricesJson(const PriceList &p)
{
    QJsonArray bands;
    for (const Band &b : p.Bands)
        bands.append(QJsonObject{{QStringLiteral("name"), text(b.Name)},
                                 {QStringLiteral("thickness"), b.Thickness},
                                 {QStringLiteral("height"), b.Height},
                                 {QStringLiteral("premill"), b.Premill},
                                 {QStringLiteral("overhang"), b.Overhang},
                                 {QStringLiteral("price"), b.Price}});
    QJsonArray materials;
    for (const auto &[name, price] : p.MaterialPrices)
        materials.append(
            QJsonObject{{QStringLiteral("name"), text(name)}, {QStringLiteral("price"), price}});
    QJsonObject o;
    o.insert(QStringLiteral("bands"), bands);
    o.insert(QStringLiteral("materials"), materials);
    o.insert(QStringLiteral("cut_price"), p.CutPrice);
    o.insert(QStringLiteral("remnant_share"), p.RemnantShare);
    return o;
}

// Throws std::logic_error rather than KeptRunError: the index holds every record of the run being
// written, so a miss comes from the run's own pointers, not from a document.
int positionOf(const RecordIndex &index, const Detail *d)
{
    const auto found = index.find(d);
    if (found == index.end())
        throw std::logic_error("a map or a list names a detail that is not one of the run's");
    return found->second;
}

QJsonArray positions(const RecordIndex &index, const std::vector<Detail *> &list)
{
    QJsonArray out;
    for (const Detail *d : list)
        out.append(positionOf(index, d));
    return out;
}

QJsonArray texts(const std::vector<std::string> &list)
{
    QJsonArray out;
    for (const std::string &s : list)
        out.append(text(s));
    return out;
}

QByteArray mapDocument(const CTree &root, const RecordIndex &index)
{
    // The tree goes out as a flat list of nodes rather than nested objects, so a reader nests only
    // a few levels however deep the tree is. readMap rebuilds the links from each node's Has flags
    // in this same order.
    QJsonArray nodes;
    std::vector<const CTree *> stack{&root};
    while (!stack.empty()) {
        const CTree *n = stack.back();
        stack.pop_back();
        // Only which children exist is stored, not where they are. The reader pairs each following
        // node with the next open link.
        const int flags = (n->Free ? IsFree : 0) | (n->Piece ? HasPiece : 0) |
                          (n->Right ? HasRight : 0) | (n->Below ? HasBelow : 0) |
                          (n->Edited ? IsEdited : 0);
        // Item is stored as its position in the run document's "records", or -1 for a node without
        // a detail.
        nodes.append(QJsonArray{n->Left, n->Top, n->Width, n->Height, flags,
                                n->Item ? positionOf(index, n->Item) : -1});
        // Pre-order: the piece first, then right, then below.
        for (const CTree *child : {n->Below.get(), n->Right.get(), n->Piece.get()}) {
            if (child)
                stack.push_back(child);
        }
    }
    QJsonObject o;
    // Each map document carries the format number too, since parse checks it on every document it
    // reads.
    o.insert(QStringLiteral("format"), RunDocumentFormat);
    o.insert(QStringLiteral("material"), text(root.Material));
    o.insert(QStringLiteral("count"), root.Count);
    // The root's values describe the whole map. Saw is taken from the root only, and readMap
    // copies it back onto every node.
    o.insert(QStringLiteral("saw"), root.Saw);
    o.insert(QStringLiteral("hint"), text(root.Hint));
    o.insert(QStringLiteral("trim"), root.Trim);
    o.insert(QStringLiteral("remnant"), text(root.Remnant));
    o.insert(QStringLiteral("nodes"), nodes);
    return compact(o);
}

QJsonObject formatJson(const SheetFormat &f)
{
    QJsonObject o;
    o.insert(QStringLiteral("length"), f.Length);
    o.insert(QStringLiteral("width"), f.Width);
    o.insert(QStringLiteral("trim"), f.Trim);
    o.insert(QStringLiteral("max_length"), f.MaxLength);
    return o;
}

QJsonObject parametersJson(const CutRun &run)
{
    QJsonObject o;
    o.insert(QStringLiteral("saw_width"), run.SawWidth);
    o.insert(QStringLiteral("format"), formatJson(run.Format));
    o.insert(QStringLiteral("thickness"), run.Thickness);
    o.insert(QStringLiteral("texture_all"), run.TextureAll);
    o.insert(QStringLiteral("list_color"), run.ListColor);
    o.insert(QStringLiteral("detail_color"), run.DetailColor);
    o.insert(QStringLiteral("rest_color"), run.RestColor);
    o.insert(QStringLiteral("editor_color"), run.EditorColor);
    o.insert(QStringLiteral("fon_color"), run.FonColor);
    o.insert(QStringLiteral("odd_visible"), run.OddVisible);
    o.insert(QStringLiteral("odd_size"), run.OddSize);
    o.insert(QStringLiteral("run_sheet_width"), run.RunSheetWidth);
    o.insert(QStringLiteral("run_sheet_height"), run.RunSheetHeight);
    o.insert(QStringLiteral("max_sheet_width"), run.MaxSheetWidth);
    o.insert(QStringLiteral("max_sheet_height"), run.MaxSheetHeight);
    // MapScale is a float widened to double for JSON; the reader narrows it back.
    o.insert(QStringLiteral("map_scale"), double(run.MapScale));
    // Written only when false. The reader treats a missing key as true, so documents without it
    // read as subtracting edges.
    if (!run.SubtractEdges)
        o.insert(QStringLiteral("subtract_edges"), false);
    // Written only when in use. On reading, the presence of "prices" is what sets Prices.InUse.
    if (run.Prices.InUse)
        o.insert(QStringLiteral("prices"), pricesJson(run.Prices));
    o.insert(QStringLiteral("report_remnants"), run.ReportRemnants);
    return o;
}

QJsonObject slotJson(const MaterialSlot &slot)
{
    QJsonObject o;
    o.insert(QStringLiteral("material"), text(slot.Material));
    // Only a count is stored here. The maps themselves go out as separate documents in slot order,
    // and the reader takes exactly this many of them for this slot.
    o.insert(QStringLiteral("maps"), qint64(slot.Maps.size()));
    o.insert(QStringLiteral("sheet_area"), slot.SheetArea);
    o.insert(QStringLiteral("kerf_area"), slot.KerfArea);
    o.insert(QStringLiteral("detail_area"), slot.DetailArea);
    o.insert(QStringLiteral("fill_percent"), slot.FillPercent);
    o.insert(QStringLiteral("max_sheet_width"), slot.MaxSheetWidth);
    o.insert(QStringLiteral("max_sheet_height"), slot.MaxSheetHeight);
    o.insert(QStringLiteral("thickness"), slot.Thickness);
    o.insert(QStringLiteral("format"), formatJson(slot.Format));
    o.insert(QStringLiteral("remnant_min"),
             QJsonObject{{QStringLiteral("length"), slot.Remnants.Length},
                         {QStringLiteral("width"), slot.Remnants.Width}});
    return o;
}

QJsonObject originJson(const RunOrigin &origin)
{
    QJsonArray entries;
    for (const RunOrigin::Entry &e : origin.Entries)
        entries.append(
            QJsonObject{{QStringLiteral("type"), e.Type}, {QStringLiteral("name"), e.Name}});
    QJsonObject o;
    // The job is nested as a whole object; readJob serialises it again and hands it to ReadCutJob.
    o.insert(QStringLiteral("job"), CutJobJson(origin.Job));
    o.insert(QStringLiteral("job_digest"), origin.JobDigest);
    o.insert(QStringLiteral("entries"), entries);
    QJsonArray orders;
    for (const JobOrders::Order &order : origin.Orders.Orders)
        orders.append(QJsonObject{{QStringLiteral("name"), order.Name},
                                  {QStringLiteral("customer"), order.Customer}});
    o.insert(QStringLiteral("orders"), orders);
    o.insert(QStringLiteral("deep"), origin.Deep);
    o.insert(QStringLiteral("deep_seconds"), origin.DeepSeconds);
    o.insert(QStringLiteral("workstation"), origin.Workstation);
    // Both timestamps use ISO format with milliseconds, the same format readOrigin parses them
    // with.
    o.insert(QStringLiteral("created"), origin.Created.toString(Qt::ISODateWithMs));
    o.insert(QStringLiteral("changed"), origin.Changed.toString(Qt::ISODateWithMs));
    return o;
}

// ---- reading ----------------------------------------------------------------

[[noreturn]] void damaged(const QString &where, const QString &what)
{
    // The message is the place, a colon, then the complaint. The place is the dotted path Fields
    // builds up, with the document's name first.
    throw KeptRunError(utf8(where + QStringLiteral(": ") + what));
}

// The fields of one object, read with the place named in every complaint. A
// field that is missing reads as its default unless it is required.
class Fields
{
public:
    // where is the path used in complaints: object() appends ".key" and element() appends "[i]",
    // so errors from nested reads name the full path.
    Fields(QJsonObject object, QString where) : m_o(std::move(object)), m_where(std::move(where)) {}

    const QString &where() const { return m_where; }

    // A missing required key throws. A missing optional key comes back undefined, and the typed
    // readers below turn that into their default.
    QJsonValue value(const char *key, bool required) const
    {
        const QJsonValue v = m_o.value(QLatin1String(key));
        if (v.isUndefined() && required)
            damaged(m_where, QStringLiteral("нет «%1»").arg(QLatin1String(key)));
        return v;
    }
    // Accepts only a JSON number that is finite, whole and within [low, high]; 2.5, "3" or a value
    // past high all throw. A missing optional key returns fallback without that check, e.g. count
    // missing reads as 1.
    long long whole(const char *key, long long fallback, long long low, long long high,
                    bool required = false) const
    {
        const QJsonValue v = value(key, required);
        if (v.isUndefined())
            return fallback;
        const double x = v.toDouble(std::nan(""));
        if (!v.isDouble() || !std::isfinite(x) || x != std::floor(x) || x < double(low) ||
            x > double(high))
            damaged(m_where, QStringLiteral("«%1» не целое число от %2 до %3")
                                 .arg(QLatin1String(key))
                                 .arg(low)
                                 .arg(high));
        // x already lies within [low, high], whose bounds fit in long long, so the cast keeps its
        // value.
        return (long long)x;
    }
    int integer(const char *key, int fallback = 0, bool required = false) const
    {
        // The INT_MIN..INT_MAX bounds make the narrowing to int exact; a missing key reads as
        // fallback, 0 by default.
        return int(whole(key, fallback, INT_MIN, INT_MAX, required));
    }
    // A missing key reads as 0. Any non-number, including a string of digits, throws.
    double real(const char *key, bool required = false) const
    {
        const QJsonValue v = value(key, required);
        if (v.isUndefined())
            return 0;
        if (!v.isDouble() || !std::isfinite(v.toDouble()))
            damaged(m_where, QStringLiteral("«%1» не число").arg(QLatin1String(key)));
        return v.toDouble();
    }
    // A missing key reads as false. Numbers such as 0 or 1 are not accepted as yes/no.
    bool boolean(const char *key) const
    {
        const QJsonValue v = value(key, false);
        if (v.isUndefined())
            return false;
        if (!v.isBool())
            damaged(m_where, QStringLiteral("«%1» не да/нет").arg(QLatin1String(key)));
        return v.toBool();
    }
    // A missing key reads as empty text; any other JSON type throws.
    QString string(const char *key) const
    {
        const QJsonValue v = value(key, false);
        if (v.isUndefined())
            return {};
        if (!v.isString())
            damaged(m_where, QStringLiteral("«%1» не текст").arg(QLatin1String(key)));
        return v.toString();
    }
    // Unlike the other readers, required defaults to true here; a missing optional list reads as
    // empty.
    QJsonArray array(const char *key, bool required = true) const
    {
        const QJsonValue v = value(key, required);
        if (v.isUndefined())
            return {};
        if (!v.isArray())
            damaged(m_where, QStringLiteral("«%1» не список").arg(QLatin1String(key)));
        return v.toArray();
    }
    // Always required. Callers with an optional object test value(key, false) first, as readFormat
    // and readParameters do.
    Fields object(const char *key) const
    {
        const QJsonValue v = value(key, true);
        if (!v.isObject())
            damaged(m_where, QStringLiteral("«%1» не объект").arg(QLatin1String(key)));
        return Fields(v.toObject(), m_where + QLatin1Char('.') + QLatin1String(key));
    }

private:
    QJsonObject m_o;
    QString m_where;
};

// Used for the run document and for every map document. "format" must be present and at least 1. A
// number above RunDocumentFormat throws, while a smaller one is read with its missing fields
// defaulted.
Fields parse(const QByteArray &json, const QString &where)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        damaged(
            where,
            QStringLiteral("не JSON (%1, позиция %2)").arg(error.errorString()).arg(error.offset));
    if (!doc.isObject())
        damaged(where, QStringLiteral("не объект JSON"));
    Fields fields(doc.object(), where);
    const long long format = fields.whole("format", 0, 1, INT_MAX, true);
    if (format > RunDocumentFormat)
        damaged(where,
                QStringLiteral("записан более новой версией программы (формат %1)").arg(format));
    return fields;
}

QString indexed(const QString &where, qsizetype i)
{
    return QStringLiteral("%1[%2]").arg(where).arg(i);
}

// Each array entry must be an object, and its place becomes where[i].
Fields element(const QJsonArray &array, qsizetype i, const QString &where)
{
    if (!array.at(i).isObject())
        damaged(indexed(where, i), QStringLiteral("не объект"));
    return Fields(array.at(i).toObject(), indexed(where, i));
}

// Edges are not read here; ReadRunDocuments attaches them, since they point into the run's shared
// edge list.
Detail readDetail(const Fields &f)
{
    Detail d;
    d.Name = utf8(f.string("name"));
    d.Width = f.integer("width");
    d.Height = f.integer("height");
    d.RowWidth = f.integer("row_width");
    d.RowHeight = f.integer("row_height");
    d.Material = utf8(f.string("material"));
    d.Texture = f.boolean("texture");
    d.AreaM2 = f.integer("area_m2");
    d.RowNo = f.integer("row_no");
    d.IsPlaced = f.boolean("placed");
    d.SheetHeight = f.integer("sheet_height");
    d.Quantity = f.integer("quantity");
    // The list is optional, and a missing one leaves every Allow flag as Detail's default.
    // Repeating a height just sets the same flag again.
    const QJsonArray sizes = f.array("sizes", false);
    for (const QJsonValue &size : sizes) {
        switch (size.toInt()) {
        case 1000:
            d.Allow1000 = true;
            break;
        case 1250:
            d.Allow1250 = true;
            break;
        case 1500:
            d.Allow1500 = true;
            break;
        case 2000:
            d.Allow2000 = true;
            break;
        default:
            // A value that does not read as one of the four heights, a non-number included, ends
            // up here.
            damaged(f.where(), QStringLiteral("«sizes» не из 1000, 1250, 1500, 2000"));
        }
    }
    return d;
}

// Positions index records already read, and each must be a whole number in [0, size): with 3
// records, 3, -1 or 1.5 all throw. The pointers stay valid because a deque keeps its elements in
// place when more are added at its end.
std::vector<Detail *> readList(const Fields &f, const char *key, std::deque<Detail> &records)
{
    const QJsonArray list = f.array(key);
    std::vector<Detail *> out;
    out.reserve(size_t(list.size()));
    for (qsizetype i = 0; i < list.size(); ++i) {
        const double x = list.at(i).toDouble(-1);
        if (!list.at(i).isDouble() || x != std::floor(x) || x < 0 || x >= double(records.size()))
            damaged(indexed(f.where() + QLatin1Char('.') + QLatin1String(key), i),
                    QStringLiteral("нет такой детали"));
        out.push_back(&records[size_t(x)]);
    }
    return out;
}

std::vector<std::string> readTexts(const Fields &f, const char *key)
{
    std::vector<std::string> out;
    const QJsonArray list = f.array(key);
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (!list.at(i).isString())
            damaged(indexed(f.where() + QLatin1Char('.') + QLatin1String(key), i),
                    QStringLiteral("не текст"));
        out.push_back(utf8(list.at(i).toString()));
    }
    return out;
}

// The same whole-number test as Fields::whole, applied to a position in a node array, with the
// node's path as the place.
int nodeField(const QJsonArray &node, qsizetype k, const QString &where)
{
    const double x = node.at(k).toDouble(std::nan(""));
    if (!node.at(k).isDouble() || x != std::floor(x) || x < INT_MIN || x > INT_MAX)
        damaged(where, QStringLiteral("не целое число"));
    return int(x);
}

// Rebuilds the tree that mapDocument flattened. Node 0 is the root, and each later node fills the
// link on top of open, which matches the writer's pre-order.
std::unique_ptr<CTree> readMap(const QByteArray &json, const QString &where,
                               std::deque<Detail> &records)
{
    const Fields f = parse(json, where);
    const QJsonArray nodes = f.array("nodes");
    if (nodes.isEmpty())
        damaged(where, QStringLiteral("нет листа"));
    auto root = std::make_unique<CTree>();
    const int saw = f.integer("saw");
    // The links still waiting for their node, the next one on top.
    std::vector<std::pair<CTree *, std::unique_ptr<CTree> *>> open;
    // Example: a root with flags 10 (HasPiece | HasBelow) pushes its Below link, then its Piece
    // link. Node 1 therefore becomes the piece, and once that subtree's links are used up, the
    // next node becomes the below.
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const QString at = indexed(where + QStringLiteral(".nodes"), i);
        const QJsonArray node = nodes.at(i).toArray();
        if (!nodes.at(i).isArray() || node.size() != NodeFields)
            damaged(at, QStringLiteral("не узел карты"));
        CTree *n = root.get();
        if (i > 0) {
            // More nodes than links waiting for them: the list has surplus entries.
            if (open.empty())
                damaged(at, QStringLiteral("лишний узел"));
            auto [parent, link] = open.back();
            open.pop_back();
            *link = std::make_unique<CTree>();
            n = link->get();
            // Only child nodes get a Parent; the root keeps the default.
            n->Parent = parent;
        }
        n->Left = nodeField(node, 0, at);
        n->Top = nodeField(node, 1, at);
        n->Width = nodeField(node, 2, at);
        n->Height = nodeField(node, 3, at);
        const int flags = nodeField(node, 4, at);
        const int item = nodeField(node, 5, at);
        // Flags above 31 would carry bits no NodeFlag names, so they are refused along with
        // negative sizes.
        if (n->Width < 0 || n->Height < 0 || flags < 0 || flags > 31)
            damaged(at, QStringLiteral("неверный размер или признаки"));
        // -1 means no detail; anything else must be a position in the records already read.
        if (item < -1 || item >= int(records.size()))
            damaged(at, QStringLiteral("нет такой детали"));
        n->Free = flags & IsFree;
        n->Edited = flags & IsEdited;
        n->Item = item < 0 ? nullptr : &records[size_t(item)];
        n->Saw = saw;
        // Pushed Below, Right, Piece, so Piece is popped first, then Right, then Below, which is
        // the order mapDocument wrote the children in.
        for (auto [flag, link] :
             {std::pair{HasBelow, &n->Below}, {HasRight, &n->Right}, {HasPiece, &n->Piece}}) {
            if (flags & flag)
                open.push_back({n, link});
        }
    }
    // Links still open mean the list ended before every child announced by a flag was read.
    if (!open.empty())
        damaged(where, QStringLiteral("карта оборвана"));
    root->Material = utf8(f.string("material"));
    // A missing count reads as 1, and a present one must be at least 1, so RunSheetCount counts
    // each map once or more.
    root->Count = int(f.whole("count", 1, 1, INT_MAX));
    root->Hint = utf8(f.string("hint"));
    root->Trim = f.integer("trim");
    root->Remnant = utf8(f.string("remnant"));
    return root;
}

// The job is kept for the record; the run does not depend on it. A job the
// job-file reader would refuse (limits that differ from the bank's) leaves
// the job empty rather than the run unopened; the digest still tells
// whether the job has changed.
CutJob readJob(const Fields &origin)
{
    // A missing or non-object job gives an empty object to ReadCutJob. Only JobFormatError is
    // caught; any other exception still propagates.
    const QJsonValue job = origin.value("job", false);
    try {
        return ReadCutJob(QJsonDocument(job.toObject()).toJson(QJsonDocument::Compact));
    } catch (const JobFormatError &) {
        return {};
    }
}

RunOrigin readOrigin(const Fields &f)
{
    RunOrigin o;
    o.Job = readJob(f);
    o.JobDigest = f.string("job_digest");
    // Entries are required, while orders below are optional and read as none when missing.
    const QJsonArray entries = f.array("entries");
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Fields e = element(entries, i, f.where() + QStringLiteral(".entries"));
        o.Entries.append({e.string("type"), e.string("name")});
    }
    const QJsonArray orders = f.array("orders", false);
    for (qsizetype i = 0; i < orders.size(); ++i) {
        const Fields order = element(orders, i, f.where() + QStringLiteral(".orders"));
        o.Orders.Orders.append({order.string("name"), order.string("customer")});
    }
    o.Deep = f.boolean("deep");
    o.DeepSeconds = f.integer("deep_seconds");
    o.Workstation = f.string("workstation");
    // Empty or unparsable text gives an invalid QDateTime, not an error.
    o.Created = QDateTime::fromString(f.string("created"), Qt::ISODateWithMs);
    o.Changed = QDateTime::fromString(f.string("changed"), Qt::ISODateWithMs);
    return o;
}

// A sheet format; none (an older document) reads as sheets by length.
SheetFormat readFormat(const Fields &owner)
{
    SheetFormat f;
    if (owner.value("format", false).isUndefined())
        return f;
    const Fields o = owner.object("format");
    f.Length = o.integer("length");
    f.Width = o.integer("width");
    f.Trim = o.integer("trim");
    f.MaxLength = o.integer("max_length");
    return f;
}

void readParameters(const Fields &p, CutRun &run)
{
    run.SawWidth = p.integer("saw_width");
    run.Format = readFormat(p);
    run.Thickness = p.real("thickness");
    run.TextureAll = p.boolean("texture_all");
    run.ListColor = p.integer("list_color");
    run.DetailColor = p.integer("detail_color");
    run.RestColor = p.integer("rest_color");
    run.EditorColor = p.integer("editor_color");
    run.FonColor = p.integer("fon_color");
    run.OddVisible = p.boolean("odd_visible");
    run.OddSize = p.integer("odd_size");
    run.RunSheetWidth = p.integer("run_sheet_width");
    run.RunSheetHeight = p.integer("run_sheet_height");
    run.MaxSheetWidth = p.integer("max_sheet_width");
    run.MaxSheetHeight = p.integer("max_sheet_height");
    // Read without a type check, so a missing or non-numeric map_scale reads as 1.
    run.MapScale = float(p.value("map_scale", false).toDouble(1));
    // Missing means true, matching the writer, which omits the key unless it is false; a present
    // value must be a boolean.
    run.SubtractEdges =
        p.value("subtract_edges", false).isUndefined() || p.boolean("subtract_edges");
    if (!p.value("prices", false).isUndefined()) {
        const Fields prices = p.object("prices");
        // Mirrors parametersJson, which writes "prices" only when InUse is set.
        run.Prices.InUse = true;
        run.Prices.CutPrice = prices.real("cut_price");
        run.Prices.RemnantShare = prices.real("remnant_share");
        const QString bandsAt = prices.where() + QStringLiteral(".bands");
        const QJsonArray bands = prices.array("bands");
        for (qsizetype i = 0; i < bands.size(); ++i) {
            const Fields b = element(bands, i, bandsAt);
            run.Prices.Bands.push_back({utf8(b.string("name")), b.real("thickness"),
                                        b.real("height"), b.real("premill"), b.real("overhang"),
                                        b.real("price")});
        }
        const QString materialsAt = prices.where() + QStringLiteral(".materials");
        const QJsonArray materials = prices.array("materials");
        for (qsizetype i = 0; i < materials.size(); ++i) {
            const Fields m = element(materials, i, materialsAt);
            run.Prices.MaterialPrices.emplace_back(utf8(m.string("name")), m.real("price"));
        }
    }
    run.ReportRemnants = p.boolean("report_remnants");
}

// The run's list of row edges; none in a document of a run without bands.
std::vector<std::shared_ptr<const DetailEdges>> readEdges(const Fields &f)
{
    std::vector<std::shared_ptr<const DetailEdges>> out;
    const QJsonArray list = f.array("edges", false);
    for (qsizetype i = 0; i < list.size(); ++i) {
        // The entry's place is "edges" followed by its index.
        const Fields e = element(list, i, QStringLiteral("edges"));
        auto edges = std::make_shared<DetailEdges>();
        edges->FinishedLength = e.integer("finished_length");
        edges->FinishedWidth = e.integer("finished_width");
        edges->CutLength = e.integer("cut_length");
        edges->CutWidth = e.integer("cut_width");
        const QJsonArray bands = e.array("bands");
        // Exactly EdgeSideCount entries, one per side, each a string.
        if (bands.size() != EdgeSideCount)
            damaged(e.where(), QStringLiteral("«bands» не четыре стороны"));
        for (int side = 0; side < EdgeSideCount; ++side) {
            if (!bands.at(side).isString())
                damaged(e.where(), QStringLiteral("«bands» не текст"));
            edges->Bands[size_t(side)] = utf8(bands.at(side).toString());
        }
        out.push_back(std::move(edges));
    }
    return out;
}

} // namespace

RunDocuments WriteRunDocuments(const CutRun &run, const RunOrigin &origin)
{
    // Record addresses map to positions, so maps and lists can name details by number.
    RecordIndex index;
    index.reserve(run.Records().size());
    EdgesIndex edgesIndex;
    QJsonArray edges;
    QJsonArray records;
    for (const Detail &d : run.Records()) {
        // The position is the count so far, and records are appended in the same order, so record
        // i gets position i.
        index.emplace(&d, int(index.size()));
        // emplace succeeds only for the first row holding a given DetailEdges, so rows sharing one
        // get the same position and it is written once. Example: rows A and B share E and row C
        // has F, giving edges [E, F] and positions 0, 0, 1.
        if (d.Edges && edgesIndex.emplace(d.Edges.get(), int(edges.size())).second)
            edges.append(edgesJson(*d.Edges));
        records.append(detailJson(d, edgesIndex));
    }

    RunDocuments out;
    QJsonArray slotList;
    // Maps are appended slot by slot, each tagged with its slot number. ReadRunDocuments relies on
    // this order when it walks the slots.
    for (size_t s = 0; s < run.MapStore.Slots().size(); ++s) {
        const MaterialSlot &slot = run.MapStore.Slots()[s];
        slotList.append(slotJson(slot));
        for (const auto &map : slot.Maps)
            out.Maps.push_back({int(s), mapDocument(*map, index)});
    }

    QJsonObject o;
    o.insert(QStringLiteral("format"), RunDocumentFormat);
    o.insert(QStringLiteral("parameters"), parametersJson(run));
    o.insert(QStringLiteral("records"), records);
    // Omitted when no row has edges; readEdges reads a missing list as none.
    if (!edges.isEmpty())
        o.insert(QStringLiteral("edges"), edges);
    o.insert(QStringLiteral("run_details"), positions(index, run.RunDetails));
    o.insert(QStringLiteral("uncut_details"), positions(index, run.UncutDetails));
    o.insert(QStringLiteral("filed_details"), positions(index, run.FiledDetails));
    o.insert(QStringLiteral("run_materials"), texts(run.RunMaterials));
    o.insert(QStringLiteral("messages"), texts(run.Messages));
    o.insert(QStringLiteral("slots"), slotList);
    o.insert(QStringLiteral("origin"), originJson(origin));
    out.Run = compact(o);
    return out;
}

RestoredRun ReadRunDocuments(const RunDocuments &documents)
{
    // The name given here is the first part of every path in the run document's complaints.
    const Fields f = parse(documents.Run, QStringLiteral("раскрой"));
    RestoredRun out;
    out.Run = std::make_unique<CutRun>();
    CutRun &run = *out.Run;

    readParameters(f.object("parameters"), run);
    // Edges are read before records so each record can point at its shared entry.
    const std::vector<std::shared_ptr<const DetailEdges>> edges = readEdges(f);
    const QJsonArray records = f.array("records");
    for (qsizetype i = 0; i < records.size(); ++i) {
        const Fields record = element(records, i, QStringLiteral("records"));
        Detail &d = run.Records().emplace_back(readDetail(record));
        // The copies of a row share its edges, as when they were cut.
        if (!record.value("edges", false).isUndefined())
            d.Edges = edges[size_t(record.whole("edges", 0, 0, qint64(edges.size()) - 1))];
    }
    // Lists are read after every record exists, so their positions can reach the whole range.
    run.RunDetails = readList(f, "run_details", run.Records());
    run.UncutDetails = readList(f, "uncut_details", run.Records());
    run.FiledDetails = readList(f, "filed_details", run.Records());
    run.RunMaterials = readTexts(f, "run_materials");
    run.Messages = readTexts(f, "messages");

    const QJsonArray slotList = f.array("slots");
    // A running position in documents.Maps across all slots; each slot takes the next "maps"
    // entries.
    size_t next = 0;
    for (qsizetype s = 0; s < slotList.size(); ++s) {
        const Fields fields = element(slotList, s, QStringLiteral("slots"));
        MaterialSlot slot;
        slot.Material = utf8(fields.string("material"));
        slot.SheetArea = fields.real("sheet_area");
        slot.KerfArea = fields.real("kerf_area");
        slot.DetailArea = fields.real("detail_area");
        slot.FillPercent = fields.real("fill_percent");
        slot.MaxSheetWidth = fields.integer("max_sheet_width");
        slot.MaxSheetHeight = fields.integer("max_sheet_height");
        slot.Thickness = fields.real("thickness");
        slot.Format = readFormat(fields);
        // None (an older document): the run kept no remnants.
        if (!fields.value("remnant_min", false).isUndefined()) {
            const Fields min = fields.object("remnant_min");
            slot.Remnants = {min.integer("length"), min.integer("width")};
        }
        const long long maps = fields.whole("maps", 0, 0, INT_MAX, true);
        for (long long m = 0; m < maps; ++m, ++next) {
            // Each map taken must exist and be tagged with this slot; otherwise the place names
            // the slot and the missing map's number.
            if (next >= documents.Maps.size() || documents.Maps[next].Slot != int(s))
                damaged(indexed(QStringLiteral("slots"), s),
                        QStringLiteral("нет карты %1").arg(m + 1));
            slot.Maps.push_back(readMap(
                documents.Maps[next].Document,
                QStringLiteral("карта %1 материала «%2»").arg(m + 1).arg(text(slot.Material)),
                run.Records()));
        }
        // The slot is moved into the store only after all its maps have been read.
        run.MapStore.File(std::move(slot));
    }
    // Map documents left over after the last slot do not belong to any slot.
    if (next != documents.Maps.size())
        damaged(QStringLiteral("раскрой"), QStringLiteral("лишние карты"));
    // Called once, after every slot is filed and before the origin is read.
    run.RebuildMaps();
    out.Origin = readOrigin(f.object("origin"));
    return out;
}

QString RunMaterialNames(const CutRun &run)
{
    // Joined with ", " in slot order; a run with no slots gives empty text.
    QStringList names;
    for (const MaterialSlot &slot : run.MapStore.Slots())
        names << text(slot.Material);
    return names.join(QStringLiteral(", "));
}

long long RunSheetCount(const CutRun &run)
{
    // Each map adds its Count, so a map cut on several identical sheets counts each of them.
    long long sheets = 0;
    for (const MaterialSlot &slot : run.MapStore.Slots()) {
        for (const auto &map : slot.Maps)
            sheets += map->Count;
    }
    return sheets;
}

} // namespace lamira
