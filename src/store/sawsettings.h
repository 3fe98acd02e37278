#pragma once

#include <QString>

namespace lamira {

class Database;

// What the Settings row keeps for the saw: the numbers on the cut lines of
// the maps and how labels are printed. NULL (a database of an older
// version, a row written by SQL) reads as the defaults.
namespace SawSettings {

// The label layouts, as stored in Settings.LabelLayout.
inline constexpr auto LayoutA4_70x36 = "a4-70x36";     // A4, 3 x 8 of 70 x 36 mm
inline constexpr auto LayoutA4_63x38 = "a4-63.5x38.1"; // A4, 3 x 7 of 63.5 x 38.1 mm
inline constexpr auto LayoutRoll_62x29 = "roll-62x29"; // a roll, one 62 x 29 mm label a page
inline constexpr auto LayoutRoll_89x36 = "roll-89x36"; // a roll, one 89 x 36 mm label a page

struct Values
{
    bool CutNumbers = false; // the maps show the number of each cut on its line
    QString LabelLayout = QString::fromLatin1(LayoutA4_70x36);
    bool LabelQr = false; // the labels carry a QR code beside the bar code

    friend bool operator==(const Values &, const Values &) = default;
};

// An unknown layout text reads as A4 3 x 8.
Values read(Database &db);
void write(Database &db, const Values &values);

} // namespace SawSettings

} // namespace lamira
