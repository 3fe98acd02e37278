// Continues class CutRun (cutrun.h): cutting a material's groups, on two
// threads where there are several.
//
// Each detail belongs to one group and a group's cut reads nothing of the
// others, so a group can be cut anywhere. This thread goes through the
// groups in order; a second thread cuts copies of the groups' records from
// the last group backwards and writes down what the cut asked of its
// progress display. When this thread reaches a group taken aside, it plays
// that record onto the real display as it comes (every cancel test included,
// so a cancel ends the run at the same point as on one thread) and then
// takes the maps over, pointed at the real records, and the records' turns.

#include "cutting/cutrun.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

namespace lamira {

struct CutRun::GroupRange
{
    size_t begin = 0; // in RunDetails
    size_t end = 0;
    int height = 0;
    int number = 0; // the group's number in the captions
};

namespace {

// One thing a cut asked of its progress display, with the figures it had
// set; the texts only where they may have changed.
struct ProgressEvent
{
    enum Kind : std::uint8_t
    {
        Parts,
        Refresh,
        Query
    };
    Kind kind = Refresh;
    int value = 0; // the parts or the refresh mode
    int max1 = 0;
    int pos1 = 0;
    int max2 = 0;
    int pos2 = 0;
    int texts = -1; // index of the texts, or -1
};

struct ProgressTexts
{
    std::string caption, name1, text1, name2, text2;
};

enum class Owner
{
    Free,
    Here,
    Aside
};

struct GroupSlot
{
    Owner owner = Owner::Free;
    bool done = false; // the cut aside has ended
    bool cut = false;  // ... and made its maps
    std::vector<ProgressEvent> events;
    std::vector<ProgressTexts> texts;
    std::vector<Detail> copies;
    OwnedMaps maps;
    int sheetWidth = 0;
};

} // namespace

struct CutRun::GroupShare
{
    std::mutex mutex;
    std::condition_variable changed;
    std::atomic<bool> stop{false};
    std::vector<GroupSlot> slots;
};

namespace {

// The second thread's display: writes down every call; cancelled once this
// thread no longer wants the cut.
class ProgressRecord final : public Progress
{
public:
    ProgressRecord(std::mutex &mutex, GroupSlot &slot, const std::atomic<bool> &stop)
        : m_mutex(mutex), m_slot(slot), m_stop(stop)
    {
    }

    void SetParts(int flags) override { put(ProgressEvent::Parts, flags, true); }
    void Refresh(int mode) override { put(ProgressEvent::Refresh, mode, mode != Update); }
    bool Cancelled() const override
    {
        put(ProgressEvent::Query, 0, false);
        return m_stop.load(std::memory_order_relaxed);
    }

private:
    void put(ProgressEvent::Kind kind, int value, bool withTexts) const
    {
        std::lock_guard lock(m_mutex);
        ProgressEvent e{kind, value, Max1, Pos1, Max2, Pos2, -1};
        if (withTexts) {
            e.texts = int(m_slot.texts.size());
            m_slot.texts.push_back(ProgressTexts{Caption, Name1, Text1, Name2, Text2});
        }
        m_slot.events.push_back(e);
    }

    std::mutex &m_mutex;
    GroupSlot &m_slot;
    const std::atomic<bool> &m_stop;
};

// Points every node's detail from the copies to the records.
void pointAtRecords(CTree &map, const std::vector<Detail> &copies, Detail *const *records)
{
    std::vector<CTree *> stack{&map};
    while (!stack.empty()) {
        CTree *n = stack.back();
        stack.pop_back();
        if (n->Item)
            n->Item = records[n->Item - copies.data()];
        for (CTree *c : {n->Below.get(), n->Right.get(), n->Piece.get()}) {
            if (c)
                stack.push_back(c);
        }
    }
}

} // namespace

std::unique_ptr<CutRun> CutRun::helperFor(std::vector<Detail> &records, int sheetHeight) const
{
    auto helper = std::make_unique<CutRun>();
    helper->SawWidth = SawWidth;
    helper->Format = Format;
    helper->Search = Search;
    helper->StripBound = StripBound;
    helper->Parallel = false; // it is the second thread itself
    helper->RunSheetHeight = sheetHeight;
    for (Detail &d : records)
        helper->GroupDetails.push_back(&d);
    return helper;
}

void CutRun::cutGroupAside(const GroupRange &group, GroupShare &share, size_t slotNo)
{
    GroupSlot &slot = share.slots[slotNo];
    bool cut = false;
    try {
        slot.copies.reserve(group.end - group.begin);
        for (size_t i = group.begin; i < group.end; ++i)
            slot.copies.push_back(*RunDetails[i]);
        const auto helper = helperFor(slot.copies, group.height);
        ProgressRecord record(share.mutex, slot, share.stop);
        cut = helper->cutGroup(group.number, slot.maps, record);
        slot.sheetWidth = helper->RunSheetWidth;
    } catch (...) {
        // Out of memory, say: this thread cuts the group itself.
        cut = false;
    }
    std::lock_guard lock(share.mutex);
    slot.done = true;
    slot.cut = cut && !share.stop;
    share.changed.notify_all();
}

bool CutRun::takeGroup(GroupShare &share, size_t slotNo, Progress &progress)
{
    GroupSlot &slot = share.slots[slotNo];
    std::vector<ProgressEvent> batch;
    std::vector<ProgressTexts> texts;
    size_t next = 0;
    for (bool done = false; !done;) {
        {
            std::unique_lock lock(share.mutex);
            if (slot.events.size() == next && !slot.done) {
                // The display is played at least this often while the group
                // is still being cut.
                share.changed.wait_for(lock, std::chrono::milliseconds(10));
            }
            batch.assign(slot.events.begin() + std::ptrdiff_t(next), slot.events.end());
            texts.insert(texts.end(), slot.texts.begin() + std::ptrdiff_t(texts.size()),
                         slot.texts.end());
            done = slot.done;
        }
        next += batch.size();
        for (const ProgressEvent &e : batch) {
            progress.Max1 = e.max1;
            progress.Pos1 = e.pos1;
            progress.Max2 = e.max2;
            progress.Pos2 = e.pos2;
            if (e.texts >= 0) {
                const ProgressTexts &t = texts[size_t(e.texts)];
                progress.Caption = t.caption;
                progress.Name1 = t.name1;
                progress.Text1 = t.text1;
                progress.Name2 = t.name2;
                progress.Text2 = t.text2;
            }
            switch (e.kind) {
            case ProgressEvent::Parts:
                progress.SetParts(e.value);
                break;
            case ProgressEvent::Refresh:
                progress.Refresh(e.value);
                break;
            case ProgressEvent::Query:
                // Where the cut tested for a cancel, the real display is
                // asked; a cancel ends the group as it would have there.
                if (progress.Cancelled()) {
                    progress.Refresh(Progress::Finish);
                    return false;
                }
                break;
            }
        }
    }
    return slot.cut;
}

bool CutRun::CutGroups(OwnedMaps &maps, Progress &progress)
{
    std::vector<GroupRange> groups;
    for (size_t start = 0; start < RunDetails.size();) {
        const int height = RunDetails[start]->SheetHeight;
        size_t end = start;
        while (end < RunDetails.size() && RunDetails[end]->SheetHeight == height)
            ++end;
        // Details reported as fitting no sheet belong to no group.
        if (height != 0)
            groups.push_back(GroupRange{start, end, height, int(groups.size()) + 1});
        start = end;
    }

    GroupShare share;
    share.slots.resize(groups.size());
    std::thread aside;
    struct Join
    {
        GroupShare &share;
        std::thread &thread;
        ~Join()
        {
            share.stop = true;
            if (thread.joinable())
                thread.join();
        }
    } join{share, aside};
    if (Parallel && Search == StripSearch::Fast && groups.size() >= 2 &&
        std::thread::hardware_concurrency() >= 2) {
        m_asideBusy = true;
        try {
            aside = std::thread([this, &groups, &share] {
                struct Idle
                {
                    std::atomic<bool> &busy;
                    ~Idle() { busy = false; }
                } idle{m_asideBusy};
                for (size_t g = groups.size(); g-- > 1;) {
                    {
                        std::lock_guard lock(share.mutex);
                        if (share.stop || share.slots[g].owner != Owner::Free)
                            return;
                        share.slots[g].owner = Owner::Aside;
                    }
                    cutGroupAside(groups[g], share, g);
                }
            });
        } catch (const std::system_error &) {
            // No second thread to be had: this one cuts every group.
            m_asideBusy = false;
        }
    }

    for (size_t g = 0; g < groups.size(); ++g) {
        const GroupRange &group = groups[g];
        bool here = true;
        {
            std::lock_guard lock(share.mutex);
            if (share.slots[g].owner == Owner::Free)
                share.slots[g].owner = Owner::Here;
            else
                here = false;
        }
        GroupSlot &slot = share.slots[g];
        if (!here) {
            if (!takeGroup(share, g, progress)) {
                std::lock_guard lock(share.mutex);
                if (!slot.done || slot.cut)
                    return false; // cancelled
                // The cut aside failed before its end: cut the group here.
                here = true;
            }
        }
        GroupDetails.assign(RunDetails.begin() + std::ptrdiff_t(group.begin),
                            RunDetails.begin() + std::ptrdiff_t(group.end));
        RunSheetHeight = group.height;
        if (here) {
            if (!cutGroup(group.number, maps, progress))
                return false;
            continue;
        }
        // The maps of the copies become the records' maps, and the records
        // take the copies' turns.
        for (auto &map : slot.maps) {
            pointAtRecords(*map, slot.copies, GroupDetails.data());
            maps.push_back(std::move(map));
        }
        for (size_t i = 0; i < GroupDetails.size(); ++i) {
            GroupDetails[i]->Width = slot.copies[i].Width;
            GroupDetails[i]->Height = slot.copies[i].Height;
            GroupDetails[i]->IsPlaced = slot.copies[i].IsPlaced;
        }
        RunSheetWidth = slot.sheetWidth;
    }
    return true;
}

} // namespace lamira
