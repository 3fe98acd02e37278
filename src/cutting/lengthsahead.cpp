#include "cutting/lengthsahead.h"

#include "cutting/cutrun.h"

#include <chrono>

namespace lamira {

void SavePoses(const std::vector<Detail *> &details, std::vector<Pose> &poses)
{
    poses.resize(details.size());
    for (size_t i = 0; i < details.size(); ++i)
        poses[i] = Pose{details[i]->Width, details[i]->Height, details[i]->IsPlaced};
}

void RestorePoses(const std::vector<Detail *> &details, const std::vector<Pose> &poses)
{
    for (size_t i = 0; i < details.size(); ++i) {
        details[i]->Width = poses[i].Width;
        details[i]->Height = poses[i].Height;
        details[i]->IsPlaced = poses[i].IsPlaced;
    }
}

namespace {

// The same orientations, record by record.
bool sameTurns(const std::vector<Pose> &a, const std::vector<Pose> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].Width != b[i].Width || a[i].Height != b[i].Height)
            return false;
    }
    return true;
}

} // namespace

LengthsAhead::LengthsAhead(const CutRun &run, const std::vector<Detail *> &group, int sheetHeight)
{
    // Only what the cut reads: sizes and texture (the sheets' maps and
    // their material are dropped).
    m_copies.resize(group.size());
    for (size_t i = 0; i < group.size(); ++i) {
        m_copies[i].Width = group[i]->Width;
        m_copies[i].Height = group[i]->Height;
        m_copies[i].Texture = group[i]->Texture;
        m_copies[i].SheetHeight = group[i]->SheetHeight;
    }
    m_helper = run.helperFor(m_copies, sheetHeight);
    m_thread = std::thread([this] { work(); });
}

LengthsAhead::~LengthsAhead()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        m_drop = true;
        m_changed.notify_all();
    }
    m_thread.join();
}

void LengthsAhead::drop()
{
    std::unique_lock lock(m_mutex);
    m_pending = false;
    m_drop = true;
    m_changed.wait(lock, [this] { return !m_busy; });
    m_drop = false;
    m_done = false;
}

void LengthsAhead::Start(int length, int sheetWidth, const std::vector<Pose> &turns)
{
    drop();
    if (m_misses >= 3)
        return;
    m_length = length;
    std::lock_guard lock(m_mutex);
    m_sheetWidth = sheetWidth;
    m_turns = turns;
    m_left.clear();
    m_done = false;
    m_ok = false;
    m_pending = true;
    m_changed.notify_all();
}

void LengthsAhead::work()
{
    std::vector<Detail *> list;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_quit || m_pending; });
            if (m_quit)
                return;
            m_pending = false;
            m_busy = true;
            for (size_t i = 0; i < m_copies.size(); ++i) {
                m_copies[i].Width = m_turns[i].Width;
                m_copies[i].Height = m_turns[i].Height;
                m_copies[i].IsPlaced = false;
            }
            m_helper->RunSheetWidth = m_sheetWidth;
        }
        double area = 0;
        bool ok = false;
        try {
            list = m_helper->GroupDetails;
            ok = m_helper->buildMaps(list, nullptr, &area, CutRun::Resort::Stable,
                                     [this](size_t left) {
                                         std::lock_guard lock(m_mutex);
                                         if (m_drop)
                                             return false;
                                         m_left.push_back(left);
                                         return true;
                                     });
        } catch (...) {
            // Out of memory, say: the length is cut again on the other thread.
            ok = false;
        }
        std::lock_guard lock(m_mutex);
        m_busy = false;
        m_done = true;
        m_ok = ok && !m_drop;
        m_area = area;
        m_changed.notify_all();
    }
}

LengthsAhead::Taken LengthsAhead::Take(int length, const std::vector<Pose> &turns,
                                       const AfterMap &afterMap, double &area,
                                       std::vector<Pose> &after)
{
    if (length != m_length)
        return Taken::No;
    m_length = -1;
    if (!sameTurns(turns, m_turns)) {
        drop();
        ++m_misses;
        return Taken::No;
    }
    m_misses = 0;
    std::vector<size_t> batch;
    size_t next = 0;
    for (bool done = false; !done;) {
        {
            std::unique_lock lock(m_mutex);
            if (m_left.size() == next && !m_done)
                m_changed.wait_for(lock, std::chrono::milliseconds(10));
            batch.assign(m_left.begin() + std::ptrdiff_t(next), m_left.end());
            done = m_done;
        }
        next += batch.size();
        for (size_t left : batch) {
            if (!afterMap(left)) {
                drop();
                return Taken::Stopped;
            }
        }
    }
    std::lock_guard lock(m_mutex);
    m_done = false;
    if (!m_ok)
        return Taken::No;
    area = m_area;
    after.resize(m_copies.size());
    for (size_t i = 0; i < m_copies.size(); ++i)
        after[i] = Pose{m_copies[i].Width, m_copies[i].Height, m_copies[i].IsPlaced};
    return Taken::Done;
}

} // namespace lamira
