/*
 * Runs a property page whose controls are handled by m_handlers and whose help goes through
 * m_helpIds. OnInitDialog loads the controls, commands and notifications pass through EnableAll,
 * and OnApply calls StoreAll only after ValidateAll has succeeded. Activating, applying and
 * resetting each clear the modified flag, which control commands set.
 */
#include "gui/proppage.h"

#include "gui/dlgcontrols.h"

IMPLEMENT_DYNAMIC(PROPPAGE, CPropertyPage)

BEGIN_MESSAGE_MAP(PROPPAGE, CPropertyPage)
    ON_WM_HELPINFO()
    AFX_MSGMAP_THUNK(WM_CONTEXTMENU, 0, 0, 0, nullptr,
                     target->OnHelpMessage(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam)), CPoint(call.lParam)))
END_MESSAGE_MAP()

PROPPAGE::PROPPAGE(UINT templateId, UINT captionId, int helpId)
    : CPropertyPage(templateId, captionId), m_helpIds(this), m_pageHelpId(helpId)
{
}

PROPPAGE::~PROPPAGE() = default;

CWnd* PROPPAGE::GetItemOrSheetItem(int id) const
{
    // The page's own control wins over one of the same id on the sheet.
    HWND control = ::GetDlgItem(m_hWnd, id);
    if (control)
        return CWnd::FromHandle(control);
    // The permanent lookup finds only a window that already has a lasting MFC object, so the class
    // test sees the sheet's real type rather than a temporary CWnd.
    CWnd* sheet = CWnd::FromHandlePermanent(::GetParent(m_hWnd));
    if (!sheet || !sheet->IsKindOf(RUNTIME_CLASS(CPropertySheet)))
        return nullptr;
    return CWnd::FromHandle(::GetDlgItem(sheet->m_hWnd, id));
}

void PROPPAGE::SetHelpIds() { SetWindowContextHelpId(static_cast<DWORD>(m_pageHelpId)); }

BOOL PROPPAGE::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_handlers.ResetAll();
    m_handlers.LoadAll(*this);
    SetHelpIds();
    m_helpIds.ApplyToControls();
    return TRUE;
}

BOOL PROPPAGE::OnSetActive()
{
    // The controls keep what the user left in them; only the working values
    // are taken again from the variables.
    m_handlers.ResetAll();
    SetModified(FALSE);
    return CPropertyPage::OnSetActive();
}

// The base class goes first; if it refuses, the handlers are not asked. FALSE keeps the user on
// this page.
BOOL PROPPAGE::OnKillActive() { return CPropertyPage::OnKillActive() && m_handlers.ValidateAll(*this); }

BOOL PROPPAGE::OnApply()
{
    // A failed check returns before StoreAll and tells the sheet that the changes were not
    // accepted.
    if (!m_handlers.ValidateAll(*this))
        return FALSE;
    m_handlers.StoreAll();
    SetModified(FALSE);
    return TRUE;
}

void PROPPAGE::OnReset()
{
    CPropertyPage::OnReset();
    m_handlers.ResetAll();
    SetModified(FALSE);
}

BOOL PROPPAGE::OnCommand(WPARAM wParam, LPARAM lParam)
{
    m_handlers.EnableAll(*this, LOWORD(wParam));
    // The whole wParam is compared, so this matches only when the notification code in its high
    // word is 0, as for a button click. Asking for help returns before the page is marked changed.
    if (wParam == ID_HELP && m_pageHelpId != -1) {
        ShowAppHelp(m_hWnd, HELP_CONTEXT, static_cast<DWORD>(m_pageHelpId));
        return FALSE;
    }
    // Any command of a control marks the page changed, which enables Apply.
    SetModified(TRUE);
    return CWnd::OnCommand(wParam, lParam);
}

BOOL PROPPAGE::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    m_handlers.EnableAll(*this, static_cast<int>(reinterpret_cast<NMHDR*>(lParam)->code));
    return CPropertyPage::OnNotify(wParam, lParam, result);
}

BOOL PROPPAGE::PreTranslateMessage(MSG* message)
{
    m_helpIds.TrackF1(message);
    return CPropertyPage::PreTranslateMessage(message);
}

BOOL PROPPAGE::OnHelpInfo(HELPINFO* info)
{
    // The base class gets the request only when m_helpIds has not handled it.
    if (m_helpIds.OnHelpInfo(info, m_pageHelpId))
        return TRUE;
    return CWnd::OnHelpInfo(info);
}

void PROPPAGE::OnHelpMessage(CWnd* window, CPoint point) { m_helpIds.OnHelpMessage(window, point); }
