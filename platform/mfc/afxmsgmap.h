// Message maps: per-class tables that route messages, commands and
// notifications to member functions. Each entry carries a small thunk that
// unpacks the message's parameters and calls the member; a class's table
// links to its base class's, and lookups walk the chain from the most
// derived class.
//
//   BEGIN_MESSAGE_MAP(CMyDialog, CDialog)
//       ON_COMMAND(IDC_BROWSE, OnBrowse)
//       ON_NOTIFY(TVN_SELCHANGED, IDC_TREE, OnSelChanged)
//       ON_WM_HELPINFO()
//   END_MESSAGE_MAP()
//
// Other headers add ON_ macros of their own with AFX_MSGMAP_THUNK.
#ifndef MFC_AFXMSGMAP_H
#define MFC_AFXMSGMAP_H

#include <windows.h>

class CCmdTarget;
class CCmdUI;

// Command codes besides the controls' notification codes: a menu or
// accelerator command, and the question whether a command is enabled.
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI (-1)

// A notification sent back to the control that sent it: the control's own
// message map sees WM_REFLECT_BASE + the message.
#define WM_REFLECT_BASE 0xBC00

// Sent to every descendant of a frame once its views exist.
#define WM_INITIALUPDATE 0x0364
// Sent to the main window when the message loop idles (wParam: disable
// commands without a handler): its control bars update their buttons.
#define WM_IDLEUPDATECMDUI 0x0363

// What a thunk gets: the message and, for commands and notifications, the
// control id and the routed extra (CCmdUI* for updates, AFX_NOTIFY* for
// notifications). The thunk leaves the answer in result; an _EX handler may
// clear handled to let routing go on.
struct AFX_MSGCALL {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    UINT id;
    void* extra;
    LRESULT result;
    BOOL handled;
};

// The extra of a routed WM_NOTIFY.
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

typedef void (*AFX_PMSG)(CCmdTarget* target, AFX_MSGCALL& call);

// One row of a message map. message is the window message (WM_COMMAND and
// WM_NOTIFY rows also match code and the id range); a registered message
// has message 0 and its number in *registered.
struct AFX_MSGMAP_ENTRY {
    UINT message;
    UINT code;
    UINT id;
    UINT lastId;
    const UINT* registered;
    AFX_PMSG handler;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;   // ended by a row with a null handler
};

#define DECLARE_MESSAGE_MAP()                       \
protected:                                          \
    static const AFX_MSGMAP* GetThisMessageMap();   \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                         \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                     \
    {                                                                                   \
        using ThisClass [[maybe_unused]] = theClass;                                    \
        typedef baseClass TheBaseClass;                                                 \
        static const AFX_MSGMAP_ENTRY entries[] = {

#define END_MESSAGE_MAP()                                                       \
        {0, 0, 0, 0, nullptr, nullptr}};                                        \
        static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, entries}; \
        return &map;                                                            \
    }

// A row whose handler is the statement body, with target (ThisClass*) and
// call (AFX_MSGCALL&) in scope.
#define AFX_MSGMAP_THUNK(message, code, nID, nIDLast, registered, body)                                 \
    {(message), static_cast<UINT>(code), static_cast<UINT>(nID), static_cast<UINT>(nIDLast), registered, \
     [](CCmdTarget* base, AFX_MSGCALL& call) {                                                         \
         ThisClass* target = static_cast<ThisClass*>(base);                                            \
         (void)target;                                                                                 \
         (void)call;                                                                                   \
         body;                                                                                         \
     }},

// Commands: void fn(), void fn(UINT nID) for ranges, void fn(CCmdUI*) for updates.
#define ON_COMMAND(nID, fn) AFX_MSGMAP_THUNK(WM_COMMAND, CN_COMMAND, nID, nID, nullptr, target->fn())
#define ON_COMMAND_RANGE(nID, nIDLast, fn) \
    AFX_MSGMAP_THUNK(WM_COMMAND, CN_COMMAND, nID, nIDLast, nullptr, target->fn(call.id))
// BOOL fn(UINT nID): FALSE lets the command go on to the next handler.
#define ON_COMMAND_EX(nID, fn) \
    AFX_MSGMAP_THUNK(WM_COMMAND, CN_COMMAND, nID, nID, nullptr, call.handled = target->fn(call.id))
#define ON_UPDATE_COMMAND_UI(nID, fn) \
    AFX_MSGMAP_THUNK(WM_COMMAND, CN_UPDATE_COMMAND_UI, nID, nID, nullptr, target->fn(static_cast<CCmdUI*>(call.extra)))
#define ON_UPDATE_COMMAND_UI_RANGE(nID, nIDLast, fn) \
    AFX_MSGMAP_THUNK(WM_COMMAND, CN_UPDATE_COMMAND_UI, nID, nIDLast, nullptr, target->fn(static_cast<CCmdUI*>(call.extra)))

// Control notifications through WM_COMMAND: void fn().
#define ON_CONTROL(code, nID, fn) AFX_MSGMAP_THUNK(WM_COMMAND, code, nID, nID, nullptr, target->fn())
#define ON_BN_CLICKED(nID, fn) ON_CONTROL(BN_CLICKED, nID, fn)
#define ON_EN_CHANGE(nID, fn) ON_CONTROL(EN_CHANGE, nID, fn)
#define ON_CBN_SELCHANGE(nID, fn) ON_CONTROL(CBN_SELCHANGE, nID, fn)
#define ON_LBN_SELCHANGE(nID, fn) ON_CONTROL(LBN_SELCHANGE, nID, fn)
#define ON_LBN_DBLCLK(nID, fn) ON_CONTROL(LBN_DBLCLK, nID, fn)

// WM_NOTIFY: void fn(NMHDR*, LRESULT*).
#define AFX_NOTIFY_CALL(fn) \
    target->fn(static_cast<AFX_NOTIFY*>(call.extra)->pNMHDR, static_cast<AFX_NOTIFY*>(call.extra)->pResult)
#define ON_NOTIFY(code, nID, fn) AFX_MSGMAP_THUNK(WM_NOTIFY, static_cast<WORD>(code), nID, nID, nullptr, AFX_NOTIFY_CALL(fn))
#define ON_NOTIFY_RANGE(code, nID, nIDLast, fn) \
    AFX_MSGMAP_THUNK(WM_NOTIFY, static_cast<WORD>(code), nID, nIDLast, nullptr, AFX_NOTIFY_CALL(fn))

// Reflected back to the control that sent them; the parent no longer sees
// what the control handled. void fn(NMHDR*, LRESULT*) and void fn(); the _EX
// forms return BOOL: FALSE passes the notification on to the parent too.
#define ON_NOTIFY_REFLECT(code, fn) \
    AFX_MSGMAP_THUNK(WM_REFLECT_BASE + WM_NOTIFY, static_cast<WORD>(code), 0, 0, nullptr, \
                     target->fn(reinterpret_cast<NMHDR*>(call.lParam), &call.result))
#define ON_NOTIFY_REFLECT_EX(code, fn) \
    AFX_MSGMAP_THUNK(WM_REFLECT_BASE + WM_NOTIFY, static_cast<WORD>(code), 0, 0, nullptr, \
                     call.handled = target->fn(reinterpret_cast<NMHDR*>(call.lParam), &call.result))
#define ON_CONTROL_REFLECT(code, fn) \
    AFX_MSGMAP_THUNK(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, nullptr, target->fn())

// Any message: LRESULT fn(WPARAM, LPARAM).
#define ON_MESSAGE(message, fn) \
    AFX_MSGMAP_THUNK(message, 0, 0, 0, nullptr, call.result = target->fn(call.wParam, call.lParam))
#define ON_REGISTERED_MESSAGE(messageVariable, fn) \
    AFX_MSGMAP_THUNK(0, 0, 0, 0, &(messageVariable), call.result = target->fn(call.wParam, call.lParam))

// Window messages with their parameters unpacked.
#define ON_WM_CREATE() \
    AFX_MSGMAP_THUNK(WM_CREATE, 0, 0, 0, nullptr, call.result = target->OnCreate(reinterpret_cast<LPCREATESTRUCT>(call.lParam)))
#define ON_WM_DESTROY() AFX_MSGMAP_THUNK(WM_DESTROY, 0, 0, 0, nullptr, target->OnDestroy())
#define ON_WM_CLOSE() AFX_MSGMAP_THUNK(WM_CLOSE, 0, 0, 0, nullptr, target->OnClose())
#define ON_WM_SIZE() \
    AFX_MSGMAP_THUNK(WM_SIZE, 0, 0, 0, nullptr, \
                     target->OnSize(static_cast<UINT>(call.wParam), LOWORD(call.lParam), HIWORD(call.lParam)))
#define ON_WM_PAINT() AFX_MSGMAP_THUNK(WM_PAINT, 0, 0, 0, nullptr, target->OnPaint())
#define ON_WM_TIMER() AFX_MSGMAP_THUNK(WM_TIMER, 0, 0, 0, nullptr, target->OnTimer(call.wParam))
#define ON_WM_SETFOCUS() \
    AFX_MSGMAP_THUNK(WM_SETFOCUS, 0, 0, 0, nullptr, target->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam))))
#define ON_WM_HELPINFO() \
    AFX_MSGMAP_THUNK(WM_HELP, 0, 0, 0, nullptr, call.result = target->OnHelpInfo(reinterpret_cast<HELPINFO*>(call.lParam)))
#define ON_WM_CONTEXTMENU() \
    AFX_MSGMAP_THUNK(WM_CONTEXTMENU, 0, 0, 0, nullptr, \
                     target->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam)), CPoint(call.lParam)))
#define ON_WM_DRAWITEM() \
    AFX_MSGMAP_THUNK(WM_DRAWITEM, 0, 0, 0, nullptr, \
                     target->OnDrawItem(static_cast<int>(call.wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(call.lParam)))
#define ON_WM_MEASUREITEM() \
    AFX_MSGMAP_THUNK(WM_MEASUREITEM, 0, 0, 0, nullptr, \
                     target->OnMeasureItem(static_cast<int>(call.wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(call.lParam)))
#define ON_WM_COMPAREITEM() \
    AFX_MSGMAP_THUNK(WM_COMPAREITEM, 0, 0, 0, nullptr, \
                     call.result = target->OnCompareItem(static_cast<int>(call.wParam), \
                                                         reinterpret_cast<LPCOMPAREITEMSTRUCT>(call.lParam)))

#endif
