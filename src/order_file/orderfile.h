#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <stdexcept>

// The ".dsc" order file: one order as fixed-width little-endian records.
//
//   header   310 bytes: 1, 1, 0 (three 32-bit integers), number[5],
//            name[100], created[12], delivery[12], customer[50],
//            status[15], comment[100], product count
//   product  212 bytes: number, name[100], quantity, comment[100], row count
//   row      320 bytes: number, name[100], length, width, quantity,
//            material[100], texture (1 yes, 0 no), note[100] (" ")
//
// Each product record is followed directly by its rows. Texts are
// Windows-1251, zero-filled to their width, so a field holds width - 1
// bytes of text. Files written by earlier installations of the program
// have exactly this layout and must keep opening.
namespace lamira {

struct OrderFileRow
{
    qint32 number = 0;
    QString name;
    qint32 length = 0;
    qint32 width = 0;
    qint32 quantity = 0;
    QString material;
    bool texture = false;

    bool operator==(const OrderFileRow &) const = default;
};

struct OrderFileProduct
{
    qint32 number = 0;
    QString name;
    qint32 quantity = 0;
    QString comment;
    QList<OrderFileRow> rows;

    bool operator==(const OrderFileProduct &) const = default;
};

struct OrderFile
{
    QString number;
    QString name;
    QString created;  // short date text
    QString delivery; // short date text
    QString customer;
    QString status; // always written as "В разработке"
    QString comment;
    QList<OrderFileProduct> products;

    bool operator==(const OrderFile &) const = default;
};

namespace OrderFileLayout {
constexpr int HeaderSize = 310;
constexpr int ProductSize = 212;
constexpr int RowSize = 320;
} // namespace OrderFileLayout

// A file that is not an order file, or a damaged one; what() is a Russian
// sentence without the file's name, which the caller adds.
class OrderFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The file's bytes. A text longer than its field is cut to width - 1 bytes
// and a character Windows-1251 cannot hold becomes '?'; each field so
// changed is named in `changes` (in Russian, e.g. "название изделия 2:
// сокращено"). Nothing is ever written past a field.
QByteArray writeOrderFile(const OrderFile &order, QStringList *changes = nullptr);

// The order in `bytes`, checked whole before anything is returned: the
// three leading constants, counts that are not negative, and a size that is
// exactly what the counts require. Throws OrderFileError otherwise.
OrderFile readOrderFile(const QByteArray &bytes);

// No order file is this large: a file beyond it is refused unread.
constexpr qint64 MaxOrderFileSize = 64 * 1024 * 1024;

// The order in the file at `path`. Its size and its header are checked
// before the rest is read: a file larger than MaxOrderFileSize, or one that
// does not start as an order file does, is refused at once. Throws
// OrderFileError ("файла нет", or the system's reason when the file cannot
// be read).
OrderFile readOrderFileAt(const QString &path);

// The message for a file readOrderFile refused, or one that could not be
// read at all: "Файл заказа '<name>' не прочитан: <reason>".
QString orderFileErrorText(const QString &fileName, const QString &reason);

// "order" -> "order.dsc"; "order.dsc" -> "order.dsc.dsc": the suffix is
// always appended, so choosing an existing order file never overwrites it.
QString orderFileName(const QString &chosen);

} // namespace lamira
