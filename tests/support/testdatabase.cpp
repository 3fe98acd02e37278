/*
 * Gives each test a fresh database on SQLite or PostgreSQL, picked from the environment, plus
 * helpers that strip newer schema parts or corrupt an SQLite file. On PostgreSQL, a uniquely named
 * database is created and dropped through a short-lived admin connection to the server. The test's
 * own connection opens lazily in db(), and open() adds more connections to the same location. Any
 * setup failure stops the process with qFatal.
 */
#include "testdatabase.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

#include <QtGlobal>

namespace lamira::test {

namespace {

QUrl serverUrl()
{
    const QString url = qEnvironmentVariable("LAMIRA_TEST_PG");
    if (url.isEmpty())
        qFatal("LAMIRA_TEST_PG is not set: the PostgreSQL variant of the database tests needs "
               "a server (./test.sh starts one and sets it)");
    return QUrl(url);
}

// Runs CREATE or DROP DATABASE on the server's maintenance database. These
// cannot go through Database, which would create the program's tables there.
void runOnServer(const QString &sql)
{
    const QUrl url = serverUrl();
    // A unique connection name keeps repeated admin connections from replacing one another in Qt's
    // connection registry.
    const QString name = QStringLiteral("lamira-test-admin-") + QUuid::createUuid().toString();
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        admin.setHostName(url.host());
        // Falls back to 5432 when the URL names no port.
        admin.setPort(url.port(5432));
        admin.setUserName(url.userName());
        admin.setPassword(url.password());
        // mid(1) drops the leading slash, so a path of "/postgres" gives "postgres".
        admin.setDatabaseName(url.path().mid(1));
        if (!admin.open())
            qFatal("cannot reach the PostgreSQL test server %s: %s", qPrintable(url.toString()),
                   qPrintable(admin.lastError().text()));
        QSqlQuery q(admin);
        if (!q.exec(sql))
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

Database::Engine engineUnderTest()
{
    const QString name = qEnvironmentVariable("LAMIRA_TEST_ENGINE", QStringLiteral("sqlite"));
    if (name == QLatin1String("sqlite"))
        return Database::Engine::SQLite;
    if (name == QLatin1String("postgres"))
        return Database::Engine::PostgreSQL;
    qFatal("LAMIRA_TEST_ENGINE must be sqlite or postgres, not %s", qPrintable(name));
}

QString engineName(Database::Engine engine)
{
    return engine == Database::Engine::SQLite ? QStringLiteral("sqlite")
                                              : QStringLiteral("postgres");
}

TestDatabase::TestDatabase(Database::Engine engine) : m_engine(engine)
{
    if (m_engine == Database::Engine::SQLite) {
        if (!m_dir.isValid())
            qFatal("cannot make a temporary folder for the test database");
        m_location = m_dir.filePath(QStringLiteral("Orders.mdb"));
        return;
    }
    m_serverDatabase =
        QStringLiteral("lamira_test_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    runOnServer(QStringLiteral("CREATE DATABASE %1").arg(m_serverDatabase));
    QUrl url = serverUrl();
    url.setPath(QLatin1Char('/') + m_serverDatabase);
    m_location = url.toString();
}

TestDatabase::~TestDatabase()
{
    // Closes the test's own connection before dropping its database.
    m_db.reset();
    if (!m_serverDatabase.isEmpty()) {
        // FORCE also ends connections a failed test or a child process left.
        runOnServer(
            QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_serverDatabase));
    }
}

Database &TestDatabase::db()
{
    // The first open creates the program's tables and the Settings row.
    if (!m_db)
        m_db = open();
    return *m_db;
}

std::unique_ptr<Database> TestDatabase::open() const
{
    return std::make_unique<Database>(m_location);
}

void dropEdgesAndPrices(Database &db)
{
    db.execute(QStringLiteral("Drop Table Band"));
    for (const QString &table : {QStringLiteral("Detail"), QStringLiteral("DetailBank")}) {
        for (const QString &column : {QStringLiteral("EdgeL1"), QStringLiteral("EdgeL2"),
                                      QStringLiteral("EdgeW1"), QStringLiteral("EdgeW2")})
            db.execute(QStringLiteral("Alter Table %1 Drop Column %2").arg(table, column));
    }
    db.execute(QStringLiteral("Alter Table Tree Drop Column Price"));
    for (const QString &column : {QStringLiteral("SubtractEdges"), QStringLiteral("CutPrice"),
                                  QStringLiteral("RemnantShare")})
        db.execute(QStringLiteral("Alter Table Settings Drop Column %1").arg(column));
}

void damagePage(const QString &sqliteFile)
{
    QFile file(sqliteFile);
    if (!file.open(QIODevice::ReadWrite))
        qFatal("cannot open %s", qPrintable(sqliteFile));
    const QByteArray header = file.read(100);
    // SQLite stores the page size big-endian at header bytes 16 and 17, with 1 meaning 65536:
    // bytes 0x10 0x00 give 4096.
    int pageSize = (uchar(header.at(16)) << 8) | uchar(header.at(17));
    if (pageSize == 1)
        pageSize = 65536;
    const qint64 pages = file.size() / pageSize;
    if (pages < 4)
        qFatal("%s is too small to damage one page of its rows", qPrintable(sqliteFile));
    // Dividing before multiplying lands on a page boundary: 12 pages of 4096 bytes give page 8, at
    // offset 32768.
    file.seek(pages * 2 / 3 * pageSize);
    file.write(QByteArray(pageSize, '\0'));
}

} // namespace lamira::test
