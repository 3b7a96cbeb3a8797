/*
 * Pumps waiting messages at intervals during a check and reports whether it may go on.
 */
#include "checker/cxyield.h"

// Setting m_lastPump back one interval lets the first Continue pump at once.
CXYIELD::CXYIELD(HWND owner, bool* checking)
    : YIELDER(owner, false), m_checking(checking), m_lastPump(GetTickCount() - PUMP_INTERVAL)
{
}

void CXYIELD::Cancel()
{
    *m_checking = false;
}

bool CXYIELD::Continue()
{
    const DWORD now = GetTickCount();
    if (now - m_lastPump >= PUMP_INTERVAL) {
        PumpMessages(nullptr);
        m_lastPump = GetTickCount();
    }
    return *m_checking;
}
