/*
 * Puts the CanClose question before closing and session end, and ties drop support to the frame's
 * life.
 */
#include "gui/framewin.h"

IMPLEMENT_DYNCREATE(FRAMEWIN, CFrameWnd)

BEGIN_MESSAGE_MAP(FRAMEWIN, CFrameWnd)
    ON_WM_CLOSE()
    ON_WM_QUERYENDSESSION()
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdate)
END_MESSAGE_MAP()

bool FRAMEWIN::CanClose()
{
    return true;
}

LRESULT FRAMEWIN::OnInitialUpdateHook()
{
    EnableDrop(m_hWnd);
    return 0;
}

BOOL FRAMEWIN::PreCreateWindow(CREATESTRUCT& cs)
{
    // With this style MFC would add the document title to the caption.
    cs.style &= ~FWS_ADDTOTITLE;
    return CFrameWnd::PreCreateWindow(cs);
}

void FRAMEWIN::OnClose()
{
    if (!CanClose())
        return;
    // Comes before the base call, which can destroy the window that the registration names.
    DisableDrop();
    CFrameWnd::OnClose();
}

BOOL FRAMEWIN::OnQueryEndSession()
{
    return CanClose() && CFrameWnd::OnQueryEndSession();
}

LRESULT FRAMEWIN::OnInitialUpdate(WPARAM, LPARAM)
{
    return OnInitialUpdateHook();
}
