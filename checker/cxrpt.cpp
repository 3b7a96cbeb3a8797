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

#include <cstring>
#include <string>

namespace {

// The dialog's help context.
const int REPORT_HELP_ID = 21;
// The rich edit's own limit is 32 KB of text, far below a full report.
const DWORD SMALLEST_TEXT_LIMIT = 64 * 1024;
// The rich edit keeps up to 400 bytes for each byte of a report's text (a
// run of its own for every word between punctuation): a larger report is
// shown up to a line end within this many bytes, so that the control never
// runs the process out of memory. Save As and Print take the whole report.
const DWORD SHOWN_REPORT_LIMIT = 3 * 1024 * 1024;

// The face and size reports are printed in.
const char PRINT_FACE[] = "Arial";
const int PRINT_POINTS = 11;

void LoadRichEdit()
{
    static HMODULE library = LoadLibraryA("riched20.dll");
    (void)library;
}

// The report on its way into the rich edit: the bytes and how many the
// control has taken.
struct REPORTSTREAM {
    const BYTE* bytes;
    DWORD size;
    DWORD taken;
};

// EM_STREAMIN's reader: the next piece of the report, as large as the
// control asks for, never ending between the CR and the LF of a line end
// (the control would read two); nothing more once the report is through.
DWORD CALLBACK ReadReportPiece(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* given)
{
    REPORTSTREAM& stream = *reinterpret_cast<REPORTSTREAM*>(cookie);
    const DWORD left = stream.size - stream.taken;
    DWORD piece = wanted <= 0 ? 0 : left < static_cast<DWORD>(wanted) ? left : static_cast<DWORD>(wanted);
    if (piece > 1 && piece < left && stream.bytes[stream.taken + piece - 1] == '\r')
        --piece;
    if (piece)
        memcpy(buffer, stream.bytes + stream.taken, piece);
    stream.taken += piece;
    *given = static_cast<LONG>(piece);
    return 0;
}

// How much of a report of size bytes the control shows: all of it, or the
// lines that end within SHOWN_REPORT_LIMIT.
DWORD ShownSize(const BYTE* bytes, DWORD size)
{
    if (size <= SHOWN_REPORT_LIMIT)
        return size;
    DWORD shown = SHOWN_REPORT_LIMIT;
    while (shown > 0 && bytes[shown - 1] != '\n')
        --shown;
    return shown;
}

// The buttons, top to bottom, at the dialog's right edge.
const int REPORT_BUTTONS[] = {IDC_REPORT_PRINT, IDC_REPORT_SAVE_AS, IDOK, IDHELP};

// A control's rectangle in its dialog's client coordinates.
RECT RectInDialog(HWND dialog, HWND control)
{
    RECT rect;
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

}  // namespace

BEGIN_MESSAGE_MAP(CXRPT, IWSDLG)
    ON_COMMAND(IDC_REPORT_PRINT, OnPrint)
    ON_COMMAND(IDC_REPORT_SAVE_AS, OnSaveAs)
    ON_WM_SIZE()
    ON_MESSAGE(WM_GETMINMAXINFO, OnGetMinMaxInfo)
END_MESSAGE_MAP()

CXRPT::CXRPT(CWnd* parent, LPCSTR title, const GMEM& report)
    : IWSDLG(parent, "CXRICHRPT", title, REPORT_HELP_ID), m_report(report)
{
}

BOOL CXRPT::OnInitDialog()
{
    IWSDLG::OnInitDialog();
    const HWND text = ::GetDlgItem(m_hWnd, IDC_REPORT_TEXT);
    RememberLayout(text);
    // Over the window it reports for, as a message box opens.
    if (::GetWindow(m_hWnd, GW_OWNER))
        CenterWindow();
    ShowReportText(text);
    // The caret at the start, nothing selected: the dialog's own focus would
    // select the whole text.
    ::SetFocus(text);
    ::SendMessageA(text, EM_SETSEL, 0, 0);
    return FALSE;
}

void CXRPT::RememberLayout(HWND text)
{
    RECT window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    const RECT textRect = RectInDialog(m_hWnd, text);
    m_minimum = SIZE{window.right - window.left, window.bottom - window.top};
    m_rightOfText = client.right - textRect.right;
    m_belowText = client.bottom - textRect.bottom;
    m_buttonsFromRight = client.right - RectInDialog(m_hWnd, ::GetDlgItem(m_hWnd, IDOK)).left;
}

void CXRPT::ShowReportText(HWND text)
{
    ::SendMessageA(text, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(ANSI_FIXED_FONT)), FALSE);
    const DWORD size = m_report.GetSize();
    const DWORD limit = size + 1 > SMALLEST_TEXT_LIMIT ? size + 1 : SMALLEST_TEXT_LIMIT;
    ::SendMessageA(text, EM_EXLIMITTEXT, 0, static_cast<LPARAM>(limit));
    // A read-only text keeps no undo, and lines that are never wrapped are
    // laid out once, however long the report.
    ::SendMessageA(text, EM_SETUNDOLIMIT, 0, 0);
    ::SendMessageA(text, EM_SETTARGETDEVICE, 0, 1);
    // The report reaches the control in pieces straight from its stream,
    // without a copy of the whole text.
    const BYTE* bytes = size ? m_report.DataAt(0) : nullptr;
    const DWORD shown = bytes ? ShownSize(bytes, size) : 0;
    REPORTSTREAM stream = {bytes, shown, 0};
    EDITSTREAM pieces = {reinterpret_cast<DWORD_PTR>(&stream), 0, &ReadReportPiece};
    ::SendMessageA(text, EM_STREAMIN, SF_TEXT, reinterpret_cast<LPARAM>(&pieces));
    if (shown < size) {
        const FORMATRESSTR note(IDS_REPORT_SHOWN_IN_PART, static_cast<unsigned long>(shown / 1024),
                                static_cast<unsigned long>(size / 1024));
        ::SendMessageA(text, EM_SETSEL, WPARAM(-1), LPARAM(-1));
        ::SendMessageA(text, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(note)));
    }
}

void CXRPT::OnSize(UINT type, int cx, int cy)
{
    Default();
    const HWND text = ::GetDlgItem(m_hWnd, IDC_REPORT_TEXT);
    if (type == SIZE_MINIMIZED || !text || m_minimum.cx == 0)
        return;
    const RECT textRect = RectInDialog(m_hWnd, text);
    ::MoveWindow(text, textRect.left, textRect.top, cx - m_rightOfText - textRect.left,
                 cy - m_belowText - textRect.top, TRUE);
    for (int id : REPORT_BUTTONS) {
        const HWND button = ::GetDlgItem(m_hWnd, id);
        if (button)
            ::SetWindowPos(button, nullptr, cx - m_buttonsFromRight, RectInDialog(m_hWnd, button).top, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Invalidate(TRUE);
}

LRESULT CXRPT::OnGetMinMaxInfo(WPARAM, LPARAM lParam)
{
    const LRESULT result = Default();
    MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(lParam);
    if (m_minimum.cx != 0) {
        info->ptMinTrackSize.x = m_minimum.cx;
        info->ptMinTrackSize.y = m_minimum.cy;
    }
    return result;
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
