// CCmdTarget, the class that owns a message map and routes commands through
// it, and CCmdUI, the question "is this command enabled, checked, how is it
// called" asked of the handlers before a menu opens or a toolbar idles.
#ifndef MFC_AFXCMD_H
#define MFC_AFXCMD_H

#include "mfc/afxmsgmap.h"
#include "mfc/afxobject.h"

class CWnd;

// Filled by OnCmdMsg when it is only asked whether a handler exists.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
};

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;

    // Routes command id with code (CN_COMMAND, CN_UPDATE_COMMAND_UI, a
    // control's notification code, or MAKELONG(code, WM_NOTIFY)) to this
    // object's message map. With handlerInfo the handler is only looked up,
    // not called. True when a handler took it.
    virtual BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    // The first row of the map chain for message (or, for WM_COMMAND and
    // WM_NOTIFY rows, message with code and id in its range) after the row
    // start in map (null: from the top), with the map it was found in.
    static const AFX_MSGMAP_ENTRY* FindEntry(const AFX_MSGMAP*& map, const AFX_MSGMAP_ENTRY* start, UINT message,
                                             UINT code, UINT id, bool matchId);
    // Calls the handlers of the chain for the message until one takes it;
    // true when one did, with its answer in call.result.
    BOOL DispatchToMap(UINT message, UINT code, bool matchId, AFX_MSGCALL& call);
};

class CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    // The state the handlers set; the base class applies it to the menu item
    // (m_hMenu, m_nIndex) or to the window m_pOther.
    virtual void Enable(BOOL on = TRUE);
    virtual void SetCheck(int check = 1);
    virtual void SetRadio(BOOL on = TRUE);
    virtual void SetText(LPCSTR text);

    // Asks target's handlers; when none answers and disableIfNoHandler, the
    // command is enabled only when target handles the command itself. True
    // when a handler answered.
    BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);
    // From an update handler: let the next target in the route answer too.
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    UINT m_nIndexMax = 0;
    HMENU m_hMenu = nullptr;      // the popup that holds the item, or null
    HMENU m_hSubMenu = nullptr;   // the item's own popup, or null
    CWnd* m_pOther = nullptr;     // the window that shows the command, or null
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;
};

// Whether target's update handlers leave command id enabled; true when no
// handler answers. Commands from menus, accelerators and control bars run
// only while this holds.
BOOL AfxIsCommandEnabled(CCmdTarget* target, UINT id);

#endif
