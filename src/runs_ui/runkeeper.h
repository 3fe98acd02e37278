#pragma once

#include "keptrun/rundocument.h"

#include <QObject>
#include <QtGlobal>

#include <optional>

class QWidget;

namespace lamira {

class CutRun;
class Database;

// Keeps the cut runs of the program in the database and knows where the run
// on the maps tab came from: a run that made maps is stored as soon as it
// ends, and again each time an edit of its maps is applied; at start-up the
// run last stored comes back; a kept run can be read back to be shown or
// printed. It also tells when the cutting job has changed since the run
// shown was cut ("устарел"); the run is never deleted for that.
//
// Failures are shown to the user over the window given; the run on the
// maps tab stays as it is whatever happens to its copy in the database.
class RunKeeper final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RunKeeper)

public:
    RunKeeper(Database &database, QWidget *window);

    // The origin of the run shown; none for a run that is not the database's
    // (a job file) or when nothing is shown.
    const RunOrigin *origin() const { return m_origin ? &*m_origin : nullptr; }
    // The kept run shown; 0 when the run shown is not kept.
    qint64 keptId() const { return m_id; }
    bool isStale() const { return m_stale; }

    // A run cut from the database's job has ended with maps: it is stored as
    // a new kept run and becomes the one shown.
    void keepNew(const CutRun &run, RunOrigin origin);
    // The edit of the run shown was applied: the kept run is stored again in
    // its place (as a new one when it has been deleted meanwhile).
    void keepEdited(const CutRun &run);
    // The maps of the deep search (deepSeconds > 0, the seconds it was given)
    // or the usual ones took the place of the run shown: the kept run is
    // stored again in its place, with how it was optimised.
    void keepSwapped(const CutRun &run, int deepSeconds);
    // The run shown is not the database's, or nothing is shown.
    void forget();

    // Reads a kept run back. None when it is no longer kept or cannot be
    // read; the user is told which (a damaged run by its date).
    std::optional<RestoredRun> load(qint64 id);
    // At start-up: the run last stored, if any, and its ID; a damaged one is
    // named as by load(), with where the others are.
    std::optional<RestoredRun> loadLast(qint64 &id);
    // The run read back is the one shown now.
    void showing(qint64 id, RunOrigin origin);

    // Compares the job as the cut run would read it now with the one the run
    // shown was cut from; staleChanged tells when the answer changes. A job
    // that cannot be read leaves the answer as it was.
    void checkJob();

    // The message of a kept run that cannot be read back.
    static QString damagedText(const QString &date, const QString &reason);

signals:
    void staleChanged(bool stale);

private:
    void setStale(bool stale);
    // Stores the run shown again in its place; `failure` heads the message
    // should that fail.
    void keepAgain(const CutRun &run, const QString &failure);

    Database &m_database;
    QWidget *m_window;
    std::optional<RunOrigin> m_origin;
    qint64 m_id = 0;
    bool m_stale = false;
};

} // namespace lamira
