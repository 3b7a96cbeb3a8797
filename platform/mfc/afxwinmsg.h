// Message-map rows for the window messages of frames, splitters and
// controls, with their parameters unpacked as the handlers take them.
#ifndef MFC_AFXWINMSG_H
#define MFC_AFXWINMSG_H

#include "mfc/afxwnd.h"

#ifndef ON_WM_QUERYENDSESSION
// BOOL OnQueryEndSession()
#define ON_WM_QUERYENDSESSION() \
    AFX_MSGMAP_THUNK(WM_QUERYENDSESSION, 0, 0, 0, nullptr, call.result = target->OnQueryEndSession())
#endif

#ifndef ON_WM_SETCURSOR
// BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message)
#define ON_WM_SETCURSOR() \
    AFX_MSGMAP_THUNK(WM_SETCURSOR, 0, 0, 0, nullptr, \
                     call.result = target->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam)), \
                                                       LOWORD(call.lParam), HIWORD(call.lParam)))
#endif

#ifndef ON_WM_LBUTTONDOWN
// void OnLButtonDown(UINT flags, CPoint point), and the same for the others.
#define ON_WM_LBUTTONDOWN() \
    AFX_MSGMAP_THUNK(WM_LBUTTONDOWN, 0, 0, 0, nullptr, \
                     target->OnLButtonDown(static_cast<UINT>(call.wParam), CPoint(call.lParam)))
#endif

#ifndef ON_WM_LBUTTONUP
#define ON_WM_LBUTTONUP() \
    AFX_MSGMAP_THUNK(WM_LBUTTONUP, 0, 0, 0, nullptr, \
                     target->OnLButtonUp(static_cast<UINT>(call.wParam), CPoint(call.lParam)))
#endif

#ifndef ON_WM_MOUSEMOVE
#define ON_WM_MOUSEMOVE() \
    AFX_MSGMAP_THUNK(WM_MOUSEMOVE, 0, 0, 0, nullptr, \
                     target->OnMouseMove(static_cast<UINT>(call.wParam), CPoint(call.lParam)))
#endif

#ifndef ON_WM_CANCELMODE
#define ON_WM_CANCELMODE() AFX_MSGMAP_THUNK(WM_CANCELMODE, 0, 0, 0, nullptr, target->OnCancelMode())
#endif

#ifndef ON_WM_CAPTURECHANGED
// void OnCaptureChanged(CWnd* window): window takes the capture.
#define ON_WM_CAPTURECHANGED() \
    AFX_MSGMAP_THUNK(WM_CAPTURECHANGED, 0, 0, 0, nullptr, \
                     target->OnCaptureChanged(CWnd::FromHandle(reinterpret_cast<HWND>(call.lParam))))
#endif

#ifndef ON_WM_KEYDOWN
// void OnKeyDown(UINT key, UINT repeat, UINT flags), and the same for WM_CHAR.
#define ON_WM_KEYDOWN() \
    AFX_MSGMAP_THUNK(WM_KEYDOWN, 0, 0, 0, nullptr, \
                     target->OnKeyDown(static_cast<UINT>(call.wParam), LOWORD(call.lParam), HIWORD(call.lParam)))
#endif

#ifndef ON_WM_CHAR
#define ON_WM_CHAR() \
    AFX_MSGMAP_THUNK(WM_CHAR, 0, 0, 0, nullptr, \
                     target->OnChar(static_cast<UINT>(call.wParam), LOWORD(call.lParam), HIWORD(call.lParam)))
#endif

#ifndef ON_WM_INITMENUPOPUP
// void OnInitMenuPopup(HMENU popup, UINT index, BOOL sysMenu)
#define ON_WM_INITMENUPOPUP() \
    AFX_MSGMAP_THUNK(WM_INITMENUPOPUP, 0, 0, 0, nullptr, \
                     target->OnInitMenuPopup(reinterpret_cast<HMENU>(call.wParam), LOWORD(call.lParam), \
                                             HIWORD(call.lParam)))
#endif

#ifndef ON_WM_MENUSELECT
// void OnMenuSelect(UINT item, UINT flags, HMENU menu)
#define ON_WM_MENUSELECT() \
    AFX_MSGMAP_THUNK(WM_MENUSELECT, 0, 0, 0, nullptr, \
                     target->OnMenuSelect(LOWORD(call.wParam), HIWORD(call.wParam), reinterpret_cast<HMENU>(call.lParam)))
#endif

#endif
