// Continues class CutRun (cutrun.h): cutting the groups at a series of sheet lengths.

#include "cutting/cutrun.h"
#include "cutting/lengthsahead.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <thread>

namespace lamira {

namespace {

struct LongerFirst
{
    bool operator()(const Detail *a, const Detail *b) const { return a->Width > b->Width; }
};

// The exchange sort of the sheet-group moves: every pair (i, j) is visited
// and exchanged when the one at j is shorter. It sorts by Width, longest
// first, but does not keep the order of equal Widths, and that order decides
// which copies share a sheet; so it is done exactly so.
void exchangeSort(std::vector<Detail *> &list)
{
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j) {
            if (list[j]->Width < list[i]->Width)
                std::swap(list[i], list[j]);
        }
    }
}

const char *groupCaption(int number)
{
    switch (number) {
    case 1:
        return "Обработка первой группы деталей";
    case 2:
        return "Обработка второй группы деталей";
    case 3:
        return "Обработка третей группы деталей";
    default:
        // Four height classes give four groups at most.
        return "Обработка четвертой группы деталей";
    }
}

} // namespace

void CutRun::selectStrip(const std::vector<Detail *> &work, int length)
{
    if (Search == StripSearch::Reference)
        m_flags = SelectStripReference(work, length, SawWidth, StripBound);
    else {
        m_selector.SetBound(StripBound);
        m_selector.Select(work, length, SawWidth, m_flags);
    }
}

std::unique_ptr<CTree> CutRun::plainSheet(std::vector<Detail *> &work, int width, int height,
                                          int trim)
{
    const auto sortStable = [](std::vector<Detail *>::iterator from,
                               std::vector<Detail *>::iterator to) {
        std::stable_sort(from, to, LongerFirst());
    };
    if (work.size() >= 3) {
        sortStable(work.begin(), work.end());
        selectStrip(work, width - 2 * trim);
        // One by one in increasing list position, each to the very front.
        size_t selected = 0;
        for (size_t j = 0; j < work.size(); ++j) {
            if (!m_flags[j])
                continue;
            Detail *d = work[j];
            work.erase(work.begin() + std::ptrdiff_t(j));
            work.insert(work.begin(), d);
            ++selected;
        }
        sortStable(work.begin(), work.begin() + std::ptrdiff_t(selected));
        sortStable(work.begin() + std::ptrdiff_t(selected), work.end());
    }
    auto root = CTree::NewSheet(width, height, SawWidth, work.front()->Material, trim);
    root->Fill(work);
    return root;
}

bool CutRun::buildMapsPlain(std::vector<Detail *> &work, OwnedMaps &out, Resort resort,
                            const AfterMap &afterMap)
{
    while (!work.empty()) {
        auto root = plainSheet(work, RunSheetWidth, RunSheetHeight, Format.Trim);
        if (root->IsLeaf())
            return true;
        out.push_back(std::move(root));
        std::vector<Detail *> rest;
        for (Detail *d : work) {
            if (!d->IsPlaced)
                rest.push_back(d);
        }
        work = std::move(rest);
        if (resort == Resort::Exchange)
            exchangeSort(work);
        else
            std::stable_sort(work.begin(), work.end(), LongerFirst());
        if (afterMap && !afterMap(work.size()))
            return false;
    }
    return true;
}

bool CutRun::buildMaps(std::vector<Detail *> &work, OwnedMaps *out, double *area, Resort resort,
                       const AfterMap &afterMap)
{
    // The sheet-group moves re-cut a few sheets' details with the exchange
    // sort, which keeps no order of equal lengths: the plain procedure.
    if (Search == StripSearch::Reference || resort == Resort::Exchange)
        return buildMapsPlain(work, *out, resort, afterMap);

    // A list of one or two details is cut in the order handed in.
    if (work.size() >= 3 && !std::is_sorted(work.begin(), work.end(), LongerFirst()))
        std::stable_sort(work.begin(), work.end(), LongerFirst());
    m_work.Assign(work);
    work.clear();
    m_selector.SetBound(StripBound);
    size_t mapsMade = 0;
    while (!m_work.Empty()) {
        if (m_work.Size() >= 3)
            m_work.SelectStrip(m_selector, RunSheetWidth - 2 * Format.Trim, SawWidth);
        auto root = CTree::NewSheet(RunSheetWidth, RunSheetHeight, SawWidth,
                                    m_work.Front()->Material, Format.Trim);
        root->Fill(m_work);
        if (root->IsLeaf()) {
            // Every detail of a group fits the sheets it is cut on, so this
            // cannot happen; stopping keeps a broken invariant from looping.
            return true;
        }
        // The sheet area from the second map on, summed as the series' is.
        if (area && mapsMade > 0)
            *area += root->SheetArea();
        ++mapsMade;
        if (out)
            out->push_back(std::move(root));
        m_work.DropPlaced();
        if (afterMap && !afterMap(m_work.Size()))
            return false;
    }
    return true;
}

bool CutRun::cutGroup(int number, OwnedMaps &maps, Progress &progress)
{
    // Sheets start 10 mm beyond the longest detail (and its trims) and are
    // at least 1250 mm. A standard format is the one length there is.
    const int first = Format.Standard()
                          ? Format.Length
                          : std::max(GroupDetails.front()->Width + 10 + 2 * Format.Trim, 1250);
    RunSheetWidth = first;
    int lengths = first + 2000 <= 6000 ? 40 : (6000 - first) / 50;
    if (Format.Standard())
        lengths = 1;
    else if (Format.MaxLength > 0)
        lengths = first + 39 * 50 <= Format.MaxLength ? 40 : (Format.MaxLength - first) / 50 + 1;
    if (lengths <= 0)
        lengths = 1; // a detail this long is cut on sheets of its own length only

    progress.Caption = groupCaption(number);
    progress.Text1.clear();
    progress.Text2.clear();
    progress.Name1 = "Перебор размеров листов";
    progress.Name2 = "Раскрой группы деталей";
    progress.Pos1 = 0;
    progress.Pos2 = 0;
    progress.Max1 = lengths;
    progress.Max2 = int(GroupDetails.size());
    progress.Refresh(Progress::Start);
    progress.SetParts(Progress::FirstBar | Progress::SecondBar | Progress::CancelButton);

    return cutLengths(lengths, 50, Advance::AfterEach, maps, progress);
}

bool CutRun::cutLengths(int lengths, int step, Advance advance, OwnedMaps &maps, Progress &progress)
{
    // The least sheet area beyond the first sheet wins and ties go to the
    // shorter length; no series below the 3e10 start leaves the first one.
    // Only the best series so far is kept: a later one replaces it only when
    // strictly better, which is the same choice as a scan over all of them.
    //
    // The fast run keeps no maps while it measures: each sheet is dropped
    // once filled, and the records' turns at the start of the best length
    // are kept instead. The best length is cut once more from those turns
    // at the end, which gives the very same maps, and the records are left
    // as the last length left them.
    const bool measureOnly = Search == StripSearch::Fast;
    double bestArea = 3e10;
    OwnedMaps best;
    OwnedMaps series;
    std::vector<Pose> startPoses;
    std::vector<Pose> bestPoses;
    int bestWidth = RunSheetWidth;
    std::vector<Detail *> work;
    auto afterMap = [&progress](size_t left) {
        progress.Pos2 = progress.Max2 - int(left);
        if (progress.Cancelled())
            return false;
        progress.Refresh(Progress::Update);
        return true;
    };
    // While a length is cut here, the next one is cut on a second thread
    // from the same turns; it is taken over when this length turned no
    // record for good. Not while groups are cut on that thread already.
    std::unique_ptr<LengthsAhead> ahead;
    if (measureOnly && Parallel && lengths >= 2 && !m_asideBusy &&
        std::thread::hardware_concurrency() >= 2) {
        try {
            ahead = std::make_unique<LengthsAhead>(*this, GroupDetails, RunSheetHeight);
        } catch (const std::exception &) {
            // No second thread to be had (or no memory for the copies): one
            // thread cuts every length.
            ahead.reset();
        }
    }
    std::vector<Pose> afterPoses;
    for (int k = 0; k < lengths; ++k) {
        if (advance == Advance::BeforeEach)
            RunSheetWidth += step;
        progress.Max2 = int(GroupDetails.size());
        series.clear();
        double area = 0;
        if (measureOnly)
            SavePoses(GroupDetails, startPoses);
        const auto taken = ahead ? ahead->Take(k, startPoses, afterMap, area, afterPoses)
                                 : LengthsAhead::Taken::No;
        if (taken == LengthsAhead::Taken::Stopped) {
            progress.Refresh(Progress::Finish);
            return false;
        }
        if (taken == LengthsAhead::Taken::Done) {
            RestorePoses(GroupDetails, afterPoses);
        } else {
            if (ahead && k + 1 < lengths)
                ahead->Start(k + 1, RunSheetWidth + step, startPoses);
            work = GroupDetails;
            for (Detail *d : work)
                d->IsPlaced = false;
            if (!buildMaps(work, measureOnly ? nullptr : &series, &area, Resort::Stable,
                           afterMap)) {
                progress.Refresh(Progress::Finish);
                return false;
            }
        }
        if (!measureOnly)
            area = SeriesArea(series);
        if (k == 0 || area < bestArea) {
            if (area < bestArea)
                bestArea = area;
            best.swap(series);
            bestPoses.swap(startPoses);
            bestWidth = RunSheetWidth;
        }
        progress.Pos1 = k;
        if (progress.Cancelled()) {
            progress.Refresh(Progress::Finish);
            return false;
        }
        progress.Refresh(Progress::Update);
        if (advance == Advance::AfterEach)
            RunSheetWidth += step;
    }

    if (measureOnly && lengths > 0) {
        std::vector<Pose> lastPoses;
        SavePoses(GroupDetails, lastPoses);
        RestorePoses(GroupDetails, bestPoses);
        const int lastWidth = RunSheetWidth;
        RunSheetWidth = bestWidth;
        work = GroupDetails;
        for (Detail *d : work)
            d->IsPlaced = false;
        double area = 0;
        const bool done = buildMaps(work, &best, &area, Resort::Stable,
                                    [&progress](size_t) { return !progress.Cancelled(); });
        RestorePoses(GroupDetails, lastPoses);
        RunSheetWidth = lastWidth;
        if (!done) {
            progress.Refresh(Progress::Finish);
            return false;
        }
    }
    progress.Refresh(Progress::Finish);

    for (auto &map : best)
        maps.push_back(std::move(map));
    return true;
}

} // namespace lamira
