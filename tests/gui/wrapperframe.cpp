/*
 * Builds the test frame: Make creates and shows the window, and OnCreateClient fills it during
 * creation with two nested splitters and their views.
 */
#include "tests/gui/wrapperframe.h"

// CreateView makes the views from their runtime classes, which these entries supply.
IMPLEMENT_DYNCREATE(FILELIST, LISTCTRL)
IMPLEMENT_DYNCREATE(FILETREE, TREECTRL)
IMPLEMENT_DYNCREATE(WRAPPERFRAME, FRAMEWIN)

WRAPPERFRAME* WRAPPERFRAME::Make()
{
    WRAPPERFRAME* frame = new WRAPPERFRAME;
    const RECT rect = {20, 20, 660, 500};
    if (!frame->Create(nullptr, "Wrappers", WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, rect)) {
        delete frame;
        return nullptr;
    }
    frame->InitialUpdateFrame(TRUE);
    frame->UpdateWindow();
    return frame;
}

BOOL WRAPPERFRAME::OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context)
{
    const int quarter = cs->cy / 4;
    if (!m_rows.CreateStatic(this, 3, 1) ||
        !m_rows.CreateView(0, 0, RUNTIME_CLASS(FILELIST), CSize(0, quarter), context) ||
        !m_rows.CreateView(1, 0, RUNTIME_CLASS(FILELIST), CSize(0, quarter), context))
        return FALSE;
    // The inner splitter must carry the id of row 2 of the outer one to become that row's pane.
    if (!m_bottom.CreateStatic(&m_rows, 1, 2, WS_CHILD | WS_VISIBLE, m_rows.IdFromRowCol(2, 0)))
        return FALSE;
    return m_bottom.CreateView(0, 0, RUNTIME_CLASS(FILETREE), CSize(cs->cx / 3, 0), context) &&
           m_bottom.CreateView(0, 1, RUNTIME_CLASS(FILELIST), CSize(0, 0), context);
}
