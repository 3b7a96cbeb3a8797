/*
 * Wraps the system property sheet. Each page keeps a PROPSHEETPAGE whose lParam leads back to its
 * object; CreateSheet copies these records into one array and passes it to PropertySheetA, with
 * creation hooks tying the new windows to their objects. The sheet then reports to the active page
 * by WM_NOTIFY, which OnNotify turns into virtual calls and their results back into the codes the
 * sheet expects. DoModal also opens a modeless sheet and runs its own message loop until the sheet
 * has no current page.
 */
#include "mfc/afxdlgs.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId) : CDialog(templateId)
{
    InitPage(MAKEINTRESOURCEA(templateId), captionId);
}

CPropertyPage::CPropertyPage(LPCSTR templateName, UINT captionId) : CDialog(templateName)
{
    InitPage(templateName, captionId);
}

void CPropertyPage::InitPage(LPCSTR templateName, UINT captionId)
{
    memset(&m_psp, 0, sizeof m_psp);
    m_psp.dwSize = sizeof m_psp;
    // Without this flag the sheet ignores pfnCallback, and PageCallback could not hook the page's
    // window before it is made.
    m_psp.dwFlags = PSP_USECALLBACK;
    m_psp.hInstance = AfxGetResourceHandle();
    m_psp.pszTemplate = templateName;
    m_psp.pfnDlgProc = &PageDlgProc;
    // The static callbacks find the page object through this pointer, so the object must stay at
    // its address as long as a sheet uses the record.
    m_psp.lParam = reinterpret_cast<LPARAM>(this);
    m_psp.pfnCallback = &PageCallback;
    // With a zero captionId the tab takes its title from the dialog template.
    if (captionId) {
        m_psp.dwFlags |= PSP_USETITLE;
        m_psp.pszTitle = MAKEINTRESOURCEA(captionId);
    }
}

UINT CALLBACK CPropertyPage::PageCallback(HWND, UINT message, LPPROPSHEETPAGEA page)
{
    // The sheet makes the page's window next: attach it from its first message.
    if (message == PSPCB_CREATE)
        HookWindowCreate(reinterpret_cast<CPropertyPage*>(page->lParam));
    // For PSPCB_CREATE a nonzero answer lets the page be made; zero would prevent it.
    return TRUE;
}

INT_PTR CALLBACK CPropertyPage::PageDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only reached for a page the creation hook missed: attach it now.
    if (message != WM_INITDIALOG || CWnd::FromHandlePermanent(window))
        return FALSE;
    // In WM_INITDIALOG a page gets its PROPSHEETPAGE as lParam, and that record's own lParam holds
    // the object set by InitPage.
    CPropertyPage* page = reinterpret_cast<CPropertyPage*>(reinterpret_cast<LPPROPSHEETPAGEA>(lParam)->lParam);
    if (!page->SubclassWindow(window))
        return FALSE;
    // This message was already under way when the window was subclassed, so it is passed on by
    // hand.
    return page->WindowProc(message, wParam, lParam);
}

void CPropertyPage::SetModified(BOOL changed)
{
    // A page's parent window is the sheet, which enables or greys its Apply button on these
    // messages.
    HWND sheet = ::GetParent(m_hWnd);
    if (sheet)
        ::SendMessageA(sheet, changed ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

BOOL CPropertyPage::OnSetActive()
{
    // The first activation skips the refresh; later ones write the members to the controls again,
    // so that values changed meanwhile show.
    if (m_bFirstSetActive)
        m_bFirstSetActive = FALSE;
    else
        UpdateData(FALSE);
    return TRUE;
}

// A FALSE from UpdateData keeps the user on this page, through the inverted answer in OnNotify.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply()
{
    // The sheet sends PSN_KILLACTIVE to the active page before PSN_APPLY, so OnKillActive has
    // already run UpdateData(TRUE) by the time OnOK is called.
    OnOK();
    return TRUE;
}

void CPropertyPage::OnReset() { OnCancel(); }
BOOL CPropertyPage::OnQueryCancel() { return TRUE; }
void CPropertyPage::OnOK() {}
BOOL CPropertyPage::PreTranslateMessage(MSG*) { return FALSE; }
void CPropertyPage::OnCancel() {}

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // The sheet's events; each answer goes back in DWLP_MSGRESULT as well.
    NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
    LRESULT answer = 0;
    switch (header->code) {
    case PSN_SETACTIVE:
        // -1 refuses the activation and makes the sheet try a neighbouring page.
        answer = OnSetActive() ? 0 : -1;
        break;
    case PSN_KILLACTIVE:
        // The sense is inverted: a nonzero answer holds the page active, so TRUE from OnKillActive
        // becomes 0. PSN_QUERYCANCEL below works likewise, nonzero preventing the cancel.
        answer = !OnKillActive();
        break;
    case PSN_APPLY:
        answer = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
        break;
    case PSN_RESET:
        OnReset();
        break;
    case PSN_QUERYCANCEL:
        answer = !OnQueryCancel();
        break;
    case PSN_HELP:
        SendMessage(WM_COMMAND, ID_HELP);
        break;
    default:
        return CDialog::OnNotify(wParam, lParam, result);
    }
    // A dialog procedure's return value says only whether the message was handled, so the sheet
    // reads the answer itself from this slot.
    SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, answer);
    *result = answer;
    return TRUE;
}

CPropertySheet::CPropertySheet(UINT captionId, CWnd* parent, UINT selectPage)
{
    InitSheet(MAKEINTRESOURCEA(captionId), parent, selectPage);
}

CPropertySheet::CPropertySheet(LPCSTR caption, CWnd* parent, UINT selectPage)
{
    InitSheet(caption, parent, selectPage);
}

void CPropertySheet::InitSheet(LPCSTR caption, CWnd* parent, UINT selectPage)
{
    memset(&m_psh, 0, sizeof m_psh);
    m_psh.dwSize = sizeof m_psh;
    m_psh.dwFlags = PSH_PROPSHEETPAGE;
    m_psh.hInstance = AfxGetResourceHandle();
    // Only the pointer is kept, so a caption string must stay valid until the sheet is made.
    m_psh.pszCaption = caption;
    m_psh.nStartPage = selectPage;
    m_pParentWnd = parent;
}

void CPropertySheet::AddPage(CPropertyPage* page)
{
    // The list holds plain pointers and deletes no page. Before the window exists this is enough,
    // as CreateSheet reads the list; an open sheet must be given the page at once.
    m_pages.push_back(page);
    if (m_hWnd) {
        HPROPSHEETPAGE handle = CreatePropertySheetPageA(&page->m_psp);
        if (handle)
            PropSheet_AddPage(m_hWnd, handle);
    }
}

int CPropertySheet::GetPageCount() const { return static_cast<int>(m_pages.size()); }

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

int CPropertySheet::GetActiveIndex() const
{
    // Until the window exists the active page is the one the sheet will start with. The -1 below,
    // for a sheet without tabs, becomes null in GetPage.
    if (!m_hWnd)
        return static_cast<int>(m_psh.nStartPage);
    HWND tabs = PropSheet_GetTabControl(m_hWnd);
    return tabs ? TabCtrl_GetCurSel(tabs) : -1;
}

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(GetActiveIndex()); }

BOOL CPropertySheet::SetActivePage(int index)
{
    if (!m_hWnd) {
        m_psh.nStartPage = static_cast<UINT>(index);
        return TRUE;
    }
    return PropSheet_SetCurSel(m_hWnd, nullptr, index);
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* page)
{
    for (int i = 0; i < GetPageCount(); ++i) {
        if (m_pages[static_cast<size_t>(i)] == page)
            return SetActivePage(i);
    }
    return FALSE;
}

BOOL CPropertySheet::CreateSheet(HWND owner, DWORD flags)
{
    // The records are rebuilt for each creation, because ppsp needs one contiguous array. They are
    // copies: a change to a page's m_psp after this point does not reach the sheet being made.
    m_pageRecords.clear();
    for (CPropertyPage* page : m_pages)
        m_pageRecords.push_back(page->m_psp);
    m_psh.dwFlags = (m_psh.dwFlags & ~PSH_MODELESS) | PSH_PROPSHEETPAGE | flags;
    m_psh.hwndParent = owner;
    m_psh.nPages = static_cast<UINT>(m_pageRecords.size());
    m_psh.ppsp = m_pageRecords.data();
    // The hook goes in right before the call so that the sheet's window is attached as it is made,
    // and comes out right after so that a failed creation cannot leave it waiting for some other
    // window.
    HookWindowCreate(this);
    HWND window = reinterpret_cast<HWND>(PropertySheetA(&m_psh));
    UnhookWindowCreate();
    // PropertySheetA reports failure as -1 as well as null. The last test confirms that the hook
    // attached this very window to the object.
    return window && window != reinterpret_cast<HWND>(-1) && m_hWnd == window;
}

INT_PTR CPropertySheet::DoModal()
{
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    // The top-level window is the one to disable, since disabling a child would leave the rest of
    // its frame usable.
    HWND owner = parent && parent->m_hWnd ? parent->GetTopLevelParent()->m_hWnd : nullptr;
    // An owner that was already disabled is left alone here and so stays disabled at the end.
    const BOOL disableOwner = owner && ::IsWindowEnabled(owner);
    if (disableOwner)
        ::EnableWindow(owner, FALSE);
    INT_PTR result = -1;
    if (CreateSheet(owner, PSH_MODELESS)) {
        // Over the window it belongs to, as a message box opens.
        if (owner)
            CenterWindow(CWnd::FromHandle(owner));
        // A modeless sheet closed by OK or Cancel has no current page left.
        MSG message;
        while (PropSheet_GetCurrentPageHwnd(m_hWnd)) {
            const BOOL got = GetMessageA(&message, nullptr, 0, 0);
            // WM_QUIT is posted again so that the loop outside this one ends too; -1 is an error
            // and just ends this loop.
            if (got <= 0) {
                if (got == 0)
                    PostQuitMessage(static_cast<int>(message.wParam));
                break;
            }
            if (AfxPreTranslateMessage(&message))
                continue;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        // The result has to be asked for while the window still exists, hence before
        // DestroyWindow.
        result = SendMessage(PSM_GETRESULT) > 0 ? IDOK : IDCANCEL;
    }
    // The owner is enabled before the sheet goes away: a disabled window cannot take over the
    // activation, and another program's window could come to the front instead.
    if (disableOwner)
        ::EnableWindow(owner, TRUE);
    if (owner && m_hWnd && ::GetActiveWindow() == m_hWnd)
        ::SetActiveWindow(owner);
    DestroyWindow();
    return result;
}

BOOL CPropertySheet::Create(CWnd* parent)
{
    if (parent)
        m_pParentWnd = parent;
    CWnd* owner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    // Returns as soon as the sheet is open; the caller's message loop serves it from here on.
    return CreateSheet(owner && owner->m_hWnd ? owner->GetTopLevelParent()->m_hWnd : nullptr, PSH_MODELESS);
}

BOOL CPropertySheet::PreTranslateMessage(MSG* message)
{
    // Only keyboard messages for the sheet or a window inside it are offered to the sheet, which
    // handles its dialog keys such as Tab and Escape.
    if (message->message < WM_KEYFIRST || message->message > WM_KEYLAST)
        return FALSE;
    if (message->hwnd != m_hWnd && !::IsChild(m_hWnd, message->hwnd))
        return FALSE;
    return PropSheet_IsDialogMessage(m_hWnd, message);
}
