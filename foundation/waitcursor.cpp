#include "foundation/waitcursor.h"

WAITCURSOR::WAITCURSOR() : m_wait(LoadCursorA(nullptr, IDC_WAIT)) {}

WAITCURSOR::~WAITCURSOR()
{
    Restore();
}

HCURSOR WAITCURSOR::Show()
{
    const HCURSOR replaced = SetCursor(m_wait);
    // Saving again would save our own wait cursor and lose the real one.
    if (!m_shown) {
        m_previous = replaced;
        m_shown = true;
    }
    return replaced;
}

void WAITCURSOR::Restore()
{
    if (!m_shown)
        return;
    SetCursor(m_previous);
    m_shown = false;
}
