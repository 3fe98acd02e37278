#pragma once

#include "cutting/deep/assembly.h"
#include "cutting/deep/columnpacker.h"
#include "cutting/deep/layout.h"
#include "cutting/deep/work.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace lamira::deep {

// One material as the search sees it: the kinds of copies, the saw, what it
// may be cut from and how many distinct sheet sizes its maps may have.
struct MaterialModel
{
    int saw = 0;
    std::vector<PieceType> types;
    std::vector<SheetKind> kinds; // ascending height
    int maxSizes = 1;
};

struct Solution
{
    std::vector<Sheet> sheets;
    double area = 0;
    int count = 0;
};

// The search for one material's least sheet area. Deterministic for the
// same model, seed and work units; more units never give a worse result.
class MaterialSearch
{
public:
    MaterialSearch(const MaterialModel &model, Work &work, std::uint64_t seed = 1);

    // Searches until the work is done or nothing better can exist; calls
    // onBetter with the area of each better layout found.
    void Run(const std::function<void(double)> &onBetter = {});
    const Solution *Best() const { return m_hasBest ? &m_best : nullptr; }
    // A sheet area no layout of the material can go below.
    double Bound() const { return m_bound; }

private:
    // Counts per kind of sheet when the given height class is the main one:
    // each copy goes to the main class when it fits there, else to the
    // smallest larger class that takes it. Empty when a copy fits none.
    std::vector<std::vector<int>> classesFor(int mainKind) const;
    // Cuts the material with the main class given, each sheet kind's
    // counts by `cut` into alternatives (false: give up), and keeps the
    // cheapest choice when it beats the best so far.
    using KindCut =
        std::function<bool(int kind, const std::vector<int> &counts, std::vector<Assembly> &)>;
    void perKind(int mainKind, const KindCut &cut);
    // Cuts the material greedily with the main class and settings given.
    void evaluate(int mainKind, const Params &params);
    // Sheet alternatives for one kind from a greedy packing.
    bool packKind(const std::vector<int> &counts, int kind, const Params &params,
                  std::vector<Assembly> &options);
    // Plans columns by patterns for each kind of the main class's split.
    void patterns(int mainKind);
    // Sheets of a fixed length planned whole by patterns, as one more
    // alternative for the kind.
    bool sheetPatterns(const std::vector<int> &counts, const SheetKind &kind,
                       std::vector<Assembly> &options);
    // Sheets of a fixed length planned whole by lanes (see PlanLanes), as
    // one more alternative for the kind, when copies too long to lie side
    // by side along the sheet decide how many sheets are needed.
    bool longFirst(const std::vector<int> &counts, const SheetKind &kind,
                   std::vector<Assembly> &options);
    // Fills planned sheets with the copies left: the gaps of their columns,
    // new columns at their ends, then new sheets; one alternative more.
    bool completeSheets(std::vector<Sheet> sheets, const std::vector<int> &rest,
                        const SheetKind &kind, std::vector<Assembly> &options);
    // Improves the best layout's columns by ruin and recreate until the
    // work is done.
    void improve();
    // Sheets of one fixed length: empties sheets into the others until the
    // work is done.
    void emptySheets();
    // Keeps the cheapest choice among the per-kind alternatives when it
    // beats the best so far.
    void consider(std::vector<std::vector<Assembly>> &options);

    // The best layout needs no more than the bound: no better one exists.
    bool proven() const { return m_hasBest && m_best.area <= m_bound; }

    const MaterialModel &m_m;
    Work &m_work;
    std::uint64_t m_seed;
    Solution m_best;
    bool m_hasBest = false;
    double m_bound = 0;
    std::function<void(double)> m_onBetter;
};

} // namespace lamira::deep
