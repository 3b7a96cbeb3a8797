/*
 * Shows a long operation's progress in a modeless dialog and reports a cancel through a flag that
 * the caller owns. CreateCancelDlg makes the object, then its window, and hands back only a dialog
 * whose window exists. The window is closed either by the user through OnCancel or by the caller
 * through DestroyDialogWindow, and the object itself is deleted separately.
 */
#include "gui/canceldlg.h"

#include "gui/taskresids.h"
#include "mfc/afxapp.h"

#include <string>

namespace {

const int STATUS_LINES = 5;

LPCSTR TemplateName(bool systemModal, bool withCancelButton)
{
    if (withCancelButton)
        return systemModal ? "SCANCEL" : "CANCEL";
    return systemModal ? "SNCANCEL" : "NCANCEL";
}

}  // namespace

CANCELDLG::CANCELDLG(HWND owner, bool* cancelled, bool systemModal, bool withCancelButton)
    : IWSDLG(CWnd::FromHandle(owner), TemplateName(systemModal, withCancelButton), "", -1),
      m_owner(owner),
      m_cancelled(cancelled),
      m_systemModal(systemModal),
      m_withCancelButton(withCancelButton)
{
}

bool CANCELDLG::CreateModeless()
{
    if (!Create(TemplateName(m_systemModal, m_withCancelButton), CWnd::FromHandle(m_owner)))
        return false;
    // Not every system turns the template's system-modal style into topmost.
    if (m_systemModal)
        ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (AfxGetAppName())
        SetWindowText(AfxGetAppName());
    return true;
}

void CANCELDLG::SetTexts(LPCSTR line0, LPCSTR line1, LPCSTR line2, LPCSTR line3, LPCSTR line4)
{
    const LPCSTR lines[STATUS_LINES] = {line0, line1, line2, line3, line4};
    for (int line = 0; line < STATUS_LINES; ++line) {
        if (lines[line])
            SetText(line, lines[line]);
    }
}

void CANCELDLG::SetText(int line, LPCSTR text)
{
    if (!m_hWnd || line < 0 || line >= STATUS_LINES || !text)
        return;
    // The five statics must have consecutive ids for this sum to find them.
    const HWND control = ::GetDlgItem(m_hWnd, IDC_CANCELTEXT0 + line);
    if (!control)
        return;
    // One character more than the text, because GetWindowTextA counts the terminating NUL in the
    // buffer size.
    std::string shown(static_cast<size_t>(::GetWindowTextLengthA(control)) + 1, '\0');
    ::GetWindowTextA(control, &shown[0], static_cast<int>(shown.size()));
    if (lstrcmpiA(shown.c_str(), text) == 0)
        return;
    ::SetWindowTextA(control, text);
    ::UpdateWindow(control);
}

void CANCELDLG::DestroyDialogWindow()
{
    if (m_hWnd)
        DestroyWindow();
}

// The dialog is modeless: it closes its own window here, and the yielder
// that made it deletes the object later.
void CANCELDLG::OnCancel()
{
    *m_cancelled = true;
    // Looked up while the window still exists, and enabled before it goes: Windows then passes
    // activation on, and a disabled owner could not take it.
    const HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    if (owner)
        ::EnableWindow(owner, TRUE);
    DestroyWindow();
}

ICANCELDLG* CreateCancelDlg(HWND owner, bool* cancelled, bool systemModal, bool withCancelButton)
{
    CANCELDLG* dialog = new CANCELDLG(owner, cancelled, systemModal, withCancelButton);
    if (dialog->CreateModeless())
        return dialog;
    delete dialog;
    return nullptr;
}
