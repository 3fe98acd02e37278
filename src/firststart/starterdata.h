#pragma once

#include "store/ordercontent.h"

#include <QList>
#include <QString>

#include <optional>

namespace lamira {

class Database;

// What the window "Начало работы" puts into a new database: common boards in
// their standard formats for the materials bank, and a sample order (a
// kitchen cabinet set) that uses them. Both go in through the store's own
// functions, as if typed, so they are ordinary data the user may change or
// delete.
namespace StarterData {

// One board of the materials bank.
struct Board
{
    QString group;
    QString name;
    int length; // standard format, mm
    int width;
    QString thickness; // as typed, "3,2"
};

// ЛДСП 16 and 10 mm, ДВП 3,2 mm, МДФ 16 mm; saw width Saw, trim Trim.
QList<Board> boards();
inline constexpr int Saw = 4;
inline constexpr int Trim = 10;

// The sample order as the order sheet holds it: the header (created
// `today`, to be delivered on `delivery`, both short date texts) and four
// products whose rows name the boards. Areas are written with `decimalPoint`.
OrderContent sampleOrder(const QString &today, const QString &delivery,
                         const QString &decimalPoint);

// What the user chose in the window.
struct Choice
{
    bool boards = true;
    bool sampleOrder = true;
};

// Ends the first start: the offer is not made again, and what was chosen is
// added, all in one transaction. A board whose name the bank already has is
// left as it is. Returns the ID of the sample order when one was stored;
// nothing is added when another workstation ended the first start first.
// Throws StoreError.
std::optional<qint64> apply(Database &db, const Choice &choice, const QString &today,
                            const QString &delivery, const QString &decimalPoint);

} // namespace StarterData

} // namespace lamira
