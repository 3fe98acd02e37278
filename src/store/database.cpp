#include "store/database.h"

#include "store/dialect.h"
#include "store/schema.h"
#include "store/storeerror.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <QUrlQuery>

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <atomic>

namespace lamira {

namespace {

// SQLite waits this long for a lock by itself, polling at fixed steps; two
// workstations saving in step could keep missing each other that way, so
// after it the program pauses a random, growing while and tries again
// until BusyGiveUpMs have passed: long enough to outwait another
// workstation's save, short enough that a stuck lock ends in a message
// rather than a frozen window.
constexpr int SqliteBusyTimeoutMs = 250;
constexpr int BusyGiveUpMs = 12000;

// SQLITE_BUSY and SQLITE_LOCKED; PostgreSQL's lock_not_available,
// serialization_failure and deadlock_detected.
bool isBusyError(const QSqlError &error)
{
    static const QStringList codes{QStringLiteral("5"), QStringLiteral("6"),
                                   QStringLiteral("55P03"), QStringLiteral("40001"),
                                   QStringLiteral("40P01")};
    return codes.contains(error.nativeErrorCode());
}

QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("lamira-%1").arg(++counter);
}

QString serverDisplayName(const QUrl &url)
{
    QUrl shown = url;
    shown.setPassword(QString());
    shown.setQuery(QString());
    return shown.toString();
}

} // namespace

bool Database::isServerLocation(const QString &location)
{
    return location.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           location.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

Database::Database(const QString &location, Access access)
    : m_connectionName(nextConnectionName()), m_access(access)
{
    try {
        openConnection(location);
        // Nothing is written before the database is known to be ours: a
        // mistaken path must not leave another program's file changed.
        Schema::check(*this, access == Access::ReadWrite);
        if (access == Access::ReadOnly) {
            if (m_engine == Engine::PostgreSQL)
                runPlain(QStringLiteral("Set Session Characteristics As Transaction Read Only"));
        } else {
            if (m_engine == Engine::SQLite) {
                // WAL lets other processes read while one writes; it is stored
                // in the file, so setting it again on every open is harmless.
                runPlain(QStringLiteral("PRAGMA journal_mode=WAL"));
            }
            Schema::prepare(*this);
        }
    } catch (const StoreError &e) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
        const QString what = m_engine == Engine::SQLite
                                 ? QStringLiteral("Не удалось открыть базу данных %1")
                                 : QStringLiteral("Не удалось подключиться к базе данных %1");
        QString driverText = e.driverText();
        if (!e.message().isEmpty())
            driverText =
                e.message() + (driverText.isEmpty() ? QString() : QLatin1String(": ")) + driverText;
        throw StoreError(what.arg(m_displayName), driverText, e.statement());
    }
}

void Database::openConnection(const QString &location)
{
    QSqlDatabase db;
    const bool readOnly = m_access == Access::ReadOnly;
    if (isServerLocation(location)) {
        m_engine = Engine::PostgreSQL;
        const QUrl url(location);
        m_displayName = serverDisplayName(url);
        if (!url.isValid() || url.host().isEmpty())
            throw StoreError(QString(),
                             QStringLiteral("неверный адрес базы данных %1").arg(m_displayName));
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
        db.setHostName(url.host());
        db.setPort(url.port(5432));
        db.setUserName(url.userName());
        db.setPassword(url.password());
        QString name = url.path(QUrl::FullyDecoded);
        if (name.startsWith(QLatin1Char('/')))
            name.remove(0, 1);
        db.setDatabaseName(name);
        QStringList options;
        const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
        for (const auto &item : items)
            options << item.first + QLatin1Char('=') + item.second;
        db.setConnectOptions(options.join(QLatin1Char(';')));
    } else {
        m_engine = Engine::SQLite;
        const QFileInfo file(location);
        m_displayName = QDir::toNativeSeparators(file.absoluteFilePath());
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        QStringList options{QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(SqliteBusyTimeoutMs)};
        if (readOnly) {
            // A database in a folder the user may only read (a copy on a
            // read-only share) has no WAL index to open and cannot get one;
            // opened as unchanging it is read straight from the file.
            options << QStringLiteral("QSQLITE_OPEN_READONLY");
            const QFileInfo folder(file.absolutePath());
            if (!folder.isWritable() && !QFileInfo::exists(location + QLatin1String("-shm"))) {
                options << QStringLiteral("QSQLITE_OPEN_URI");
                QUrl uri = QUrl::fromLocalFile(file.absoluteFilePath());
                uri.setQuery(QStringLiteral("immutable=1"));
                db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
            }
        }
        if (db.databaseName().isEmpty())
            db.setDatabaseName(location);
        db.setConnectOptions(options.join(QLatin1Char(';')));
    }
    if (!db.isValid())
        throw StoreError(QStringLiteral("нет драйвера базы данных"), db.lastError().text());
    if (!db.open())
        throw StoreError(QString(), db.lastError().text());
}

Database::~Database()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (m_transactionDepth > 0 && db.isOpen()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("ROLLBACK"));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

void Database::refuseWriteWhenReadOnly(const QString &sql) const
{
    if (m_access == Access::ReadOnly)
        throw StoreError(readOnlyText(m_displayName), QString(), sql);
}

QString Database::readOnlyText(const QString &displayName)
{
    return QStringLiteral("База данных %1 открыта только для чтения: изменения в ней не "
                          "сохраняются")
        .arg(displayName);
}

int Database::schemaVersion()
{
    return Schema::version(*this);
}

template <typename Attempt> void Database::retryWhileBusy(const QString &sql, Attempt &&attempt)
{
    QElapsedTimer waited;
    waited.start();
    for (int round = 0;; ++round) {
        const QSqlError error = attempt();
        if (!error.isValid())
            return;
        if (!isBusyError(error))
            throw StoreError(QStringLiteral("Ошибка базы данных %1").arg(m_displayName),
                             error.text(), sql);
        // Inside a transaction the statement cannot simply run again: the
        // whole change is given up and the caller's action may be repeated.
        if (m_transactionDepth > 0 || waited.elapsed() > BusyGiveUpMs)
            throw StoreError::busy(error.text(), sql);
        const int ceiling = std::min(1000, 20 << std::min(round, 6));
        QThread::msleep(unsigned(QRandomGenerator::global()->bounded(ceiling / 2, ceiling + 1)));
    }
}

QSqlQuery Database::run(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    q.setForwardOnly(true);
    const QString text = translateStatement(sql);
    retryWhileBusy(sql, [&] {
        bool ok;
        if (values.isEmpty()) {
            ok = q.exec(text);
        } else {
            ok = q.prepare(text);
            if (ok) {
                for (const QVariant &v : values)
                    q.addBindValue(v);
                ok = q.exec();
            }
        }
        return ok ? QSqlError() : q.lastError();
    });
    return q;
}

void Database::runPlain(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    retryWhileBusy(sql, [&] { return q.exec(sql) ? QSqlError() : q.lastError(); });
}

Cursor Database::select(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = run(sql, values);
    const QSqlRecord record = q.record();
    QStringList columns;
    columns.reserve(record.count());
    for (int i = 0; i < record.count(); ++i)
        columns << record.fieldName(i);
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        row.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i)
            row << q.value(i);
        rows << row;
    }
    // next() ends on a damaged page just as at the last row: only the error
    // tells the two apart, and a short result must never pass for the whole.
    if (q.lastError().isValid())
        throw StoreError(QStringLiteral("Ошибка чтения базы данных %1").arg(m_displayName),
                         q.lastError().text(), sql);
    q.finish();
    return Cursor(std::move(columns), std::move(rows));
}

int Database::execute(const QString &sql, const QVariantList &values)
{
    refuseWriteWhenReadOnly(sql);
    QSqlQuery q = run(sql, values);
    const int affected = q.numRowsAffected();
    q.finish();
    return affected;
}

qint64 Database::insert(const QString &sql, const QVariantList &values)
{
    refuseWriteWhenReadOnly(sql);
    // Both engines hand the new key back with the statement itself, so a
    // row inserted meanwhile by another workstation cannot be mistaken for it.
    QSqlQuery q = run(sql + QLatin1String(" RETURNING ID"), values);
    if (!q.next())
        throw StoreError(QStringLiteral("Ошибка базы данных %1").arg(m_displayName),
                         q.lastError().isValid() ? q.lastError().text()
                                                 : QStringLiteral("no key returned"),
                         sql);
    const qint64 id = q.value(0).toLongLong();
    q.finish();
    return id;
}

void Database::begin()
{
    if (m_transactionDepth == 0) {
        refuseWriteWhenReadOnly(QString());
        // IMMEDIATE takes SQLite's write lock at once: a transaction that
        // reads first and writes later could otherwise fail with "database
        // is locked" when another process wrote in between.
        runPlain(m_engine == Engine::SQLite ? QStringLiteral("BEGIN IMMEDIATE")
                                            : QStringLiteral("BEGIN"));
        m_rollbackOnly = false;
    }
    ++m_transactionDepth;
}

void Database::commit()
{
    if (m_transactionDepth == 0)
        return;
    if (m_transactionDepth > 1) {
        --m_transactionDepth;
        return;
    }
    if (m_rollbackOnly) {
        rollback();
        throw StoreError(QStringLiteral("Изменения в базе данных %1 отменены: вложенная "
                                        "операция завершилась ошибкой")
                             .arg(m_displayName));
    }
    try {
        runPlain(QStringLiteral("COMMIT"));
    } catch (...) {
        rollback();
        throw;
    }
    m_transactionDepth = 0;
}

void Database::rollback() noexcept
{
    if (m_transactionDepth == 0)
        return;
    if (m_transactionDepth > 1) {
        // An inner guard cannot undo only its own part: the whole transaction
        // must not be committed any more.
        m_rollbackOnly = true;
        --m_transactionDepth;
        return;
    }
    m_transactionDepth = 0;
    m_rollbackOnly = false;
    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    q.exec(QStringLiteral("ROLLBACK"));
}

} // namespace lamira
