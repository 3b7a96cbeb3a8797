/*
 * Keeps one notification area icon in step with the state its owner wants, through a replaceable
 * shell call. Show loads the icon on demand and adds or changes it; when the shell refuses, a
 * private copy and a window timer carry the request on until OnTimer gets it added or a removal
 * drops it. The wanted state, the shown state and the pending copy are tracked apart, since an
 * icon can be wanted without being shown.
 */
#include "foundation/trayicon.h"

#include "mfc/afxhandles.h"
#include "mfc/afxstring.h"

namespace {

// Shared by all icons and read at each add, so a new source does not alter the tip of an icon
// already shown.
TRAYICON::TIPSOURCE g_tipSource = nullptr;
TRAYICON::NOTIFYPROC g_notify = Shell_NotifyIconA;

} // namespace

void TRAYICON::SetTipSource(TIPSOURCE source) { g_tipSource = source; }

TRAYICON::NOTIFYPROC TRAYICON::SetNotifyProc(NOTIFYPROC proc)
{
    const NOTIFYPROC previous = g_notify;
    g_notify = proc ? proc : Shell_NotifyIconA;
    return previous;
}

TRAYICON::TRAYICON(HWND owner, LPCSTR iconName) : m_owner(owner) { SetIconName(iconName); }

TRAYICON::~TRAYICON()
{
    if (m_shown)
        Remove();
    DropRetry();
    if (m_icon)
        DestroyIcon(m_icon);
}

bool TRAYICON::Show(bool show)
{
    // Recorded before the shell is asked, so that SetIcon still shows a new icon after a refusal.
    m_wantVisible = show;
    if (!show) {
        Remove();
        return true;
    }
    if (!LoadIconResource())
        return false;
    bool done;
    if (m_shown) {
        NOTIFYICONDATAA data = NewRecord(m_icon);
        // Only the image changes; the tip and callback message stay as Add set them.
        data.uFlags = NIF_ICON;
        done = Notify(NIM_MODIFY, data);
    } else {
        done = Add(m_icon);
    }
    if (done)
        DropRetry();
    else
        HoldForRetry();
    return done;
}

void TRAYICON::SetVisible(bool visible, bool force)
{
    if (visible != m_wantVisible || force)
        Show(visible);
}

void TRAYICON::SetIcon(LPCSTR iconName)
{
    SetIconName(iconName);
    if (m_icon)
        DestroyIcon(m_icon);
    // LoadIconResource loads only when this is null, so clearing it makes the new name take
    // effect.
    m_icon = nullptr;
    if (!m_wantVisible)
        return;
    if (m_hasIconName)
        Show(true);
    else
        Remove();
}

void TRAYICON::OnTimer(UINT_PTR timerId)
{
    // A timer message already queued can still arrive after KillTimer; with no copy held it is
    // ignored.
    if (timerId != RETRY_TIMER_ID || !m_pendingIcon)
        return;
    NOTIFYICONDATAA data = NewRecord(nullptr);
    // The shell may still hold an icon under this window and number after a refused change, and
    // would then reject the add. The result does not matter, as there may be nothing to delete.
    Notify(NIM_DELETE, data);
    m_shown = false;
    if (Add(m_pendingIcon))
        DropRetry();
}

void TRAYICON::OnNotify(UINT mouseMessage, UINT menuId)
{
    // The application object is asked first; every application of the system
    // agrees, so there is nothing to ask here.
    if (mouseMessage != WM_RBUTTONUP)
        return;
    const CLoadedMenu menu(AfxGetResourceHandle(), MAKEINTRESOURCEA(menuId));
    const HMENU popup = menu.GetPopup(0);
    if (!popup)
        return;
    OnPrepareMenu(popup);
    POINT cursor{};
    GetCursorPos(&cursor);
    // Without the foreground, the menu would stay open when the user clicks outside it.
    SetForegroundWindow(m_owner);
    TrackPopupMenu(popup, TPM_LEFTBUTTON, cursor.x, cursor.y, 0, m_owner, nullptr);
    // Lets the menu close when the user clicks elsewhere.
    PostMessageA(m_owner, WM_NULL, 0, 0);
}

NOTIFYICONDATAA TRAYICON::NewRecord(HICON icon) const
{
    NOTIFYICONDATAA data{};
    data.cbSize = RECORD_SIZE;
    data.hWnd = m_owner;
    data.uID = ICON_ID;
    data.hIcon = icon;
    return data;
}

bool TRAYICON::Notify(DWORD message, NOTIFYICONDATAA& data) const
{
    return g_notify(message, &data) != FALSE;
}

bool TRAYICON::Add(HICON icon)
{
    NOTIFYICONDATAA data = NewRecord(icon);
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = CALLBACK_MESSAGE;
    const STR tip = g_tipSource ? g_tipSource() : STR();
    // The first shell version's tip field is 64 bytes, whatever the record holds.
    CopyTextOrEmpty(data.szTip, TIP_SIZE, tip);
    m_shown = Notify(NIM_ADD, data);
    return m_shown;
}

void TRAYICON::Remove()
{
    // Comes before the shown test because a refused add leaves a timer running with nothing shown.
    DropRetry();
    if (!m_shown)
        return;
    NOTIFYICONDATAA data = NewRecord(nullptr);
    Notify(NIM_DELETE, data);
    m_shown = false;
}

void TRAYICON::HoldForRetry()
{
    if (m_pendingIcon)
        DestroyIcon(m_pendingIcon);
    // A copy of its own, because SetIcon may destroy m_icon while the retry waits.
    m_pendingIcon = CopyIcon(m_icon);
    if (!m_timerRunning)
        m_timerRunning = SetTimer(m_owner, RETRY_TIMER_ID, RETRY_INTERVAL, nullptr) != 0;
}

void TRAYICON::DropRetry()
{
    if (m_pendingIcon)
        DestroyIcon(m_pendingIcon);
    m_pendingIcon = nullptr;
    if (m_timerRunning)
        KillTimer(m_owner, RETRY_TIMER_ID);
    m_timerRunning = false;
}

bool TRAYICON::LoadIconResource()
{
    if (!m_icon && m_hasIconName) {
        LPCSTR name = m_iconNumber ? m_iconNumber : static_cast<LPCSTR>(m_iconNameText);
        m_icon = static_cast<HICON>(
            LoadImageA(AfxGetResourceHandle(), name, IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
    }
    return m_icon != nullptr;
}

void TRAYICON::SetIconName(LPCSTR iconName)
{
    m_hasIconName = iconName != nullptr;
    // A resource number is a small value in a pointer and must not be read as text:
    // MAKEINTRESOURCE(101) stays in the pointer, while "MAIN" goes into the text. Null also passes
    // this test, hence the separate m_hasIconName.
    m_iconNumber = IS_INTRESOURCE(iconName) ? iconName : nullptr;
    m_iconNameText = m_iconNumber ? nullptr : iconName;
}
