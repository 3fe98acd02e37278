#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace lamira::deep {

// The search's allowance: work units (counted the same on every machine, so
// that the same effort gives the same result), a wall-clock deadline and a
// poll that may ask to stop (cancel). Exhausted() polls at most every 20 ms.
class Work
{
public:
    using Clock = std::chrono::steady_clock;
    Work(std::uint64_t units, Clock::time_point deadline, std::function<bool()> poll = {});

    void Spend(std::uint64_t units) { m_spent += units; }
    std::uint64_t Spent() const { return m_spent; }
    std::uint64_t Units() const { return m_units; }
    Clock::time_point Deadline() const { return m_deadline; }
    // True once the units are spent, the deadline has passed or the poll
    // asked to stop; it then stays true.
    bool Exhausted();
    // True when the stop came from the poll (cancel), not from the allowance.
    bool Stopped() const { return m_stopped; }

private:
    std::uint64_t m_units;
    std::uint64_t m_spent = 0;
    Clock::time_point m_deadline;
    Clock::time_point m_lastPoll;
    std::function<bool()> m_poll;
    bool m_out = false;
    bool m_stopped = false;
};

} // namespace lamira::deep
