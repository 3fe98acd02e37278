#pragma once

#include "store/initialsettings.h"

#include <QString>
#include <QStringList>

namespace lamira {

class Database;

// The one row of the table Settings: the display colours, the texture rule,
// the word "Остаток" on maps, the waste threshold, the optimisation mode,
// the company data and the logo path. Every statement sets the one row (it
// has no key) with bound values, so texts with apostrophes are stored as
// typed. Failures throw StoreError.
namespace SettingsStore {

// Colours are Windows colour values (0x00BBGGRR), stored as integers.
struct Colours
{
    int ListColor = 0;   // sheet on the maps
    int DetailColor = 0; // placed details
    int RestColor = 0;   // free areas
    int EditorColor = 0; // pieces carried in the map editor
    int FonColor = 0;    // background of the map drawing area

    friend bool operator==(const Colours &, const Colours &) = default;
};

// The colours of a new database; a colour column holding no number reads
// as these.
Colours defaultColours();
inline constexpr int DefaultOddSize = InitialSettings::OddSize;

// The optimisation mode of the cut run and the time the deep one may take.
inline constexpr auto OptimizationNormal = "Обычная";
inline constexpr auto OptimizationDeep = "Глубокая";
inline constexpr int DefaultOptimizationTime = 10; // seconds
inline constexpr int MinOptimizationTime = 1;
inline constexpr int MaxOptimizationTime = 3600;

// Remnants: "Сначала остатки" and the least use in per cent a remnant's
// layout must reach to be cut.
inline constexpr int DefaultRemnantLeastUse = 60;

struct Company
{
    QString City;
    QString Address;
    QString SalonName;
    QString Telephone;

    friend bool operator==(const Company &, const Company &) = default;
};

// Bands and prices: whether the cut run takes the bands' thickness off the
// sizes ("Вычитать толщину кромки"), the price of a metre of cut and the
// share of its area's price a remnant from stock is valued at.
struct PriceSettings
{
    bool SubtractEdges = true;
    double CutPrice = 0;      // roubles per metre
    double RemnantShare = 50; // per cent
    friend bool operator==(const PriceSettings &, const PriceSettings &) = default;
};
inline constexpr double MaxCutPrice = 1e9;

// What the settings form edits and writes on "OK".
struct FormSettings
{
    QString OddSize;      // as typed; only a whole number is ever stored
    bool Texture = false; // "да": every detail keeps its orientation
    Colours colours;
    QString Optimization = QString::fromUtf8(OptimizationNormal);
    int OptimizationTime = DefaultOptimizationTime;
    bool UseRemnants = false;
    int RemnantLeastUse = DefaultRemnantLeastUse; // 0 to 100
    PriceSettings prices;
};

struct Row
{
    Colours colours;
    // Colour columns that held no number (an old or hand-edited database)
    // and were read as the default colour.
    QStringList badColours;
    bool Texture = false;
    bool OddVisible = false;
    // OddSize as text; a stored value that is no whole number reads as the
    // default 10.
    QString OddSize;
    QString Optimization;
    int OptimizationTime = DefaultOptimizationTime;
    // UseRemnants 1 cuts each material's stock first; NULL or any other
    // value is off. RemnantLeastUse: NULL or no whole number reads 60, one
    // out of 0-100 the nearest bound.
    bool UseRemnants = false;
    int RemnantLeastUse = DefaultRemnantLeastUse;
    Company company;
    QString Logo;
    // A value that is no number of its range reads as the default here;
    // priceSettings() refuses it.
    PriceSettings prices;
};

Row read(Database &db);

// "Отображать слово "Остаток" на картах раскроя": stored at once.
void setOddVisible(Database &db, bool visible);

// Writes OddSize, Texture ("да"/"нет"), the five colours, the
// optimisation, the remnant and the price settings in one statement. False,
// and nothing written, when OddSize is no whole number; StoreError for a
// price out of range.
bool writeForm(Database &db, const FormSettings &settings);

Company company(Database &db);
void setCompany(Database &db, const Company &company);

// The full path of the logo picture; empty when none was chosen.
QString logo(Database &db);
void setLogo(Database &db, const QString &path);

// The settings of bands and prices as the cut run takes them: NULL reads as
// the default (subtract, 0, 50 %); anything else that is no number of its
// range (a negative price, a share above 100) throws StoreError naming it.
PriceSettings priceSettings(Database &db);
// Stores them; throws StoreError, writing nothing, for a value out of range.
void setPriceSettings(Database &db, const PriceSettings &prices);

// The window "Начало работы" is offered once, on a database this program
// created; NULL (a database in use before it had the column) never offers it.
bool firstStartPending(Database &db);
// The window was dismissed and is never offered again. False when it was not
// pending any more (another workstation took it first).
bool finishFirstStart(Database &db);

// "Обычная" or "Глубокая"; any other stored text reads as "Обычная".
QString optimization(Database &db);
// Seconds the deep optimisation may take, 1 to 3600; a stored value that is
// no number reads as 10, one out of range as the nearest bound.
int optimizationTime(Database &db);
void setOptimization(Database &db, const QString &mode, int seconds);

} // namespace SettingsStore

} // namespace lamira
