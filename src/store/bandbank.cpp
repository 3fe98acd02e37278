#include "store/bandbank.h"

#include "store/database.h"
#include "store/storeerror.h"
#include "store/transaction.h"

namespace lamira::BandBank {

namespace {

const QString Table = QStringLiteral("Band");

Band bandOf(const Cursor &c)
{
    Band b;
    b.id = c.value(QStringLiteral("ID")).toLongLong();
    b.name = c.text(QStringLiteral("Name"));
    b.thickness = c.real(QStringLiteral("Thickness"), 0, MaxThickness, 0, Table);
    b.height = c.real(QStringLiteral("Height"), 0, MaxHeight, 0, Table);
    b.premill = c.real(QStringLiteral("Premill"), 0, MaxThickness, 0, Table);
    b.overhang = c.real(QStringLiteral("Overhang"), 0, MaxOverhang, 20, Table);
    b.price = c.real(QStringLiteral("Price"), 0, MaxPrice, 0, Table);
    return b;
}

void check(const Band &band)
{
    const auto within = [](double x, double high) { return x >= 0 && x <= high; };
    if (band.name.trimmed().isEmpty())
        throw StoreError(QStringLiteral("У кромки нет названия"));
    if (!within(band.thickness, MaxThickness) || !within(band.height, MaxHeight) ||
        !within(band.premill, MaxThickness) || !within(band.overhang, MaxOverhang) ||
        !within(band.price, MaxPrice))
        throw StoreError(QStringLiteral("Кромка «%1»: размеры и цена не могут быть "
                                        "отрицательными или слишком большими")
                             .arg(band.name));
}

QVariantList values(const Band &band)
{
    return {band.name, band.thickness, band.height, band.premill, band.overhang, band.price};
}

bool nameTaken(Database &db, const QString &name, qint64 exceptId)
{
    return !db.select(QStringLiteral("Select ID From Band Where (Name=?) And (ID<>?)"),
                      {name, exceptId})
                .isEmpty();
}

} // namespace

QList<Band> bands(Database &db)
{
    QList<Band> list;
    for (Cursor c = db.select(QStringLiteral("Select * From Band Order By ID")); !c.eof(); c.next())
        list.append(bandOf(c));
    return list;
}

std::optional<Band> find(Database &db, const QString &name)
{
    const Cursor c = db.select(QStringLiteral("Select * From Band Where Name=?"), {name});
    if (c.isEmpty())
        return std::nullopt;
    return bandOf(c);
}

std::optional<qint64> add(Database &db, const Band &band)
{
    check(band);
    Transaction transaction(db);
    if (nameTaken(db, band.name, 0))
        return std::nullopt;
    const qint64 id = db.insert(QStringLiteral("Insert Into Band (Name, Thickness, Height, "
                                               "Premill, Overhang, Price) Values (?,?,?,?,?,?)"),
                                values(band));
    transaction.commit();
    return id;
}

bool update(Database &db, const Band &band)
{
    check(band);
    Transaction transaction(db);
    if (nameTaken(db, band.name, band.id))
        return false;
    QVariantList v = values(band);
    v << band.id;
    db.execute(QStringLiteral("Update Band Set Name=?, Thickness=?, Height=?, Premill=?, "
                              "Overhang=?, Price=? Where ID=?"),
               v);
    transaction.commit();
    return true;
}

void remove(Database &db, qint64 id)
{
    db.execute(QStringLiteral("Delete From Band Where ID=?"), {id});
}

} // namespace lamira::BandBank
