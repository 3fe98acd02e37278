#include "store/runstore.h"

#include "cutting/cutrun.h"
#include "jobfile/jobjson.h"
#include "store/cuttingjob.h"
#include "store/database.h"
#include "store/reportheader.h"
#include "store/runinput.h"
#include "store/storeerror.h"
#include "store/transaction.h"

#include <QJsonDocument>
#include <QLocale>
#include <QSysInfo>

#include <climits>

namespace lamira::RunStore {

namespace {

// The schema version that brought the tables of kept runs; an older
// database (opened read-only, never upgraded) keeps none.
constexpr int RunsVersion = 4;

bool hasRuns(Database &db)
{
    return db.schemaVersion() >= RunsVersion;
}

QString stamp(const QDateTime &time)
{
    return time.toString(Qt::ISODateWithMs);
}

QDateTime fromStamp(const QString &text)
{
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

QString textOf(const QByteArray &utf8)
{
    return QString::fromUtf8(utf8);
}

// The columns of the list, from the run as it stands.
QVariantList listColumns(const CutRun &run, const RunOrigin &origin)
{
    return {origin.Workstation, origin.OrderNames(), RunMaterialNames(run),
            qint64(RunSheetCount(run)), run.MapStore.FillPercent()};
}

void insertMaps(Database &db, qint64 id, const RunDocuments &documents)
{
    int mapNo = 0;
    int slot = -1;
    for (const RunDocuments::Map &map : documents.Maps) {
        mapNo = map.Slot == slot ? mapNo + 1 : 1;
        slot = map.Slot;
        db.execute(QStringLiteral("Insert Into RunMaps (RunID, Slot, MapNo, Document) "
                                  "Values (?, ?, ?, ?)"),
                   {id, map.Slot, mapNo, textOf(map.Document)});
    }
}

const QString NextTouched = QStringLiteral("(Select Coalesce(Max(Touched), 0) + 1 From Runs)");

Entry readEntry(const Cursor &c)
{
    Entry e;
    e.Id = c.value(QStringLiteral("ID")).toLongLong();
    e.Created = fromStamp(c.text(QStringLiteral("Created")));
    e.Changed = fromStamp(c.text(QStringLiteral("Changed")));
    e.Workstation = c.text(QStringLiteral("Workstation"));
    e.Orders = c.text(QStringLiteral("OrderNames"));
    e.Materials = c.text(QStringLiteral("Materials"));
    e.Sheets = c.wholeNumber(QStringLiteral("Sheets")).value_or(0);
    e.UsePercent = c.real(QStringLiteral("UsePercent"));
    return e;
}

const QString EntryColumns =
    QStringLiteral("ID, Created, Changed, Workstation, OrderNames, Materials, Sheets, UsePercent");

} // namespace

QString Entry::CreatedText() const
{
    return Created.isValid() ? Created.toString(QStringLiteral("dd.MM.yyyy HH:mm"))
                             : QStringLiteral("(дата не читается)");
}

RunOrigin readOrigin(Database &db, const CutJob &job)
{
    RunOrigin origin;
    origin.Job = job;
    origin.JobDigest = JobDigest(job);
    const QList<CuttingJob::Entry> entries = CuttingJob::entries(db);
    for (const CuttingJob::Entry &e : entries)
        origin.Entries.append({e.type, e.name});
    origin.Orders = readJobOrders(db);
    origin.Workstation = QSysInfo::machineHostName();
    origin.Created = QDateTime::currentDateTime();
    origin.Changed = origin.Created;
    return origin;
}

QString currentJobDigest(Database &db)
{
    return JobDigest(RunInput::readCutJob(db));
}

qint64 keep(Database &db, const CutRun &run, const RunOrigin &origin,
            const std::optional<QByteArray> &result)
{
    const RunDocuments documents = WriteRunDocuments(run, origin);
    const QByteArray written = result ? *result : QJsonDocument(CutResultJson(run)).toJson();
    Transaction transaction(db);
    const qint64 id = db.insert(
        QStringLiteral(
            "Insert Into Runs (Created, Changed, Touched, Workstation, OrderNames, "
            "Materials, Sheets, UsePercent, JobDigest, Document, Result) Values (?, ?, ") +
            NextTouched + QStringLiteral(", ?, ?, ?, ?, ?, ?, ?, ?)"),
        QVariantList{stamp(origin.Created), stamp(origin.Changed)} + listColumns(run, origin) +
            QVariantList{origin.JobDigest, textOf(documents.Run), textOf(written)});
    insertMaps(db, id, documents);
    transaction.commit();
    return id;
}

bool update(Database &db, qint64 id, const CutRun &run, RunOrigin &origin)
{
    origin.Changed = QDateTime::currentDateTime();
    const RunDocuments documents = WriteRunDocuments(run, origin);
    const QByteArray written = QJsonDocument(CutResultJson(run)).toJson();
    Transaction transaction(db);
    const int rows = db.execute(
        QStringLiteral("Update Runs Set Changed=?, Touched=") + NextTouched +
            QStringLiteral(", Workstation=?, OrderNames=?, Materials=?, Sheets=?, UsePercent=?, "
                           "Document=?, Result=? Where ID=?"),
        QVariantList{stamp(origin.Changed)} + listColumns(run, origin) +
            QVariantList{textOf(documents.Run), textOf(written), id});
    if (rows == 0) {
        transaction.commit();
        return false;
    }
    db.execute(QStringLiteral("Delete From RunMaps Where RunID=?"), {id});
    insertMaps(db, id, documents);
    transaction.commit();
    return true;
}

QList<Entry> list(Database &db)
{
    QList<Entry> out;
    if (!hasRuns(db))
        return out;
    for (Cursor c = db.select(QStringLiteral("Select ") + EntryColumns +
                              QStringLiteral(" From Runs Order By ID Desc"));
         !c.eof(); c.next())
        out.append(readEntry(c));
    return out;
}

std::optional<Entry> entry(Database &db, qint64 id)
{
    if (!hasRuns(db))
        return std::nullopt;
    const Cursor c = db.select(
        QStringLiteral("Select ") + EntryColumns + QStringLiteral(" From Runs Where ID=?"), {id});
    if (c.isEmpty())
        return std::nullopt;
    return readEntry(c);
}

std::optional<qint64> latest(Database &db)
{
    if (!hasRuns(db))
        return std::nullopt;
    const Cursor c =
        db.select(QStringLiteral("Select ID From Runs Order By Touched Desc, ID Desc Limit 1"));
    if (c.isEmpty())
        return std::nullopt;
    return c.value(QStringLiteral("ID")).toLongLong();
}

std::optional<RestoredRun> open(Database &db, qint64 id)
{
    if (!hasRuns(db))
        return std::nullopt;
    const Cursor run = db.select(QStringLiteral("Select Document From Runs Where ID=?"), {id});
    if (run.isEmpty())
        return std::nullopt;
    RunDocuments documents;
    documents.Run = run.text(QStringLiteral("Document")).toUtf8();
    for (Cursor c = db.select(QStringLiteral("Select ID, Slot, Document From RunMaps Where "
                                             "RunID=? Order By Slot, MapNo"),
                              {id});
         !c.eof(); c.next())
        documents.Maps.push_back(
            {c.integer(QStringLiteral("Slot"), 0, INT_MAX, QStringLiteral("RunMaps")),
             c.text(QStringLiteral("Document")).toUtf8()});
    return ReadRunDocuments(documents);
}

std::optional<QByteArray> result(Database &db, qint64 id)
{
    if (!hasRuns(db))
        return std::nullopt;
    const Cursor c = db.select(QStringLiteral("Select Result From Runs Where ID=?"), {id});
    if (c.isEmpty())
        return std::nullopt;
    return c.text(QStringLiteral("Result")).toUtf8();
}

bool remove(Database &db, qint64 id)
{
    Transaction transaction(db);
    db.execute(QStringLiteral("Delete From RunMaps Where RunID=?"), {id});
    const bool removed = db.execute(QStringLiteral("Delete From Runs Where ID=?"), {id}) > 0;
    transaction.commit();
    return removed;
}

} // namespace lamira::RunStore
