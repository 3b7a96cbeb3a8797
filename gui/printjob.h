// PRNTJOB: prints plain text lines on a printer the user picks in the print
// dialog, in one fixed-pitch face at three weights, with margins, alignment,
// tab stops, indentation by leading blanks and automatic page breaks. Every
// printer failure shows one warning naming the printer and answers false; the
// caller stops at the first false.
#ifndef GUI_PRINTJOB_H
#define GUI_PRINTJOB_H

#include "foundation/str.h"
#include "gui/printdevice.h"

#include <windows.h>
#include <commdlg.h>

#include <memory>

// What a print job needs of the task that runs it (a background task, whose
// calls are safe from its worker thread): the window that owns the job's
// messages, leave to go on, and the status lines of its progress dialog.
class PRINTJOBOWNER {
public:
    virtual HWND GetOwnerWindow() const = 0;
    virtual bool Continue() = 0;
    virtual void SetText(int line, LPCSTR text) = 0;

protected:
    ~PRINTJOBOWNER() = default;
};

// One font of the job and the height of its lines, in device units.
struct PRINTFONT {
    HFONT font = nullptr;
    int lineHeight = 0;
};

class PRNTJOB {
public:
    enum ALIGNMENT { ALIGN_LEFT = 0, ALIGN_CENTRE = 1, ALIGN_RIGHT = 2 };
    // The columns argument of TruncateToWidth that means the printable width
    // less two margin units.
    enum { FULL_WIDTH_COLUMNS = 30 };

    // helpId: the print dialog's Help button (-1: none asked); faceName and
    // pointSize: the one face the job prints in.
    PRNTJOB(int helpId, LPCSTR faceName, int pointSize);
    // EndDoc without reset.
    virtual ~PRNTJOB();
    PRNTJOB(const PRNTJOB&) = delete;
    PRNTJOB& operator=(const PRNTJOB&) = delete;

    virtual void DestroyAndDelete();
    // Ends the document, or aborts it when the job was stopped or failed, so
    // that the spooler never keeps an open job; frees the fonts and the
    // device. A failure shows warning 521 or 524. With reset the job can be
    // begun again.
    virtual void EndDoc(bool reset);
    // Empty lines; false at the first one that fails. True for 0.
    virtual bool SkipLines(int count);
    // One line, cut (never wrapped) to the printable width. Each leading
    // blank indents by the width of a "W". False when the job stops or fails.
    virtual bool PrintLine(LPCSTR text, int alignment);
    // One left-aligned line with tab stops measured from the left margin;
    // indented like PrintLine, not cut.
    virtual bool PrintTabbedLine(LPCSTR text, int tabCount, const int* tabPositions);
    // Starts the document, titled documentName or, when that is empty, "%s
    // Report" with the application's name; warning 523 on failure.
    virtual bool StartDoc(LPCSTR documentName);
    // Keeps owner (may be null), runs the print dialog and makes the fonts
    // and page metrics. False, without a message, when the user cancels.
    virtual bool Setup(PRINTJOBOWNER* owner);
    // Setup, then StartDoc: the normal way to start.
    virtual bool Begin(LPCSTR documentName, PRINTJOBOWNER* owner);
    // text cut to what fits in columns margin units, or for FULL_WIDTH_COLUMNS
    // in the printable width less two margin units. Returns text.
    virtual STR& TruncateToWidth(STR& text, int columns);
    // The print dialog; true when the user confirmed and a device came back.
    virtual bool ChoosePrinter();

    // The task that runs the job from here on (may be null): the job reports
    // to it and stops when it says so. For a job set up on one thread and
    // printed by a task on another.
    void SetOwner(PRINTJOBOWNER* owner) { m_owner = owner; }
    PRINTJOBOWNER* GetOwner() const { return m_owner; }

    // The document is started and the owner, if any, lets it go on.
    bool CanContinue();
    void SelectFont(const PRINTFONT& font);
    // The printer named by the dialog's device mode, else "Default Printer".
    STR GetPrinterName() const;

    int GetPageNumber() const { return m_pageNumber; }
    int GetLeftMargin() const { return m_leftMargin; }
    int GetTopMargin() const { return m_topMargin; }
    int GetPrintableWidth() const { return m_printableWidth; }
    int GetPrintableHeight() const { return m_printableHeight; }
    int GetMarginUnit() const { return m_marginUnit; }
    int GetPosition() const { return m_position; }
    int GetLineHeight() const { return m_lineHeight; }
    const PRINTFONT& GetBoldFont() const { return m_bold; }
    const PRINTFONT& GetBoldUnderlinedFont() const { return m_boldUnderlined; }
    const PRINTFONT& GetNormalFont() const { return m_normal; }

protected:
    // Device, metrics, position, saved font and flags back to zero.
    void Reset();
    // For jobs that print somewhere else than on a printer device: whether
    // lines may be printed.
    void SetPrinting(bool printing) { m_printing = printing; }

private:
    static UINT_PTR CALLBACK PrintHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    HWND GetMessageOwner() const;
    bool Warn(UINT id) const;
    bool MakeFont(PRINTFONT& font, const LOGFONTA& logFont);
    bool MakeFonts();
    void ComputePageMetrics();
    void ShowPageNumber();
    bool NextPage();
    bool EndLine(bool printed);
    int MeasureWidth(LPCSTR text, int length);
    void FinishDocument();
    void FreeDevice();
    void FreeDialogHandles();

    bool m_fontSaved = false;
    PRINTFONT m_bold;
    PRINTFONT m_boldUnderlined;
    PRINTFONT m_normal;
    HFONT m_ownFont = nullptr;
    PRINTDLGA m_printDlg;
    int m_helpId;
    int m_lineHeight = 0;
    int m_leftMargin = 0;
    int m_printableWidth = 0;
    int m_printableHeight = 0;
    int m_pageNumber = 1;
    int m_pointSize;
    int m_topMargin = 0;
    int m_position = 0;
    int m_marginUnit = 0;
    PRINTJOBOWNER* m_owner = nullptr;
    STR m_faceName;
    // Lines may be printed: the document is started and nothing has stopped it.
    bool m_printing = false;
    // The spooler holds a document of ours that is neither ended nor aborted.
    bool m_documentOpen = false;
    std::unique_ptr<PRINTDC> m_dc;
};

#endif
