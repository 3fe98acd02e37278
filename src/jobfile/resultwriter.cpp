// The result JSON written as it is made, byte for byte as QJsonDocument
// writes the object CutResultJson builds: members in the order of their
// keys, four spaces per level, an empty list as "[" and "]" on two lines.
#include "jobfile/jobjson.h"

#include "cutting/cutrun.h"
#include "cutting/edges/bandtotals.h"
#include "cutting/remnants/remnantsize.h"
#include "cutting/rounding.h"
#include "fileio/writefile.h"
#include "jobfile/treechunks.h"

#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

namespace lamira {

namespace {

// Writes indented JSON straight to the device instead of building the whole document in memory
// first. Text collects in m_buffer and is written at finish and whenever a closed bracket leaves
// it at 1 MiB or more. Callers must give the keys of each object in sorted order, because nothing
// here sorts them.
class JsonStream
{
public:
    explicit JsonStream(QIODevice &out) : m_out(out) {}

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }

    // The next member of the object being written; its value follows.
    void key(const char *name)
    {
        next();
        m_buffer += '"';
        m_buffer += name;
        m_buffer += "\": ";
    }
    // The next element of the list being written.
    void element() { next(); }

    // Whole numbers are written directly in decimal, without going through Qt.
    void value(qint64 number) { m_buffer += QByteArray::number(number); }
    void value(bool flag) { m_buffer += flag ? "true" : "false"; }
    // Numbers with a fraction and texts as Qt writes them, through Qt.
    void value(double number) { m_buffer += scalar(QJsonValue(number)); }
    // Escaping through Qt costs a document build for each text. Names repeat for every copy of a
    // detail, so each distinct text is escaped once and kept for the life of the stream.
    void value(const std::string &text)
    {
        auto found = m_texts.find(text);
        if (found == m_texts.end())
            found = m_texts.emplace(text, scalar(QJsonValue(QString::fromStdString(text)))).first;
        m_buffer += found->second;
    }

    // Writes what is left; false with the reason when any write failed.
    bool finish(QString *error)
    {
        m_buffer += '\n';
        flush();
        if (!m_ok && error)
            *error = m_error;
        return m_ok;
    }

private:
    // Qt escapes a lone value by wrapping it in a one-element array and writing it compactly.
    // Stripping the first and last byte removes "[" and "]". For example, a text a"b becomes
    // "a\"b" with its quotes.
    static QByteArray scalar(const QJsonValue &v)
    {
        const QByteArray list = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
        return list.mid(1, list.size() - 2);
    }

    void open(char bracket)
    {
        m_buffer += bracket;
        m_buffer += '\n';
        m_members.push_back(0);
    }

    void close(char bracket)
    {
        // An empty list or object gets no newline before its closing bracket. After "[\n" this
        // gives the bracket pair on two lines, with the closing one indented to the outer level.
        const bool any = m_members.back() > 0;
        m_members.pop_back();
        if (any)
            m_buffer += '\n';
        indent(m_members.size());
        m_buffer += bracket;
        // Size is checked only after a bracket closes, so the buffer may go somewhat over 1 MiB
        // before it is written.
        if (m_buffer.size() >= 1 << 20)
            flush();
    }

    void next()
    {
        // The post-increment tests the count from before this member, so only the second and later
        // members are preceded by ",\n".
        if (m_members.back()++ > 0)
            m_buffer += ",\n";
        indent(m_members.size());
    }

    void indent(size_t level)
    {
        const qsizetype spaces = qsizetype(4 * level);
        // The run of spaces starts at 64 and doubles until it covers the level. For example, level
        // 20 needs 80, so the run grows to 128 and is reused from then on.
        while (m_spaces.size() < spaces)
            m_spaces += m_spaces.isEmpty() ? QByteArray(64, ' ') : m_spaces;
        m_buffer.append(m_spaces.constData(), spaces);
    }

    void flush()
    {
        // After a failed write, later writes are skipped but the buffer is still cleared, so
        // memory does not grow. The first error is the one reported.
        if (m_ok)
            m_ok = writeAll(m_out, m_buffer, &m_error);
        m_buffer.clear();
    }

    QIODevice &m_out;
    QByteArray m_buffer;
    QByteArray m_spaces;
    std::vector<int> m_members; // members written so far, by open level
    std::unordered_map<std::string, QByteArray> m_texts;
    bool m_ok = true;
    QString m_error;
};

// Declared first because writeNode and writeChild call each other.
void writeNode(JsonStream &json, const CTree &node, int level, const TreeChunks &chunks);

void writeChild(JsonStream &json, const char *key, const CTree *child, int level,
                const TreeChunks &chunks)
{
    if (!child)
        return;
    json.key(key);
    // A child below chunks.Levels is replaced by {"subtree": n}, where n is its number in chunks.
    // writeMap writes that subtree in full in its "subtrees" list.
    if (level + 1 > chunks.Levels) {
        json.beginObject();
        json.key("subtree");
        json.value(qint64(chunks.Number.at(child)));
        json.endObject();
    } else {
        writeNode(json, *child, level + 1, chunks);
    }
}

// The keys are written in sorted order: below, detail, free, height, left, piece, right, top,
// width. Inside "detail", "finished" sorts before "height".
void writeNode(JsonStream &json, const CTree &node, int level, const TreeChunks &chunks)
{
    json.beginObject();
    writeChild(json, "below", node.Below.get(), level, chunks);
    if (node.Item) {
        // The record as it stands now, which may be turned against the node.
        json.key("detail");
        json.beginObject();
        if (node.Item->Edges && node.Item->Edges->finishedDiffers()) {
            json.key("finished");
            json.beginObject();
            json.key("height");
            json.value(qint64(finishedHeightOnSheet(*node.Item)));
            json.key("width");
            json.value(qint64(finishedWidthOnSheet(*node.Item)));
            json.endObject();
        }
        json.key("height");
        json.value(qint64(node.Item->Height));
        json.key("name");
        json.value(node.Item->Name);
        json.key("row_no");
        json.value(qint64(node.Item->RowNo));
        json.key("width");
        json.value(qint64(node.Item->Width));
        json.endObject();
    }
    json.key("free");
    json.value(node.Free);
    json.key("height");
    json.value(qint64(node.Height));
    json.key("left");
    json.value(qint64(node.Left));
    writeChild(json, "piece", node.Piece.get(), level, chunks);
    writeChild(json, "right", node.Right.get(), level, chunks);
    json.key("top");
    json.value(qint64(node.Top));
    json.key("width");
    json.value(qint64(node.Width));
    json.endObject();
}

void writeMap(JsonStream &json, const CTree &map)
{
    // Roots[0] is skipped in the "subtrees" loop, and the map's own root is written under "tree".
    // Every root starts at level 1, so each is cut at the same depth.
    const TreeChunks chunks = ChunksOf(map);
    json.beginObject();
    json.key("count");
    json.value(qint64(map.Count));
    json.key("cut_count");
    json.value(qint64(map.CutCount()));
    json.key("cut_length");
    json.value(map.CutLength());
    // The whole sheet; its tree's root is the usable area inside the trim.
    json.key("height");
    json.value(qint64(map.SheetHeight()));
    if (!map.Remnant.empty()) {
        json.key("remnant");
        json.value(map.Remnant);
    }
    json.key("saw");
    json.value(qint64(map.Saw));
    if (chunks.Roots.size() > 1) {
        json.key("subtrees");
        json.beginArray();
        for (size_t i = 1; i < chunks.Roots.size(); ++i) {
            json.element();
            writeNode(json, *chunks.Roots[i], 1, chunks);
        }
        json.endArray();
    }
    json.key("tree");
    writeNode(json, map, 1, chunks);
    if (map.Trim > 0) {
        json.key("trim");
        json.value(qint64(map.Trim));
    }
    json.key("use_percent");
    json.value(map.UsePercent());
    json.key("width");
    json.value(qint64(map.SheetWidth()));
    json.endObject();
}

// Metres per band and the costs of a job that names bands or prices.
void writeBandsAndCosts(JsonStream &json, const CutRun &run)
{
    const std::vector<CTree *> maps = run.MapStore.View();
    const std::vector<BandTotal> totals = bandTotals(maps, run.Prices);
    json.key("bands");
    json.beginArray();
    for (const BandTotal &band : totals) {
        json.element();
        json.beginObject();
        // Whole millimetres, written as such (11.04, not 11.040000000000001).
        json.key("metres");
        json.value(std::nearbyint(band.Metres * 1000) / 1000);
        json.key("name");
        json.value(band.Name);
        json.endObject();
    }
    json.endArray();
    const OrderCosts costs = orderCosts(maps, totals, run.Prices);
    json.key("costs");
    json.beginObject();
    json.key("bands");
    json.value(costs.Bands);
    json.key("cuts");
    json.value(costs.Cuts);
    json.key("material");
    json.value(costs.Material);
    json.key("total");
    json.value(costs.Total);
    json.endObject();
}

} // namespace

// The root keys are written in sorted order: bands, costs, materials, messages, remnants_new,
// remnants_used, uncut. Nothing is checked until the end. The return value and error come from
// finish, so a write that fails partway is reported only after the whole result has been gone
// through.
bool WriteCutResultJson(const CutRun &run, QIODevice &out, QString *error)
{
    JsonStream json(out);
    json.beginObject();
    if (run.Prices.InUse)
        writeBandsAndCosts(json, run);
    json.key("materials");
    json.beginArray();
    for (const MaterialSlot &slot : run.MapStore.Slots()) {
        json.element();
        json.beginObject();
        json.key("fill_percent");
        json.value(RoundTo(slot.FillPercent, -2));
        json.key("maps");
        json.beginArray();
        for (const auto &map : slot.Maps) {
            json.element();
            writeMap(json, *map);
        }
        json.endArray();
        json.key("name");
        json.value(slot.Material);
        if (slot.Thickness > 0) {
            json.key("thickness");
            json.value(slot.Thickness);
        }
        json.endObject();
    }
    json.endArray();
    json.key("messages");
    json.beginArray();
    for (const std::string &text : run.Messages) {
        json.element();
        json.value(text);
    }
    json.endArray();
    // Within the remnant block, "remnants_new" comes before "remnants_used" to keep the sorted key
    // order. Inside each remnant, height, map, material and width are also written in sorted
    // order.
    if (run.ReportRemnants) {
        json.key("remnants_new");
        json.beginArray();
        for (const NewRemnant &r : NewRemnants(run)) {
            json.element();
            json.beginObject();
            json.key("height");
            json.value(qint64(r.Height));
            json.key("map");
            json.value(qint64(r.Map));
            json.key("material");
            json.value(r.Material);
            json.key("width");
            json.value(qint64(r.Width));
            json.endObject();
        }
        json.endArray();
        json.key("remnants_used");
        json.beginArray();
        for (const std::string &code : RemnantsUsed(run)) {
            json.element();
            json.value(code);
        }
        json.endArray();
    }
    json.key("uncut");
    json.beginArray();
    for (const Detail *d : run.UncutDetails) {
        json.element();
        json.beginObject();
        json.key("height");
        json.value(qint64(d->Height));
        json.key("material");
        json.value(d->Material);
        json.key("name");
        json.value(d->Name);
        json.key("row_no");
        json.value(qint64(d->RowNo));
        json.key("texture");
        json.value(d->Texture);
        json.key("width");
        json.value(qint64(d->Width));
        json.endObject();
    }
    json.endArray();
    json.endObject();
    return json.finish(error);
}

} // namespace lamira
