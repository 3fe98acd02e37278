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

// A usable remnant a run leaves, for the stock.
struct NewRemnant
{
    QString Material;
    int Width = 0;
    int Height = 0;
    QString Origin; // order, run date, map
};
struct Acceptance
{
    qint64 Id = 0;       // of RemnantAcceptances; 0 when nothing was accepted
    QList<Lost> Missing; // why not: remnants taken, changed or deleted meanwhile
    QStringList Codes;   // the codes of the remnants added
};
// "Принять раскрой" for the kept run `run`, in one transaction: each remnant
// the run is cut from becomes "использован" (if it is still in stock or
// reserved by this workstation, with its material and size), and each new
// usable remnant is added in stock with its code. When a remnant was taken
// meanwhile, nothing changes and Missing says which.
Acceptance accept(Database &db, qint64 run, const std::vector<CutJob::Remnant> &used,
                  const QList<NewRemnant> &made, const QString &workstation);
// The acceptance of the kept run that has not been undone, if any.
std::optional<qint64> acceptanceOf(Database &db, qint64 run);
// The last acceptance of this workstation that has not been undone, and the
// kept run it accepted.
struct LastAcceptance
{
    qint64 Id = 0;
    qint64 Run = 0;
};
std::optional<LastAcceptance> lastAcceptance(Database &db, const QString &workstation);
// "Отменить принятие": undoes the workstation's last acceptance, in one
// transaction, while none of the remnants it added has been used, reserved
// or written off since: they are deleted, and the remnants it used go back to
// "резерв" for this workstation. Returns the problem in the user's words, or
// an empty text when it was undone.
QString undoLastAcceptance(Database &db, const QString &workstation);

} // namespace RemnantStock

} // namespace lamira
