#include "order_file/orderfile.h"

#include "fileio/readfile.h"

#include "order_file/cp1251.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace lamira {

namespace {

using namespace OrderFileLayout;

const QString Status = QStringLiteral("В разработке");
// The note of a row is not kept by the program; the file holds one blank.
const QString RowNote = QStringLiteral(" ");

class RecordWriter
{
public:
    RecordWriter(QByteArray &out, QStringList *changes) : m_out(out), m_changes(changes) {}

    void integer(qint32 value)
    {
        char bytes[4];
        qToLittleEndian(value, bytes);
        m_out.append(bytes, 4);
    }

    void text(const QString &value, int width, const QString &field)
    {
        bool replaced = false;
        QByteArray bytes = Cp1251::encode(value, &replaced);
        // One byte per character: any cut lies on a character boundary.
        const bool shortened = bytes.size() > width - 1;
        if (shortened)
            bytes.truncate(width - 1);
        if (m_changes && shortened)
            m_changes->append(QStringLiteral("%1: текст сокращён до %2 знаков")
                                  .arg(field, QString::number(width - 1)));
        if (m_changes && replaced)
            m_changes->append(
                QStringLiteral("%1: знаки, которых нет в кодировке Windows-1251, заменены на «?»")
                    .arg(field));
        m_out.append(bytes);
        m_out.append(QByteArray(width - bytes.size(), '\0'));
    }

private:
    QByteArray &m_out;
    QStringList *m_changes;
};

class RecordReader
{
public:
    RecordReader(const QByteArray &bytes, qsizetype offset) : m_bytes(bytes), m_at(offset) {}

    qint32 integer()
    {
        const qint32 value = qFromLittleEndian<qint32>(m_bytes.constData() + m_at);
        m_at += 4;
        return value;
    }

    // The bytes up to the first zero; a field filled to its end without one
    // is taken whole.
    QString text(int width)
    {
        QByteArrayView field(m_bytes.constData() + m_at, width);
        const qsizetype end = field.indexOf('\0');
        m_at += width;
        return Cp1251::decode(end < 0 ? field : field.first(end));
    }

private:
    const QByteArray &m_bytes;
    qsizetype m_at;
};

QString productField(int p, const char *what)
{
    return QStringLiteral("изделие %1: %2").arg(QString::number(p + 1), QString::fromUtf8(what));
}

QString rowField(int p, int r, const char *what)
{
    return QStringLiteral("изделие %1, строка %2: %3")
        .arg(QString::number(p + 1), QString::number(r + 1), QString::fromUtf8(what));
}

} // namespace

QByteArray writeOrderFile(const OrderFile &order, QStringList *changes)
{
    QByteArray out;
    qsizetype size = HeaderSize;
    for (const OrderFileProduct &product : order.products)
        size += ProductSize + RowSize * product.rows.size();
    out.reserve(size);

    RecordWriter w(out, changes);
    w.integer(1);
    w.integer(1);
    w.integer(0);
    w.text(order.number, 5, QStringLiteral("номер заказа"));
    w.text(order.name, 100, QStringLiteral("наименование заказа"));
    w.text(order.created, 12, QStringLiteral("дата создания"));
    w.text(order.delivery, 12, QStringLiteral("дата сдачи"));
    w.text(order.customer, 50, QStringLiteral("заказчик"));
    w.text(Status, 15, QStringLiteral("состояние"));
    w.text(order.comment, 100, QStringLiteral("примечание к заказу"));
    w.integer(qint32(order.products.size()));
    for (int p = 0; p < order.products.size(); ++p) {
        const OrderFileProduct &product = order.products.at(p);
        w.integer(product.number);
        w.text(product.name, 100, productField(p, "наименование"));
        w.integer(product.quantity);
        w.text(product.comment, 100, productField(p, "примечание"));
        w.integer(qint32(product.rows.size()));
        for (int r = 0; r < product.rows.size(); ++r) {
            const OrderFileRow &row = product.rows.at(r);
            w.integer(row.number);
            w.text(row.name, 100, rowField(p, r, "наименование"));
            w.integer(row.length);
            w.integer(row.width);
            w.integer(row.quantity);
            w.text(row.material, 100, rowField(p, r, "материал"));
            w.integer(row.texture ? 1 : 0);
            w.text(RowNote, 100, QString());
        }
    }
    Q_ASSERT(out.size() == size);
    return out;
}

namespace {

// The start of a file: long enough for a header and opening with its three
// constants.
void checkStart(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        throw OrderFileError("файл пуст");
    if (bytes.size() < HeaderSize)
        throw OrderFileError("файл короче заголовка заказа");
    RecordReader header(bytes, 0);
    const qint32 a = header.integer();
    const qint32 b = header.integer();
    const qint32 c = header.integer();
    if (a != 1 || b != 1 || c != 0)
        throw OrderFileError("это не файл заказа");
}

const char TooLarge[] = "файл больше 64 МБ, это не файл заказа";

} // namespace

OrderFile readOrderFileAt(const QString &path)
{
    QFile file(path);
    if (!QFileInfo::exists(path))
        throw OrderFileError("файла нет");
    if (!file.open(QIODevice::ReadOnly))
        throw OrderFileError(file.errorString().toStdString());
    if (!file.isSequential() && file.size() > MaxOrderFileSize)
        throw OrderFileError(TooLarge);
    QByteArray bytes;
    while (bytes.size() < HeaderSize) {
        const QByteArray piece = file.read(HeaderSize - bytes.size());
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    if (file.error() == QFileDevice::NoError)
        checkStart(bytes);
    if (file.error() == QFileDevice::NoError && !readAtMost(file, MaxOrderFileSize, bytes))
        throw OrderFileError(TooLarge);
    if (file.error() != QFileDevice::NoError)
        throw OrderFileError(file.errorString().toStdString());
    return readOrderFile(bytes);
}

OrderFile readOrderFile(const QByteArray &bytes)
{
    const qsizetype size = bytes.size();
    checkStart(bytes);
    RecordReader header(bytes, 12);
    OrderFile order;
    order.number = header.text(5);
    order.name = header.text(100);
    order.created = header.text(12);
    order.delivery = header.text(12);
    order.customer = header.text(50);
    order.status = header.text(15);
    order.comment = header.text(100);
    const qint32 productCount = header.integer();
    if (productCount < 0)
        throw OrderFileError("отрицательное число изделий");

    // Walk the counts first, so that no record is read before the whole
    // file is known to be as long as they say.
    qsizetype at = HeaderSize;
    for (qint32 p = 0; p < productCount; ++p) {
        if (size - at < ProductSize)
            throw OrderFileError("файл обрывается на изделии " + std::to_string(p + 1));
        const qint32 rowCount = qFromLittleEndian<qint32>(bytes.constData() + at + ProductSize - 4);
        if (rowCount < 0)
            throw OrderFileError("отрицательное число строк в изделии " + std::to_string(p + 1));
        at += ProductSize;
        if ((size - at) / RowSize < rowCount)
            throw OrderFileError("файл обрывается в строках изделия " + std::to_string(p + 1));
        at += qsizetype(RowSize) * rowCount;
    }
    if (at != size)
        throw OrderFileError("после последнего изделия в файле лишние данные");

    RecordReader r(bytes, HeaderSize);
    order.products.reserve(productCount);
    for (qint32 p = 0; p < productCount; ++p) {
        OrderFileProduct product;
        product.number = r.integer();
        product.name = r.text(100);
        product.quantity = r.integer();
        product.comment = r.text(100);
        const qint32 rowCount = r.integer();
        product.rows.reserve(rowCount);
        for (qint32 i = 0; i < rowCount; ++i) {
            OrderFileRow row;
            row.number = r.integer();
            row.name = r.text(100);
            row.length = r.integer();
            row.width = r.integer();
            row.quantity = r.integer();
            row.material = r.text(100);
            row.texture = r.integer() == 1;
            r.text(100); // the note
            product.rows.append(row);
        }
        order.products.append(product);
    }
    return order;
}

QString orderFileErrorText(const QString &fileName, const QString &reason)
{
    return QStringLiteral("Файл заказа '%1' не прочитан: %2").arg(fileName, reason);
}

QString orderFileName(const QString &chosen)
{
    return chosen + QStringLiteral(".dsc");
}

} // namespace lamira
