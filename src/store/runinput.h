#pragma once

#include "cutting/cutjob.h"
#include "cutting/cutrun.h"
#include "store/ordercontent.h"

#include <QString>
#include <QStringList>

namespace lamira {

class Database;
class Progress;

// The cut run's input read from the database: the run parameters of the
// Settings row and the cutting job's marked rows with the materials they
// name. "В раскрой" and `lamira-cut --database` both cut through
// cutMarkedJob, so the two give the same maps for the same database.
namespace RunInput {

// The Settings row's run parameters: Texture "да" keeps every detail's
// orientation; the five colours (a colour that is no number reads as the
// default one), OddVisible ("1") and OddSize go through
// the run to the viewer and the reports. Indent and MinList have no effect
// on cutting.
void readRunSettings(Database &db, CutJob &job);

// The whole job as the cut run reads it: the settings; the rows of Detail
// marked V='V' in ID order, each with the Quantity of its Make row, then
// those of DetailBank with the Quantity of their MakeBank row (0, so no
// copies, when the product row is missing); and the Tree row of every
// material they name that is in the bank, with its saw width and sheet
// heights. Names are matched exactly. The job also takes the band bank, each
// material's price, the cut price, the remnant share and "Вычитать толщину
// кромки"; it speaks of prices (Prices.InUse) when the bank holds bands,
// a material or a cut has a price, or a row names a band.
//
// Throws StoreError when the database fails, and when the job is beyond
// what the cutter handles (a length that is not a whole number from 0 to
// MaxJobLength, a quantity not from 0 to MaxJobQuantity, a saw width above
// MaxJobSaw or negative, more than MaxJobCopies copies): such a job is not
// cut at all. A detail with a length or width of 0 is left to the run, which
// lists it as uncut.
//
// With "Сначала остатки" on (Settings.UseRemnants) the job also holds the
// stock remnants of its materials in stock, and those `workstation` has
// reserved (none when it is empty: the headless cutter); rows of the stock
// that cannot be cut from are named in `notes`.
CutJob readCutJob(Database &db, const QString &workstation = {}, QStringList *notes = nullptr);

// The job of one order as the order sheet shows it, for a quote before
// cutting: every complete row of every product (the sheet's own texts, not
// what the database holds), with the settings, bands, prices and materials
// of the database, and with "Сначала остатки" the stock remnants in stock
// (none reserved); the cutting job is not read or changed. Throws StoreError
// naming every row that could not be saved either (OrderContent::problems),
// and as readCutJob for a job beyond the limits.
CutJob orderJob(Database &db, const OrderContent &order);

// How "В раскрой" optimises: the Settings columns Optimization ("Обычная"
// or "Глубокая") and OptimizationTime (seconds the deep search may take).
struct Optimization
{
    bool Deep = false;
    int Seconds = 10;
};
// Reads the two columns through the settings store: any other text than
// "Глубокая" means the standard run only; the time is held to 1 to 3600
// seconds.
Optimization readOptimization(Database &db);

// Reads the job and runs it into `run`, which takes the results and the
// run parameters. Messages go to onMessage as they arise.
CutOutcome cutMarkedJob(Database &db, CutRun &run, Progress &progress,
                        CutRun::MessageSink onMessage = {});

// "В раскрой" of a workstation: reads the job (with the stock it may cut
// from), cuts it and reserves the remnants the run used for `workstation`,
// freeing those it had reserved for its earlier run. When another
// workstation took, changed or deleted a remnant meanwhile, that is told
// ("Остаток О-17 уже взят другим рабочим местом") and the job is cut again
// without it. `cutJob`, when given, receives the job as it was last cut.
CutOutcome cutAndReserve(Database &db, CutRun &run, Progress &progress, const QString &workstation,
                         CutRun::MessageSink onMessage = {}, CutJob *cutJob = nullptr);

} // namespace RunInput

} // namespace lamira
