#include "fileio/writefile.h"
#include "order_edit/orderfiletexts.h"
#include "order_file/cp1251.h"
#include "order_file/orderfile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace lamira;

namespace {

// An order file built here from the record layout, independently of the
// writer: integers little-endian, texts given as their Windows-1251 bytes.
class LayoutBuilder
{
public:
    LayoutBuilder &integer(qint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        bytes.append(b, 4);
        return *this;
    }
    LayoutBuilder &text(const char *cp1251, int width)
    {
        const QByteArray t(cp1251);
        bytes.append(t);
        bytes.append(QByteArray(width - t.size(), '\0'));
        return *this;
    }
    QByteArray bytes;
};

LayoutBuilder header(qint32 products)
{
    LayoutBuilder b;
    b.integer(1).integer(1).integer(0);
    b.text("17", 5)
        .text("\xCA\xF3\xF5\xED\xFF \xC8\xE2\xE0\xED\xEE\xE2\xE0", 100) // Кухня Иванова
        .text("12.12.2026", 12)
        .text("20.12.2026", 12)
        .text("\xC8\xE2\xE0\xED\xEE\xE2 \xC8. \xC8.", 50)                // Иванов И. И.
        .text("\xC2 \xF0\xE0\xE7\xF0\xE0\xE1\xEE\xF2\xEA\xE5", 15)       // В разработке
        .text("\xA8\xEB\xEA\xE0, \xAB\xF1\xF0\xEE\xF7\xED\xEE\xBB", 100) // Ёлка, «срочно»
        .integer(products);
    return b;
}

void row(LayoutBuilder &b, qint32 n, const char *name, qint32 l, qint32 w, qint32 q,
         const char *material, qint32 texture)
{
    b.integer(n).text(name, 100).integer(l).integer(w).integer(q).text(material, 100);
    b.integer(texture).text(" ", 100);
}

// Кухня Иванова: one product, Шкаф, with three rows.
OrderFile kitchen()
{
    OrderFile o;
    o.number = "17";
    o.name = "Кухня Иванова";
    o.created = "12.12.2026";
    o.delivery = "20.12.2026";
    o.customer = "Иванов И. И.";
    o.status = "В разработке";
    o.comment = "Ёлка, «срочно»";
    o.products = {{1,
                   "Шкаф",
                   2,
                   "дуб",
                   {{1, "Бок", 600, 400, 2, "ЛДСП Дуб 16", true},
                    {2, "Полка", 564, 380, 3, "ЛДСП Дуб 16", false},
                    {3, "Задняя стенка", 1200, 600, 1, "ДВП", false}}}};
    return o;
}

QByteArray kitchenLayout()
{
    LayoutBuilder b = header(1);
    b.integer(1).text("\xD8\xEA\xE0\xF4", 100).integer(2).text("\xE4\xF3\xE1", 100).integer(3);
    const char *ldsp = "\xCB\xC4\xD1\xCF \xC4\xF3\xE1 16";
    row(b, 1, "\xC1\xEE\xEA", 600, 400, 2, ldsp, 1);
    row(b, 2, "\xCF\xEE\xEB\xEA\xE0", 564, 380, 3, ldsp, 0);
    row(b, 3, "\xC7\xE0\xE4\xED\xFF\xFF \xF1\xF2\xE5\xED\xEA\xE0", 1200, 600, 1, "\xC4\xC2\xCF", 0);
    return b.bytes;
}

OrderContent sheetOf(const OrderFile &order)
{
    OrderContent sheet;
    sheet.header = {order.number,   order.name,     order.created,
                    order.delivery, order.customer, order.comment};
    sheet.products = sheetProductsFromOrderFile(order, ".");
    return sheet;
}

} // namespace

// The ".dsc" order file: its exact layout, what a read gives back, damaged
// files, the limits of its fields, and the conversion from and to the
// sheet's texts.
class OrderFileTest final : public QObject
{
    Q_OBJECT

private slots:
    void layoutOfAnOrder();
    void productWithoutRows();
    void sheetTextsAfterReading();
    void sheetToFileAndBack();
    void nonNumbersStopTheSave_data();
    void nonNumbersStopTheSave();
    void damagedFilesAreRefused_data();
    void damagedFilesAreRefused();
    void textsLongerThanTheirField_data();
    void textsLongerThanTheirField();
    void codePageRoundTrip();
    void suffixIsAlwaysAppended();
    void safeWriteReplacesWhole();
    void safeWriteIntoADevice();
    void safeWriteFailureLeavesNothing();
    void safeWriteOnAFullDisk();
    void orderFilesLargerThanAnyOrder();
};

void OrderFileTest::layoutOfAnOrder()
{
    QStringList changes;
    const QByteArray written = writeOrderFile(kitchen(), &changes);
    QCOMPARE(written.size(), 1482);
    QCOMPARE(written, kitchenLayout());
    QVERIFY(changes.isEmpty());
    QCOMPARE(readOrderFile(kitchenLayout()), kitchen());
}

void OrderFileTest::productWithoutRows()
{
    OrderFile order = kitchen();
    order.products[0].rows.clear();
    order.products.append({2, "Тумба", 1, "", {}});
    const QByteArray written = writeOrderFile(order);
    QCOMPARE(written.size(), 310 + 212 + 212);
    QCOMPARE(qFromLittleEndian<qint32>(written.constData() + 310 + 208), 0);
    QCOMPARE(readOrderFile(written), order);
}

void OrderFileTest::sheetTextsAfterReading()
{
    const QList<OrderProduct> products = sheetProductsFromOrderFile(kitchen(), ".");
    QCOMPARE(products.size(), 1);
    const OrderProduct &p = products.at(0);
    QCOMPARE((QStringList{p.number, p.name, p.quantity, p.comment}),
             (QStringList{"1", "Шкаф", "2", "дуб"}));
    QCOMPARE(p.lines.size(), 3);
    const OrderLine &bok = p.lines.at(0);
    QCOMPARE((QStringList{bok.number, bok.name, bok.length, bok.width, bok.quantity, bok.material,
                          bok.texture, bok.area, bok.cut}),
             (QStringList{"1", "Бок", "600", "400", "2", "ЛДСП Дуб 16", "да", "0.48", "да"}));
    QCOMPARE(p.lines.at(1).texture, QString("нет"));
    // 564 × 380 × 3 = 642960 mm²: 0.64296 m², to thousandths.
    QCOMPARE(p.lines.at(1).area, QString("0.643"));
    QCOMPARE(sheetProductsFromOrderFile(kitchen(), ",").at(0).lines.at(2).area, QString("0,72"));
}

void OrderFileTest::sheetToFileAndBack()
{
    OrderContent sheet = sheetOf(kitchen());
    // Blanks around numbers are what a typist leaves; they read as numbers.
    sheet.products[0].lines[0].length = " 600 ";
    sheet.products[0].lines[1].texture = "нет";
    OrderFile expected = kitchen();
    QCOMPARE(orderFileFromSheet(sheet), expected);
    QCOMPARE(writeOrderFile(orderFileFromSheet(sheet)), kitchenLayout());
}

void OrderFileTest::nonNumbersStopTheSave_data()
{
    QTest::addColumn<int>("line"); // -1: the product header
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    const QString product = "изделие 1 «Шкаф»";
    const QString row2 = product + ", строка 2";
    QTest::newRow("product number") << -1 << 0 << "" << product + ": «№» не целое число («»)";
    QTest::newRow("product quantity")
        << -1 << 2 << "два" << product + ": «Кол-во» не целое число («два»)";
    QTest::newRow("row number") << 1 << 0 << "2a" << row2 + ": «№» не целое число («2a»)";
    QTest::newRow("length") << 1 << 2 << "abc" << row2 + ": «Длина» не целое число («abc»)";
    QTest::newRow("width") << 1 << 3 << "380.5" << row2 + ": «Ширина» не целое число («380.5»)";
    QTest::newRow("quantity") << 1 << 4 << "" << row2 + ": «Кол-во» не целое число («»)";
    QTest::newRow("beyond 32 bits")
        << 1 << 2 << "99999999999" << row2 + ": «Длина» не целое число («99999999999»)";
}

void OrderFileTest::nonNumbersStopTheSave()
{
    QFETCH(int, line);
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, message);

    OrderContent sheet = sheetOf(kitchen());
    if (line < 0) {
        OrderProduct &p = sheet.products[0];
        (field == 0 ? p.number : p.quantity) = text;
    } else {
        OrderLine &l = sheet.products[0].lines[line];
        QString *cells[] = {&l.number, &l.name, &l.length, &l.width, &l.quantity};
        *cells[field] = text;
    }
    try {
        orderFileFromSheet(sheet);
        QFAIL("saved");
    } catch (const OrderFileError &e) {
        QCOMPARE(QString::fromUtf8(e.what()), message);
    }
}

void OrderFileTest::damagedFilesAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray good = kitchenLayout();
    // Every record boundary and a cut inside a field of each record.
    for (const int size : {0, 4, 12, 100, 306, 309, 310, 311, 400, 522, 523, 700, 842, 1000, 1481})
        QTest::newRow(qPrintable(QString("cut at %1").arg(size))) << good.left(size);
    QTest::newRow("one byte more") << good + QByteArray(1, '\0');
    QTest::newRow("one row more") << good + QByteArray(320, '\0');

    const auto withInt = [&good](int offset, qint32 value) {
        QByteArray b = good;
        qToLittleEndian(value, b.data() + offset);
        return b;
    };
    QTest::newRow("products too many") << withInt(306, 2);
    QTest::newRow("products huge") << withInt(306, 0x7fffffff);
    QTest::newRow("products negative") << withInt(306, -1);
    QTest::newRow("rows too many") << withInt(310 + 208, 4);
    QTest::newRow("rows huge") << withInt(310 + 208, 0x7fffffff);
    QTest::newRow("rows negative") << withInt(310 + 208, -3);
    QTest::newRow("rows too few") << withInt(310 + 208, 2);
    QTest::newRow("not an order file") << withInt(0, 0x04034b50);

    QByteArray noise(1482, '\0');
    QRandomGenerator random(12);
    for (char &c : noise)
        c = char(random.bounded(256));
    QTest::newRow("random bytes") << noise;
    QTest::newRow("text") << QByteArray("Заказ Иванова\n600;400;2\n");
}

void OrderFileTest::damagedFilesAreRefused()
{
    QFETCH(QByteArray, bytes);
    QVERIFY_THROWS_EXCEPTION(OrderFileError, readOrderFile(bytes));
}

void OrderFileTest::textsLongerThanTheirField_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("field"); // the 100 bytes written
    QTest::addColumn<QStringList>("changes");

    const QByteArray a99(99, 'a');
    const QString shortened = "наименование заказа: текст сокращён до 99 знаков";
    const QString replaced =
        "наименование заказа: знаки, которых нет в кодировке Windows-1251, заменены на «?»";
    QTest::newRow("fits") << QString(a99) << a99 + '\0' << QStringList();
    QTest::newRow("one too long") << QString(a99 + "b") << a99 + '\0' << QStringList{shortened};
    QTest::newRow("Cyrillic cut") << QString(150, QChar(0x0416)) // Ж
                                  << QByteArray(99, '\xC6') + '\0' << QStringList{shortened};
    QTest::newRow("emoji") << QString::fromUtf8("Шкаф \xF0\x9F\x98\x80!")
                           << QByteArray("\xD8\xEA\xE0\xF4 ?!") + QByteArray(93, '\0')
                           << QStringList{replaced};
    QTest::newRow("Chinese and long") << QString(120, QChar(0x6728)) << QByteArray(99, '?') + '\0'
                                      << QStringList{shortened, replaced};
}

void OrderFileTest::textsLongerThanTheirField()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, field);
    QFETCH(QStringList, changes);

    OrderFile order = kitchen();
    order.name = name;
    QStringList noted;
    const QByteArray written = writeOrderFile(order, &noted);
    QCOMPARE(written.size(), 1482);
    QCOMPARE(written.mid(17, 100), field);
    // The neighbouring field is untouched.
    QCOMPARE(written.mid(117, 12), QByteArray("12.12.2026\0\0", 12));
    QCOMPARE(noted, changes);
}

void OrderFileTest::codePageRoundTrip()
{
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        all.append(char(b));
    bool replaced = false;
    QCOMPARE(Cp1251::encode(Cp1251::decode(all), &replaced), all);
    QVERIFY(!replaced);
    QCOMPARE(Cp1251::decode("\xB9 \xA8\xB8 \x96"), QString("№ Ёё –"));
}

void OrderFileTest::suffixIsAlwaysAppended()
{
    QCOMPARE(orderFileName("/home/shop/order"), QString("/home/shop/order.dsc"));
    QCOMPARE(orderFileName("/home/shop/order.dsc"), QString("/home/shop/order.dsc.dsc"));
}

void OrderFileTest::safeWriteReplacesWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("order.dsc");
    QVERIFY(writeFileSafely(path, QByteArray(5000, 'x')));
    QVERIFY(writeFileSafely(path, kitchenLayout()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), kitchenLayout());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"order.dsc"});
}

void OrderFileTest::safeWriteIntoADevice()
{
    // A named pipe stands for any device: it is written into, never
    // replaced by a file.
    QTemporaryDir dir;
    const QString path = dir.filePath("pipe");
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const int reader = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    QVERIFY(writeFileSafely(path, kitchenLayout()));
    QByteArray received(4096, '\0');
    const ssize_t n = ::read(reader, received.data(), received.size());
    ::close(reader);
    QCOMPARE(received.left(n), kitchenLayout());
    QVERIFY(!QFileInfo(path).isFile());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
             QStringList{"pipe"});
}

void OrderFileTest::safeWriteFailureLeavesNothing()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("orders");
    QVERIFY(QDir().mkdir(folder));
    // A folder of that name is neither replaced nor written into.
    QVERIFY(!writeFileSafely(folder, kitchenLayout()));
    QVERIFY(QFileInfo(folder).isDir());
    // No folder to write into: nothing is created anywhere.
    QVERIFY(!writeFileSafely(dir.filePath("missing/order.dsc"), kitchenLayout()));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"orders"});
}

// A disk that fills up is named as such, and the file already there stays
// as it was. /dev/full stands for a full disk anywhere; a tiny file system
// of its own is mounted where the test may (as root).
void OrderFileTest::safeWriteOnAFullDisk()
{
    QString error;
    QVERIFY(!writeFileSafely("/dev/full", kitchenLayout(), &error));
    QCOMPARE(error, QString("Нет места на диске"));

    QTemporaryDir dir;
    const QString disk = dir.filePath("disk");
    QVERIFY(QDir().mkdir(disk));
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", disk}) != 0)
        QSKIP("no small file system could be mounted here (not root)");
    const auto unmount = qScopeGuard([&] { QProcess::execute("umount", {disk}); });
    const QString path = disk + "/order.dsc";
    QVERIFY(writeFileSafely(path, kitchenLayout()));
    // Larger than the whole disk: the first write is cut short, the next
    // one fails.
    error.clear();
    QVERIFY(!writeFileSafely(path, QByteArray(100000, 'x'), &error));
    QCOMPARE(error, QString("Нет места на диске"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), kitchenLayout());
    QCOMPARE(QDir(disk).entryList(QDir::Files | QDir::Hidden), QStringList{"order.dsc"});
}

// The size of a file is looked at before its bytes: one beyond 64 MB is
// refused at once, whatever it holds, and so is one that does not begin as
// an order file.
void OrderFileTest::orderFilesLargerThanAnyOrder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("huge.dsc");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kitchenLayout());
    QVERIFY(file.resize(MaxOrderFileSize + 1)); // sparse: no disk used
    file.close();
    QString reason;
    try {
        readOrderFileAt(path);
    } catch (const OrderFileError &e) {
        reason = QString::fromUtf8(e.what());
    }
    QCOMPARE(reason, QString("файл больше 64 МБ, это не файл заказа"));

    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(kitchenLayout());
    file.close();
    QCOMPARE(readOrderFileAt(path), readOrderFile(kitchenLayout()));
    QVERIFY_THROWS_EXCEPTION(OrderFileError, readOrderFileAt(dir.filePath("absent.dsc")));
}

QTEST_APPLESS_MAIN(OrderFileTest)
#include "tst_orderfile.moc"
