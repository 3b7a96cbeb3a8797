/*
 * Runs modal and modeless dialogs from a resource or in-memory template, both made by the system's
 * modeless create call. DoModal adds what makes a dialog modal: it disables the owner, runs a
 * message loop and destroys the window afterwards. The loop is steered by m_bContinueModal, which
 * DoModal sets before the window is made and EndModalLoop clears, leaving the result in
 * m_nModalResult.
 */
#include "mfc/afxdlgs.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

namespace {

// The dialog manager's procedure for every dialog with an object: the
// object's subclass handles the messages, the manager's defaults do the rest.
INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

} // namespace

CDialog::CDialog() = default;

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_lpszTemplateName(MAKEINTRESOURCEA(templateId)), m_pParentWnd(parent), m_nIDHelp(templateId)
{
}

CDialog::CDialog(LPCSTR templateName, CWnd* parent) : m_lpszTemplateName(templateName), m_pParentWnd(parent) {}

LPCDLGTEMPLATEA CDialog::LoadTemplate() const
{
    // A template name takes precedence over the in-memory template, which is why InitModalIndirect
    // clears the name.
    if (!m_lpszTemplateName)
        return m_lpDialogTemplate;
    const HINSTANCE module = AfxGetResourceHandle();
    HRSRC found = FindResourceA(module, m_lpszTemplateName, RT_DIALOG);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    return loaded ? static_cast<LPCDLGTEMPLATEA>(LockResource(loaded)) : nullptr;
}

HWND CDialog::GetOwnerForDialog() const
{
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    if (!parent || !parent->m_hWnd)
        return nullptr;
    // A child window cannot own a dialog, so its top-level window is taken; that is also the one
    // DoModal disables.
    return parent->GetTopLevelParent()->m_hWnd;
}

BOOL CDialog::CreateDlgIndirect(LPCDLGTEMPLATEA dialogTemplate, HWND owner)
{
    // The hook must be in place during the call, since WM_SETFONT and WM_INITDIALOG arrive before
    // it returns. The result is true only if the window made is also the one this object holds.
    HookWindowCreate(this);
    HWND window = CreateDialogIndirectParamA(AfxGetResourceHandle(), dialogTemplate, owner, &AfxDlgProc, 0);
    UnhookWindowCreate();
    return window != nullptr && m_hWnd == window;
}

INT_PTR CDialog::DoModal()
{
    LPCDLGTEMPLATEA dialogTemplate = LoadTemplate();
    if (!dialogTemplate)
        return -1;
    HWND owner = GetOwnerForDialog();
    // Only an owner found enabled is disabled and enabled again: one already disabled, for
    // instance by an outer dialog, stays so.
    const BOOL disableOwner = owner && ::IsWindowEnabled(owner);
    if (disableOwner)
        ::EnableWindow(owner, FALSE);
    m_nModalResult = -1;
    // Set before the window is made, so that OnInitDialog can already call EndDialog: the flag is
    // then clear on return, the loop is skipped and the result stands.
    m_bContinueModal = TRUE;
    if (CreateDlgIndirect(dialogTemplate, owner) && m_bContinueModal)
        RunModalLoop();
    // The owner gets the activation back before the dialog disappears, so
    // that no other program's window comes to the front.
    if (disableOwner)
        ::EnableWindow(owner, TRUE);
    if (owner && m_hWnd && ::GetActiveWindow() == m_hWnd)
        ::SetActiveWindow(owner);
    DestroyWindow();
    m_bContinueModal = FALSE;
    return m_nModalResult;
}

int CDialog::RunModalLoop()
{
    if (!IsWindowVisible())
        ShowWindow(SW_SHOWNORMAL);
    MSG message;
    while (m_bContinueModal) {
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got <= 0) {
            // WM_QUIT belongs to the outer loop: put it back and end.
            if (got == 0)
                PostQuitMessage(static_cast<int>(message.wParam));
            // A GetMessageA error (-1) ends the dialog as cancelled too, but only WM_QUIT (0) is
            // posted again.
            EndModalLoop(IDCANCEL);
            break;
        }
        // A message consumed here must not be dispatched as well, or a key such as Tab would act
        // twice.
        if (AfxPreTranslateMessage(&message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return m_nModalResult;
}

void CDialog::EndModalLoop(int result)
{
    m_nModalResult = result;
    if (!m_bContinueModal)
        return;
    m_bContinueModal = FALSE;
    // GetMessageA may be waiting with an empty queue; the empty message wakes it so that the loop
    // tests the flag again.
    PostMessage(WM_NULL);
}

void CDialog::EndDialog(int result)
{
    // A modal dialog is only hidden here. Its window lives on until the loop has returned to
    // DoModal, so the handler that called EndDialog can still finish with it.
    if (m_bContinueModal) {
        EndModalLoop(result);
        ShowWindow(SW_HIDE);
        return;
    }
    m_nModalResult = result;
    ::EndDialog(m_hWnd, result);
}

BOOL CDialog::Create(LPCSTR templateName, CWnd* parent)
{
    m_lpszTemplateName = templateName;
    // A null parent keeps the one given earlier, for example to the constructor.
    if (parent)
        m_pParentWnd = parent;
    LPCDLGTEMPLATEA dialogTemplate = LoadTemplate();
    return dialogTemplate && CreateDlgIndirect(dialogTemplate, GetOwnerForDialog());
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    m_nIDHelp = templateId;
    return Create(MAKEINTRESOURCEA(templateId), parent);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATEA dialogTemplate, CWnd* parent)
{
    if (parent)
        m_pParentWnd = parent;
    return dialogTemplate && CreateDlgIndirect(dialogTemplate, GetOwnerForDialog());
}

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATEA dialogTemplate, CWnd* parent)
{
    m_lpszTemplateName = nullptr;
    m_lpDialogTemplate = dialogTemplate;
    if (parent)
        m_pParentWnd = parent;
    return dialogTemplate != nullptr;
}

void CDialog::GotoDlgCtrl(CWnd* control)
{
    if (control)
        SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), TRUE);
}

// With FALSE as the last argument the first is a direction, 0 for next and 1 for previous;
// GotoDlgCtrl passes TRUE, which makes it a window handle.
void CDialog::NextDlgCtrl() const { SendMessage(WM_NEXTDLGCTL, 0, FALSE); }
void CDialog::PrevDlgCtrl() const { SendMessage(WM_NEXTDLGCTL, 1, FALSE); }
void CDialog::SetDefID(UINT id) { SendMessage(DM_SETDEFID, id); }
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(SendMessage(DM_GETDEFID)); }
BOOL CDialog::IsDialogMessage(MSG* message) { return ::IsDialogMessageA(m_hWnd, message); }

BOOL CDialog::PreTranslateMessage(MSG* message)
{
    // Keys of this dialog's controls: Tab, arrows, Enter, Escape, mnemonics.
    if (message->message < WM_KEYFIRST || message->message > WM_KEYLAST)
        return FALSE;
    // The modal loop takes messages for all windows of the thread, so keys meant for windows
    // outside this dialog are left alone.
    if (message->hwnd != m_hWnd && !::IsChild(m_hWnd, message->hwnd))
        return FALSE;
    return IsDialogMessage(message);
}

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // OnInitDialog's answer goes back as the message result, and the message does not go on to
    // CWnd::OnWndMsg.
    if (message == WM_INITDIALOG) {
        *result = OnInitDialog();
        return TRUE;
    }
    if (message == WM_SETFONT) {
        OnSetFont(reinterpret_cast<HFONT>(wParam));
        *result = Default();
        return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, result);
}

BOOL CDialog::OnInitDialog()
{
    // This fills the controls from the variables, so an override sets its variables before calling
    // this base version and changes controls after it.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnSetFont(HFONT) {}

void CDialog::OnOK()
{
    // When the exchange fails the dialog stays open for the user to correct the entry.
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

// No UpdateData here, so cancelling does not copy the controls into the variables.
void CDialog::OnCancel() { EndDialog(IDCANCEL); }
