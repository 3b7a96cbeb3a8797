// How a message reaches a CWnd: the window procedure, the map dispatch,
// commands and notifications with their reflection to the sending control,
// and the PreTranslateMessage chain of the message loops.
#include "mfc/afxwin.h"

#include "mfc/afxdata.h"
#include "mfc/afxwndstate.h"

// Turns each window message into a virtual WindowProc call on the window's object, and falls back
// to DefWindowProc when OnWndMsg reports it unhandled. OnWndMsg sends commands and notifications
// to OnCommand and OnNotify, which try the sending control's object before the receiver's own
// OnCmdMsg; other messages, apart from WM_NCDESTROY, go to the message map. The message in
// progress sits in the per-thread state, where Default finds it again. The pre-translation walk is
// separate: it works on a loop's message before dispatch and climbs the window chain.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

LRESULT CALLBACK AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* object = CWnd::FromHandlePermanent(window);
    if (!object)
        return DefWindowProcA(window, message, wParam, lParam);
    // Nested messages keep their own current message; the outer one is put back.
    AFX_THREADSTATE* state = AfxGetThreadState();
    const MSG outer = state->currentMessage;
    // Time and cursor position are not known here and stay 0 for readers of GetCurrentMessage.
    state->currentMessage = {window, message, wParam, lParam, 0, {0, 0}};
    const LRESULT result = object->WindowProc(message, wParam, lParam);
    // Touches only the thread's state: after WM_NCDESTROY the object may have deleted itself.
    state->currentMessage = outer;
    return result;
}

const MSG* CWnd::GetCurrentMessage() { return &AfxGetThreadState()->currentMessage; }

LRESULT CWnd::Default()
{
    const MSG& current = AfxGetThreadState()->currentMessage;
    // Uses the parameters as they arrived, even if the handler has changed its own copies.
    return DefWindowProc(current.message, current.wParam, current.lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper)
        return CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (message) {
    case WM_COMMAND:
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *result = 1;
        return TRUE;
    case WM_NOTIFY:
        return OnNotify(wParam, lParam, result);
    case WM_NCDESTROY:
        // PostNcDestroy may delete this object, so no member is used afterwards; returning TRUE
        // also keeps WindowProc from calling DefWindowProc on it.
        OnNcDestroy();
        *result = 0;
        return TRUE;
    default:
        break;
    }
    AFX_MSGCALL call = {message, wParam, lParam, 0, nullptr, 0, TRUE};
    if (!DispatchToMap(message, 0, false, call))
        return FALSE;
    *result = call.result;
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // For a control, wParam 0x03000065 means id 101 (0x65) and code 0x0300, EN_CHANGE.
    const UINT id = LOWORD(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    int code = HIWORD(wParam);
    if (!control) {
        // A menu or accelerator command runs only while it is enabled.
        if (!AfxIsCommandEnabled(this, id))
            return TRUE;
        // The high word is 0 for a menu and 1 for an accelerator; one code lets both reach the
        // same handler.
        code = CN_COMMAND;
    } else if (SendChildNotify(control, WM_COMMAND, wParam, lParam, nullptr)) {
        return TRUE;
    }
    return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header)
        return FALSE;
    // The control's own object first; this runs in the base class, so it
    // still works while the parent's derived part is being destroyed.
    if (header->hwndFrom != m_hWnd && SendChildNotify(header->hwndFrom, WM_NOTIFY, wParam, lParam, result))
        return TRUE;
    AFX_NOTIFY notify = {result, header};
    // The high word marks the code as a notification: NM_CLICK (-2) becomes 0x004EFFFE, which
    // cannot match a 16-bit WM_COMMAND code.
    return OnCmdMsg(static_cast<UINT>(header->idFrom), MAKELONG(LOWORD(header->code), WM_NOTIFY), &notify, nullptr);
}

BOOL CWnd::SendChildNotify(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    CWnd* object = FromHandlePermanent(child);
    return object && object->OnChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return ReflectChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    UINT code = 0;
    if (message == WM_COMMAND)
        code = HIWORD(wParam);
    else if (message == WM_NOTIFY)
        code = LOWORD(reinterpret_cast<NMHDR*>(lParam)->code);
    else
        return FALSE;
    // The added base keeps a reflected message apart from a WM_COMMAND or WM_NOTIFY that the
    // control receives from its own children.
    AFX_MSGCALL call = {WM_REFLECT_BASE + message, wParam, lParam, 0, nullptr, 0, TRUE};
    if (!DispatchToMap(WM_REFLECT_BASE + message, code, false, call))
        return FALSE;
    // OnCommand passes null, so the handler's value is dropped there.
    if (result)
        *result = call.result;
    return TRUE;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* message)
{
    for (HWND window = message->hwnd; window; window = ::GetParent(window)) {
        CWnd* object = FromHandlePermanent(window);
        if (object && object->PreTranslateMessage(message))
            return TRUE;
        // Tested after the object's turn, so stop itself is still asked. The style test is needed
        // because GetParent gives the owner of a popup, which would carry the walk past the
        // top-level window.
        if (window == stop || !(GetWindowLongA(window, GWL_STYLE) & WS_CHILD))
            break;
    }
    return FALSE;
}

BOOL AfxPreTranslateMessage(MSG* message) { return CWnd::WalkPreTranslateTree(nullptr, message); }

BOOL CWnd::OnHelpInfo(HELPINFO*) { return static_cast<BOOL>(Default()); }

void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }

BOOL CWnd::UpdateData(BOOL saveAndValidate)
{
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    // DoDataExchange returns nothing; a failed check is known only from the flag in the exchange
    // object.
    return !exchange.m_bFailed;
}

void CWnd::DoDataExchange(CDataExchange*) {}
