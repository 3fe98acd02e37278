// lamira-order as other programs run it: an order through JSON and back,
// the words for bad use, its status and its one line on stderr under limits
// of memory and on a full disk.

#include "order_file/orderfile.h"
#include "toolprocess.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

using namespace lamira;

namespace {

using Outcome = lamira::test::ToolOutcome;

// Runs lamira-order in `directory`, its standard output into a file when
// one is named, its address space limited to `addressSpace` bytes when given.
Outcome runTool(const QStringList &arguments, const QString &directory = {},
                const QString &standardOutput = {}, qint64 addressSpace = -1)
{
    QProcess process;
    if (!directory.isEmpty())
        process.setWorkingDirectory(directory);
    if (!standardOutput.isEmpty())
        process.setStandardOutputFile(standardOutput);
    if (addressSpace > 0) {
        const rlim_t limit = rlim_t(addressSpace);
        process.setChildProcessModifier([limit] {
            const rlimit l{limit, limit};
            setrlimit(RLIMIT_AS, &l);
        });
    }
    return lamira::test::runTool(process, QStringLiteral(LAMIRA_ORDER), arguments, 60000);
}

const QByteArray UsageLine = "использование: lamira-order read FILE.dsc | write ORDER.json "
                             "FILE.dsc | rows WORKBOOK\n";

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

OrderFile smallOrder()
{
    OrderFile order;
    order.name = QStringLiteral("Кухня");
    order.products.append(
        {1,
         QStringLiteral("Шкаф"),
         1,
         QString(),
         {{1, QStringLiteral("Бок"), 720, 560, 2, QStringLiteral("ЛДСП"), true}}});
    return order;
}

} // namespace

class OrderToolTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_dir.isValid()); }
    void orderThroughJsonAndBack();
    void badUse_data();
    void badUse();
    void helpAndVersion();
    void fullStandardOutput_data();
    void fullStandardOutput();
    void smallFilesInLittleMemory();
    void percentSignsInFileNames();

private:
    QTemporaryDir m_dir;
};

void OrderToolTest::orderThroughJsonAndBack()
{
    QTemporaryDir dir;
    const QJsonObject order{
        {"name", "Кухня"},
        {"customer", "Иванов"},
        {"products",
         QJsonArray{QJsonObject{{"number", 1},
                                {"name", "Шкаф"},
                                {"quantity", 2},
                                {"rows", QJsonArray{QJsonObject{{"number", 1},
                                                                {"name", "Бок"},
                                                                {"length", 720},
                                                                {"width", 560},
                                                                {"quantity", 2},
                                                                {"material", "ЛДСП 16 мм"},
                                                                {"texture", true}}}}}}}};
    QFile json(dir.filePath("order.json"));
    QVERIFY(json.open(QIODevice::WriteOnly));
    json.write(QJsonDocument(order).toJson());
    json.close();
    const QString dsc = dir.filePath("order.dsc");
    QCOMPARE(runTool({"write", json.fileName(), dsc}).status, 0);
    const Outcome read = runTool({"read", dsc});
    QCOMPARE(read.status, 0);
    const QJsonObject back = QJsonDocument::fromJson(read.out).object();
    QCOMPARE(back.value("name").toString(), QString("Кухня"));
    QCOMPARE(back.value("customer").toString(), QString("Иванов"));
    const QJsonObject row = back.value("products")[0].toObject().value("rows")[0].toObject();
    QCOMPARE(row.value("material").toString(), QString("ЛДСП 16 мм"));
    QCOMPARE(row.value("length").toInt(), 720);
    QCOMPARE(row.value("texture").toBool(), true);
}

void OrderToolTest::badUse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("nothing") << QStringList{};
    QTest::newRow("unknown command") << QStringList{"print", "a.dsc"};
    QTest::newRow("unknown option") << QStringList{"--bogus", "read", "a.dsc"};
    QTest::newRow("too many files") << QStringList{"read", "a.dsc", "b.dsc"};
    QTest::newRow("write without its file") << QStringList{"write", "a.json"};
}

void OrderToolTest::badUse()
{
    QFETCH(QStringList, arguments);
    const Outcome outcome = runTool(arguments);
    QCOMPARE(outcome.status, 2);
    QCOMPARE(outcome.err, UsageLine);
    QVERIFY(outcome.out.isEmpty());
}

void OrderToolTest::helpAndVersion()
{
    const Outcome help = runTool({"--help"});
    QCOMPARE(help.status, 0);
    QVERIFY(help.out.startsWith(UsageLine));
    QVERIFY(help.out.contains("--version"));
    const Outcome version = runTool({"--version"});
    QCOMPARE(version.status, 0);
    QCOMPARE(version.out, QByteArray("lamira-order 2.0\n"));
}

void OrderToolTest::fullStandardOutput_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("read") << "read";
    QTest::newRow("rows") << "rows";
}

// What cannot be written is a failure, with the system's reason: a program
// reading the output must not take a cut result for the whole.
void OrderToolTest::fullStandardOutput()
{
    QFETCH(QString, command);
    const QString input = m_dir.filePath(command == "read" ? "order.dsc" : "list.csv");
    writeFile(input, command == "read" ? writeOrderFile(smallOrder())
                                       : QByteArray("Имя;Длина;Ширина;Кол-во\nБок;600;400;2\n"));
    const Outcome ok = runTool({command, input});
    QCOMPARE(ok.status, 0);
    QVERIFY(!ok.out.isEmpty());

    const Outcome full = runTool({command, input}, {}, "/dev/full");
    QCOMPARE(full.status, 2);
    QCOMPARE(full.err, QByteArray("стандартный вывод не записан: Нет места на диске\n"));
}

// Reading costs what the file holds, not what the limits allow: a list of a
// hundred bytes reads in a process held to 500 MB of address space, and an
// order file of gigabytes is refused before it is read.
void OrderToolTest::smallFilesInLittleMemory()
{
    const qint64 limit = 500ll * 1024 * 1024;
    const QString list = m_dir.filePath("list.csv");
    writeFile(list, "Имя;Длина;Ширина;Кол-во\nБок;600;400;2\nПолка;564;380;3\n");
    const Outcome rows = runTool({"rows", list}, {}, {}, limit);
    QCOMPARE(rows.status, 0);
    QVERIFY2(rows.out.contains("\"Полка\""), rows.err.constData());

    const QString huge = m_dir.filePath("huge.dsc");
    {
        QFile file(huge);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(writeOrderFile(smallOrder()));
        QVERIFY(file.resize(3ll * 1024 * 1024 * 1024)); // sparse
    }
    const Outcome read = runTool({"read", huge}, {}, {}, limit);
    QCOMPARE(read.status, 2);
    QCOMPARE(QString::fromUtf8(read.err),
             "Файл заказа '" + huge + "' не прочитан: файл больше 64 МБ, это не файл заказа\n");
}

// A file's name goes into a message once: "%1" in it stays as it is.
void OrderToolTest::percentSignsInFileNames()
{
    writeFile(m_dir.filePath("x%1y.json"), "{\"name\": 1");
    const Outcome write = runTool({"write", "x%1y.json", "out.dsc"}, m_dir.path());
    QCOMPARE(write.status, 2);
    QVERIFY2(write.err.startsWith("x%1y.json: не JSON ("), write.err.constData());
    QVERIFY2(write.err.endsWith(", позиция 10)\n"), write.err.constData());

    writeFile(m_dir.filePath("x%1y.dsc"), "not an order");
    const Outcome read = runTool({"read", "x%1y.dsc"}, m_dir.path());
    QCOMPARE(read.status, 2);
    QCOMPARE(read.err, QByteArray("Файл заказа 'x%1y.dsc' не прочитан: файл короче заголовка "
                                  "заказа\n"));

    writeFile(m_dir.filePath("x%1y.csv"), "Имя\nБок;%2;400;2\n");
    const Outcome rows = runTool({"rows", "x%1y.csv"}, m_dir.path());
    QCOMPARE(rows.status, 2);
    QCOMPARE(rows.err, QByteArray("Ошибка в структуре файла 'x%1y.csv': x%1y!B2: «%2» — не "
                                  "число\n"));
    QVERIFY(!QFile::exists(m_dir.filePath("out.dsc")));
}

QTEST_GUILESS_MAIN(OrderToolTest)
#include "tst_ordertool.moc"
