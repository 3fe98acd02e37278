/*
 * Reads and writes the products bank, the MakeBank and DetailBank tables. Reads turn select
 * cursors into Product and Line values through cellsOf and linesOf. Writes convert their text
 * cells with requireWhole before any statement runs, so a bad cell throws StoreError and nothing
 * is written. Writes of more than one statement hold a Transaction guard that is committed only as
 * their last step. exportOrderProduct finds an order through OrderStore and copies one of its Make
 * rows and that row's Detail rows into the bank.
 */
#include "store/productbank.h"

#include "store/database.h"
#include "store/lineedges.h"
#include "store/orders.h"
#include "store/storeerror.h"
#include "store/transaction.h"

#include <optional>

namespace lamira::ProductBank {

namespace {

// Spaces are trimmed before parsing, so " 12 " gives 12. An empty cell, "1.5", other text or a
// value beyond the int range gives nullopt.
std::optional<int> wholeNumber(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The integer columns get integers: SQLite would keep any text in them and
// PostgreSQL would refuse the statement with a driver message.
int requireWhole(const QString &text, const QString &caption)
{
    const auto value = wholeNumber(text);
    if (!value)
        throw StoreError(QStringLiteral("В поле «%1» «%2» не целое число. Ничего не записано.")
                             .arg(caption, text));
    return *value;
}

// Only ByNumber adds an ORDER BY. ID breaks ties, so rows sharing a № still come in a fixed order.
// TableOrder adds nothing and leaves the order to the database.
QString byNumber(Ordering ordering)
{
    return ordering == Ordering::ByNumber ? QStringLiteral(" Order By №, ID") : QString();
}

// The braces fill OrderLine positionally: the Width column goes to the length cell and Height to
// the width cell. Reordering OrderLine's members would shift every cell silently.
OrderLine cellsOf(const Cursor &c)
{
    return {c.text(QStringLiteral("№")),        c.text(QStringLiteral("Name")),
            c.text(QStringLiteral("Width")),    c.text(QStringLiteral("Height")),
            c.text(QStringLiteral("Quantity")), c.text(QStringLiteral("Material")),
            c.text(QStringLiteral("Texture")),  c.text(QStringLiteral("Area")),
            c.text(QStringLiteral("Cut")),      edgesOf(c)};
}

// The cursor is taken by value and walked to its end. Each row keeps its own ID, its product's ID
// from IDName, and its cells.
QList<Line> linesOf(Cursor c)
{
    QList<Line> out;
    for (; !c.eof(); c.next())
        out.append({c.value(QStringLiteral("ID")).toLongLong(),
                    c.value(QStringLiteral("IDName")).toLongLong(), cellsOf(c)});
    return out;
}

} // namespace

// Fields are filled positionally as id, number, name, quantity and comment, all kept as the texts
// stored.
QList<Product> products(Database &db, Ordering ordering)
{
    QList<Product> out;
    for (Cursor c = db.select(QStringLiteral("Select * From MakeBank") + byNumber(ordering));
         !c.eof(); c.next())
        out.append({c.value(QStringLiteral("ID")).toLongLong(), c.text(QStringLiteral("№")),
                    c.text(QStringLiteral("Name")), c.text(QStringLiteral("Quantity")),
                    c.text(QStringLiteral("Comment"))});
    return out;
}

QList<Line> lines(Database &db, qint64 productId, Ordering ordering)
{
    return linesOf(
        db.select(QStringLiteral("Select * From DetailBank Where IDName=?") + byNumber(ordering),
                  {productId}));
}

QList<Line> allLines(Database &db)
{
    return linesOf(db.select(QStringLiteral("Select * From DetailBank")));
}

// The quantity's own rules are checked first, then number and quantity are converted. All of this
// happens before the one insert, so a rejected product writes nothing.
qint64 createProduct(Database &db, const Product &product)
{
    if (const QString problem = quantityCellProblem(product.quantity); !problem.isEmpty())
        throw StoreError(QStringLiteral("Количество ") + problem +
                         QStringLiteral(". Ничего не записано."));
    const int number = requireWhole(product.number, QStringLiteral("№"));
    const int quantity = requireWhole(product.quantity, QStringLiteral("Кол-во"));
    // With no note, the Comment column is left out of the insert rather than given an empty text.
    if (product.comment.isEmpty())
        return db.insert(QStringLiteral("Insert Into MakeBank (№,Name,Quantity) Values (?,?,?)"),
                         {number, product.name, quantity});
    return db.insert(
        QStringLiteral("Insert Into MakeBank (№,Name,Quantity,Comment) Values (?,?,?,?)"),
        {number, product.name, quantity, product.comment});
}

// The lines go first, then the product, and both deletes are committed together, so no line is
// left whose IDName names a missing product.
void deleteProduct(Database &db, qint64 productId)
{
    Transaction transaction(db);
    db.execute(QStringLiteral("Delete * From DetailBank Where IDName=?"), {productId});
    db.execute(QStringLiteral("Delete * From MakeBank Where ID=?"), {productId});
    transaction.commit();
}

qint64 createLine(Database &db, qint64 productId, const OrderLine &line)
{
    // A bank line is cut as it is stored: a size of 0 or a quantity out of
    // range never gets in.
    if (const QStringList problems = line.problems(); !problems.isEmpty()) {
        QString text = problems.join(QStringLiteral(", "));
        // Capitalises the first letter of the joined problems so the message reads as a sentence.
        text[0] = text[0].toUpper();
        throw StoreError(text + QStringLiteral(". Ничего не записано."));
    }
    // The values follow the insert's column list: №, name, the length into Width, the width into
    // Height, quantity, material, texture, area, cut, then productId for IDName. The edge values
    // are appended for EdgeColumns. requireWhole runs here, before the transaction opens.
    QVariantList values{requireWhole(line.number, QStringLiteral("№")),
                        line.name,
                        requireWhole(line.length, QStringLiteral("Длина")),
                        requireWhole(line.width, QStringLiteral("Ширина")),
                        requireWhole(line.quantity, QStringLiteral("Кол-во")),
                        line.material,
                        line.texture,
                        line.area,
                        line.cut,
                        productId};
    values << edgeValues(line.edges);
    Transaction transaction(db);
    // Another workstation may have deleted the product meanwhile; its line
    // would belong to nothing.
    if (db.select(QStringLiteral("Select ID From MakeBank Where ID=?"), {productId}).isEmpty())
        throw StoreError(QStringLiteral("Этого изделия больше нет в банке изделий"));
    // The new row's ID is returned only after the commit.
    const qint64 id =
        db.insert(QStringLiteral("Insert Into DetailBank (№,Name,Width,Height,Quantity,Material,"
                                 "Texture,Area,Cut,IDName,%1) Values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                      .arg(EdgeColumns),
                  values);
    transaction.commit();
    return id;
}

void deleteLine(Database &db, qint64 lineId)
{
    db.execute(QStringLiteral("Delete * From DetailBank Where ID=?"), {lineId});
}

// A missing product gives a default-constructed OrderProduct. The lines are read in table order,
// and only their cells are kept; the bank IDs are dropped because the order sheet binds rows by
// position.
OrderProduct productForOrder(Database &db, qint64 productId)
{
    const Cursor c = db.select(QStringLiteral("Select * From MakeBank Where ID=?"), {productId});
    if (c.isEmpty())
        return {};
    OrderProduct product{c.text(QStringLiteral("№")),
                         c.text(QStringLiteral("Name")),
                         c.text(QStringLiteral("Quantity")),
                         c.text(QStringLiteral("Comment")),
                         {}};
    for (const Line &line : lines(db, productId))
        product.lines.append(line.cells);
    return product;
}

ExportResult exportOrderProduct(Database &db, const QString &orderNumber,
                                const QString &productName)
{
    // Every exit, including the three look-ups that find nothing, commits this guard.
    Transaction transaction(db);
    // Ends a look-up that found nothing to copy; the guard is committed so
    // that a caller's enclosing transaction is not spoiled.
    const auto stop = [&transaction](ExportResult result) {
        transaction.commit();
        return result;
    };
    // When several orders share the number, findByNumber gives the oldest.
    const auto orderId = OrderStore::findByNumber(db, orderNumber);
    if (!orderId)
        return stop(ExportResult::NoSuchProduct);
    // "Order By ID Limit 1" picks the first stored product of that name when the order has
    // several.
    const Cursor make = db.select(
        QStringLiteral("Select * From Make Where (IDName=?) And (Name=?) Order By ID Limit 1"),
        {*orderId, productName});
    if (make.isEmpty())
        return stop(ExportResult::NoSuchProduct);
    // The name is checked against the whole bank, so a bank product of the same name from any
    // source blocks the export.
    if (!db.select(QStringLiteral("Select * From MakeBank Where Name=?"), {productName}).isEmpty())
        return stop(ExportResult::AlreadyInBank);

    // The order product's ID is stored as the bank product's IDName, and it also selects the
    // Detail rows to copy.
    const QVariant makeId = make.value(QStringLiteral("ID"));
    const qint64 bankId =
        db.insert(QStringLiteral("Insert Into MakeBank (№,IDName,Name,Quantity) Values (?,?,?,?)"),
                  {make.value(QStringLiteral("№")), makeId, make.value(QStringLiteral("Name")),
                   make.value(QStringLiteral("Quantity"))});
    // Each row gives № and the new bank ID, then twelve columns by name. Together these fill the
    // fourteen placeholders in the insert's column order. The cutting-job mark is not among them.
    for (Cursor d = db.select(QStringLiteral("Select * From Detail Where IDName=?"), {makeId});
         !d.eof(); d.next()) {
        QVariantList values{d.value(QStringLiteral("№")), bankId};
        for (const char *column : {"Name", "Width", "Height", "Quantity", "Material", "Texture",
                                   "Area", "Cut", "EdgeL1", "EdgeL2", "EdgeW1", "EdgeW2"})
            values << d.value(QLatin1String(column));
        db.execute(QStringLiteral("Insert Into DetailBank (№,IDName,Name,Width,Height,Quantity,"
                                  "Material,Texture,Area,Cut,%1) Values "
                                  "(?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                       .arg(EdgeColumns),
                   values);
    }
    transaction.commit();
    return ExportResult::Exported;
}

} // namespace lamira::ProductBank
