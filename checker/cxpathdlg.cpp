/*
 * Lets the user type, pick or browse for a folder, all three ending up in the one IDC_PATH
 * control, which a handler ties to the caller's string.
 */
#include "checker/cxpathdlg.h"

#include "checker/dlgids.h"
#include "gui/shellbrowse.h"
#include "gui/statichandler.h"
#include "gui/strhandler.h"

namespace {

// Folder names the list offers besides typing a path.
const char* const FOLDER_NAMES[] = {"System", "Windows"};

} // namespace

BEGIN_MESSAGE_MAP(CXPATHDLG, IWSDLG)
    ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CXPATHDLG::CXPATHDLG(CWnd* parent, STR* folder, LPCSTR title, LPCSTR prompt)
    : IWSDLG(parent, "CXPATHDLG", title, HELPID_PATH_DIALOG), m_prompt(prompt)
{
    m_handlers.Add(new STATICTEXTHANDLER(IDC_PATH_FRAME, title));
    m_handlers.Add(new STATICTEXTHANDLER(IDC_PATH_PROMPT, prompt));
    // The handler is given the caller's pointer, so folder must outlive the dialog.
    m_handlers.Add(new PATHHANDLER(IDC_PATH, folder, 0));
}

BOOL CXPATHDLG::OnInitDialog()
{
    const BOOL result = IWSDLG::OnInitDialog();
    // CB_ADDSTRING extends the drop-down list without touching the text already shown.
    for (LPCSTR name : FOLDER_NAMES)
        SendDlgItemMessage(IDC_PATH, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    return result;
}

void CXPATHDLG::OnBrowse()
{
    FOLDERBROWSE browser(this, m_prompt, BIF_RETURNONLYFSDIRS);
    STR folder;
    // A cancelled browse leaves the typed text as it was.
    if (browser.Browse(folder))
        ::SetDlgItemTextA(m_hWnd, IDC_PATH, folder);
}
