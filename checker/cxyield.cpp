#include "checker/cxyield.h"

CXYIELD::CXYIELD(HWND owner, bool* checking) : YIELDER(owner, false), m_checking(checking) {}

void CXYIELD::Cancel()
{
    *m_checking = false;
}

bool CXYIELD::Continue()
{
    PumpMessages(nullptr);
    return *m_checking;
}
