#pragma once

#include "cutting/detail.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace lamira {

class CutRun;

// What a sheet series changes in a record: its orientation and placed flag.
struct Pose
{
    int Width = 0;
    int Height = 0;
    bool IsPlaced = false;
};

void SavePoses(const std::vector<Detail *> &details, std::vector<Pose> &poses);
void RestorePoses(const std::vector<Detail *> &details, const std::vector<Pose> &poses);

// Cuts the next sheet length of a group on a second thread while this one
// cuts the current length, on copies of the group's records and from the
// turns the current length starts with. A length usually turns no record
// for good, and then the next one does start from those turns and its
// figures can be taken over; else they are dropped and it is cut again.
// Only the sheet area is measured (no maps are kept); the map-by-map
// progress is written down and played to the caller when taken.
class LengthsAhead
{
public:
    using AfterMap = std::function<bool(size_t detailsLeft)>;

    // `run` gives the saw width, search and bound; the group's records and
    // sheet height are those of the lengths to cut.
    LengthsAhead(const CutRun &run, const std::vector<Detail *> &group, int sheetHeight);
    ~LengthsAhead();
    LengthsAhead(const LengthsAhead &) = delete;
    LengthsAhead &operator=(const LengthsAhead &) = delete;

    // Starts cutting length number `length` of the series, of the given
    // sheet length, from these turns; a length still being cut is dropped
    // first. Does nothing once three lengths in a row could not be taken:
    // such a group keeps turning records and would only waste the core.
    void Start(int length, int sheetWidth, const std::vector<Pose> &turns);
    enum class Taken
    {
        Done,    // the figures are given
        Stopped, // afterMap stopped it; the length is dropped
        No,      // not started from these turns, or the cut failed: cut it here
    };
    // When length number `length` was started from these very turns, waits
    // for it and plays its maps to afterMap as they come, then gives its
    // sheet area and the records' poses after it. Else drops it.
    Taken Take(int length, const std::vector<Pose> &turns, const AfterMap &afterMap, double &area,
               std::vector<Pose> &after);

private:
    void work();
    // Drops the length started (waits until the other thread lets go of it).
    void drop();

    std::unique_ptr<CutRun> m_helper;
    std::vector<Detail> m_copies;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // The request and its state.
    bool m_pending = false; // a length is asked for and not yet begun
    bool m_busy = false;    // the other thread is cutting one
    bool m_done = false;    // the length asked for has ended
    bool m_ok = false;
    bool m_drop = false;
    bool m_quit = false;
    int m_sheetWidth = 0;
    std::vector<Pose> m_turns;
    // Kept by this thread only: the length started and the misses in a row.
    int m_length = -1;
    int m_misses = 0;
    std::vector<size_t> m_left; // details left after each map
    double m_area = 0;
    std::thread m_thread;
};

} // namespace lamira
