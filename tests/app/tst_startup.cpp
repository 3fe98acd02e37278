#include "testdatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>
#include <utility>

using lamira::Database;
using lamira::test::TestDatabase;

namespace {

// The lamira program lies beside the test programs in build/bin.
QString program()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath("lamira");
}

constexpr char Shown[] = "main window shown";

} // namespace

// The lamira process itself, on the engine under test.
class StartupTest final : public QObject
{
    Q_OBJECT

private slots:
    void startsOnANewDatabase();
    void twoStartsOnOneDatabase();
    void defaultDatabaseBesideTheProgram();
    void unopenableDatabaseEndsTheProcess_data();
    void unopenableDatabaseEndsTheProcess();
    void installedProgramKeepsItsDataInTheUsersFolder();
    void badCommandLine_data();
    void badCommandLine();
    void helpWithoutADisplay();
};

void StartupTest::startsOnANewDatabase()
{
    TestDatabase fixture;
    QProcess lamira;
    lamira.start(program(), {"--database", fixture.location(), "--quit-after", "0"});
    QVERIFY(lamira.waitForFinished(30000));
    QCOMPARE(lamira.exitCode(), 0);
    QVERIFY2(lamira.readAllStandardOutput().contains(Shown), "no main window");
    // It created the tables and the settings row.
    QCOMPARE(fixture.db().select("Select * From Settings").rowCount(), 1);
}

void StartupTest::twoStartsOnOneDatabase()
{
    TestDatabase fixture;
    fixture.db(); // the database exists, like on any day but the first
    QProcess first;
    first.start(program(), {"--database", fixture.location(), "--quit-after", "4000"});
    QVERIFY(first.waitForStarted());
    QVERIFY(first.waitForReadyRead(30000));
    QVERIFY(first.readAllStandardOutput().contains(Shown));

    QProcess second;
    second.start(program(), {"--database", fixture.location(), "--quit-after", "0"});
    QVERIFY(second.waitForFinished(30000));
    QVERIFY2(second.readAllStandardOutput().contains(Shown), second.readAllStandardError());
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running); // both were up together

    QVERIFY(first.waitForFinished(30000));
    QCOMPARE(first.exitCode(), 0);
    QCOMPARE(fixture.db().select("Select * From Settings").rowCount(), 1);
}

void StartupTest::defaultDatabaseBesideTheProgram()
{
    if (lamira::test::engineUnderTest() != Database::Engine::SQLite)
        QSKIP("the default database is a file");
    QTemporaryDir folder;
    const QString copy = folder.filePath("lamira");
    QVERIFY(QFile::copy(program(), copy));
    QProcess lamira;
    lamira.setWorkingDirectory(QDir::tempPath()); // not where the program lies
    lamira.start(copy, {"--quit-after", "0"});
    QVERIFY(lamira.waitForFinished(30000));
    QCOMPARE(lamira.exitCode(), 0);
    const QString created = folder.filePath("Orders.mdb");
    QVERIFY(QFile::exists(created));
    Database db(created);
    QCOMPARE(db.select("Select * From Settings").rowCount(), 1);
}

void StartupTest::unopenableDatabaseEndsTheProcess_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("named");
    if (lamira::test::engineUnderTest() == Database::Engine::SQLite) {
        QTest::newRow("no folder") << "/no/such/folder/Orders.mdb"
                                   << "/no/such/folder/Orders.mdb";
    } else {
        QUrl closed(qEnvironmentVariable("LAMIRA_TEST_PG"));
        closed.setPort(1);
        QTest::newRow("no server") << closed.toString() << "127.0.0.1:1";
    }
}

void StartupTest::unopenableDatabaseEndsTheProcess()
{
    QFETCH(QString, location);
    QFETCH(QString, named);
    QProcess lamira;
    lamira.start(program(), {"--database", location, "--quit-after", "0"});
    QVERIFY(lamira.waitForFinished(30000));
    QCOMPARE(lamira.exitStatus(), QProcess::NormalExit);
    QVERIFY(lamira.exitCode() != 0);
    const QString err = QString::fromUtf8(lamira.readAllStandardError());
    QVERIFY2(err.contains(named), qPrintable(err));
    QVERIFY(!lamira.readAllStandardOutput().contains(Shown));
}

void StartupTest::installedProgramKeepsItsDataInTheUsersFolder()
{
    if (lamira::test::engineUnderTest() != Database::Engine::SQLite)
        QSKIP("the default database is a file");
    // An installation: the program in bin, its files in share/lamira.
    QTemporaryDir prefix;
    QVERIFY(QDir().mkpath(prefix.filePath("bin")));
    QVERIFY(QDir().mkpath(prefix.filePath("share/lamira")));
    const QString copy = prefix.filePath("bin/lamira");
    QVERIFY(QFile::copy(program(), copy));
    QTemporaryDir home;
    QFile file(home.filePath("a-file"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    const auto start = [&](const QString &dataHome) {
        QProcess lamira;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", dataHome);
        lamira.setProcessEnvironment(env);
        lamira.start(copy, {"--quit-after", "0"});
        lamira.waitForFinished(30000);
        return std::make_pair(
            lamira.exitCode(),
            QString::fromLocal8Bit(lamira.readAllStandardOutput() + lamira.readAllStandardError()));
    };
    const auto [status, said] = start(home.filePath("data"));
    QCOMPARE(status, 0);
    const QString created = home.filePath("data/Lamira/Lamira 2.0 SE/Orders.mdb");
    QVERIFY2(said.contains("database " + created), qPrintable(said));
    QVERIFY(QFile::exists(created));
    QVERIFY(!QFile::exists(prefix.filePath("bin/Orders.mdb")));

    // A data folder that cannot be made ends the start with the reason.
    const auto [failed, reason] = start(home.filePath("a-file/data"));
    QCOMPARE(failed, 1);
    QVERIFY2(reason.contains("Не удалось создать папку для данных") &&
                 reason.contains("a-file — файл, а не папка"),
             qPrintable(reason));
}

void StartupTest::badCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");
    QTest::newRow("missing order file")
        << QStringList{"--quit-after", "0", "/no/such/заказ.dsc"} << 0
        << "Файл заказа '/no/such/заказ.dsc' не прочитан: файла нет";
    QTest::newRow("two order files")
        << QStringList{"a.dsc", "b.dsc"} << 2 << "lamira: one order file at a time";
    QTest::newRow("milliseconds") << QStringList{"--quit-after", "soon"} << 2
                                  << "lamira: --quit-after takes milliseconds";
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 1 << "«bogus»";
}

void StartupTest::badCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, said);
    TestDatabase fixture;
    QProcess lamira;
    lamira.start(program(), QStringList{"--database", fixture.location()} + arguments);
    QVERIFY(lamira.waitForFinished(30000));
    QCOMPARE(lamira.exitCode(), status);
    const QString err = QString::fromLocal8Bit(lamira.readAllStandardError());
    QVERIFY2(err.contains(said), qPrintable(err));
}

void StartupTest::helpWithoutADisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(name);
    QProcess lamira;
    lamira.setProcessEnvironment(env);
    lamira.start(program(), {"--help"});
    QVERIFY(lamira.waitForFinished(30000));
    QCOMPARE(lamira.exitCode(), 0);
    const QString help = QString::fromUtf8(lamira.readAllStandardOutput());
    for (const char *option : {"--database", "--quit-after", "--open-job", "file.dsc"})
        QVERIFY2(help.contains(option), qPrintable(help));
    lamira.start(program(), {"--version"});
    QVERIFY(lamira.waitForFinished(30000));
    QCOMPARE(lamira.readAllStandardOutput(), QByteArray("Lamira 2.0 SE 2.0\n"));
}

QTEST_GUILESS_MAIN(StartupTest)
#include "tst_startup.moc"
