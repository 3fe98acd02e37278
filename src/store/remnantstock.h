#pragma once

#include "cutting/cutjob.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace lamira {

class Database;

// The stock of remnants, table Remnants: one row per offcut kept, with its
// code ("О-17", printed on its label), material, size (Width along the
// length of the sheet it came from), where it came from and where it is
// kept, and its state. A row needs only Code, Material, Width, Height and
// State; other tools and people add stock by SQL, so every other column may
// be NULL and a row that cannot be cut from (no code, a size that is no
// positive whole number) is left out of runs with a word, never used as
// something else.
//
// A remnant is "склад" (in stock, free), "резерв" (a run of one workstation
// is cut from it), "использован" (an accepted run used it) or "списан"
// (written off). Two workstations never hold one remnant: it is reserved by
// one conditional update (in stock -> reserved), checked by its row count.
// Failures throw StoreError.
namespace RemnantStock {

inline constexpr auto InStock = "склад";
inline constexpr auto Reserved = "резерв";
inline constexpr auto Used = "использован";
inline constexpr auto WrittenOff = "списан";

// The name reservations are made under: this computer's.
QString thisWorkstation();

struct Remnant
{
    qint64 Id = 0;
    QString Code;
    QString Material;
    int Width = 0; // mm; 0 when the row holds no usable size
    int Height = 0;
    QString Origin; // order, run date, map
    QString Place;  // where it is kept
    QString State;
    QString Added;   // date it came into stock (yyyy-MM-dd)
    QString Changed; // date its state last changed
    QString ReservedBy;
};

// What the stock window shows: the rows of a material (every material when
// empty) at least minLength along their longer and minWidth along their
// shorter side, those in stock or reserved, or with `all` every row; by
// material, then by code number.
struct Filter
{
    QString Material;
    int MinLength = 0;
    int MinWidth = 0;
    bool All = false;
};
QList<Remnant> list(Database &db, const Filter &filter = {});
std::optional<Remnant> find(Database &db, qint64 id);

// Adds an offcut the workshop already has, in stock, with the code "О-" and
// its ID. Returns the problem in the user's words, or an empty text and the
// new code in `code`: sizes that are no whole millimetres above 0, a
// material missing from the bank, a remnant larger than every sheet of its
// material. Nothing is stored on a problem.
QString add(Database &db, const QString &material, const QString &widthText,
            const QString &heightText, const QString &place, QString *code = nullptr);
// "Место": stored as typed. False when the row is gone.
bool setPlace(Database &db, qint64 id, const QString &place);
// Writes a remnant in stock off. Returns the problem ("…уже зарезервирован…"),
// or an empty text when it was written off.
QString writeOff(Database &db, qint64 id);

// The remnants a run may cut from: of the materials named, in stock or
// reserved by this workstation (only in stock when it is empty). A row that
// cannot be cut from is named in `problems` and left out.
std::vector<CutJob::Remnant> forRun(Database &db, const std::vector<std::string> &materials,
                                    const QString &workstation, QStringList *problems = nullptr);

// In one transaction: the remnants this workstation had reserved go back to
// stock, and each remnant the run used becomes reserved by it, if it is still
// in stock (or its own) with the material and size the run cut it as. When
// any was taken, written off, changed or deleted meanwhile, nothing changes
// and the reasons come back, one per remnant ("Остаток О-17 уже взят другим
// рабочим местом"); empty when every one is reserved.
struct Lost
{
    QString Code;
    QString Text;
};
QList<Lost> reserve(Database &db, const std::vector<CutJob::Remnant> &used,
                    const QString &workstation);
// The remnants this workstation had reserved go back to stock (the job it cut
// them for is closed).
void release(Database &db, const QString &workstation);

} // namespace RemnantStock

} // namespace lamira
