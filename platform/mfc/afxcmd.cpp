/*
 * Finds the handler for a message by walking a chain of message maps, from the object's own class
 * to its bases, and calls it. OnCmdMsg turns a command id and code into a message and code, and
 * DispatchToMap runs the matching rows that FindEntry yields. CCmdUI sends itself along the same
 * path as the extra argument of an update question, and the handlers answer by calling its
 * setters. AfxIsCommandEnabled asks the same question with an object that records the answer
 * instead of showing it.
 */
#include "mfc/afxcmd.h"

#include "mfc/afxwnd.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // The chain ends here: the null base getter stops the walk, and the row with a null handler
    // ends the table.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const AFX_MSGMAP map = {nullptr, entries};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

namespace {

bool Matches(const AFX_MSGMAP_ENTRY& entry, UINT message, UINT code, UINT id, bool matchId)
{
    // A registered message has its number only at run time, so the row points to it.
    const UINT entryMessage = entry.registered ? *entry.registered : entry.message;
    if (entryMessage != message)
        return false;
    // Without matchId the id is ignored, and the code counts only for reflected commands and
    // notifications, where one message number carries many codes.
    if (!matchId) {
        const bool reflected = message == WM_REFLECT_BASE + WM_COMMAND || message == WM_REFLECT_BASE + WM_NOTIFY;
        return !reflected || entry.code == code;
    }
    // The range includes both ends: a row for 100 to 105 takes 103 and 105 but not 106.
    return entry.code == code && entry.id <= id && id <= entry.lastId;
}

} // namespace

const AFX_MSGMAP_ENTRY* CCmdTarget::FindEntry(const AFX_MSGMAP*& map, const AFX_MSGMAP_ENTRY* start, UINT message,
                                              UINT code, UINT id, bool matchId)
{
    // A start row must belong to map, because the scan runs on from it to the end of that table.
    const AFX_MSGMAP_ENTRY* entry = start ? start + 1 : map->lpEntries;
    while (map) {
        for (; entry->handler; ++entry) {
            if (Matches(*entry, message, code, id, matchId))
                return entry;
        }
        map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr;
        entry = map ? map->lpEntries : nullptr;
    }
    return nullptr;
}

BOOL CCmdTarget::DispatchToMap(UINT message, UINT code, bool matchId, AFX_MSGCALL& call)
{
    const AFX_MSGMAP* map = GetMessageMap();
    for (const AFX_MSGMAP_ENTRY* entry = FindEntry(map, nullptr, message, code, call.id, matchId); entry;
         entry = FindEntry(map, entry, message, code, call.id, matchId)) {
        // Set before each call, since a handler declines by clearing it; the search then resumes
        // at the row after the one that declined.
        call.handled = TRUE;
        entry->handler(this, call);
        if (call.handled)
            return TRUE;
    }
    return FALSE;
}

BOOL CCmdTarget::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    // Notifications come as MAKELONG(code, WM_NOTIFY); commands and control
    // notifications have no message in the high word.
    UINT message = WM_COMMAND;
    UINT entryCode = static_cast<UINT>(code);
    // An update code is compared whole. Others are split: MAKELONG(5, WM_NOTIFY) looks for
    // WM_NOTIFY with code 5, a plain 5 for WM_COMMAND with code 5.
    if (code != CN_UPDATE_COMMAND_UI) {
        message = HIWORD(code) ? HIWORD(code) : WM_COMMAND;
        entryCode = LOWORD(code);
    }
    // A pure lookup: no handler runs, and the caller learns which object would take the command.
    if (handlerInfo) {
        const AFX_MSGMAP* map = GetMessageMap();
        if (!FindEntry(map, nullptr, message, entryCode, id, true))
            return FALSE;
        handlerInfo->pTarget = this;
        return TRUE;
    }
    AFX_MSGCALL call = {message, 0, 0, id, extra, 0, TRUE};
    if (!DispatchToMap(message, entryCode, true, call))
        return FALSE;
    // An update handler that asked to go on routing has not answered.
    if (code == CN_UPDATE_COMMAND_UI)
        return !static_cast<CCmdUI*>(extra)->m_bContinueRouting;
    return TRUE;
}

void CCmdUI::Enable(BOOL on)
{
    // Set even when there is nothing to apply the state to, so that DoUpdate does not override the
    // handler's decision with its default.
    m_bEnableChanged = TRUE;
    if (m_hMenu) {
        EnableMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : MF_DISABLED | MF_GRAYED));
        return;
    }
    // A window that loses the focus with its enabled state hands it on first.
    if (!m_pOther)
        return;
    HWND parent = ::GetParent(m_pOther->m_hWnd);
    if (!on && parent && ::GetFocus() == m_pOther->m_hWnd)
        ::SendMessageA(parent, WM_NEXTDLGCTL, 0, FALSE);
    m_pOther->EnableWindow(on);
}

void CCmdUI::SetCheck(int check)
{
    if (m_hMenu) {
        CheckMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
        return;
    }
    // Only a button understands BM_SETCHECK, so the window is first asked whether it is one.
    if (m_pOther && (m_pOther->SendMessage(WM_GETDLGCODE) & DLGC_BUTTON))
        m_pOther->SendMessage(BM_SETCHECK, static_cast<WPARAM>(check));
}

void CCmdUI::SetRadio(BOOL on)
{
    if (!m_hMenu) {
        SetCheck(on ? 1 : 0);
        return;
    }
    // The group is just this one item, so it gets the radio mark without clearing its neighbours;
    // each of those is cleared by its own SetRadio(FALSE).
    if (on)
        CheckMenuRadioItem(m_hMenu, m_nIndex, m_nIndex, m_nIndex, MF_BYPOSITION);
    else
        CheckMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | MF_UNCHECKED);
}

void CCmdUI::SetText(LPCSTR text)
{
    if (m_hMenu) {
        // ModifyMenuA replaces the item's state along with its text, so the check and grey bits
        // are read first and passed back in.
        const UINT state = GetMenuState(m_hMenu, m_nIndex, MF_BYPOSITION) & (MF_CHECKED | MF_GRAYED | MF_DISABLED);
        ModifyMenuA(m_hMenu, m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, text);
        return;
    }
    if (m_pOther)
        m_pOther->SetWindowText(text);
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler)
{
    // Cleared on each call, so one object can be used for a whole row of items without carrying
    // over an earlier answer.
    m_bEnableChanged = FALSE;
    m_bContinueRouting = FALSE;
    const BOOL handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    if (!handled && disableIfNoHandler && !m_bEnableChanged) {
        // Passing info makes this a lookup, so the command is not carried out; the item is enabled
        // exactly when a handler for it is found.
        AFX_CMDHANDLERINFO info = {nullptr};
        Enable(target->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
    return handled;
}

namespace {

// Answers the update question for a command, keeping only whether the
// command is enabled.
class ENABLEQUERY : public CCmdUI {
public:
    void Enable(BOOL on) override
    {
        m_enabled = on;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCSTR) override {}

    // Stays true when no update handler answers or none calls Enable.
    BOOL m_enabled = TRUE;
};

} // namespace

BOOL AfxIsCommandEnabled(CCmdTarget* target, UINT id)
{
    ENABLEQUERY query;
    query.m_nID = id;
    target->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &query, nullptr);
    return query.m_enabled;
}
