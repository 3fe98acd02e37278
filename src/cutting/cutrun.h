#pragma once

#include "cutting/cutjob.h"
#include "cutting/detail.h"
#include "cutting/materialmapstore.h"
#include "cutting/progress.h"
#include "cutting/remnants/remnantsize.h"
#include "cutting/sheetformat.h"
#include "cutting/stripselect.h"
#include "cutting/worklist.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lamira {

struct Pose;

enum class CutOutcome
{
    Done,         // maps were made; Maps holds them
    NothingToCut, // no material produced maps ("Нечего кроить")
    Cancelled,    // the user stopped the run; the state is left as it was
};

// One cut run from the job's marked rows to filed cutting maps, and the
// results the viewer, the editor and the reports read until the next run.
//
// Run() goes material by material: one Detail record per copy, fit test,
// orientation and height classes (PrepareDetails), group cutting at up to
// 40 sheet lengths (CutGroups), then the pass sequence, statistics, merging
// and filing (Consolidate). The steps are public so that they can be driven
// one by one; each works on the current material's maps and RunDetails.
//
// Progress goes to the Progress given to Run; cancel is honoured after every
// map and after every sheet length, and ends the run silently. Message-box
// texts go to the message callback at the moment they arise and are kept in
// Messages in order.
class CutRun
{
public:
    using MessageSink = std::function<void(const std::string &)>;
    enum class StripSearch
    {
        Fast,
        Reference
    };

    CutRun() = default;
    CutRun(const CutRun &) = delete;
    CutRun &operator=(const CutRun &) = delete;

    // Replaces every result of an earlier run with those of this job.
    CutOutcome Run(const CutJob &job, Progress &progress, MessageSink onMessage = {});

    // --- results ---------------------------------------------------------
    // After the run: every map, material after material (a view of the
    // store). After a cancel: the maps of the material being cut so far.
    std::vector<CTree *> Maps;
    MaterialMapStore MapStore;
    int MaterialCount() const { return MapStore.MaterialCount(); }
    // Sets Maps from the store: every material (slot < 0, "Все" in the
    // material filter) or one slot. Call after MapStore.ReplaceMaps.
    void RebuildMaps(int slot = -1) { Maps = slot < 0 ? MapStore.View() : MapStore.View(slot); }
    // The current material's fitting details; after the run those of the
    // last material found in the bank, followed by UncutDetails.
    std::vector<Detail *> RunDetails;
    // Details no allowed sheet takes and details of materials missing from
    // the bank, in the order they were met.
    std::vector<Detail *> UncutDetails;
    // Every material's fitting details, material after material, each in the
    // order RunDetails had when the material's maps were filed. RunDetails
    // keeps only the last material's; the reports list them all.
    std::vector<Detail *> FiledDetails;
    // The details of the group or pool being cut.
    std::vector<Detail *> GroupDetails;
    // Distinct materials of the job in order of first appearance.
    std::vector<std::string> RunMaterials;
    std::vector<std::string> Messages;
    // The message of a material whose sheets could not be brought into a
    // batch of 15 equal ones: a note on the result, not a question for the
    // user, so the program shows it beside the maps rather than in a box.
    static constexpr const char *SheetGroupNote =
        "Программе не удается получить группу из 15 листов";
    // Whether a message only informs (see SheetGroupNote).
    static bool IsNote(const std::string &message) { return message == SheetGroupNote; }
    // Every Detail record of the run, at stable addresses; the maps and the
    // lists above point into it.
    std::deque<Detail> &Records() { return m_records; }
    const std::deque<Detail> &Records() const { return m_records; }

    // --- run parameters ----------------------------------------------------
    int SawWidth = 0;
    // The sheets of the material being cut. RunSheetWidth and RunSheetHeight
    // are whole sheets; the roots made on them are the usable area inside
    // the trim.
    SheetFormat Format;
    // Board thickness of the material being cut, mm; 0 when not set.
    double Thickness = 0;
    bool TextureAll = false;
    int ListColor = 0;
    int DetailColor = 0;
    int RestColor = 0;
    int EditorColor = 0;
    int FonColor = 0;
    bool OddVisible = false;
    int OddSize = 0;
    int RunSheetWidth = 0;
    int RunSheetHeight = 0;
    // Remnants: whether the run keeps remnants at all (the job asked about
    // them; the result, the maps and the reports then show them); which
    // free areas of the current material's maps are kept (its minimums, off
    // when the run keeps none); whether each material's stock is cut from
    // first, and the use a remnant's layout must reach for that.
    bool ReportRemnants = false;
    RemnantMin Remnants{0, 0};
    bool UseRemnants = false;
    int RemnantLeastUse = 60;
    // Banded details were cut smaller by their bands (the job's
    // SubtractEdges), and the band bank and prices of the job, for the band
    // totals and the costs of the maps.
    bool SubtractEdges = true;
    PriceList Prices;

    // --- view values of the maps tab -------------------------------------
    // Largest root Width and Height among the maps of the last material
    // filed; the layouts of the maps tab and the report pages are spaced
    // and scaled by them.
    int MaxSheetWidth = 0;
    int MaxSheetHeight = 0;
    // Millimetres of sheet per pixel, set by the viewer from the size of its
    // drawing area when it shows the run.
    float MapScale = 1;

    // How the sheets are built; both give the same maps. Reference is the
    // plain procedure: one record at a time, a full stable sort of the
    // working list per sheet and the strip search that stores every
    // combination before evaluating it. It is slow and serves as the
    // yardstick for the fast path in tests and benchmarks.
    StripSearch Search = StripSearch::Fast;
    // Combinations per size the strip search may store; only tests lower it.
    std::uint64_t StripBound = StripCombinationBound;
    // With the fast search, a second thread helps: a material's groups are
    // also cut there, from the last group backwards, while this thread goes
    // forwards; within a group, the next sheet length is cut there from the
    // turns the current one starts with, and taken over when the current
    // length leaves every record as it found it. Whatever is taken over is
    // shown in its turn, so the maps, records, messages and progress are
    // those of one thread.
    bool Parallel = true;
    // How a stock remnant is laid out: the better of the run's own fill and
    // the deep packer's, or (for measuring them) only one of the two.
    enum class StockFill
    {
        Best,
        Plain,
        Deep
    };
    StockFill StockFillWith = StockFill::Best;

    // --- the steps of one material ---------------------------------------
    // Turns, classifies (SheetHeight) and sorts RunDetails for cutting.
    void PrepareDetails();
    // Cuts RunDetails group by group and appends the chosen maps to `maps`.
    // False when cancelled.
    bool CutGroups(OwnedMaps &maps, Progress &progress);
    // Re-cuts the maps used below 50 % on one common height at every length
    // from just above the longest pooled detail to 6000 mm (or the material's
    // longest sheet) in steps of 20 mm.
    // False when cancelled.
    bool OptimizeMaps(OwnedMaps &maps, Progress &progress);
    // Regroups sheet sizes towards batches of 15 equal sheets.
    void OptimizeSheetGroups(OwnedMaps &maps);
    // The pass sequence, statistics, merging and filing of the material's
    // maps into the next slot of MapStore. False when cancelled.
    bool Consolidate(OwnedMaps &maps, Progress &progress);
    // The two halves of Consolidate: the pass sequence (sorting, shortening,
    // the map optimisation pass and the sheet-group moves; a standard format
    // is only sorted), false when cancelled...
    bool ImproveMaps(OwnedMaps &maps, Progress &progress);
    // ...and the statistics, the merging of identical layouts and the filing
    // of the maps, in the order given, as the material's slot.
    void FileMaps(OwnedMaps &maps);

    // Cuts RunDetails (prepared) onto the stock remnants given, in that
    // order, each as a fixed sheet of its own without trim: the layout of
    // the run's own fill (the strip selection and Fill on one sheet) or of
    // the deep packer, whichever places more detail area; a remnant whose
    // layout stays under RemnantLeastUse per cent is not cut. The maps go
    // to `maps`, their root's Remnant set; their details are placed.
    void FillStock(const std::vector<const CutJob::Remnant *> &stock, OwnedMaps &maps);

private:
    friend class LengthsAhead;
    enum class Resort
    {
        Stable,
        Exchange
    };
    // When a series of sheet lengths moves RunSheetWidth on by its step.
    enum class Advance
    {
        AfterEach,  // the first length is RunSheetWidth itself
        BeforeEach, // RunSheetWidth itself is never tried
    };
    using AfterMap = std::function<bool(size_t detailsLeft)>;

    // Builds maps of RunSheetWidth x RunSheetHeight from the working list
    // until it is empty; afterMap returns false to cancel. The maps go to
    // `out`; with a stable resort on the fast path `out` may be null (the
    // maps are dropped as they are made), and `area`, if given, adds up
    // their sheet area from the second map on.
    bool buildMaps(std::vector<Detail *> &work, OwnedMaps *out, double *area, Resort resort,
                   const AfterMap &afterMap);
    bool buildMapsPlain(std::vector<Detail *> &work, OwnedMaps &out, Resort resort,
                        const AfterMap &afterMap);
    // One sheet of the plain procedure: the strip selection on the working
    // list (three details or more), then Fill on a new root of the size given.
    std::unique_ptr<CTree> plainSheet(std::vector<Detail *> &work, int width, int height, int trim);
    // A material with stock to cut from: the run without the stock and the
    // run with it, the second kept only when it buys less new sheet area.
    struct StockTrial;
    // The job's stock of the material in the order it is filled, without
    // the remnants no sheet of the material could hold (each named in a
    // message).
    std::vector<const CutJob::Remnant *> usableStock(const CutJob &job,
                                                     const CutJob::Material &bank);
    bool cutWithStock(const std::vector<const CutJob::Remnant *> &stock, Progress &progress);
    bool stockTrial(const std::vector<const CutJob::Remnant *> &stock,
                    const std::vector<Detail *> &collected, const std::vector<Pose> &start,
                    StockTrial &trial, Progress &progress);
    bool cutGroup(int number, OwnedMaps &maps, Progress &progress);
    // A run for the second thread that cuts the given records as a group of
    // this run's material on sheets of the given height, on one thread.
    std::unique_ptr<CutRun> helperFor(std::vector<Detail> &records, int sheetHeight) const;
    struct GroupRange;
    struct GroupShare;
    // Cuts one group on a second thread, on copies of its records.
    void cutGroupAside(const GroupRange &group, GroupShare &share, size_t slot);
    // Plays the progress of a group cut aside onto `progress` as it comes;
    // true once the group is cut, false when cancelled or the cut failed.
    bool takeGroup(GroupShare &share, size_t slot, Progress &progress);
    // Cuts GroupDetails once at each of `lengths` sheet lengths of
    // RunSheetHeight, RunSheetWidth moving by `step`, and appends the series
    // with the least SeriesArea to `maps` (ties go to the shorter length).
    // The caller sets up and starts the progress display; here the second bar
    // follows the maps of a length, the first the lengths done, and the
    // display is finished. False when cancelled.
    bool cutLengths(int lengths, int step, Advance advance, OwnedMaps &maps, Progress &progress);
    // Flags the details of the first strip of a sheet `length` long in m_flags.
    void selectStrip(const std::vector<Detail *> &work, int length);
    void message(const std::string &text);
    Detail &newRecord(const CutJob::Row &row, const CutJob::Material *bank, int rowNo, int copies,
                      const std::shared_ptr<const DetailEdges> &edges);
    // The edges of a row with bands, the size to cut in them; null for a row
    // without. A row whose bands cannot be cut is named in a message and
    // `cuttable` set false.
    std::shared_ptr<const DetailEdges> rowEdges(const CutJob::Row &row, bool report,
                                                bool &cuttable);
    void collectRows(const CutJob &job, const std::string &material, const CutJob::Material *bank);

    MessageSink m_onMessage;
    // While a trial of a material is cut, its messages wait here; only the
    // trial kept tells them.
    std::vector<std::string> *m_heldMessages = nullptr;
    std::deque<Detail> m_records; // every Detail of the run, at stable addresses
    OwnedMaps m_materialMaps;     // the material being cut
    StripSelector m_selector;
    std::vector<char> m_flags;
    WorkList m_work;
    // Groups are being cut on a second thread (see CutGroups).
    std::atomic<bool> m_asideBusy{false};
};

} // namespace lamira
