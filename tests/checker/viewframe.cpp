/*
 * Builds a test frame filled with the checker's views: Create leads to OnCreateClient, which makes
 * them, and InitialUpdateFrame then has them initialised before the first paint.
 */
#include "tests/checker/viewframe.h"

IMPLEMENT_DYNCREATE(VIEWFRAME, FRAMEWIN)

VIEWFRAME* VIEWFRAME::Make()
{
    VIEWFRAME* frame = new VIEWFRAME;
    const RECT rect = {10, 10, 910, 650};
    if (!frame->Create(nullptr, "Views", WS_OVERLAPPEDWINDOW, rect)) {
        delete frame;
        return nullptr;
    }
    frame->InitialUpdateFrame(TRUE);
    frame->UpdateWindow();
    return frame;
}

BOOL VIEWFRAME::OnCreateClient(LPCREATESTRUCT, CCreateContext* context)
{
    return m_views.Create(this, context, true);
}
