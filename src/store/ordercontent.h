#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>

namespace lamira {

// An order as the order sheet shows it: plain texts, exactly as typed or as
// read from the database. The sheet fills these to save and is filled from
// them when an order is opened.

// The edge bands of a detail row, by name: Д1 and Д2 along its length, Ш1
// and Ш2 along its width (the EdgeSide order). An empty name is no band.
struct LineEdges
{
    std::array<QString, 4> bands;

    bool isEmpty() const;
    // The banded sides, "Д1 Д2 Ш1"; empty without bands.
    QString sidesText() const;
    bool operator==(const LineEdges &) const = default;
};

// One detail row, its nine cells in column order, and its edges.
struct OrderLine
{
    QString number;
    QString name;
    QString length; // stored in Detail.Width
    QString width;  // stored in Detail.Height
    QString quantity;
    QString material;
    QString texture;      // "да" / "нет"
    QString area;         // m², as shown
    QString cut;          // "В раскрой?": "да" / "нет"
    LineEdges edges = {}; // the cell "Кромка"; not one of the nine

    // Only rows whose nine cells all hold text are written.
    bool isComplete() const;
    // What keeps the row from being stored as shown, in the user's words
    // ("не указан материал", "длина «abc» — не целое число"); empty when
    // nothing does.
    QStringList problems() const;

    bool operator==(const OrderLine &) const = default;
};

// What is wrong with the text of a length or width cell (a whole number from
// 1 to 100000) or of a quantity cell (0 to 100000), as a cell's tooltip
// says it ("«abc» — не целое число"); empty when the text is right, and for
// an empty cell, which only a row that is being saved must not have.
QString sizeCellProblem(const QString &text);
QString quantityCellProblem(const QString &text);

struct OrderProduct
{
    QString number;
    QString name;
    QString quantity;
    QString comment;
    // The rows shown, without the panel's empty input row.
    QList<OrderLine> lines;

    bool operator==(const OrderProduct &) const = default;
};

struct OrderHeader
{
    QString number;
    QString name;
    QString date1; // creation date, short date text
    QString date2; // delivery date
    QString customer;
    QString comment;

    // Name, both dates and customer filled; the note may be empty.
    bool isComplete() const;

    bool operator==(const OrderHeader &) const = default;
};

struct OrderContent
{
    OrderHeader header;
    QList<OrderProduct> products;

    // Every row that would not be stored as shown, one line each
    // ("Изделие 1 «Шкаф», строка 3: не указан материал"), and every product
    // quantity that is no whole number from 0 to 100000: saving refuses the
    // order while there are any, so that nothing is dropped without a word.
    QStringList problems() const;
    bool operator==(const OrderContent &) const = default;
};

// One row of the order list.
struct OrderListEntry
{
    qint64 id = 0;
    OrderHeader header;
};

} // namespace lamira
