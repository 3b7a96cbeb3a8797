/*
 * Drives the animation window with ACM_ messages, so the window must exist before a clip is
 * opened, and a clip must be open before it plays.
 */
#include "mfc/afxanim.h"

#include "mfc/afxstring.h"

IMPLEMENT_DYNAMIC(CAnimateCtrl, CWnd)

BOOL CAnimateCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // Creation fails if the window class is not registered yet.
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_ANIMATE_CLASS};
    InitCommonControlsEx(&classes);
    return CWnd::Create(ANIMATE_CLASSA, nullptr, style, rect, parent, id);
}

BOOL CAnimateCtrl::Open(UINT id)
{
    return static_cast<BOOL>(SendMessage(ACM_OPENA, reinterpret_cast<WPARAM>(AfxGetResourceHandle()),
                                         reinterpret_cast<LPARAM>(MAKEINTRESOURCEA(id))));
}

BOOL CAnimateCtrl::Play(UINT from, UINT to, UINT repeat)
{
    // The two frame numbers share one parameter, 16 bits each: 2 to 5 is sent as 0x00050002.
    return static_cast<BOOL>(SendMessage(ACM_PLAY, repeat, MAKELONG(from, to)));
}

BOOL CAnimateCtrl::Stop()
{
    return static_cast<BOOL>(SendMessage(ACM_STOP));
}

BOOL CAnimateCtrl::Close()
{
    return static_cast<BOOL>(SendMessage(ACM_OPENA));
}
