#include "store/materialbank.h"

#include "cutting/cutjob.h"
#include "cutting/sheetformat.h"
#include "store/database.h"
#include "store/storeerror.h"
#include "store/transaction.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace lamira::MaterialBank {

namespace {

const QString Allowed = QStringLiteral("V");
const QString NotAllowed = QStringLiteral(" ");

// The Tree column of a sheet height; the names are ours, never user text.
QString sizeColumn(int sheetHeight)
{
    switch (sheetHeight) {
    case 1000:
    case 1250:
    case 1500:
    case 2000:
        return QStringLiteral("%1mm").arg(sheetHeight);
    }
    throw StoreError(QStringLiteral("Нет листов высотой %1 мм").arg(sheetHeight));
}

Material materialOf(const Cursor &c)
{
    Material m;
    m.group = c.text(QStringLiteral("NameGroup"));
    m.name = c.text(QStringLiteral("NameMaterial"));
    m.allow1000 = c.text(QStringLiteral("1000mm")) == Allowed;
    m.allow1250 = c.text(QStringLiteral("1250mm")) == Allowed;
    m.allow1500 = c.text(QStringLiteral("1500mm")) == Allowed;
    m.allow2000 = c.text(QStringLiteral("2000mm")) == Allowed;
    m.sawHeight = c.integer(QStringLiteral("SawHeight"));
    m.minQuantity = c.real(QStringLiteral("MinQuantity"));
    // NULL (a row written by an older copy, by SQL or by a script) reads as
    // not set.
    m.sheetLength = c.integer(QStringLiteral("SheetLength"));
    m.sheetWidth = c.integer(QStringLiteral("SheetWidth"));
    if (!c.isNull(QStringLiteral("EdgeTrim")))
        m.trim = c.integer(QStringLiteral("EdgeTrim"));
    m.maxLength = c.integer(QStringLiteral("MaxLength"));
    m.thickness = c.isNull(QStringLiteral("Thickness")) ? 0 : c.real(QStringLiteral("Thickness"));
    m.price = c.real(QStringLiteral("Price"), 0, MaxPrice, 0, QStringLiteral("Tree"),
                     QStringLiteral("NameMaterial"));
    // NULL, or a value no remnant size could be (written past the bank),
    // reads as the default.
    auto minimum = [&c](const QString &column, int fallback) {
        const auto n = c.hasColumn(column) ? c.wholeNumber(column) : std::nullopt;
        return n && *n >= 0 && *n <= lamira::MaxJobLength ? int(*n) : fallback;
    };
    m.remnantMinLength =
        minimum(QStringLiteral("RemnantMinLength"), Material::DefaultRemnantMinLength);
    m.remnantMinWidth =
        minimum(QStringLiteral("RemnantMinWidth"), Material::DefaultRemnantMinWidth);
    return m;
}

// What the run makes of the stored material, for the checks.
lamira::CutJob::Material cutMaterial(const Material &m)
{
    lamira::CutJob::Material c;
    c.Name = m.name.toStdString();
    c.Saw = m.sawHeight;
    c.SheetLength = m.sheetLength;
    c.SheetWidth = m.sheetWidth;
    c.Trim = m.edgeTrim();
    c.MaxLength = m.maxLength;
    c.Thickness = m.thickness;
    return c;
}

// A whole number of millimetres typed into a box, or nothing.
std::optional<int> millimetres(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < 0 || value > lamira::MaxJobLength)
        return std::nullopt;
    return value;
}

QString notWhole(const QString &text)
{
    return QStringLiteral("«%1» — должно быть целое число миллиметров от 0 до %2")
        .arg(text, QString::number(lamira::MaxJobLength));
}

// Stores the material's new sheet data when they make sheets that can be
// cut; else returns the problem.
QString storeChecked(Database &db, const Material &candidate, const QString &sql,
                     const QVariantList &values)
{
    const std::string problem = lamira::SheetFormatProblem(cutMaterial(candidate));
    if (!problem.empty())
        return QString::fromStdString(problem);
    db.execute(sql, values);
    return {};
}

QVariant orNull(int value, bool isNull)
{
    return isNull ? QVariant(QMetaType(QMetaType::Int)) : QVariant(value);
}

bool exists(Database &db, const QString &sql, const QString &value)
{
    return !db.select(sql, {value}).isEmpty();
}

} // namespace

bool Material::allows(int sheetHeight) const
{
    switch (sheetHeight) {
    case 1000:
        return allow1000;
    case 1250:
        return allow1250;
    case 1500:
        return allow1500;
    case 2000:
        return allow2000;
    }
    return false;
}

QList<Group> groups(Database &db)
{
    QList<Group> tree;
    for (Cursor c = db.select(QStringLiteral("Select * From Tree")); !c.eof(); c.next()) {
        const QString group = c.text(QStringLiteral("NameGroup"));
        const QString name = c.text(QStringLiteral("NameMaterial"));
        auto it = std::find_if(tree.begin(), tree.end(),
                               [&group](const Group &g) { return g.name == group; });
        if (it == tree.end())
            tree.append({group, {name}});
        else
            it->materials << name;
    }
    // Sorted here rather than by the statement: a PostgreSQL server orders
    // text by its own collation, which would give another tree than SQLite.
    std::stable_sort(tree.begin(), tree.end(),
                     [](const Group &a, const Group &b) { return a.name < b.name; });
    return tree;
}

std::optional<Material> material(Database &db, const QString &name)
{
    const Cursor c = db.select(QStringLiteral("Select * From Tree Where (NameMaterial=?)"), {name});
    if (c.isEmpty())
        return std::nullopt;
    return materialOf(c);
}

bool groupExists(Database &db, const QString &group)
{
    return exists(db, QStringLiteral("Select * From Tree Where NameGroup=?"), group);
}

bool materialExists(Database &db, const QString &name)
{
    return exists(db, QStringLiteral("Select * From Tree Where NameMaterial=?"), name);
}

bool addMaterial(Database &db, const QString &group, const QString &name)
{
    Transaction transaction(db);
    if (materialExists(db, name)) {
        transaction.commit();
        return false;
    }
    db.execute(QStringLiteral("Insert Into Tree (NameGroup,NameMaterial) Values (?,?)"),
               {group, name});
    transaction.commit();
    return true;
}

bool renameMaterial(Database &db, const QString &oldName, const QString &newName)
{
    Transaction transaction(db);
    if (materialExists(db, newName)) {
        transaction.commit();
        return false;
    }
    db.execute(QStringLiteral("Update Tree Set NameMaterial=? Where NameMaterial=?"),
               {newName, oldName});
    transaction.commit();
    return true;
}

bool renameGroup(Database &db, const QString &oldName, const QString &newName)
{
    Transaction transaction(db);
    if (groupExists(db, newName)) {
        transaction.commit();
        return false;
    }
    db.execute(QStringLiteral("Update Tree Set NameGroup=? Where NameGroup=?"), {newName, oldName});
    transaction.commit();
    return true;
}

int deleteMaterial(Database &db, const QString &name)
{
    return db.execute(QStringLiteral("Delete * From Tree Where NameMaterial=?"), {name});
}

int deleteGroup(Database &db, const QString &group)
{
    return db.execute(QStringLiteral("Delete * From Tree Where NameGroup=?"), {group});
}

std::optional<bool> toggleSize(Database &db, const QString &name, int sheetHeight)
{
    const QString column = sizeColumn(sheetHeight);
    Transaction transaction(db);
    const Cursor c =
        db.select(QStringLiteral("Select %1 From Tree Where (NameMaterial=?)").arg(column), {name});
    if (c.isEmpty()) {
        transaction.commit();
        return std::nullopt;
    }
    const bool allowed = c.text(column) != Allowed;
    db.execute(QStringLiteral("Update Tree Set %1=? Where (NameMaterial=?)").arg(column),
               {allowed ? Allowed : NotAllowed, name});
    transaction.commit();
    return allowed;
}

std::optional<int> sawWidthOf(const QString &text)
{
    bool ok = false;
    const int width = text.trimmed().toInt(&ok);
    if (!ok || width < MinSawWidth || width > MaxSawWidth)
        return std::nullopt;
    return width;
}

bool setSawWidth(Database &db, const QString &name, const QString &text)
{
    const std::optional<int> width = sawWidthOf(text);
    if (!width)
        return false;
    restoreSawWidth(db, name, *width);
    return true;
}

void restoreSawWidth(Database &db, const QString &name, int width)
{
    db.execute(QStringLiteral("Update Tree Set SawHeight=? Where NameMaterial=?"), {width, name});
}

QString setSheetFormat(Database &db, const QString &name, const QString &lengthText,
                       const QString &widthText)
{
    Transaction transaction(db);
    std::optional<Material> m = material(db, name);
    if (!m)
        return {};
    const bool byLength = lengthText.trimmed().isEmpty() && widthText.trimmed().isEmpty();
    const std::optional<int> length = millimetres(lengthText);
    const std::optional<int> width = millimetres(widthText);
    if (!byLength) {
        if (!length || *length == 0)
            return lengthText.trimmed().isEmpty() ? QStringLiteral("Введите длину листа")
                                                  : notWhole(lengthText);
        if (!width || *width == 0)
            return widthText.trimmed().isEmpty() ? QStringLiteral("Введите ширину листа")
                                                 : notWhole(widthText);
    }
    m->sheetLength = byLength ? 0 : *length;
    m->sheetWidth = byLength ? 0 : *width;
    const QString problem = storeChecked(
        db, *m, QStringLiteral("Update Tree Set SheetLength=?, SheetWidth=? Where NameMaterial=?"),
        {orNull(m->sheetLength, byLength), orNull(m->sheetWidth, byLength), name});
    transaction.commit();
    return problem;
}

namespace {

// An optional length typed into a box: an empty text stores NULL. `apply`
// puts the value (nothing for NULL) into the material that is checked.
QString setOptionalLength(Database &db, const QString &name, const QString &text,
                          const QString &column,
                          const std::function<void(Material &, std::optional<int>)> &apply)
{
    Transaction transaction(db);
    std::optional<Material> m = material(db, name);
    if (!m)
        return {};
    const bool empty = text.trimmed().isEmpty();
    const std::optional<int> value = millimetres(text);
    if (!empty && !value)
        return notWhole(text);
    apply(*m, empty ? std::nullopt : value);
    // The column name is ours, never user text.
    const QString problem = storeChecked(
        db, *m, QStringLiteral("Update Tree Set %1=? Where NameMaterial=?").arg(column),
        {orNull(value.value_or(0), empty), name});
    transaction.commit();
    return problem;
}

} // namespace

QString setTrim(Database &db, const QString &name, const QString &text)
{
    return setOptionalLength(db, name, text, QStringLiteral("EdgeTrim"),
                             [](Material &m, std::optional<int> trim) { m.trim = trim; });
}

QString setMaxLength(Database &db, const QString &name, const QString &text)
{
    return setOptionalLength(
        db, name, text, QStringLiteral("MaxLength"),
        [](Material &m, std::optional<int> length) { m.maxLength = length.value_or(0); });
}

QString setThickness(Database &db, const QString &name, const QString &text)
{
    Transaction transaction(db);
    std::optional<Material> m = material(db, name);
    if (!m)
        return {};
    QString number = text.trimmed();
    const bool empty = number.isEmpty();
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = empty;
    const double thickness = empty ? 0 : number.toDouble(&ok);
    if (!ok || !std::isfinite(thickness) || (!empty && thickness <= 0) || thickness > 1000)
        return QStringLiteral("«%1» — толщина должна быть числом миллиметров больше 0 (до 1000)")
            .arg(text);
    m->thickness = thickness;
    const QString problem =
        storeChecked(db, *m, QStringLiteral("Update Tree Set Thickness=? Where NameMaterial=?"),
                     {empty ? QVariant(QMetaType(QMetaType::Double)) : QVariant(thickness), name});
    transaction.commit();
    return problem;
}

QString setRemnantMinLength(Database &db, const QString &name, const QString &text)
{
    return setOptionalLength(db, name, text, QStringLiteral("RemnantMinLength"),
                             [](Material &m, std::optional<int> length) {
                                 m.remnantMinLength =
                                     length.value_or(Material::DefaultRemnantMinLength);
                             });
}

QString setRemnantMinWidth(Database &db, const QString &name, const QString &text)
{
    return setOptionalLength(db, name, text, QStringLiteral("RemnantMinWidth"),
                             [](Material &m, std::optional<int> width) {
                                 m.remnantMinWidth =
                                     width.value_or(Material::DefaultRemnantMinWidth);
                             });
}

bool setMinQuantity(Database &db, const QString &name, const QString &text)
{
    QString number = text.trimmed();
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double quantity = number.toDouble(&ok);
    if (!ok || !std::isfinite(quantity))
        return false;
    db.execute(QStringLiteral("Update Tree Set MinQuantity=? Where (NameMaterial=?)"),
               {quantity, name});
    return true;
}

void setPrice(Database &db, const QString &name, double price)
{
    if (!(price >= 0 && price <= MaxPrice))
        throw StoreError(
            QStringLiteral("Цена материала «%1» не может быть отрицательной").arg(name));
    db.execute(QStringLiteral("Update Tree Set Price=? Where NameMaterial=?"), {price, name});
}

} // namespace lamira::MaterialBank
