#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace lamira {

class Database;

// The materials bank, table Tree: one row per material with its group, the
// sheet heights it is sold in and the saw width. A group has no row of its
// own; it exists as the NameGroup of its materials.
//
// Names are compared as exact, case-sensitive text on both engines ("ДСП"
// and "дсп" are two materials). Every value is bound, so names with
// apostrophes work everywhere. Failures throw StoreError.
namespace MaterialBank {

// The sheet height classes of a material, one Tree column each.
inline constexpr int SheetHeights[] = {1000, 1250, 1500, 2000};

struct Material
{
    QString group;
    QString name;
    // Allowed sheet heights: the columns 1000mm ... 2000mm holding 'V'.
    bool allow1000 = false;
    bool allow1250 = false;
    bool allow1500 = false;
    bool allow2000 = false;
    int sawHeight = 0; // saw width, mm; a value never set reads 0
    double minQuantity = 0;
    double price = 0; // roubles per square metre of sheet; NULL reads 0
    // The sheets: a standard format of sheetLength x sheetWidth, or sheets by
    // length when both are 0 (NULL). The trim per side: NULL takes the
    // format's default (0 by length, 10 for a standard format). The longest
    // sheet by length and the thickness: 0 (NULL) when not set.
    int sheetLength = 0;
    int sheetWidth = 0;
    std::optional<int> trim;
    int maxLength = 0;
    double thickness = 0;
    // The least size of a free area kept as a remnant, mm: "Мин. длина
    // остатка" (the longer side) and "Мин. ширина остатка" (the shorter);
    // NULL reads as the defaults 300 and 150, 0 turns remnants off.
    int remnantMinLength = DefaultRemnantMinLength;
    int remnantMinWidth = DefaultRemnantMinWidth;

    bool allows(int sheetHeight) const;
    bool standard() const { return sheetLength > 0 && sheetWidth > 0; }
    // The trim the run takes off each side.
    int edgeTrim() const { return trim ? *trim : standard() ? StandardTrim : 0; }
    static constexpr int StandardTrim = 10;
    static constexpr int DefaultRemnantMinLength = 300;
    static constexpr int DefaultRemnantMinWidth = 150;
};

struct Group
{
    QString name;
    QStringList materials;
};

// The tree of the bank form: groups in ascending order of name (code-point
// order, the same on every engine and server collation), each with its
// materials in the order the database returns them.
QList<Group> groups(Database &db);

// Largest price per square metre the bank takes.
inline constexpr double MaxPrice = 1e9;

// The material's row; nothing when there is none. A price that is no number
// from 0 to MaxPrice throws StoreError naming the material.
std::optional<Material> material(Database &db, const QString &name);

bool groupExists(Database &db, const QString &group);
bool materialExists(Database &db, const QString &name);

// "Добавить материал": stores the material in the group with no sheet height
// allowed and saw width 0. False, and nothing written, when a material of
// that name exists in any group ("Такой материал уже существует").
bool addMaterial(Database &db, const QString &group, const QString &name);

// Renames the material. False when a material of the new name exists, its
// own name included ("Материал с таким именем уже существует"). Order and
// bank rows naming the old name keep it: the next cut run reports it as
// missing from the bank.
bool renameMaterial(Database &db, const QString &oldName, const QString &newName);

// Renames the group of every material in it. False when a group of the new
// name has materials, its own name included ("Группа с таким именем уже
// существует"). A group without materials changes no row.
bool renameGroup(Database &db, const QString &oldName, const QString &newName);

// Deletes the material; deleting a group deletes all its materials.
// Both return the number of rows deleted.
int deleteMaterial(Database &db, const QString &name);
int deleteGroup(Database &db, const QString &group);

// Double click on a size box: turns the stored flag of that height ('V' <->
// ' ') and returns the new state, or nothing when the material has no row.
// sheetHeight must be one of SheetHeights.
std::optional<bool> toggleSize(Database &db, const QString &name, int sheetHeight);

// The saw widths the bank takes: whole millimetres of a real blade. A kerf
// of 0 would let details overlap; anything wider than 20 mm is a typing
// slip ("1001"), not a saw.
inline constexpr int MinSawWidth = 1;
inline constexpr int MaxSawWidth = 20;

// The saw width a text stands for: a whole number from MinSawWidth to
// MaxSawWidth, blanks around it allowed; nothing for any other text.
std::optional<int> sawWidthOf(const QString &text);

// The saw width typed into SawHeight. Stored only when sawWidthOf() takes
// the text; other text (a half-typed "4a", "0", "1001") leaves the stored
// value. True when it was stored.
bool setSawWidth(Database &db, const QString &name, const QString &text);

// Writes the width as it is: the value a material had before an entry that
// was refused, put back whatever it was.
void restoreSawWidth(Database &db, const QString &name, int width);

// The sheet data typed into the bank's boxes. Each checks the text and the
// material it would make (a format not larger than two trims, a trim that
// leaves no usable area, a thickness of 0) and returns the problem in the
// user's words, or an empty text when the value was stored. Nothing is
// stored on a problem.
//
// The standard format: both texts empty make the material one of sheets by
// length again; otherwise both must be whole millimetres.
QString setSheetFormat(Database &db, const QString &name, const QString &lengthText,
                       const QString &widthText);
// The trim per side; an empty text stores NULL (the format's default).
QString setTrim(Database &db, const QString &name, const QString &text);
// The longest sheet by length; an empty text stores NULL (not set).
QString setMaxLength(Database &db, const QString &name, const QString &text);
// The thickness, with a point or a comma; an empty text stores NULL.
QString setThickness(Database &db, const QString &name, const QString &text);
// The least length and width of a remnant; an empty text stores NULL (the
// default), 0 turns remnants off for the material.
QString setRemnantMinLength(Database &db, const QString &name, const QString &text);
QString setRemnantMinWidth(Database &db, const QString &name, const QString &text);

// The minimum quantity typed into `min`: a real number, with a point or a
// comma. False, and nothing stored, when the text is no number ("Неправильный
// ввод числа").
bool setMinQuantity(Database &db, const QString &name, const QString &text);
// The price per square metre of sheet. Throws StoreError, storing nothing,
// for a price below 0 or above MaxPrice.
void setPrice(Database &db, const QString &name, double price);

} // namespace MaterialBank

} // namespace lamira
