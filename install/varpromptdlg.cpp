/*
 * Shows a variable's current text, lets it be typed or browsed for, and writes it back through
 * m_value when OK is accepted. IsAcceptable is the one test behind both the state of OK and the
 * final acceptance, so the two follow the same rules. Cancel ends the dialog only after a
 * confirmed question and leaves the caller's string unchanged.
 */
#include "install/varpromptdlg.h"

#include "foundation/dll.h"
#include "foundation/pathquery.h"
#include "foundation/resstr.h"
#include "gui/shellbrowse.h"
#include "install/dlgicons.h"
#include "install/prompts.h"
#include "install/resids.h"

namespace {

// The message map entry refers to this variable, because a registered message's number is known
// only at run time.
const UINT g_drawn = VarPromptDrawnMessage();

// The most an edit control takes.
const DWORD EDIT_LIMIT_MAX = 0x7FFFFFFE;

} // namespace

UINT VarPromptDrawnMessage()
{
    static const UINT message = RegisterWindowMessageA("Imagewright: VARPROMPTDLG drawn");
    return message;
}

// mustExist counts only together with pathCheck; without the path check the general help id is
// returned whatever it says.
int VarPromptHelpId(bool pathCheck, bool mustExist)
{
    if (!pathCheck)
        return HELPID_VARPROMPT;
    return mustExist ? HELPID_VARPROMPT_FOLDER : HELPID_VARPROMPT_PATH;
}

BEGIN_MESSAGE_MAP(VARPROMPTDLG, IWSDLG)
    ON_EN_CHANGE(IDC_VARPROMPT_VALUE, OnValueChanged)
    ON_BN_CLICKED(IDC_VARPROMPT_BROWSE, OnBrowse)
    ON_REGISTERED_MESSAGE(g_drawn, OnDrawn)
END_MESSAGE_MAP()

VARPROMPTDLG::VARPROMPTDLG(CWnd* parent, LPCSTR title, LPCSTR prompt, STR* value, bool pathCheck, bool mustExist,
                           DWORD minimum, DWORD maximum, int helpId)
    : IWSDLG(parent, "IDD_VARPROMPT", title, helpId), m_prompt(prompt), m_value(value), m_pathCheck(pathCheck),
      m_mustExist(mustExist), m_minimum(minimum), m_maximum(maximum)
{
}

BOOL VARPROMPTDLG::OnInitDialog()
{
    IWSDLG::OnInitDialog();
    SetInstallDialogIcons(m_hWnd);
    // The limit follows the variable: a fixed one below its minimum would
    // keep OK disabled for good.
    const DWORD limit = m_maximum == 0 ? 1 : (m_maximum < EDIT_LIMIT_MAX ? m_maximum : EDIT_LIMIT_MAX);
    // EM_LIMITTEXT takes 0 as its largest limit, hence the 1 for a maximum of 0; IsAcceptable
    // still refuses that one character.
    SendDlgItemMessage(IDC_VARPROMPT_VALUE, EM_LIMITTEXT, limit, 0);
    ::SetDlgItemTextA(m_hWnd, IDC_VARPROMPT_TEXT, m_prompt);
    ::SetDlgItemTextA(m_hWnd, IDC_VARPROMPT_VALUE, *m_value);
    if (!m_pathCheck) {
        HWND browse = ::GetDlgItem(m_hWnd, IDC_VARPROMPT_BROWSE);
        ::ShowWindow(browse, SW_HIDE);
        ::EnableWindow(browse, FALSE);
    }
    OnValueChanged();
    // Posted rather than sent, so that it is handled from the message loop once OnInitDialog has
    // returned.
    PostMessage(g_drawn, 0, 0);
    return TRUE;
}

bool VARPROMPTDLG::IsAcceptable(LPCSTR text) const
{
    const DWORD length = DWORD(lstrlenA(text));
    if (length < m_minimum || length > m_maximum)
        return false;
    return !m_pathCheck || IsValidPath(text, m_mustExist);
}

void VARPROMPTDLG::OnValueChanged()
{
    STR text;
    GetControlText(IDC_VARPROMPT_VALUE, text);
    EnableControl(IDOK, IsAcceptable(text));
}

void VARPROMPTDLG::OnOK()
{
    STR text;
    GetControlText(IDC_VARPROMPT_VALUE, text);
    // Tested again at the last moment: a folder that existed at the last keystroke may be gone by
    // now, and *m_value must receive acceptable text only.
    if (!IsAcceptable(text))
        return;
    *m_value = text;
    EndDialog(IDOK);
}

void VARPROMPTDLG::OnCancel()
{
    // Asked through the install prompts, as every box of the install is.
    if (GetInstallPrompts().Box(m_hWnd, ARESSTR(IDS_VARPROMPT_CANCEL), ARESSTR(IDS_VARPROMPT_CAPTION),
                                MB_YESNO | MB_ICONQUESTION)
        == IDYES)
        EndDialog(IDCANCEL);
}

void VARPROMPTDLG::OnBrowse()
{
    FOLDERBROWSE browser(this, m_prompt, BIF_RETURNONLYFSDIRS);
    STR folder;
    // A cancelled browse keeps the typed text; a chosen folder passes through the same length and
    // path checks as typing does.
    if (browser.Browse(folder))
        ::SetDlgItemTextA(m_hWnd, IDC_VARPROMPT_VALUE, folder);
}

LRESULT VARPROMPTDLG::OnDrawn(WPARAM, LPARAM)
{
    FlashDialogWindow(m_hWnd);
    return 0;
}
