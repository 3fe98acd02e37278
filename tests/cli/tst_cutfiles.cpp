// lamira-cut and the files around it: the job file it reads and the result
// file it writes.

#include "toolprocess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using Outcome = lamira::test::ToolOutcome;

Outcome runCutter(const QStringList &arguments, rlim_t memoryLimit = 0)
{
    QProcess process;
    if (memoryLimit) {
        process.setChildProcessModifier([memoryLimit] {
            const rlimit limit{memoryLimit, memoryLimit};
            setrlimit(RLIMIT_AS, &limit);
        });
    }
    return lamira::test::runTool(process, QStringLiteral(LAMIRA_CUT), arguments);
}

const QString Job = QStringLiteral(LAMIRA_GOLDEN_DIR "/cut-101/job.json");

QByteArray resultOf(const Outcome &outcome)
{
    return outcome.out;
}

} // namespace

class CutFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void resultReplacesARegularFile();
    void resultIntoAPipe();
    void resultIntoADevice();
    void oversizedJobFile_data();
    void oversizedJobFile();
    void outOfMemory();
    void commandLine_data();
    void commandLine();
};

// A regular file is replaced as a whole: no temporary file stays behind and
// the old contents are gone.
void CutFilesTest::resultReplacesARegularFile()
{
    QTemporaryDir dir;
    const QString target = dir.filePath("result.json");
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(200000, 'x'));
    old.close();
    const Outcome expected = runCutter({Job});
    QCOMPARE(expected.status, 0);

    const Outcome outcome = runCutter({Job, "-o", target});
    QCOMPARE(outcome.status, 0);
    QVERIFY(QFileInfo(target).isFile());
    QFile written(target);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), resultOf(expected));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"result.json"});
}

// A named pipe stays a pipe: the reader at its other end gets the result.
void CutFilesTest::resultIntoAPipe()
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("result.fifo");
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcess reader;
    reader.start("cat", {fifo});
    QVERIFY(reader.waitForStarted());

    const Outcome outcome = runCutter({Job, "-o", fifo});
    QCOMPARE(outcome.status, 0);
    QVERIFY(reader.waitForFinished(60000));
    const QByteArray received = reader.readAllStandardOutput();
    QCOMPARE(received, resultOf(runCutter({Job})));
    struct stat info = {};
    QCOMPARE(stat(QFile::encodeName(fifo).constData(), &info), 0);
    QVERIFY(S_ISFIFO(info.st_mode));
}

// A device (here a second node of the null device) is written into, never
// renamed over: it is still the device afterwards.
void CutFilesTest::resultIntoADevice()
{
    QTemporaryDir dir;
    const QString node = dir.filePath("null");
    if (mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        QSKIP("making a device node needs root");
    const Outcome outcome = runCutter({Job, "-o", node});
    QCOMPARE(outcome.status, 0);
    struct stat info = {};
    QCOMPARE(stat(QFile::encodeName(node).constData(), &info), 0);
    QVERIFY(S_ISCHR(info.st_mode));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden),
             QStringList{"null"});
}

void CutFilesTest::oversizedJobFile_data()
{
    QTest::addColumn<QString>("path"); // empty: a sparse file just over 64 MB

    QTest::newRow("file over 64 MB") << QString();
    QTest::newRow("endless device") << QString("/dev/zero");
}

void CutFilesTest::oversizedJobFile()
{
    QFETCH(QString, path);
    QTemporaryDir dir;
    if (path.isEmpty()) {
        path = dir.filePath("huge.json");
        QFile huge(path);
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(64 * 1024 * 1024 + 1));
    }
    const Outcome outcome = runCutter({path, "-o", dir.filePath("result.json")});
    QCOMPARE(outcome.status, 2);
    QCOMPARE(outcome.err, "lamira-cut: " + QFile::encodeName(path) +
                              ": the job file is larger than 64 MB; no job is that large\n");
    QVERIFY(!QFile::exists(dir.filePath("result.json")));
}

// Running out of memory ends with a message and exit 2, not a signal.
void CutFilesTest::outOfMemory()
{
    // One detail with a name of 40 MB: reading it takes several copies of
    // it, more than the 150 MB of address space the cutter gets here.
    QTemporaryDir dir;
    const QString path = dir.filePath("long-name.json");
    QFile job(path);
    QVERIFY(job.open(QIODevice::WriteOnly));
    job.write(R"({"texture_all": false, "materials": [{"name": "M", "saw": 4, "sizes": [1000]}],
                 "rows": [{"source": "order", "width": 500, "height": 300, "quantity": 1,
                 "product_quantity": 1, "material": "M", "texture": false, "name": ")");
    job.write(QByteArray(40 * 1024 * 1024, 'a'));
    job.write(R"("}]})");
    job.close();
    const Outcome outcome = runCutter({path}, 150 * 1024 * 1024);
    QCOMPARE(outcome.status, 2);
    QCOMPARE(outcome.err, QByteArray("lamira-cut: out of memory\n"));
    QCOMPARE(outcome.out, QByteArray());
}

// The command line: the words for bad use, --help and --version.
void CutFilesTest::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output"); // the start of stdout (status 0) or stderr
    QTest::newRow("help") << QStringList{"--help"} << 0 << "usage: lamira-cut JOB.json";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "lamira-cut 2.0\n";
    QTest::newRow("nothing") << QStringList{} << 2 << "usage: lamira-cut JOB.json";
    QTest::newRow("unknown option")
        << QStringList{Job, "--bogus"} << 2 << "lamira-cut: unknown option --bogus\nusage:";
    QTest::newRow("-o twice") << QStringList{Job, "-o", "a", "-o", "b"} << 2 << "usage:";
    QTest::newRow("-o without a file") << QStringList{Job, "-o"} << 2 << "usage:";
    QTest::newRow("two jobs") << QStringList{Job, Job} << 2 << "usage:";
    QTest::newRow("job and database") << QStringList{Job, "--database", "x.mdb"} << 2 << "usage:";
    QTest::newRow("--deep without seconds")
        << QStringList{Job, "--deep"} << 2 << "lamira-cut: --deep needs seconds from 0.1 to 3600\n";
    QTest::newRow("--deep of letters") << QStringList{Job, "--deep", "5s"} << 2
                                       << "lamira-cut: --deep needs seconds from 0.1 to 3600\n";
}

void CutFilesTest::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, output);
    const Outcome outcome = runCutter(arguments);
    QCOMPARE(outcome.status, status);
    const QString said = QString::fromUtf8(status == 0 ? outcome.out : outcome.err);
    QVERIFY2(said.startsWith(output), qPrintable(said));
}

QTEST_GUILESS_MAIN(CutFilesTest)
#include "tst_cutfiles.moc"
