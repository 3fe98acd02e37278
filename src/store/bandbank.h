#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace lamira {

class Database;

// The band bank, table Band: one row per edge band with its thickness,
// height, pre-milling allowance, overhang per end and price per metre.
// Detail rows name their bands by name, as they name their materials.
// Names are compared as exact text. Failures throw StoreError.
namespace BandBank {

struct Band
{
    qint64 id = 0;
    QString name;
    double thickness = 0; // mm, to a tenth
    double height = 0;    // mm
    double premill = 0;   // mm
    double overhang = 20; // mm per end
    double price = 0;     // roubles per metre

    friend bool operator==(const Band &, const Band &) = default;
};

// Largest values the bank takes; beyond them a value is a typing error.
inline constexpr double MaxThickness = 100;
inline constexpr double MaxHeight = 1000;
inline constexpr double MaxOverhang = 1000;
inline constexpr double MaxPrice = 1e9;

// Every band in the order entered. A value that is no number of its range
// (a damaged or hand-edited row) throws, naming the row and column; NULL
// reads as the default (pre-milling and price 0, overhang 20).
QList<Band> bands(Database &db);
std::optional<Band> find(Database &db, const QString &name);

// Stores a new band; returns its ID. Nothing, and nothing written, when a
// band of that name exists ("Кромка с таким именем уже существует").
// Throws StoreError for an empty name or a value out of its range.
std::optional<qint64> add(Database &db, const Band &band);
// Writes every value of the band with band.id. False, and nothing written,
// when another band has its name. Detail rows naming the old name keep it.
bool update(Database &db, const Band &band);
void remove(Database &db, qint64 id);

} // namespace BandBank

} // namespace lamira
