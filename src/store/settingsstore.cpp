/*
 * Reads and writes the one Settings row. Most getters run Select * and hand the cursor to a small
 * parser (optimizationOf, optimizationTimeOf, pricesOf), so read and the single-value getters
 * interpret each column the same way. Unreadable values fall back to defaults, are clamped to
 * their range, or are collected in badColours. Prices differ: read catches a StoreError from
 * pricesOf, while priceSettings passes it on. The writers normalise their inputs the same way
 * before storing, and checkPrices runs before any price is written.
 */
#include "store/settingsstore.h"

#include "store/database.h"
#include "store/storeerror.h"

#include <climits>
#include <optional>

namespace lamira {

namespace SettingsStore {

namespace {

const QString SelectRow = QStringLiteral("Select * From Settings");

// A column that is NULL, holds no whole number, or holds one outside int's range (e.g. 5000000000)
// is named in bad and replaced by fallback, so the caller can tell which colours were reset.
int colour(const Cursor &row, const QString &column, int fallback, QStringList &bad)
{
    const auto n = row.wholeNumber(column);
    if (!n || *n < INT_MIN || *n > INT_MAX) {
        bad << column;
        return fallback;
    }
    return int(*n);
}

// "Глубокая" stays; anything else is the usual optimisation.
QString knownMode(const QString &mode)
{
    return mode == QString::fromUtf8(OptimizationDeep) ? mode
                                                       : QString::fromUtf8(OptimizationNormal);
}

QString optimizationOf(const Cursor &row)
{
    return knownMode(row.text(QStringLiteral("Optimization")));
}

int optimizationTimeOf(const Cursor &row)
{
    const auto n = row.wholeNumber(QStringLiteral("OptimizationTime"));
    if (!n)
        return DefaultOptimizationTime;
    // Clamped rather than refused: a stored 0 reads as 1, and 7200 reads as 3600.
    return int(qBound(qlonglong(MinOptimizationTime), *n, qlonglong(MaxOptimizationTime)));
}

void checkPrices(const PriceSettings &prices)
{
    // Written as negated ranges so that a NaN, which fails both comparisons, is refused too.
    if (!(prices.CutPrice >= 0 && prices.CutPrice <= MaxCutPrice) ||
        !(prices.RemnantShare >= 0 && prices.RemnantShare <= 100))
        throw StoreError(QStringLiteral("Цена реза и доля цены остатка не могут быть "
                                        "отрицательными, доля не больше 100 %"));
}

PriceSettings pricesOf(const Cursor &row)
{
    PriceSettings p;
    const QString table = QStringLiteral("Settings");
    // NULL means subtract; only a text that is exactly 0 after trimming turns it off, so 1, 2 or
    // any other text keeps subtracting.
    p.SubtractEdges = row.isNull(QStringLiteral("SubtractEdges")) ||
                      row.text(QStringLiteral("SubtractEdges")).trimmed() != QStringLiteral("0");
    p.CutPrice = row.real(QStringLiteral("CutPrice"), 0, MaxCutPrice, 0, table, QString());
    p.RemnantShare = row.real(QStringLiteral("RemnantShare"), 0, 100, 50, table, QString());
    return p;
}

} // namespace

Colours defaultColours()
{
    return {InitialSettings::ListColor, InitialSettings::DetailColor, InitialSettings::RestColor,
            InitialSettings::EditorColor, InitialSettings::FonColor};
}

Row read(Database &db)
{
    const Cursor s = db.select(SelectRow);
    const Colours defaults = defaultColours();
    Row row;
    row.colours.ListColor =
        colour(s, QStringLiteral("ListColor"), defaults.ListColor, row.badColours);
    row.colours.DetailColor =
        colour(s, QStringLiteral("DetailColor"), defaults.DetailColor, row.badColours);
    row.colours.RestColor =
        colour(s, QStringLiteral("RestColor"), defaults.RestColor, row.badColours);
    row.colours.EditorColor =
        colour(s, QStringLiteral("EditorColor"), defaults.EditorColor, row.badColours);
    row.colours.FonColor = colour(s, QStringLiteral("FonColor"), defaults.FonColor, row.badColours);
    // Texture is stored as the words да/нет and OddVisible as 1/0; any other text reads as false.
    row.Texture = s.text(QStringLiteral("Texture")) == QStringLiteral("да");
    row.OddVisible = s.text(QStringLiteral("OddVisible")) == QStringLiteral("1");
    const auto oddSize = s.wholeNumber(QStringLiteral("OddSize"));
    // OddSize stays text for the form: a stored 12 gives "12", and NULL or a value that is no
    // whole number gives DefaultOddSize.
    row.OddSize = QString::number(oddSize ? *oddSize : DefaultOddSize);
    row.Optimization = optimizationOf(s);
    row.OptimizationTime = optimizationTimeOf(s);
    // Absent from a database of an older layout opened read-only.
    const auto number = [&s](const QString &column) {
        return s.hasColumn(column) ? s.wholeNumber(column) : std::nullopt;
    };
    // Only exactly 1 turns remnants on; an empty optional compares unequal, so NULL or a missing
    // column is off.
    row.UseRemnants = number(QStringLiteral("UseRemnants")) == 1;
    const auto leastUse = number(QStringLiteral("RemnantLeastUse"));
    // Clamped the same way writeForm clamps: 150 reads as 100, -5 as 0, and NULL as 60.
    row.RemnantLeastUse = leastUse ? int(qBound(0LL, *leastUse, 100LL)) : DefaultRemnantLeastUse;
    row.company = {s.text(QStringLiteral("City")), s.text(QStringLiteral("Address")),
                   s.text(QStringLiteral("SalonName")), s.text(QStringLiteral("Telephone"))};
    row.Logo = s.text(QStringLiteral("Logo"));
    try {
        row.prices = pricesOf(s);
    } catch (const StoreError &) {
        // The form shows the defaults; its "OK" stores sound values again.
        row.prices = PriceSettings();
    }
    return row;
}

void setOddVisible(Database &db, bool visible)
{
    db.execute(QStringLiteral("Update Settings Set OddVisible=?"), {visible ? 1 : 0});
}

bool writeForm(Database &db, const FormSettings &settings)
{
    bool ok = false;
    // Parsed before anything is checked or written: " 12 " is stored as 12, while "12a" returns
    // false without running a statement, even if the prices are out of range.
    const int oddSize = settings.OddSize.trimmed().toInt(&ok);
    if (!ok)
        return false;
    const Colours &c = settings.colours;
    const PriceSettings &p = settings.prices;
    // Throws before the update, so a bad price leaves the whole row unchanged.
    checkPrices(p);
    // The mode, the time and the least use go through the same normalising as the readers, so what
    // is stored reads back unchanged.
    db.execute(QStringLiteral("Update Settings Set OddSize=?, Texture=?, ListColor=?, "
                              "DetailColor=?, RestColor=?, EditorColor=?, FonColor=?, "
                              "Optimization=?, OptimizationTime=?, UseRemnants=?, "
                              "RemnantLeastUse=?, SubtractEdges=?, CutPrice=?, "
                              "RemnantShare=?"),
               {oddSize, settings.Texture ? QStringLiteral("да") : QStringLiteral("нет"),
                c.ListColor, c.DetailColor, c.RestColor, c.EditorColor, c.FonColor,
                knownMode(settings.Optimization),
                qBound(MinOptimizationTime, settings.OptimizationTime, MaxOptimizationTime),
                settings.UseRemnants ? 1 : 0, qBound(0, settings.RemnantLeastUse, 100),
                p.SubtractEdges ? 1 : 0, p.CutPrice, p.RemnantShare});
    return true;
}

Company company(Database &db)
{
    // Goes through read, which parses the whole row, only to take its four company columns.
    return read(db).company;
}

void setCompany(Database &db, const Company &company)
{
    db.execute(QStringLiteral("Update Settings Set City=?, Address=?, SalonName=?, Telephone=?"),
               {company.City, company.Address, company.SalonName, company.Telephone});
}

QString logo(Database &db)
{
    return db.select(SelectRow).text(QStringLiteral("Logo"));
}

void setLogo(Database &db, const QString &path)
{
    db.execute(QStringLiteral("Update Settings Set Logo=?"), {path});
}

PriceSettings priceSettings(Database &db)
{
    // Unlike read, does not catch, so a stored price out of range reaches the caller as
    // StoreError.
    return pricesOf(db.select(SelectRow));
}

void setPriceSettings(Database &db, const PriceSettings &prices)
{
    checkPrices(prices);
    db.execute(QStringLiteral("Update Settings Set SubtractEdges=?, CutPrice=?, RemnantShare=?"),
               {prices.SubtractEdges ? 1 : 0, prices.CutPrice, prices.RemnantShare});
}

bool firstStartPending(Database &db)
{
    const Cursor row = db.select(QStringLiteral("Select FirstStart From Settings"));
    // An empty table, NULL, or any value other than 1 (including the 0 that finishFirstStart
    // writes) means not pending.
    return !row.isEmpty() && !row.isNull(QStringLiteral("FirstStart")) &&
           row.value(QStringLiteral("FirstStart")).toInt() == 1;
}

bool finishFirstStart(Database &db)
{
    // One statement that only changes a pending row: of two workstations
    // starting together on a new database, one takes the offer.
    return db.execute(QStringLiteral("Update Settings Set FirstStart=0 Where FirstStart=1")) > 0;
}

QString optimization(Database &db)
{
    return optimizationOf(db.select(SelectRow));
}

int optimizationTime(Database &db)
{
    return optimizationTimeOf(db.select(SelectRow));
}

void setOptimization(Database &db, const QString &mode, int seconds)
{
    // Normalised like writeForm: an unknown mode is stored as Обычная, and 0 seconds as 1.
    db.execute(QStringLiteral("Update Settings Set Optimization=?, OptimizationTime=?"),
               {knownMode(mode), qBound(MinOptimizationTime, seconds, MaxOptimizationTime)});
}

} // namespace SettingsStore

} // namespace lamira
