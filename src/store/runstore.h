#pragma once

#include "keptrun/rundocument.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace lamira {

class CutRun;
class Database;

// The kept cut runs: every run that made maps is stored with the job it
// was cut from, in the tables Runs (one row per run: the columns of the
// list, the run's document and the result document) and RunMaps (one row
// per map document), and read back exactly as it was. Each change runs in
// one transaction; failures throw StoreError, a stored run that cannot be
// read back KeptRunError.
namespace RunStore {

// One kept run as the list shows it.
struct Entry
{
    qint64 Id = 0;
    QDateTime Created; // when it was cut
    QDateTime Changed; // when it was last stored (an edit applied), else Created
    QString Workstation;
    QString Orders;        // the job's orders (or its other entries)
    QString Materials;     // the materials that produced maps
    qint64 Sheets = 0;     // every map's count
    double UsePercent = 0; // of all materials together
    // The date and time as the list writes them ("12.03.2025 14:05").
    QString CreatedText() const;
};

// Where the run about to be cut from `job` (as RunInput read it) comes from:
// the job list, the job's order for the reports, this computer and now.
RunOrigin readOrigin(Database &db, const CutJob &job);

// The digest of the job as RunInput reads it now. Throws StoreError (also
// for a job beyond the cutter's limits).
QString currentJobDigest(Database &db);

// Stores a new run and returns its ID. `result` is the result document as
// written by lamira-cut; without it, the one lamira-cut writes for the run.
qint64 keep(Database &db, const CutRun &run, const RunOrigin &origin,
            const std::optional<QByteArray> &result = {});
// Stores the run again in place of the kept run (its maps after an edit);
// origin.Changed becomes now. False, and nothing stored, when that run is
// no longer kept.
bool update(Database &db, qint64 id, const CutRun &run, RunOrigin &origin);

// Every kept run, the newest first.
QList<Entry> list(Database &db);
std::optional<Entry> entry(Database &db, qint64 id);
// The run last stored (cut, or edited and applied); none when nothing is kept.
std::optional<qint64> latest(Database &db);
// Reads a kept run back; none when it is no longer kept. Throws
// KeptRunError for a damaged one.
std::optional<RestoredRun> open(Database &db, qint64 id);
// The result document kept with the run, byte for byte.
std::optional<QByteArray> result(Database &db, qint64 id);
// False when it was not kept (any more).
bool remove(Database &db, qint64 id);

} // namespace RunStore

} // namespace lamira
