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
// Opening creates the eight tables and the one Settings row when the
// database is new and upgrades an older schema; both happen in one
// transaction. Every failure throws StoreError.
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

    // location: a file path, or postgresql://user[:password]@host[:port]/db
    // (options such as ?sslmode=require are passed to the driver).
    explicit Database(const QString &location);
    ~Database();

    // Orders.mdb in the program's folder.
    static QString defaultLocation();
    static bool isServerLocation(const QString &location);

    Engine engine() const { return m_engine; }
    // The file or the server and database, without a password: for messages.
    QString displayName() const { return m_displayName; }
    int schemaVersion();

    // Runs a select and returns all its rows.
    Cursor select(const QString &sql, const QVariantList &values = {});
    // Runs an Insert, Update or Delete; returns the number of rows affected.
    int execute(const QString &sql, const QVariantList &values = {});
    // Runs an "Insert Into <table> ..." on a table with an ID key and returns
    // the ID the database gave the new row (safe with other connections
    // inserting at the same time).
    qint64 insert(const QString &sql, const QVariantList &values = {});

private:
    friend class Transaction;

    QSqlQuery run(const QString &sql, const QVariantList &values);
    void runPlain(const QString &sql); // BEGIN, COMMIT: no translation, no values
    void begin();
    void commit();
    void rollback() noexcept;

    QString m_connectionName;
    QString m_displayName;
    Engine m_engine = Engine::SQLite;
    int m_transactionDepth = 0;
    bool m_rollbackOnly = false;
};

} // namespace lamira
