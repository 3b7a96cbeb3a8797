/*
 * Handles the window messages of the client's frames and leaves the decisions to overridable
 * methods such as CanClose and QueryEndSession. TRAYFRAME creates its notification-area icon in
 * OnCreate, passes the icon's callback and retry timer on to it, and hides it in OnDestroy.
 * DROPFRAME accepts drops only to refuse them and forwards owner-draw messages.
 */
#include "script/frames.h"

#include "foundation/app.h"
#include "foundation/logfile.h"
#include "gui/iwsdlg.h"
#include "script/cmdyield.h"

#include <shellapi.h>

// CMDFRAMEBASE

BEGIN_MESSAGE_MAP(CMDFRAMEBASE, CFrameWnd)
    ON_WM_CLOSE()
    ON_WM_QUERYENDSESSION()
    ON_MESSAGE(WM_WININICHANGE, OnWinIniChange)
    ON_COMMAND(ID_HELP_FINDER, OnHelpFinder)
    ON_COMMAND(ID_HELP, OnHelp)
    ON_COMMAND(ID_CONTEXT_HELP, OnHelp)
    ON_COMMAND(ID_DEFAULT_HELP, OnHelp)
END_MESSAGE_MAP()

void CMDFRAMEBASE::OnClose()
{
    if (CanClose())
        CloseFrame();
}

// QueryEndSession is asked only after CanClose has agreed, so an override cannot count on being
// called each time.
BOOL CMDFRAMEBASE::OnQueryEndSession() { return CanClose() && QueryEndSession(); }

LRESULT CMDFRAMEBASE::OnWinIniChange(WPARAM wParam, LPARAM lParam)
{
    APP* app = GetApp();
    if (wParam != SPI_SETNONCLIENTMETRICS && app)
        app->OnSettingsChange(wParam, lParam);
    // Runs in either case, so the default handling of the message still takes place after the
    // application's hook.
    return Default();
}

void CMDFRAMEBASE::OnHelpFinder() { CFrameWnd::OnHelpFinder(); }

void CMDFRAMEBASE::OnHelp() { CFrameWnd::OnHelp(); }

// TRAYFRAME

BEGIN_MESSAGE_MAP(TRAYFRAME, CMDFRAMEBASE)
    ON_MESSAGE(TRAYICON::CALLBACK_MESSAGE, OnTrayNotify)
    ON_WM_TIMER()
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_QUERYENDSESSION()
    ON_UPDATE_COMMAND_UI(ID_APP_EXIT, OnUpdateCommand)
    ON_UPDATE_COMMAND_UI(ID_APP_ABOUT, OnUpdateCommand)
    ON_UPDATE_COMMAND_UI(ID_QUIT_CLIENT, OnUpdateCommand)
END_MESSAGE_MAP()

void TRAYFRAME::ShowMainWindow()
{
    ShowWindow(SW_SHOW);
    SetForegroundWindow();
}

int TRAYFRAME::OnCreate(LPCREATESTRUCT cs)
{
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    // Created before OnCreateFrame, so that a derived frame's own step can already use
    // GetTrayIcon.
    m_trayIcon.reset(new TRAYICON(m_hWnd, REST_ICON_NAME));
    // LoadIcon returns a shared icon, which must not be destroyed; that is why the handle is not
    // kept.
    const HICON bigIcon = ::LoadIconA(AfxGetResourceHandle(), REST_ICON_NAME);
    if (bigIcon)
        SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon));
    return OnCreateFrame() ? 0 : -1;
}

void TRAYFRAME::OnDestroy()
{
    // The icon goes while its window still exists to receive callbacks. The pointer is null when
    // CFrameWnd::OnCreate failed, because the icon is created only after it.
    if (m_trayIcon)
        m_trayIcon->Show(false);
    CloseLogFile();
    CFrameWnd::OnDestroy();
}

void TRAYFRAME::OnTimer(UINT_PTR timerId)
{
    // The retry timer's id belongs to the icon only while a retry is pending; other ticks go to
    // the default handling, where a derived frame's timers end up as well.
    if (timerId == TRAYICON::RETRY_TIMER_ID && m_trayIcon && m_trayIcon->IsRetryPending()) {
        m_trayIcon->OnTimer(timerId);
        return;
    }
    Default();
}

BOOL TRAYFRAME::OnQueryEndSession()
{
    // A modal dialog of the frame would hold the session's end up.
    const HWND popup = ::GetLastActivePopup(m_hWnd);
    // GetLastActivePopup returns the frame itself when it has no popup, and the frame is no dialog
    // to end.
    if (popup && popup != m_hWnd)
        ::EndDialog(popup, IDCANCEL);
    return CMDFRAMEBASE::OnQueryEndSession();
}

LRESULT TRAYFRAME::OnTrayNotify(WPARAM, LPARAM lParam)
{
    if (m_trayIcon)
        m_trayIcon->OnNotify(static_cast<UINT>(lParam), GetTrayMenuId());
    return 0;
}

void TRAYFRAME::OnUpdateCommand(CCmdUI* ui) { ui->Enable(IsCommandEnabled(ui->m_nID)); }

// DROPFRAME

BEGIN_MESSAGE_MAP(DROPFRAME, CMDFRAMEBASE)
    ON_WM_CREATE()
    ON_MESSAGE(WM_DROPFILES, OnDropFiles)
    ON_WM_CLOSE()
    ON_MESSAGE(WM_DRAWITEM, OnOwnerDraw)
    ON_MESSAGE(WM_MEASUREITEM, OnOwnerDraw)
    ON_MESSAGE(WM_COMPAREITEM, OnOwnerDraw)
END_MESSAGE_MAP()

int DROPFRAME::OnCreate(LPCREATESTRUCT cs)
{
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    ::DragAcceptFiles(m_hWnd, TRUE);
    return 0;
}

// Drops arrive because OnCreate registered the window for them. DragFinish frees the memory the
// shell allocated for the drop and is needed even though no file name is read.
LRESULT DROPFRAME::OnDropFiles(WPARAM wParam, LPARAM)
{
    ::MessageBeep(MB_OK);
    ::DragFinish(reinterpret_cast<HDROP>(wParam));
    return 0;
}

// Goes straight to CFrameWnd::OnClose, so an override of CloseFrame has no part in closing this
// frame.
void DROPFRAME::OnClose()
{
    if (CanClose())
        CFrameWnd::OnClose();
}

LRESULT DROPFRAME::OnOwnerDraw(WPARAM wParam, LPARAM lParam)
{
    // One handler serves three messages, and ON_MESSAGE passes only the two parameters, so the
    // message number comes from the message being handled.
    return ForwardOwnerDraw(*this, GetCurrentMessage()->message, wParam, lParam);
}
