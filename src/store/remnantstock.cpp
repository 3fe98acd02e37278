/*
 * Keeps the remnant stock in the Remnants table and the run acceptances in RemnantAcceptances.
 * Rows are read through remnantOf, which turns any size that cannot be cut from into 0. add checks
 * a typed offcut against its material in MaterialBank before storing it and deriving its code from
 * the new ID. A run goes through forRun, reserve and accept; release frees the reservations and
 * undoLastAcceptance reverses an accept. Each state change is a conditional update whose row count
 * shows whether the remnant was still as expected, and steps that belong together run under one
 * Transaction that is committed only when every step succeeded.
 */
#include "store/remnantstock.h"

#include "cutting/remnants/stock.h"
#include "store/database.h"
#include "store/materialbank.h"
#include "store/transaction.h"

#include <QDate>
#include <QDateTime>
#include <QSysInfo>

#include <algorithm>
#include <limits>

namespace lamira::RemnantStock {

namespace {

// Every select that feeds remnantOf names these columns. UsedBy and MadeBy are only filtered on,
// never read into a Remnant.
const QString Columns = QStringLiteral("ID, Code, Material, Width, Height, Origin, Place, State, "
                                       "Added, Changed, ReservedBy");

// An ISO date text (yyyy-MM-dd), so the stored dates sort as text in date order.
QString today()
{
    return QDate::currentDate().toString(Qt::ISODate);
}

// A size the row holds as a whole number of millimetres above 0, else 0.
int size(const Cursor &c, const QString &column)
{
    // NULL, text, 0, negative values and values above MaxJobLength all give 0. forRun treats a 0
    // side as unusable.
    const auto n = c.wholeNumber(column);
    return n && *n > 0 && *n <= MaxJobLength ? int(*n) : 0;
}

Remnant remnantOf(const Cursor &c)
{
    Remnant r;
    // An ID cell that is not a whole number gives 0.
    r.Id = c.wholeNumber(QStringLiteral("ID")).value_or(0);
    r.Code = c.text(QStringLiteral("Code"));
    r.Material = c.text(QStringLiteral("Material"));
    r.Width = size(c, QStringLiteral("Width"));
    r.Height = size(c, QStringLiteral("Height"));
    r.Origin = c.text(QStringLiteral("Origin"));
    r.Place = c.text(QStringLiteral("Place"));
    r.State = c.text(QStringLiteral("State"));
    r.Added = c.text(QStringLiteral("Added"));
    r.Changed = c.text(QStringLiteral("Changed"));
    r.ReservedBy = c.text(QStringLiteral("ReservedBy"));
    return r;
}

// The number in a code "О-17"; codes of other shapes sort after.
qint64 codeNumber(const QString &code)
{
    // Section 1 is the text between the first and second hyphen. "О-17" and "О-17-2" both give 17,
    // and list() then breaks that tie by the full code. A code with no hyphen gives the maximum
    // and sorts last.
    bool ok = false;
    const qint64 n = code.section(QLatin1Char('-'), 1, 1).toLongLong(&ok);
    return ok ? n : std::numeric_limits<qint64>::max();
}

// The typed form of size(): "0", "-5", "12.5" or a value above MaxJobLength give nullopt instead
// of 0.
std::optional<int> millimetres(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value <= 0 || value > MaxJobLength)
        return std::nullopt;
    return value;
}

// Why a remnant of a run could not be taken: the words for what another
// workstation did to it.
QString lostText(Database &db, const QString &code)
{
    // Called after an update missed its row: the row is read again by code. A missing row means
    // deleted. A state other than in stock means taken. A row still in stock means its material or
    // size no longer matches the run.
    const Cursor now =
        db.select(QStringLiteral("Select %1 From Remnants Where Code=?").arg(Columns), {code});
    const QString text = now.isEmpty()
                             ? QStringLiteral("Остаток %1 удален со склада другим рабочим местом")
                         : remnantOf(now).State != QString::fromUtf8(InStock)
                             ? QStringLiteral("Остаток %1 уже взят другим рабочим местом")
                             : QStringLiteral("Остаток %1 изменен другим рабочим местом");
    return text.arg(code);
}

// Gives a new row the code "О-<ID>", or "О-<ID>-2" ... when a row typed in
// by SQL has that code already (codes are unique).
QString giveCode(Database &db, qint64 id)
{
    // For ID 17 it tries "О-17", then "О-17-2", "О-17-3" and so on until no row holds the code.
    // Callers run this inside their transaction, so the insert and its code are committed
    // together.
    QString code = QStringLiteral("О-%1").arg(id);
    for (int n = 2;
         !db.select(QStringLiteral("Select ID From Remnants Where Code=?"), {code}).isEmpty(); ++n)
        code = QStringLiteral("О-%1-%2").arg(id).arg(n);
    db.execute(QStringLiteral("Update Remnants Set Code=? Where ID=?"), {code, id});
    return code;
}

} // namespace

QString thisWorkstation()
{
    return QSysInfo::machineHostName();
}

QList<Remnant> list(Database &db, const Filter &filter)
{
    // Conditions and their values are appended in step, so each ? meets its value.
    QString sql = QStringLiteral("Select %1 From Remnants").arg(Columns);
    QVariantList values;
    QStringList where;
    if (!filter.Material.isEmpty()) {
        where << QStringLiteral("Material=?");
        values << filter.Material;
    }
    if (!filter.All) {
        where << QStringLiteral("(State=? Or State=?)");
        values << QString::fromUtf8(InStock) << QString::fromUtf8(Reserved);
    }
    if (!where.isEmpty())
        sql += QStringLiteral(" Where ") + where.join(QStringLiteral(" And "));
    QList<Remnant> rows;
    for (Cursor c = db.select(sql, values); !c.eof(); c.next()) {
        Remnant r = remnantOf(c);
        // The size filter runs in memory after remnantOf. A 300×1200 remnant passes MinLength 1000
        // and MinWidth 250. Rows with a 0 side drop out whenever either minimum is above 0.
        if (std::max(r.Width, r.Height) < filter.MinLength ||
            std::min(r.Width, r.Height) < filter.MinWidth)
            continue;
        rows << r;
    }
    // Sorting is by material, then code number, then code text. stable_sort keeps the database
    // order for equal codes.
    std::stable_sort(rows.begin(), rows.end(), [](const Remnant &a, const Remnant &b) {
        if (a.Material != b.Material)
            return a.Material < b.Material;
        const qint64 na = codeNumber(a.Code), nb = codeNumber(b.Code);
        return na != nb ? na < nb : a.Code < b.Code;
    });
    return rows;
}

std::optional<Remnant> find(Database &db, qint64 id)
{
    const Cursor c =
        db.select(QStringLiteral("Select %1 From Remnants Where ID=?").arg(Columns), {id});
    if (c.isEmpty())
        return std::nullopt;
    return remnantOf(c);
}

QString add(Database &db, const QString &material, const QString &widthText,
            const QString &heightText, const QString &place, QString *code)
{
    // Sizes are checked before the transaction opens, so a bad size returns with no statement run.
    const auto width = millimetres(widthText);
    if (!width)
        return QStringLiteral("Длина остатка «%1» — должно быть целое число миллиметров от 1 до %2")
            .arg(widthText, QString::number(MaxJobLength));
    const auto height = millimetres(heightText);
    if (!height)
        return QStringLiteral(
                   "Ширина остатка «%1» — должно быть целое число миллиметров от 1 до %2")
            .arg(heightText, QString::number(MaxJobLength));
    // The material look-up, the insert and the code form one unit; each early return below leaves
    // the guard uncommitted.
    Transaction transaction(db);
    const auto bank = MaterialBank::material(db, material);
    if (!bank)
        return QStringLiteral("Материала «%1» нет в банке материалов").arg(material);
    // The cutting material is built from the bank row so that StockRemnantProblem judges the
    // remnant against this material's sheets and trim. The remnant's code is still empty at this
    // point.
    CutJob::Material m;
    m.Name = material.toStdString();
    m.Allow1000 = bank->allow1000;
    m.Allow1250 = bank->allow1250;
    m.Allow1500 = bank->allow1500;
    m.Allow2000 = bank->allow2000;
    m.SheetLength = bank->sheetLength;
    m.SheetWidth = bank->sheetWidth;
    m.Trim = bank->edgeTrim();
    m.MaxLength = bank->maxLength;
    const std::string problem = StockRemnantProblem({"", m.Name, *width, *height}, m);
    if (!problem.empty())
        return QString::fromStdString(problem);
    // Added and Changed are both today. The code is written afterwards by giveCode, because it is
    // derived from this ID.
    const qint64 id =
        db.insert(QStringLiteral("Insert Into Remnants (Material, Width, Height, "
                                 "Place, State, Added, Changed) "
                                 "Values (?, ?, ?, ?, ?, ?, ?)"),
                  {material, *width, *height, place, QString::fromUtf8(InStock), today(), today()});
    const QString newCode = giveCode(db, id);
    transaction.commit();
    if (code)
        *code = newCode;
    return {};
}

bool setPlace(Database &db, qint64 id, const QString &place)
{
    // Whether the row was found is judged by the update's row count.
    return db.execute(QStringLiteral("Update Remnants Set Place=? Where ID=?"), {place, id}) > 0;
}

QString writeOff(Database &db, qint64 id)
{
    // The State condition limits write-off to remnants in stock. A reserved, used, already
    // written-off or deleted remnant changes no row.
    const int changed =
        db.execute(QStringLiteral("Update Remnants Set State=?, Changed=? "
                                  "Where ID=? And State=?"),
                   {QString::fromUtf8(WrittenOff), today(), id, QString::fromUtf8(InStock)});
    if (changed > 0)
        return {};
    // The row is read only after the update missed, to word the reason.
    const auto r = find(db, id);
    if (!r)
        return QStringLiteral("Остатка больше нет на складе: его удалили с другого рабочего места");
    return QStringLiteral("Остаток %1 не на складе (%2): списать можно только остаток на складе")
        .arg(r->Code, r->State);
}

std::vector<CutJob::Remnant> forRun(Database &db, const std::vector<std::string> &materials,
                                    const QString &workstation, QStringList *problems)
{
    std::vector<CutJob::Remnant> stock;
    for (const std::string &material : materials) {
        // With an empty workstation only remnants in stock are taken. Otherwise those this
        // workstation has reserved are taken too, so a rerun may cut from what it already holds.
        // "Order By ID" keeps the order the same between runs.
        const Cursor c =
            workstation.isEmpty()
                ? db.select(QStringLiteral("Select %1 From Remnants Where Material=? And State=? "
                                           "Order By ID")
                                .arg(Columns),
                            {QString::fromStdString(material), QString::fromUtf8(InStock)})
                : db.select(QStringLiteral("Select %1 From Remnants Where Material=? And "
                                           "(State=? Or (State=? And ReservedBy=?)) Order By ID")
                                .arg(Columns),
                            {QString::fromStdString(material), QString::fromUtf8(InStock),
                             QString::fromUtf8(Reserved), workstation});
        for (Cursor row = c; !row.eof(); row.next()) {
            const Remnant r = remnantOf(row);
            // Such a row is named with its table ID and the reason, then skipped.
            if (r.Code.trimmed().isEmpty() || r.Width == 0 || r.Height == 0) {
                if (problems)
                    *problems << QStringLiteral("Остаток %1 материала «%2» (строка %3 таблицы "
                                                "Remnants): %4, остаток не использован")
                                     .arg(r.Code, r.Material)
                                     .arg(r.Id)
                                     .arg(r.Code.trimmed().isEmpty()
                                              ? QStringLiteral("нет номера")
                                              : QStringLiteral("размеры должны быть целыми "
                                                               "числами миллиметров больше нуля"));
                continue;
            }
            // The code, material and both sizes carried here are what reserve and accept later
            // match the row by.
            stock.push_back({r.Code.toStdString(), material, r.Width, r.Height});
        }
    }
    return stock;
}

QList<Lost> reserve(Database &db, const std::vector<CutJob::Remnant> &used,
                    const QString &workstation)
{
    QList<Lost> lost;
    Transaction transaction(db);
    // This workstation's earlier reservations are freed first, so a remnant the new run uses again
    // is in stock for the update below and is reserved again within the same transaction.
    db.execute(QStringLiteral("Update Remnants Set State=?, ReservedBy=Null, Changed=? "
                              "Where State=? And ReservedBy=?"),
               {QString::fromUtf8(InStock), today(), QString::fromUtf8(Reserved), workstation});
    for (const CutJob::Remnant &r : used) {
        const QString code = QString::fromStdString(r.Code);
        // The update matches code, material and the size the run cut by, and it requires the
        // remnant to be in stock. Exactly one row means the remnant was taken.
        const int taken = db.execute(
            QStringLiteral("Update Remnants Set State=?, ReservedBy=?, Changed=? Where Code=? And "
                           "Material=? And Width=? And Height=? And State=?"),
            {QString::fromUtf8(Reserved), workstation, today(), code,
             QString::fromStdString(r.Material), r.Width, r.Height, QString::fromUtf8(InStock)});
        if (taken == 1)
            continue;
        // The loop goes on after a miss, so every lost remnant is reported, not only the first.
        lost << Lost{code, lostText(db, code)};
    }
    if (!lost.isEmpty())
        return lost; // the transaction rolls back: nothing reserved, nothing freed
    transaction.commit();
    return lost;
}

Acceptance accept(Database &db, qint64 run, const std::vector<CutJob::Remnant> &used,
                  const QList<NewRemnant> &made, const QString &workstation)
{
    Acceptance out;
    Transaction transaction(db);
    // The acceptance row is inserted first because its ID goes into UsedBy of the remnants used
    // and MadeBy of the new ones, which undoLastAcceptance later selects by.
    const qint64 id =
        db.insert(QStringLiteral("Insert Into RemnantAcceptances (Run, Workstation, "
                                 "Accepted, Undone) Values (?, ?, ?, 0)"),
                  {run, workstation, QDateTime::currentDateTime().toString(Qt::ISODate)});
    for (const CutJob::Remnant &r : used) {
        const QString code = QString::fromStdString(r.Code);
        // A remnant is accepted from stock or from this workstation's own reservation. Success
        // clears ReservedBy and stamps the acceptance ID.
        const int taken = db.execute(
            QStringLiteral("Update Remnants Set State=?, UsedBy=?, ReservedBy=Null, Changed=? "
                           "Where Code=? And Material=? And Width=? And Height=? And "
                           "(State=? Or (State=? And ReservedBy=?))"),
            {QString::fromUtf8(Used), id, today(), code, QString::fromStdString(r.Material),
             r.Width, r.Height, QString::fromUtf8(InStock), QString::fromUtf8(Reserved),
             workstation});
        if (taken != 1)
            out.Missing << Lost{code, lostText(db, code)};
    }
    if (!out.Missing.isEmpty())
        return out; // rolled back: nothing used, nothing added
    // New remnants are inserted only once every used remnant was taken. Their codes are collected
    // in the order of `made`.
    for (const NewRemnant &r : made) {
        const qint64 row = db.insert(
            QStringLiteral("Insert Into Remnants (Material, Width, Height, Origin, State, Added, "
                           "Changed, MadeBy) Values (?, ?, ?, ?, ?, ?, ?, ?)"),
            {r.Material, r.Width, r.Height, r.Origin, QString::fromUtf8(InStock), today(), today(),
             id});
        out.Codes << giveCode(db, row);
    }
    transaction.commit();
    // Id is set only on the committed path.
    out.Id = id;
    return out;
}

std::optional<qint64> acceptanceOf(Database &db, qint64 run)
{
    // Undone NULL counts as not undone, as in rows typed in by SQL. Newest first, so the first row
    // is taken.
    const Cursor c = db.select(QStringLiteral("Select ID From RemnantAcceptances Where Run=? And "
                                              "(Undone Is Null Or Undone=0) Order By ID Desc"),
                               {run});
    if (c.isEmpty())
        return std::nullopt;
    return c.wholeNumber(QStringLiteral("ID"));
}

std::optional<LastAcceptance> lastAcceptance(Database &db, const QString &workstation)
{
    // Newest first by ID, so the first row is the workstation's last acceptance not undone.
    const Cursor c = db.select(QStringLiteral("Select ID, Run From RemnantAcceptances Where "
                                              "Workstation=? And (Undone Is Null Or Undone=0) "
                                              "Order By ID Desc"),
                               {workstation});
    if (c.isEmpty())
        return std::nullopt;
    return LastAcceptance{c.wholeNumber(QStringLiteral("ID")).value_or(0),
                          c.wholeNumber(QStringLiteral("Run")).value_or(0)};
}

QString undoLastAcceptance(Database &db, const QString &workstation)
{
    // The look-up runs inside the transaction, so the check and the changes below see the same
    // rows.
    Transaction transaction(db);
    const auto last = lastAcceptance(db, workstation);
    if (!last)
        return QStringLiteral("На этом рабочем месте нет принятого раскроя");
    // Its new remnants must all be as it left them.
    const Cursor since = db.select(QStringLiteral("Select Code, State From Remnants Where MadeBy=? "
                                                  "And (State Is Null Or State<>?) Order By ID"),
                                   {last->Id, QString::fromUtf8(InStock)});
    // Only the first such remnant by ID is named. A written-off remnant gets its own word, and any
    // other state, NULL included, is worded as taken into another run.
    if (!since.isEmpty())
        return QStringLiteral("Принятие отменить нельзя: остаток %1 из этого раскроя уже %2")
            .arg(since.text(QStringLiteral("Code")),
                 since.text(QStringLiteral("State")) == QString::fromUtf8(WrittenOff)
                     ? QStringLiteral("списан")
                     : QStringLiteral("взят в другой раскрой"));
    // The new remnants are deleted, then the used ones return to this workstation's reservation
    // rather than to stock, so the run can be accepted again without reserving anew. Marking the
    // row undone last makes lastAcceptance move on to the previous acceptance.
    db.execute(QStringLiteral("Delete From Remnants Where MadeBy=?"), {last->Id});
    db.execute(QStringLiteral("Update Remnants Set State=?, ReservedBy=?, UsedBy=Null, Changed=? "
                              "Where UsedBy=?"),
               {QString::fromUtf8(Reserved), workstation, today(), last->Id});
    db.execute(QStringLiteral("Update RemnantAcceptances Set Undone=1 Where ID=?"), {last->Id});
    transaction.commit();
    return {};
}

void release(Database &db, const QString &workstation)
{
    // The same freeing statement reserve() runs first, here on its own without a transaction.
    db.execute(QStringLiteral("Update Remnants Set State=?, ReservedBy=Null, Changed=? "
                              "Where State=? And ReservedBy=?"),
               {QString::fromUtf8(InStock), today(), QString::fromUtf8(Reserved), workstation});
}

} // namespace lamira::RemnantStock
