#include "cutting/deep/work.h"

namespace lamira::deep {

Work::Work(std::uint64_t units, Clock::time_point deadline, std::function<bool()> poll)
    : m_units(units), m_deadline(deadline), m_lastPoll(Clock::now()), m_poll(std::move(poll))
{
}

bool Work::Exhausted()
{
    if (m_out)
        return true;
    if (m_spent >= m_units) {
        m_out = true;
        return true;
    }
    const auto now = Clock::now();
    if (now >= m_deadline) {
        m_out = true;
        return true;
    }
    if (m_poll && now - m_lastPoll >= std::chrono::milliseconds(20)) {
        m_lastPoll = now;
        if (m_poll()) {
            m_out = true;
            m_stopped = true;
        }
    }
    return m_out;
}

} // namespace lamira::deep
