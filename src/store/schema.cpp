#include "store/schema.h"

#include "store/database.h"
#include "store/initialsettings.h"
#include "store/settingsstore.h"
#include "store/storeerror.h"
#include "store/transaction.h"

#include <QStringList>

namespace lamira {

namespace {

const QStringList &tableNames()
{
    static const QStringList names{QStringLiteral("Orders"),     QStringLiteral("Make"),
                                   QStringLiteral("Detail"),     QStringLiteral("MakeBank"),
                                   QStringLiteral("DetailBank"), QStringLiteral("Tree"),
                                   QStringLiteral("Temp"),       QStringLiteral("Settings")};
    return names;
}

QStringList presentTables(Database &db)
{
    Cursor c =
        db.engine() == Database::Engine::SQLite
            ? db.select(QStringLiteral("Select name From sqlite_master Where type='table' And "
                                       "name Not Like 'sqlite%'"))
            : db.select(QStringLiteral("Select table_name As name From "
                                       "information_schema.tables Where "
                                       "table_schema = current_schema()"));
    QStringList names;
    for (; !c.eof(); c.next())
        names << c.text(QStringLiteral("name")).toLower();
    return names;
}

// The column types that differ between the engines: an ID key the database
// assigns, and a floating-point number.
QString keyType(Database &db)
{
    return db.engine() == Database::Engine::SQLite
               ? QStringLiteral("Integer Primary Key Autoincrement")
               : QStringLiteral("Integer Generated Always As Identity Primary Key");
}

QString realType(Database &db)
{
    return db.engine() == Database::Engine::SQLite ? QStringLiteral("Real")
                                                   : QStringLiteral("Double Precision");
}

void createTables(Database &db)
{
    const QString key = keyType(db);
    const QString real = realType(db);
    const QStringList tables{
        QStringLiteral("Create Table Orders (ID @KEY, № Integer, Name Text, Date1 Text, "
                       "Date2 Text, Customer Text, Comment Text)"),
        QStringLiteral("Create Table Make (ID @KEY, № Integer, IDName Integer, Name Text, "
                       "Quantity Integer, Comment Text, Del Integer Default 0)"),
        QStringLiteral("Create Table Detail (ID @KEY, № Integer, IDName Integer, Name Text, "
                       "Width Integer, Height Integer, Quantity Integer, Material Text, "
                       "Texture Text, Area Text, Cut Text, Del Integer Default 0, V Text)"),
        QStringLiteral("Create Table MakeBank (ID @KEY, № Integer, IDName Integer, Name Text, "
                       "Quantity Integer, Comment Text)"),
        QStringLiteral("Create Table DetailBank (ID @KEY, № Integer, IDName Integer, Name Text, "
                       "Width Integer, Height Integer, Quantity Integer, Material Text, "
                       "Texture Text, Area Text, Cut Text, V Text)"),
        QStringLiteral("Create Table Tree (NameGroup Text, NameMaterial Text Unique, "
                       "1000mm Text, 1250mm Text, 1500mm Text, 2000mm Text, "
                       "SawHeight Integer, MinQuantity @REAL Default 0)"),
        QStringLiteral("Create Table Temp (ID @KEY, Type Text, Name Text, Cut Text)"),
        QStringLiteral("Create Table Settings (Indent Integer, ListColor Integer, "
                       "DetailColor Integer, RestColor Integer, EditorColor Integer, "
                       "FonColor Integer, OddVisible Integer, MinList Integer, "
                       "OddSize Integer, Texture Text, Logo Text, City Text, Address Text, "
                       "SalonName Text, Telephone Text)"),
    };
    for (const QString &sql : tables)
        db.execute(
            QString(sql).replace(QLatin1String("@KEY"), key).replace(QLatin1String("@REAL"), real));
    // Mirrored in README.md ("Initial settings").
    db.execute(QStringLiteral("Insert Into Settings (Indent, ListColor, DetailColor, RestColor, "
                              "EditorColor, FonColor, OddVisible, MinList, OddSize, Texture, "
                              "Logo, City, Address, SalonName, Telephone) "
                              "Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {InitialSettings::Indent, InitialSettings::ListColor, InitialSettings::DetailColor,
                InitialSettings::RestColor, InitialSettings::EditorColor, InitialSettings::FonColor,
                InitialSettings::OddVisible, InitialSettings::MinList, InitialSettings::OddSize,
                QStringLiteral("нет"), QString(""), QString(""), QString(""), QString(""),
                QString("")});
}

// Adds a column unless the table has it: a database whose version says
// less than its tables hold (tables made by other means, a step repeated by
// hand) is upgraded all the same.
void addColumn(Database &db, const QString &table, const QString &column, const QString &type)
{
    const bool sqlite = db.engine() == Database::Engine::SQLite;
    // The names are ours, never user text.
    const Cursor c = sqlite ? db.select(QStringLiteral("Select name From pragma_table_info('%1') "
                                                       "Where lower(name) = lower(?)")
                                            .arg(table),
                                        {column})
                            : db.select(QStringLiteral("Select column_name As name From "
                                                       "information_schema.columns Where "
                                                       "table_schema = current_schema() And "
                                                       "table_name = lower(?) And "
                                                       "column_name = lower(?)"),
                                        {table, column});
    if (c.isEmpty())
        db.execute(QStringLiteral("Alter Table %1 Add Column %2 %3").arg(table, column, type));
}

// The band bank, the four edges of every detail row (the band's name, NULL
// for none), a price per square metre of each material and the settings of
// band subtraction and prices. Rows written without them (by an older
// copy, by SQL) read as today: no bands, no prices, thickness subtracted,
// remnants at half price.
void addEdgesAndPrices(Database &db)
{
    const QString key = keyType(db);
    const QString real = realType(db);
    db.execute(QStringLiteral("Create Table If Not Exists Band (ID %1, Name Text Unique, "
                              "Thickness %2, Height %2, Premill %2 Default 0, "
                              "Overhang %2 Default 20, Price %2 Default 0)")
                   .arg(key, real));
    for (const QString &table : {QStringLiteral("Detail"), QStringLiteral("DetailBank")}) {
        for (const QString &column : {QStringLiteral("EdgeL1"), QStringLiteral("EdgeL2"),
                                      QStringLiteral("EdgeW1"), QStringLiteral("EdgeW2")})
            addColumn(db, table, column, QStringLiteral("Text"));
    }
    const QString settings = QStringLiteral("Settings");
    addColumn(db, QStringLiteral("Tree"), QStringLiteral("Price"),
              real + QStringLiteral(" Default 0"));
    addColumn(db, settings, QStringLiteral("SubtractEdges"), QStringLiteral("Integer Default 1"));
    addColumn(db, settings, QStringLiteral("CutPrice"), real + QStringLiteral(" Default 0"));
    addColumn(db, settings, QStringLiteral("RemnantShare"), real + QStringLiteral(" Default 50"));
    // Only where a value is missing: a step repeated keeps the user's.
    db.execute(QStringLiteral("Update Settings Set SubtractEdges=Coalesce(SubtractEdges, 1), "
                              "CutPrice=Coalesce(CutPrice, 0), "
                              "RemnantShare=Coalesce(RemnantShare, 50)"));
}

void writeVersion(Database &db, int version)
{
    // Neither statement takes bound values; the number is ours, not the user's.
    if (db.engine() == Database::Engine::SQLite)
        db.execute(QStringLiteral("PRAGMA user_version = %1").arg(version));
    else
        db.execute(QStringLiteral("Comment On Table Settings Is 'lamira-schema %1'").arg(version));
}

} // namespace

int Schema::version(Database &db)
{
    if (db.engine() == Database::Engine::SQLite)
        return db.select(QStringLiteral("PRAGMA user_version"))
            .integer(QStringLiteral("user_version"));
    const QString comment =
        db.select(QStringLiteral("Select obj_description(to_regclass('settings'), 'pg_class') "
                                 "As v"))
            .text(QStringLiteral("v"));
    static const QString prefix = QStringLiteral("lamira-schema ");
    return comment.startsWith(prefix) ? comment.mid(prefix.size()).toInt() : 0;
}

namespace {

// Where the database stands: -1 for someone else's database, else the
// stored version (0 for one without the tables). Throws for a partial set.
int inspect(Database &db)
{
    const QStringList present = presentTables(db);
    QStringList missing;
    for (const QString &name : tableNames()) {
        if (!present.contains(name.toLower()))
            missing << name;
    }
    if (missing.size() == tableNames().size()) {
        // A file full of someone else's tables is not a new database.
        return db.engine() == Database::Engine::SQLite && !present.isEmpty() ? -1 : 0;
    }
    if (!missing.isEmpty())
        throw StoreError(QStringLiteral("В базе данных нет таблиц %1").arg(missing.join(", ")));
    // Tables made by other means (a converted Orders.mdb) carry no version:
    // they are the first layout.
    return qMax(Schema::version(db), 1);
}

void refuse(int state)
{
    if (state < 0 || state == 0)
        throw StoreError(QStringLiteral("Это не база данных Lamira: в ней нет таблиц Orders, "
                                        "Make, Detail и других"));
    if (state > Schema::CurrentVersion)
        throw StoreError(QStringLiteral("База данных создана более новой версией программы: "
                                        "версия базы данных %1, эта программа работает с версией "
                                        "%2. Установите новую версию программы; база данных не "
                                        "изменена.")
                             .arg(state)
                             .arg(Schema::CurrentVersion));
}

} // namespace

void Schema::check(Database &db, bool mayBeEmpty)
{
    const int state = inspect(db);
    if (state == 0 && mayBeEmpty)
        return;
    refuse(state);
}

void Schema::prepare(Database &db)
{
    // The usual case, a database that is up to date, needs no lock, so a
    // program starting while another one saves does not wait.
    if (inspect(db) == Schema::CurrentVersion)
        return;

    // On SQLite the transaction takes the write lock at once and on
    // PostgreSQL the advisory lock serialises the check, so two programs
    // starting together on a new database create the tables only once.
    Transaction transaction(db);
    if (db.engine() == Database::Engine::PostgreSQL)
        db.select(QStringLiteral("Select pg_advisory_xact_lock(7446522) As locked"));

    const int from = inspect(db);
    if (from != 0)
        refuse(from);

    if (from <= 0)
        createTables(db);
    if (from <= 1) {
        // The optimisation mode of the cut run and the time the deep one
        // may take.
        db.execute(QStringLiteral("Alter Table Settings Add Column Optimization Text"));
        db.execute(QStringLiteral("Alter Table Settings Add Column OptimizationTime Integer"));
        db.execute(QStringLiteral("Update Settings Set Optimization=?, OptimizationTime=?"),
                   {QString::fromUtf8(SettingsStore::OptimizationNormal),
                    SettingsStore::DefaultOptimizationTime});
    }
    if (from <= 2) {
        // The sheets a material is cut on. NULL everywhere keeps a material
        // as it was: sheets by length in its height classes, no trim, the
        // run's own longest sheet, no thickness shown.
        const QString real = realType(db);
        const QString tree = QStringLiteral("Tree");
        const QString integer = QStringLiteral("Integer Default Null");
        addColumn(db, tree, QStringLiteral("SheetLength"), integer);
        addColumn(db, tree, QStringLiteral("SheetWidth"), integer);
        addColumn(db, tree, QStringLiteral("EdgeTrim"), integer);
        addColumn(db, tree, QStringLiteral("MaxLength"), integer);
        addColumn(db, tree, QStringLiteral("Thickness"), real + QStringLiteral(" Default Null"));
    }
    if (from <= 3) {
        // The kept cut runs: one row per run with the columns its list shows
        // and its documents, one row per map (RunStore). A database marked
        // older that has them already (a copy put back by hand) keeps them.
        db.execute(
            QStringLiteral("Create Table If Not Exists Runs (ID %1, Created Text, Changed Text, "
                           "Touched Integer Default 0, Workstation Text, OrderNames Text, "
                           "Materials Text, Sheets Integer Default 0, UsePercent %2 "
                           "Default 0, JobDigest Text, Document Text, Result Text)")
                .arg(keyType(db), realType(db)));
        db.execute(QStringLiteral(
                       "Create Table If Not Exists RunMaps (ID %1, RunID Integer, Slot Integer, "
                       "MapNo Integer, Document Text)")
                       .arg(keyType(db)));
        db.execute(QStringLiteral(
            "Create Index If Not Exists RunMapsOfRun On RunMaps (RunID, Slot, MapNo)"));
    }
    if (from <= 4) {
        // Remnants: the least size of a free area worth keeping per
        // material, cutting from stock first, the stock itself and the runs
        // accepted into it. The defaults keep rows written without them (by
        // an older copy, by SQL) working: NULL reads as the default too.
        const QString tree = QStringLiteral("Tree");
        const QString settings = QStringLiteral("Settings");
        addColumn(db, tree, QStringLiteral("RemnantMinLength"),
                  QStringLiteral("Integer Default 300"));
        addColumn(db, tree, QStringLiteral("RemnantMinWidth"),
                  QStringLiteral("Integer Default 150"));
        addColumn(db, settings, QStringLiteral("UseRemnants"), QStringLiteral("Integer Default 0"));
        addColumn(db, settings, QStringLiteral("RemnantLeastUse"),
                  QStringLiteral("Integer Default 60"));
        const QString key = keyType(db);
        db.execute(
            QStringLiteral(
                "Create Table If Not Exists Remnants (ID %1, Code Text Unique, Material Text, "
                "Width Integer, Height Integer, Origin Text, Place Text, "
                "State Text, Added Text, Changed Text, ReservedBy Text, "
                "MadeBy Integer, UsedBy Integer)")
                .arg(key));
        db.execute(
            QStringLiteral("Create Table If Not Exists RemnantAcceptances (ID %1, Run Integer, "
                           "Workstation Text, Accepted Text, Undone Integer Default 0)")
                .arg(key));
    }
    if (from <= 5)
        addEdgesAndPrices(db);
    if (from <= 7) {
        // Whether the window "Начало работы" is still to be offered: 1 in a
        // database created here; NULL, as in every database in use before,
        // never shows it.
        addColumn(db, QStringLiteral("Settings"), QStringLiteral("FirstStart"),
                  QStringLiteral("Integer Default Null"));
        if (from <= 0)
            db.execute(QStringLiteral("Update Settings Set FirstStart=1"));
    }
    // Later layouts add their steps here: if (from <= 8) { ... }

    if (from < Schema::CurrentVersion)
        writeVersion(db, Schema::CurrentVersion);
    transaction.commit();
}

} // namespace lamira
