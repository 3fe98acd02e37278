// lamira-order as other programs run it: an order through JSON and back, and
// the words for bad use.

#include "toolprocess.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Outcome = lamira::test::ToolOutcome;

// Passes 30000 as runTool's fourth argument, which the cut tests leave at its default.
Outcome runTool(const QStringList &arguments)
{
    QProcess process;
    return lamira::test::runTool(process, QStringLiteral(LAMIRA_ORDER), arguments, 30000);
}

// The exact first line of usage: compared whole against stderr on bad use, and as the start of
// --help output.
const QByteArray UsageLine = "использование: lamira-order read FILE.dsc | write ORDER.json "
                             "FILE.dsc | rows WORKBOOK\n";

} // namespace

class OrderToolTest : public QObject
{
    Q_OBJECT

private slots:
    void orderThroughJsonAndBack();
    void badUse_data();
    void badUse();
    void helpAndVersion();
};

// write turns the JSON order into a .dsc file, and read prints it back as JSON on stdout; name,
// customer and the first row's material, length and texture must survive the round trip.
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

// Each row is wrong in one way: no arguments, an unknown command, an option before the command,
// one file too many, and write without its .dsc target.
void OrderToolTest::badUse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("nothing") << QStringList{};
    QTest::newRow("unknown command") << QStringList{"print", "a.dsc"};
    QTest::newRow("unknown option") << QStringList{"--bogus", "read", "a.dsc"};
    QTest::newRow("too many files") << QStringList{"read", "a.dsc", "b.dsc"};
    QTest::newRow("write without its file") << QStringList{"write", "a.json"};
}

// Bad use prints only the usage line on stderr, exits 2 and writes nothing to stdout.
void OrderToolTest::badUse()
{
    QFETCH(QStringList, arguments);
    const Outcome outcome = runTool(arguments);
    QCOMPARE(outcome.status, 2);
    QCOMPARE(outcome.err, UsageLine);
    QVERIFY(outcome.out.isEmpty());
}

// --help exits 0, starts with the usage line and mentions --version; --version prints exactly the
// name and number.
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

QTEST_GUILESS_MAIN(OrderToolTest)
#include "tst_ordertool.moc"
