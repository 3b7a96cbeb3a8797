#include "checker/cxguiwin.h"

#include "checker/cmdids.h"
#include "checker/cxapp.h"
#include "checker/cxdoc.h"
#include "checker/resids.h"
#include "checker/viewshared.h"
#include "foundation/app.h"
#include "foundation/msgbox.h"
#include "foundation/resstr.h"
#include "mfc/afxhandles.h"

namespace {

// Posted by the frame to itself once it is made, so that the file list is
// loaded (and a command-line check started) from the message loop.
const UINT WM_LOAD_PREVIOUS_FILES = RegisterWindowMessageA("Load Previous Files");

const DWORD TOOLBAR_STYLE = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY |
                            CBRS_SIZE_DYNAMIC;

} // namespace

IMPLEMENT_DYNCREATE(CXGUIWIN, FRAMEWIN)

BEGIN_MESSAGE_MAP(CXGUIWIN, FRAMEWIN)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_HELPINFO()
    ON_REGISTERED_MESSAGE(WM_LOAD_PREVIOUS_FILES, OnLoadPreviousFiles)
END_MESSAGE_MAP()

bool CXGUIWIN::CreateFrame()
{
    const HICON icon = LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME));
    LPCSTR className = AfxRegisterWndClass(CS_OWNDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, nullptr,
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), icon);
    APP* app = GetApp();
    if (!Create(className, app ? app->m_pszAppName : "", WS_OVERLAPPEDWINDOW, rectDefault, nullptr,
                MAKEINTRESOURCEA(IDR_MAINFRAME)))
        return false;
    InitialUpdateFrame(TRUE);
    UpdateWindow();
    return true;
}

BOOL CXGUIWIN::PreCreateWindow(CREATESTRUCT& cs)
{
    // The title is only what SetTitle makes.
    cs.style &= ~FWS_ADDTOTITLE;
    return FRAMEWIN::PreCreateWindow(cs);
}

BOOL CXGUIWIN::PreTranslateMessage(MSG* msg)
{
    const bool inFrame = msg->hwnd && ::IsChild(m_hWnd, msg->hwnd);
    if (inFrame && IsContextMenuKey(*msg)) {
        ::SendMessageA(msg->hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(msg->hwnd), static_cast<LPARAM>(-1));
        return TRUE;
    }
    // The Menu key's release would ask for the menu a second time.
    if (inFrame && msg->message == WM_KEYUP && msg->wParam == VK_APPS)
        return TRUE;
    return FRAMEWIN::PreTranslateMessage(msg);
}

int CXGUIWIN::OnCreate(LPCREATESTRUCT cs)
{
    const int result = CFrameWnd::OnCreate(cs);
    if (result != 0)
        return result;
    PostMessage(WM_LOAD_PREVIOUS_FILES, 0, 0);
    return 0;
}

BOOL CXGUIWIN::OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context)
{
    if (!FRAMEWIN::OnCreateClient(cs, context))
        return FALSE;
    LoadAccelTable(MAKEINTRESOURCEA(IDR_MAINFRAME));
    if (!CreateToolBar() || !m_statusBar.CreateBar(this))
        return FALSE;
    // A check steps the bar once per record.
    m_statusBar.SetProgressStep(1);
    if (!m_split.Create(this, context, IsProfessional()))
        return FALSE;
    m_split.ShowWindow(SW_SHOW);
    if (IsProfessional())
        UseProfessionalFileMenu();
    return TRUE;
}

bool CXGUIWIN::CreateToolBar()
{
    if (!m_toolBar.CreateEx(this, TBSTYLE_FLAT, TOOLBAR_STYLE) || !m_toolBar.LoadToolBar(IDR_MAINFRAME))
        return false;
    m_toolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_toolBar);
    return true;
}

void CXGUIWIN::UseProfessionalFileMenu()
{
    const HMENU frameMenu = ::GetMenu(m_hWnd);
    CPopupMenuHandle filePopup(AfxGetResourceHandle(), IDR_PROFESSIONAL_FILE_MENU);
    if (!frameMenu || !filePopup.Get())
        return;
    DeleteMenu(frameMenu, 0, MF_BYPOSITION);
    // The popup moves to the frame's menu, which destroys it with itself.
    const LPCSTR title = filePopup.GetTitle();
    InsertMenuA(frameMenu, 0, MF_BYPOSITION | MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(filePopup.Detach()),
                title);
    DrawMenuBar(m_hWnd);
}

void CXGUIWIN::OnDestroy()
{
    // A frame that failed its creation never loaded the list: the one in
    // the registry stays as it was.
    if (m_filesLoaded)
        GetCxDoc().SaveOnExit(m_hWnd, IsProfessional());
    CFrameWnd::OnDestroy();
}

BOOL CXGUIWIN::OnHelpInfo(HELPINFO*)
{
    if (APP* app = GetApp())
        app->ShowHelpFinder(m_hWnd);
    return TRUE;
}

LRESULT CXGUIWIN::OnLoadPreviousFiles(WPARAM, LPARAM)
{
    CXDOC& doc = GetCxDoc();
    const bool professional = IsProfessional();
    doc.LoadFiles(m_hWnd, m_split, professional, nullptr);
    m_filesLoaded = true;
    SetTitle();
    m_split.HidePreviousRowIfEmpty(professional);
    if (doc.IsFromCommandLine() && doc.CanStart())
        StartCheck(false, true);
    return 0;
}

bool CXGUIWIN::CanClose()
{
    if (GetCxDoc().IsChecking()) {
        AppMessageBox(m_hWnd, ARESSTR(IDS_CANNOT_EXIT_CHECKING), MB_ICONERROR);
        return false;
    }
    return SaveChangesPrompt();
}

bool CXGUIWIN::SaveChangesPrompt()
{
    CXDOC& doc = GetCxDoc();
    if (!doc.IsModified())
        return true;
    const STR question = FORMATRESSTR(IDS_SAVE_CHANGES, static_cast<LPCSTR>(doc.GetConfigName()));
    switch (AppMessageBox(m_hWnd, question, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        // A save the user cancels, or one that fails, keeps the changes and
        // whatever asked (Close, New, Open) does not go on.
        return SaveConfiguration(false);
    case IDNO:
        return true;
    default:
        return false;
    }
}

void CXGUIWIN::SetTitle()
{
    if (!IsProfessional())
        return;
    APP* app = GetApp();
    const STR title = FORMATRESSTR(IDS_TITLE_FORMAT, app ? app->m_pszAppName : "",
                                   static_cast<LPCSTR>(GetCxDoc().GetConfigName()));
    SetWindowText(title);
}

void CXGUIWIN::StartCheck(bool rerunRulesFirst, bool openReportAtEnd)
{
    CXDOC& doc = GetCxDoc();
    doc.SetChecking(true);
    SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    doc.Check(m_hWnd, this, rerunRulesFirst, openReportAtEnd ? CXEND_REPORT : CXEND_SUMMARY);
}

void CXGUIWIN::SetStatusText(LPCSTR text) { m_statusBar.SetText(text); }

void CXGUIWIN::ShowProgress(bool show) { m_statusBar.ShowProgress(show); }

void CXGUIWIN::SetProgressRange(int lower, int upper) { m_statusBar.SetProgressRange(lower, upper); }

void CXGUIWIN::StepProgress() { m_statusBar.StepProgress(); }

void CXGUIWIN::SetProgressPos(int position) { m_statusBar.SetProgressPos(position); }

void CXGUIWIN::RedrawFiles(const CXFILE* file)
{
    m_split.RedrawFiles(file);
    // A check pumps messages without ever idling: the bars' buttons follow
    // the files' new states here.
    SendMessage(WM_IDLEUPDATECMDUI, TRUE);
}
