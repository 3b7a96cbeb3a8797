/*
 * Runs the life of a frame window: creation, command and key routing, focus, status text and the
 * end in self-deletion. LoadFrame collects the resources and calls Create; the WM_CREATE this
 * raises arrives in OnCreate, which hands over to OnCreateClient. The pane and the status bar are
 * looked up by child id at each use and not kept in members, so they may be absent or replaced.
 * The accelerator table is kept: loaded before the window exists, used by PreTranslateMessage and
 * freed in OnDestroy.
 */
#include "mfc/afxframe.h"

#include "mfc/afxhandles.h"
#include "mfc/afxwin.h"

#include <commctrl.h>

namespace {

const char FRAME_CLASS[] = "AfxFrameWnd";

// The window class of frames made without one of their own.
LPCSTR RegisterFrameClass()
{
    const HINSTANCE instance = ::GetModuleHandleA(nullptr);
    WNDCLASSA known;
    // Registering the same name twice in a module fails, so every frame after the first takes this
    // way out.
    if (::GetClassInfoA(instance, FRAME_CLASS, &known))
        return FRAME_CLASS;
    WNDCLASSA frame = {};
    frame.style = CS_DBLCLKS;
    frame.lpfnWndProc = ::DefWindowProcA;
    frame.hInstance = instance;
    frame.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    // A system colour given in place of a brush must be raised by one, as colour index 0 would
    // otherwise read as no brush.
    frame.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    frame.hIcon = ::LoadIconA(nullptr, IDI_APPLICATION);
    frame.lpszClassName = FRAME_CLASS;
    return ::RegisterClassA(&frame) ? FRAME_CLASS : nullptr;
}

} // namespace

const RECT CFrameWnd::rectDefault = {CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_QUERYENDSESSION()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_DESTROY()
    ON_WM_INITMENUPOPUP()
    ON_WM_MENUSELECT()
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
    ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
    ON_COMMAND(ID_HELP_FINDER, OnHelpFinder)
    ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

BOOL CFrameWnd::Create(LPCSTR className, LPCSTR title, DWORD style, const RECT& rect, CWnd* parent, LPCSTR menuName,
                       DWORD exStyle, CCreateContext* context)
{
    // Owned by this scope until the window takes it over, so a failed CreateEx still gets the menu
    // destroyed.
    CLoadedMenu menu(AfxGetResourceHandle(), menuName);
    if (menuName && !menu.Get()) {
        // As any failed creation: the object may delete itself.
        PostNcDestroy();
        return FALSE;
    }
    const BOOL created = CreateEx(exStyle, className, title, style, rect.left, rect.top, rect.right - rect.left,
                                  rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr, menu.Get(), context);
    // The window destroys its menu with itself.
    if (created)
        menu.Detach();
    return created;
}

BOOL CFrameWnd::LoadFrame(UINT id, DWORD style, CWnd* parent, CCreateContext* context)
{
    // A missing string leaves the title empty; a longer one is cut to 255 characters and the
    // terminator.
    char title[256] = "";
    ::LoadStringA(AfxGetResourceHandle(), id, title, sizeof title);
    LoadAccelTable(MAKEINTRESOURCEA(id));
    // Create fails when a menu it was given by name does not load, so a resource id without a menu
    // has to be passed on as null.
    const bool hasMenu = ::FindResourceA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id), RT_MENU) != nullptr;
    if (!Create(nullptr, title, style, rectDefault, parent, hasMenu ? MAKEINTRESOURCEA(id) : nullptr, 0, context))
        return FALSE;
    const HICON icon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
    if (icon)
        ::SendMessageA(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    return TRUE;
}

BOOL CFrameWnd::LoadAccelTable(LPCSTR id)
{
    // A table already loaded is kept: a second call with another id changes nothing and still
    // answers TRUE.
    if (!m_hAccelTable)
        m_hAccelTable = ::LoadAcceleratorsA(AfxGetResourceHandle(), id);
    return m_hAccelTable != nullptr;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    m_bAddToTitle = (cs.style & FWS_ADDTOTITLE) != 0;
    // The bit is the frame's own; as a window style it means nothing.
    cs.style &= ~FWS_ADDTOTITLE;
    // A null class name selects the shared frame class; if that cannot be registered, FALSE stops
    // the creation.
    if (!cs.lpszClass && !(cs.lpszClass = RegisterFrameClass()))
        return FALSE;
    return CWnd::PreCreateWindow(cs);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* msg)
{
    if (CWnd::PreTranslateMessage(msg))
        return TRUE;
    // The accelerator's command goes to the frame's own window, so shortcuts work while a child
    // has the focus.
    return m_hAccelTable && msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST &&
           ::TranslateAcceleratorA(m_hWnd, m_hAccelTable, msg);
}

BOOL CFrameWnd::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    // Commands go to what fills the frame first (a splitter splits itself).
    CWnd* pane = FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST));
    // Control notifications such as EN_CHANGE skip the pane. BN_CLICKED has the same value as
    // CN_COMMAND, 0, and so counts as a command here.
    const bool command = code == CN_COMMAND || code == CN_UPDATE_COMMAND_UI;
    if (command && pane && pane->OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(id, code, extra, handlerInfo);
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext*)
{
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT cs)
{
    // The default handling comes first, so OnCreateClient runs only for a window that has accepted
    // its creation. A result of -1 makes Windows destroy the window again.
    if (Default() == -1)
        return -1;
    return OnCreateClient(cs, static_cast<CCreateContext*>(cs->lpCreateParams)) ? 0 : -1;
}

void CFrameWnd::InitialUpdateFrame(BOOL makeVisible)
{
    // Sent and not posted: the handlers have all returned before the layout below runs.
    SendMessage(WM_INITIALUPDATE, 0, 0);
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
    RecalcLayout();
    if (makeVisible)
        ShowWindow(SW_SHOW);
}

CWnd* CFrameWnd::GetMessageBar() const
{
    const HWND bar = ::GetDlgItem(m_hWnd, AFX_IDW_STATUS_BAR);
    return bar ? CWnd::FromHandle(bar) : nullptr;
}

void CFrameWnd::SetMessageText(LPCSTR text)
{
    const HWND bar = ::GetDlgItem(m_hWnd, AFX_IDW_STATUS_BAR);
    if (bar)
        ::SendMessageA(bar, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(text));
}

void CFrameWnd::OnClose()
{
    // Destroying the window leads to PostNcDestroy, which deletes this object; no member may be
    // touched after this call.
    DestroyWindow();
}

BOOL CFrameWnd::OnQueryEndSession()
{
    return TRUE;
}

void CFrameWnd::OnSize(UINT type, int, int)
{
    // A minimized frame has no client area worth dividing; laying it out would squeeze bars and
    // pane to nothing.
    if (type != SIZE_MINIMIZED)
        RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd*)
{
    // The keyboard belongs to what fills the frame.
    const HWND pane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST);
    if (pane)
        ::SetFocus(pane);
}

void CFrameWnd::OnDestroy()
{
    if (m_hAccelTable) {
        ::DestroyAcceleratorTable(m_hAccelTable);
        // Cleared so that a key message arriving later does not reach TranslateAccelerator with a
        // dead handle.
        m_hAccelTable = nullptr;
    }
    Default();
}

void CFrameWnd::PostNcDestroy()
{
    // The program ends with its main window.
    if (AfxGetMainWnd() == this)
        ::PostQuitMessage(0);
    // Frames must therefore be made with new, and this must stay the last statement.
    delete this;
}

void CFrameWnd::OnHelpFinder()
{
    CWinApp* app = AfxGetApp();
    if (app)
        app->CallWinHelp(m_hWnd, HELP_FINDER, 0);
}

void CFrameWnd::OnHelp()
{
    CWinApp* app = AfxGetApp();
    if (app)
        app->CallWinHelp(m_hWnd, HELP_CONTENTS, 0);
}
