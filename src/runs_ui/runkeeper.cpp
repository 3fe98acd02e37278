#include "runs_ui/runkeeper.h"

#include "cutting/cutrun.h"
#include "shell/messages.h"
#include "store/database.h"
#include "store/runstore.h"
#include "store/storeerror.h"

#include <QWidget>

namespace lamira {

namespace {

QString reason(const std::exception &e)
{
    if (const auto *store = dynamic_cast<const StoreError *>(&e); store && store->isBusy())
        return busyDatabaseText();
    return QString::fromUtf8(e.what());
}

} // namespace

RunKeeper::RunKeeper(Database &database, QWidget *window)
    : QObject(window), m_database(database), m_window(window)
{
}

QString RunKeeper::damagedText(const QString &date, const QString &reason)
{
    return QStringLiteral("Раскрой от %1 повреждён и не открывается: %2").arg(date, reason);
}

void RunKeeper::keepNew(const CutRun &run, RunOrigin origin)
{
    m_origin = std::move(origin);
    m_id = 0;
    setStale(false);
    // A database opened read-only keeps no run: its title says so, and a
    // refusal after every cut would say nothing new.
    if (m_database.access() == Database::Access::ReadOnly)
        return;
    try {
        m_id = RunStore::keep(m_database, run, *m_origin);
    } catch (const std::exception &e) {
        // The maps stay on the maps tab; only their copy in the database is
        // missing, and the user must know that.
        showError(QStringLiteral("Раскрой не сохранён в базе данных: %1").arg(reason(e)), m_window);
    }
}

void RunKeeper::keepEdited(const CutRun &run)
{
    keepAgain(run, QStringLiteral("Изменения карт раскроя не сохранены в базе данных: %1"));
}

void RunKeeper::keepSwapped(const CutRun &run, int deepSeconds)
{
    if (!m_origin)
        return;
    m_origin->Deep = deepSeconds > 0;
    m_origin->DeepSeconds = deepSeconds;
    keepAgain(run, QStringLiteral("Карты раскроя не сохранены в базе данных: %1"));
}

void RunKeeper::keepAgain(const CutRun &run, const QString &failure)
{
    if (!m_origin || m_database.access() == Database::Access::ReadOnly)
        return;
    try {
        if (m_id == 0 || !RunStore::update(m_database, m_id, run, *m_origin)) {
            // Deleted meanwhile (or never stored): the edited run is kept anew.
            m_origin->Changed = QDateTime::currentDateTime();
            m_id = RunStore::keep(m_database, run, *m_origin);
        }
    } catch (const std::exception &e) {
        showError(failure.arg(reason(e)), m_window);
    }
}

void RunKeeper::forget()
{
    m_origin.reset();
    m_id = 0;
    setStale(false);
}

std::optional<RestoredRun> RunKeeper::load(qint64 id)
{
    QString date;
    try {
        const auto entry = RunStore::entry(m_database, id);
        date = entry ? entry->CreatedText() : QString();
        auto restored = RunStore::open(m_database, id);
        if (!restored)
            showInformation(QStringLiteral("Этого раскроя больше нет в базе данных"), m_window);
        return restored;
    } catch (const KeptRunError &e) {
        showError(damagedText(date, QString::fromUtf8(e.what())), m_window);
    } catch (const std::exception &e) {
        showError(damagedText(date, reason(e)), m_window);
    }
    return std::nullopt;
}

std::optional<RestoredRun> RunKeeper::loadLast(qint64 &lastId)
{
    std::optional<qint64> id;
    QString date;
    try {
        id = RunStore::latest(m_database);
        if (!id)
            return std::nullopt;
        lastId = *id;
        const auto entry = RunStore::entry(m_database, *id);
        date = entry ? entry->CreatedText() : QString();
        return RunStore::open(m_database, *id);
    } catch (const std::exception &e) {
        const QString what =
            dynamic_cast<const KeptRunError *>(&e) ? QString::fromUtf8(e.what()) : reason(e);
        showError(id ? damagedText(date, what) +
                           QStringLiteral("\nДругие раскрои открываются в окне «Раскрои» "
                                          "(меню «Раскрой»).")
                     : QStringLiteral("Последний раскрой не прочитан: %1").arg(what),
                  m_window);
    }
    return std::nullopt;
}

void RunKeeper::showing(qint64 id, RunOrigin origin)
{
    m_origin = std::move(origin);
    m_id = id;
    checkJob();
}

void RunKeeper::checkJob()
{
    if (!m_origin) {
        setStale(false);
        return;
    }
    try {
        setStale(RunStore::currentJobDigest(m_database) != m_origin->JobDigest);
    } catch (const std::exception &) {
        // A job that cannot be read now (the database busy, a job beyond
        // the cutter's limits) tells nothing either way; "В раскрой" will
        // say what is wrong with it.
    }
}

void RunKeeper::setStale(bool stale)
{
    if (stale == m_stale)
        return;
    m_stale = stale;
    emit staleChanged(stale);
}

} // namespace lamira
