#include "checker/cxrpt.h"

#include "checker/cxdoc.h"
#include "checker/cxrptmem.h"
#include "checker/cxselreport.h"
#include "checker/resids.h"
#include "foundation/gmem.h"
#include "foundation/iwsfile.h"
#include "foundation/resstr.h"

#include <richedit.h>

#include <string>

namespace {

// The dialog's help context.
const int REPORT_HELP_ID = 21;
// The rich edit's own limit is 32 KB of text, far below a full report.
const DWORD SMALLEST_TEXT_LIMIT = 64 * 1024;

void LoadRichEdit()
{
    static HMODULE library = LoadLibraryA("riched20.dll");
    (void)library;
}

}  // namespace

CXRPT::CXRPT(CWnd* parent, LPCSTR title, const GMEM& report)
    : IWSDLG(parent, "CXRICHRPT", title, REPORT_HELP_ID), m_report(report)
{
}

BOOL CXRPT::OnInitDialog()
{
    IWSDLG::OnInitDialog();
    const HWND text = ::GetDlgItem(m_hWnd, IDC_REPORT_TEXT);
    ::SendMessageA(text, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(ANSI_FIXED_FONT)), FALSE);
    const DWORD size = m_report.GetSize();
    const DWORD limit = size + 1 > SMALLEST_TEXT_LIMIT ? size + 1 : SMALLEST_TEXT_LIMIT;
    ::SendMessageA(text, EM_EXLIMITTEXT, 0, static_cast<LPARAM>(limit));
    const std::string whole = size ? std::string(reinterpret_cast<const char*>(m_report.DataAt(0)), size) : "";
    ::SetWindowTextA(text, whole.c_str());
    // Printing and saving through dialogs come with the print job and the
    // save dialog of the window layer; until then the buttons stay off.
    EnableControl(IDC_REPORT_PRINT, false);
    EnableControl(IDC_REPORT_SAVE_AS, false);
    // The caret at the start, nothing selected: the dialog's own focus would
    // select the whole text.
    ::SetFocus(text);
    ::SendMessageA(text, EM_SETSEL, 0, 0);
    return FALSE;
}

bool CXRPT::SaveTo(LPCSTR path)
{
    return SaveFileReplacing(m_hWnd, path, m_report.DataAt(0), m_report.GetSize(), REPORT_SHOW);
}

INT_PTR ShowReportDialog(CWnd* owner, LPCSTR title, const GMEM& report)
{
    LoadRichEdit();
    CXRPT dialog(owner, title, report);
    return dialog.DoModal();
}

void CXDOC::ShowFullReport(CWnd* owner) const
{
    CXRPTMEM report;
    BuildReport(report, false, nullptr);
    ShowReportDialog(owner, ARESSTR(IDS_REPORT_ALL_FILES), report);
}

void CXDOC::ShowSelectionReport(CWnd* owner, const CXREPORTSELECTION& selection) const
{
    CXRPTMEM report;
    STR title;
    if (BuildSelectionReport(*this, selection, report, title))
        ShowReportDialog(owner, title, report);
}
