/*
 * Picks the link cursor once, at construction, and keeps its origin in m_owned.
 */
#include "gui/handcursor.h"

#include "foundation/osinfo.h"
#include "gui/taskresids.h"
#include "mfc/afxstring.h"

namespace {

// Loaded unshared, so that this object may destroy it.
HCURSOR LoadProgramHand()
{
    return static_cast<HCURSOR>(
        LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_HANDCURSOR), IMAGE_CURSOR, 0, 0, LR_DEFAULTCOLOR));
}

}  // namespace

HANDCURSOR::HANDCURSOR() : m_owned(!OSINFO().IsOneOf(OS_BIT_NT5))
{
    m_cursor = m_owned ? LoadProgramHand() : LoadCursorA(nullptr, IDC_HAND);
}

HANDCURSOR::~HANDCURSOR()
{
    // m_owned is also true when loading failed, and a system cursor is shared and must not be
    // destroyed.
    if (m_owned && m_cursor)
        DestroyCursor(m_cursor);
}
