#include "cutting/progress.h"

namespace lamira {

void WholeOperationProgress::pass()
{
    m_display.Caption = Caption;
    m_display.Name1 = Name1;
    m_display.Text1 = Text1;
    m_display.Name2 = Name2;
    m_display.Text2 = Text2;
    m_display.Max1 = Max1;
    m_display.Pos1 = Pos1;
    m_display.Max2 = Max2;
    m_display.Pos2 = Pos2;
}

void WholeOperationProgress::SetParts(int flags)
{
    pass();
    m_display.SetParts(flags);
}

void WholeOperationProgress::Refresh(int mode)
{
    pass();
    if (mode == Finish)
        return;
    if (!m_started) {
        m_started = true;
        m_display.Refresh(Start);
    } else {
        // A display may refuse an update once cancelled; the operations
        // test Cancelled() before they update, a new start does not.
        if (!m_display.Cancelled())
            m_display.Refresh(Update);
    }
}

void WholeOperationProgress::End()
{
    if (!m_started)
        return;
    m_started = false;
    pass();
    m_display.Refresh(Finish);
}

} // namespace lamira
