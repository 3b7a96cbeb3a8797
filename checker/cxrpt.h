// The report dialog CXRPT: the report text in a read-only rich edit with the
// system's fixed-pitch font, under a title that names what it reports.
#ifndef CHECKER_CXRPT_H
#define CHECKER_CXRPT_H

#include "gui/iwsdlg.h"

#include <windows.h>

class GMEM;

// Controls of the dialog template "CXRICHRPT".
enum : int {
    IDC_REPORT_SAVE_AS = 100,
    IDC_REPORT_PRINT = 101,
    IDC_REPORT_TEXT = 102,
};

class CXRPT : public IWSDLG {
public:
    // report must outlive the dialog; title replaces the template's caption.
    CXRPT(CWnd* parent, LPCSTR title, const GMEM& report);

    // Gives the rich edit the fixed-pitch font, a text limit that holds the
    // whole report, and the report as its text, unwrapped (a report of more
    // than 3 MB: its lines within the first 3 MB and a note that Save As and
    // Print take all of it); centres the dialog on its owner.
    BOOL OnInitDialog() override;

    // Writes the report's bytes as they were built (CR LF line ends, no
    // terminating zero), not the control's text, to a new file that
    // replaces path only when complete. False when it failed; the file
    // layer's message was shown owned by the dialog.
    bool SaveTo(LPCSTR path);
    // Asks for a printer and prints the report's lines in order, an empty
    // line as a line feed. False when nothing was printed to the end (the
    // user cancelled, or the job said why it stopped).
    bool PrintReport();
    // Asks for a file name in the save dialog (starting in the folder of
    // the last report saved) and saves the report there. False when the
    // user cancelled or saving failed.
    bool SaveReportAs();

protected:
    // The text grows with the dialog, the buttons keep to its right edge,
    // and the dialog is never made smaller than its template.
    void OnSize(UINT type, int cx, int cy);
    LRESULT OnGetMinMaxInfo(WPARAM, LPARAM info);
    DECLARE_MESSAGE_MAP()

private:
    // The template's layout, for OnSize and OnGetMinMaxInfo.
    void RememberLayout(HWND text);
    // The fixed-pitch font, the limit, and the report streamed in.
    void ShowReportText(HWND text);
    void OnPrint() { PrintReport(); }
    void OnSaveAs() { SaveReportAs(); }

    const GMEM& m_report;
    // Taken from the template's layout: the window's smallest size, and
    // the room to the right of and below the text, and right of the buttons'
    // left edge, in client pixels.
    SIZE m_minimum = {0, 0};
    int m_rightOfText = 0;
    int m_belowText = 0;
    int m_buttonsFromRight = 0;
};

// Runs the report dialog modally over owner (null: the main window); the
// dialog's result.
INT_PTR ShowReportDialog(CWnd* owner, LPCSTR title, const GMEM& report);

#endif
