#pragma once

#include "store/cursor.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>

class QSqlQuery;

namespace lamira {

// The connection to the program's database, an SQLite file (Orders.mdb by
// default) or a PostgreSQL database. The program opens one at start-up and
// hands it to every window; tests may open several (each has its own Qt
// connection).
//
// Opening first makes sure the database is the program's own (or holds no
// tables at all) and changes nothing in any other; then it creates the eight
// tables and the one Settings row when the database is new and upgrades an
// older schema, both in one transaction. A read-only opening (the headless
// cutter) writes nothing at all and takes only a database that already has
// the program's tables. Every failure throws StoreError.
//
// Another workstation holding the write lock is waited for: a write that
// finds the database busy is tried again after a growing, randomised pause
// for some seconds before it gives up with StoreError::isBusy().
//
// Statements are written in the program's dialect (see translateStatement)
// with `?` placeholders; values are always bound, never pasted into the text.
class Database
{
    Q_DISABLE_COPY_MOVE(Database)

public:
    enum class Engine
    {
        SQLite,
        PostgreSQL
    };

    enum class Access
    {
        ReadWrite, // the program's own use: creates and upgrades the tables
        ReadOnly,  // reading an existing database, nothing written
    };

    // location: a file path, or postgresql://user[:password]@host[:port]/db
    // (options such as ?sslmode=require are passed to the driver).
    explicit Database(const QString &location, Access access = Access::ReadWrite);
    ~Database();

    static bool isServerLocation(const QString &location);

    Engine engine() const { return m_engine; }
    Access access() const { return m_access; }
    // The file or the server and database, without a password: for messages.
    QString displayName() const { return m_displayName; }
    int schemaVersion();

    // What a change of a database opened ReadOnly is refused with.
    static QString readOnlyText(const QString &displayName);

    // Runs a select and returns all its rows.
    Cursor select(const QString &sql, const QVariantList &values = {});
    // Runs an Insert, Update or Delete; returns the number of rows affected.
    // On a database opened ReadOnly this and insert() throw StoreError with
    // readOnlyText(), and so does a transaction.
    int execute(const QString &sql, const QVariantList &values = {});
    // Runs an "Insert Into <table> ..." on a table with an ID key and returns
    // the ID the database gave the new row (safe with other connections
    // inserting at the same time).
    qint64 insert(const QString &sql, const QVariantList &values = {});

private:
    friend class Transaction;

    QSqlQuery run(const QString &sql, const QVariantList &values);
    void runPlain(const QString &sql); // BEGIN, COMMIT: no translation, no values
    void openConnection(const QString &location);
    // Runs `attempt` until it succeeds; while it finds the database busy and
    // no transaction is open, again after a pause, for some seconds.
    template <typename Attempt> void retryWhileBusy(const QString &sql, Attempt &&attempt);
    void refuseWriteWhenReadOnly(const QString &sql) const;
    void begin();
    void commit();
    void rollback() noexcept;

    QString m_connectionName;
    QString m_displayName;
    Engine m_engine = Engine::SQLite;
    Access m_access = Access::ReadWrite;
    int m_transactionDepth = 0;
    bool m_rollbackOnly = false;
};

} // namespace lamira
