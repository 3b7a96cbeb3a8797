#include "checker/cxrpt.h"

#include "checker/cxdoc.h"
#include "checker/cxfiledlgs.h"
#include "checker/cxrptmem.h"
#include "checker/cxoptions.h"
#include "checker/cxselreport.h"
#include "checker/resids.h"
#include "foundation/gmem.h"
#include "foundation/iwsfile.h"
#include "foundation/resstr.h"
#include "foundation/settings.h"
#include "gui/printjob.h"

#include <richedit.h>

#include <string>

namespace {

// The dialog's help context.
const int REPORT_HELP_ID = 21;
// The rich edit's own limit is 32 KB of text, far below a full report.
const DWORD SMALLEST_TEXT_LIMIT = 64 * 1024;

// The face and size reports are printed in.
const char PRINT_FACE[] = "Arial";
const int PRINT_POINTS = 11;

void LoadRichEdit()
{
    static HMODULE library = LoadLibraryA("riched20.dll");
    (void)library;
}

}  // namespace

BEGIN_MESSAGE_MAP(CXRPT, IWSDLG)
    ON_COMMAND(IDC_REPORT_PRINT, OnPrint)
    ON_COMMAND(IDC_REPORT_SAVE_AS, OnSaveAs)
END_MESSAGE_MAP()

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

bool CXRPT::PrintReport()
{
    PRNTJOB job(-1, PRINT_FACE, PRINT_POINTS);
    if (!job.Begin("", nullptr))
        return false;
    const char* text = reinterpret_cast<const char*>(m_report.DataAt(0));
    const DWORD size = m_report.GetSize();
    bool printed = true;
    for (DWORD start = 0; printed && start < size;) {
        DWORD end = start;
        while (end < size && text[end] != '\r' && text[end] != '\n')
            ++end;
        const std::string line(text + start, end - start);
        printed = line.empty() ? job.SkipLines(1) : job.PrintLine(line.c_str(), PRNTJOB::ALIGN_LEFT);
        // One line end: CR LF as the report writes it, or a lone CR or LF.
        start = end < size && text[end] == '\r' && end + 1 < size && text[end + 1] == '\n' ? end + 2 : end + 1;
    }
    job.EndDoc(false);
    return printed;
}

bool CXRPT::SaveReportAs()
{
    STR path;
    return AskReportFile(this, path) && SaveTo(path);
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
