/*
 * Prints text line by line on a device context obtained from the print dialog. Setup picks the
 * printer, makes the three fonts and works out the margins; StartDoc then opens the document and
 * its first page, and must come after it. Each printed line passes through EndLine, which moves
 * m_position down and turns the page when little room is left. m_printing says whether lines may
 * go on and m_documentOpen whether the spooler holds a document; EndDoc reads both to choose
 * between finishing and aborting.
 */
#include "gui/printjob.h"

#include "foundation/msgbox.h"
#include "foundation/resstr.h"
#include "gui/commondlgids.h"
#include "mfc/afxapp.h"
#include "mfc/afxwin.h"

#include <dlgs.h>

#include <cstring>

namespace {

// The print dialog's window property that holds the job of that dialog, so
// that each open print dialog answers Help for its own job.
const char JOB_PROPERTY[] = "PrintJob";

// PD_RETURNDC makes the dialog create the device context that ChoosePrinter needs. Copies and
// collation are left to the driver, so the job sends each page once.
const DWORD PRINT_DIALOG_FLAGS = PD_USEDEVMODECOPIESANDCOLLATE | PD_ENABLEPRINTHOOK | PD_RETURNDC |
                                 PD_NOPAGENUMS | PD_NOSELECTION;

// The record size the print dialog expects: 66 bytes of 32-bit programs.
const DWORD PRINT_DIALOG_SIZE = sizeof(PRINTDLGA);
static_assert(sizeof(void*) != 4 || PRINT_DIALOG_SIZE == 66, "the print dialog record is packed");

// Counts spaces only, not tabs. The terminating NUL stops the loop, so an all-blank text gives its
// full length and an empty one 0.
int LeadingBlanks(LPCSTR text)
{
    int count = 0;
    while (text[count] == ' ')
        ++count;
    return count;
}

}  // namespace

PRNTJOB::PRNTJOB(int helpId, LPCSTR faceName, int pointSize)
    : m_helpId(helpId), m_pointSize(pointSize), m_faceName(faceName)
{
    std::memset(&m_printDlg, 0, sizeof(m_printDlg));
}

PRNTJOB::~PRNTJOB()
{
    // The document ends first because a warning from it still reads the printer's name out of
    // hDevMode, which the next call frees. Inside a destructor this runs PRNTJOB's own EndDoc, not
    // an override.
    EndDoc(false);
    FreeDialogHandles();
}

void PRNTJOB::DestroyAndDelete() { delete this; }

HWND PRNTJOB::GetMessageOwner() const { return m_owner ? m_owner->GetOwnerWindow() : nullptr; }

bool PRNTJOB::Warn(UINT id) const
{
    STR printer = GetPrinterName();
    return WarningBoxRes(GetMessageOwner(), id, static_cast<LPCSTR>(printer));
}

STR PRNTJOB::GetPrinterName() const
{
    STR name;
    if (m_printDlg.hDevMode) {
        const DEVMODEA* mode = static_cast<const DEVMODEA*>(GlobalLock(m_printDlg.hDevMode));
        if (mode) {
            // The device name fills its field without a NUL when it is that long.
            const char* device = reinterpret_cast<const char*>(mode->dmDeviceName);
            name = STR(device, 0, static_cast<int>(strnlen(device, CCHDEVICENAME)));
            GlobalUnlock(m_printDlg.hDevMode);
        }
    }
    if (name.IsEmpty())
        name = ARESSTR(IDS_DEFAULT_PRINTER);
    return name;
}

// m_printing is tested first, so the owner is no longer asked once the job has stopped.
bool PRNTJOB::CanContinue() { return m_printing && (!m_owner || m_owner->Continue()); }

void PRNTJOB::SelectFont(const PRINTFONT& font)
{
    HFONT previous = m_dc->SelectFont(font.font);
    // Only the first selection meets the font the device came with. It is kept so that FreeDevice
    // can select it again before the job's fonts are deleted.
    if (!m_fontSaved) {
        m_ownFont = previous;
        m_fontSaved = true;
    }
    m_lineHeight = font.lineHeight;
}

bool PRNTJOB::Begin(LPCSTR documentName, PRINTJOBOWNER* owner)
{
    return Setup(owner) && StartDoc(documentName);
}

void PRNTJOB::FreeDialogHandles()
{
    if (m_printDlg.hDevMode)
        GlobalFree(m_printDlg.hDevMode);
    if (m_printDlg.hDevNames)
        GlobalFree(m_printDlg.hDevNames);
    m_printDlg.hDevMode = nullptr;
    m_printDlg.hDevNames = nullptr;
}

bool PRNTJOB::ChoosePrinter()
{
    // The handles of an earlier dialog go before the record is cleared, since clearing it would
    // lose the only references to them.
    FreeDialogHandles();
    std::memset(&m_printDlg, 0, sizeof(m_printDlg));
    m_printDlg.lStructSize = PRINT_DIALOG_SIZE;
    m_printDlg.hwndOwner = GetMessageOwner();
    // A Help button only for a job that has help.
    m_printDlg.Flags = PRINT_DIALOG_FLAGS | (m_helpId != -1 ? PD_SHOWHELP : 0);
    m_printDlg.nFromPage = 1;
    m_printDlg.nToPage = 1;
    m_printDlg.nCopies = 1;
    m_printDlg.lCustData = reinterpret_cast<LPARAM>(this);
    m_printDlg.lpfnPrintHook = PrintHook;
    m_dc = GetPrinterDoor().ShowPrintDialog(m_printDlg);
    // The device context now belongs to m_dc alone.
    m_printDlg.hDC = nullptr;
    return m_dc != nullptr;
}

UINT_PTR CALLBACK PRNTJOB::PrintHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        const PRINTDLGA* record = reinterpret_cast<const PRINTDLGA*>(lParam);
        // lCustData is the job that ChoosePrinter put in the record. Later messages no longer
        // carry the record, so the window property is how they find the job.
        SetPropA(dialog, JOB_PROPERTY, reinterpret_cast<HANDLE>(record->lCustData));
        return FALSE;
    }
    if (message == WM_DESTROY) {
        RemovePropA(dialog, JOB_PROPERTY);
        return FALSE;
    }
    if (message != WM_COMMAND || LOWORD(wParam) != pshHelp)
        return FALSE;
    const PRNTJOB* job = static_cast<const PRNTJOB*>(GetPropA(dialog, JOB_PROPERTY));
    if (job && job->m_helpId != -1 && AfxGetApp())
        AfxGetApp()->CallWinHelp(GetWindow(dialog, GW_OWNER), HELP_CONTEXT,
                                 static_cast<ULONG_PTR>(job->m_helpId));
    return TRUE;
}

bool PRNTJOB::MakeFont(PRINTFONT& font, const LOGFONTA& logFont)
{
    font.font = m_dc->CreateFont(logFont);
    if (!font.font)
        return false;
    // GetTextMetrics describes the selected font, so selection comes first. At this point
    // font.lineHeight is not known yet, which is why m_lineHeight is set again below. On failure
    // the handle stays in font for FreeDevice to delete.
    SelectFont(font);
    TEXTMETRICA metrics;
    if (!m_dc->GetTextMetrics(metrics))
        return false;
    font.lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
    m_lineHeight = font.lineHeight;
    return true;
}

bool PRNTJOB::MakeFonts()
{
    LOGFONTA logFont;
    std::memset(&logFont, 0, sizeof(logFont));
    // Turns points into device pixels; the minus sign asks for character height rather than cell
    // height. At 600 pixels per inch, 10 points give MulDiv(10, 600, 72) = 83, so lfHeight is -83.
    logFont.lfHeight = -MulDiv(m_pointSize, m_dc->GetDeviceCaps(LOGPIXELSY), 72);
    logFont.lfWeight = FW_NORMAL;
    logFont.lfCharSet = ANSI_CHARSET;
    logFont.lfOutPrecision = OUT_STROKE_PRECIS;
    logFont.lfClipPrecision = CLIP_STROKE_PRECIS;
    logFont.lfQuality = PROOF_QUALITY;
    logFont.lfPitchAndFamily = FIXED_PITCH | FF_SWISS;
    CopyTextOrEmpty(logFont.lfFaceName, sizeof(logFont.lfFaceName), m_faceName);
    if (!MakeFont(m_normal, logFont))
        return false;
    // The same record is reused and the changes add up: first bold, then bold with an underline.
    logFont.lfWeight = FW_BOLD;
    if (!MakeFont(m_bold, logFont))
        return false;
    logFont.lfUnderline = TRUE;
    if (!MakeFont(m_boldUnderlined, logFont))
        return false;
    SelectFont(m_normal);
    return true;
}

void PRNTJOB::ComputePageMetrics()
{
    int height = m_dc->GetDeviceCaps(PHYSICALHEIGHT);
    int width = m_dc->GetDeviceCaps(PHYSICALWIDTH);
    // With a page of 5100 by 6600 pixels at 600 per inch, the margin unit is 150, the top margin
    // 300, the printable width 5100 - 300 = 4800 and the printable height 6600 - 600 = 6000.
    m_marginUnit = width / 34;
    m_leftMargin = m_marginUnit;
    m_topMargin = m_dc->GetDeviceCaps(LOGPIXELSY) / 2;
    m_printableHeight = height - 2 * m_topMargin;
    m_printableWidth = width - 2 * m_marginUnit;
}

bool PRNTJOB::Setup(PRINTJOBOWNER* owner)
{
    m_owner = owner;
    if (!ChoosePrinter())
        return false;
    m_dc->SetMapMode(MM_TEXT);
    if (!MakeFonts()) {
        // No document is open yet, so this only releases the device with whatever fonts were made,
        // and zeroes the state.
        EndDoc(true);
        return false;
    }
    ComputePageMetrics();
    return true;
}

void PRNTJOB::ShowPageNumber()
{
    if (!m_owner)
        return;
    STR text;
    text.Format(ARESSTR(IDS_PAGE_NUMBER), m_pageNumber);
    m_owner->SetText(0, text);
}

bool PRNTJOB::StartDoc(LPCSTR documentName)
{
    if (!m_dc)
        return false;
    STR title(documentName ? documentName : "");
    if (title.IsEmpty())
        title.Format(ARESSTR(IDS_REPORT_TITLE), AfxGetAppName() ? AfxGetAppName() : "");
    DOCINFOA info;
    std::memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(info);
    info.lpszDocName = title;
    if (m_dc->StartDoc(info) < 1)
        return Warn(IDS_START_PRINT_ERROR);
    m_documentOpen = true;
    if (m_dc->StartPage() < 1) {
        // Nothing may stay with the spooler after a start that failed half way.
        m_dc->AbortDoc();
        m_documentOpen = false;
        return Warn(IDS_START_PRINT_ERROR);
    }
    m_position = 0;
    m_pageNumber = 1;
    m_printing = true;
    ShowPageNumber();
    return true;
}

STR& PRNTJOB::TruncateToWidth(STR& text, int columns)
{
    // A margin unit is a 34th of the page, so 30 columns nearly equal the full width, but the
    // division drops a remainder. For a page 5110 wide the unit is 150: 30 units are 4500, while
    // the printable width less two units is 4810 - 300 = 4510.
    int width = columns == FULL_WIDTH_COLUMNS ? m_printableWidth - 2 * m_marginUnit
                                              : columns * m_marginUnit;
    int fit = 0;
    // If measuring fails, the text is left whole.
    if (m_dc && m_dc->GetTextFit(text, text.GetLength(), width, fit) && fit < text.GetLength())
        text.Truncate(fit);
    return text;
}

int PRNTJOB::MeasureWidth(LPCSTR text, int length)
{
    SIZE size = {0, 0};
    if (length > 0 && !m_dc->GetTextExtent(text, length, size))
        return 0;
    return size.cx;
}

bool PRNTJOB::NextPage()
{
    if (m_dc->EndPage() < 1 || m_dc->StartPage() < 1)
        return false;
    m_position = 0;
    ++m_pageNumber;
    ShowPageNumber();
    return true;
}

bool PRNTJOB::EndLine(bool printed)
{
    bool result = printed || Warn(IDS_PRINT_ERROR);
    m_position += m_lineHeight;
    // The reserve is the top margin plus one bold underlined line, whatever font is in use. With a
    // top margin of 300, a printable height of 6000 and lines of 100, the page turns once
    // m_position reaches 5600, after 56 lines.
    if (result && m_topMargin + m_boldUnderlined.lineHeight >= m_printableHeight - m_position &&
        !NextPage())
        result = Warn(IDS_NEXT_PAGE_ERROR);
    // Makes the failure stick: later lines are refused, and EndDoc aborts the document instead of
    // finishing it.
    if (!result)
        m_printing = false;
    return result;
}

bool PRNTJOB::PrintLine(LPCSTR text, int alignment)
{
    if (!CanContinue()) {
        m_printing = false;
        return false;
    }
    int blanks = LeadingBlanks(text);
    int indent = blanks * MeasureWidth("W", 1);
    // The blanks are measured as the W's they stand for, so that the cut
    // leaves room for the indentation.
    STR measured(CString('W', blanks) + (text + blanks));
    TruncateToWidth(measured, FULL_WIDTH_COLUMNS);
    int width = MeasureWidth(measured, measured.GetLength());
    int x = m_leftMargin;
    if (alignment == ALIGN_RIGHT)
        x = m_leftMargin + m_printableWidth - width;
    else if (alignment == ALIGN_CENTRE)
        x = m_leftMargin + (m_printableWidth - width) / 2;
    // The width includes the blanks, so the indent is added back after aligning. Take "  AB" in a
    // face 60 wide, aligned right with a left margin of 150 and a printable width of 4800: x is
    // 150 + 4800 - 240 = 4710, plus 120 gives 4830, and "AB" ends at 4950, the right margin.
    x += indent;
    // When the cut leaves nothing beyond the blanks, an empty text is printed and the line still
    // takes its height.
    LPCSTR printed = measured.GetLength() > blanks ? static_cast<LPCSTR>(measured) + blanks : "";
    int y = m_topMargin + m_position + m_lineHeight;
    return EndLine(m_dc->TextOut(x, y, printed, lstrlenA(printed)) != FALSE);
}

bool PRNTJOB::PrintTabbedLine(LPCSTR text, int tabCount, const int* tabPositions)
{
    if (!CanContinue()) {
        m_printing = false;
        return false;
    }
    int blanks = LeadingBlanks(text);
    int x = m_leftMargin + blanks * MeasureWidth("W", 1);
    int y = m_topMargin + m_position + m_lineHeight;
    LPCSTR printed = text + blanks;
    // Tab stops count from the left margin, not from x, so columns line up across lines with
    // different indentation.
    return EndLine(m_dc->TabbedTextOut(x, y, printed, lstrlenA(printed), tabCount, tabPositions,
                                       m_leftMargin) != 0);
}

bool PRNTJOB::SkipLines(int count)
{
    for (int i = 0; i < count; ++i) {
        // Going through PrintLine gives empty lines the same page breaks and stop checks as
        // printed ones.
        if (!PrintLine("", ALIGN_LEFT))
            return false;
    }
    return true;
}

void PRNTJOB::FinishDocument()
{
    if (m_position > 0 && m_dc->EndPage() < 1) {
        Warn(IDS_NEXT_PAGE_ERROR);
        m_dc->AbortDoc();
        return;
    }
    if (m_dc->EndDoc() < 1)
        Warn(IDS_END_PRINT_ERROR);
}

void PRNTJOB::FreeDevice()
{
    // GDI does not delete a font that is still selected, so the device's own font goes back in
    // first.
    if (m_fontSaved)
        m_dc->SelectFont(m_ownFont);
    m_dc->DeleteFont(m_bold.font);
    m_dc->DeleteFont(m_boldUnderlined.font);
    m_dc->DeleteFont(m_normal.font);
    m_bold = PRINTFONT();
    m_boldUnderlined = PRINTFONT();
    m_normal = PRINTFONT();
    m_dc.reset();
}

void PRNTJOB::EndDoc(bool reset)
{
    if (m_dc) {
        // The owner is asked once more here, so a cancel after the last line still drops the
        // document.
        if (m_documentOpen && CanContinue())
            FinishDocument();
        else if (m_documentOpen)
            // Stopped by its owner or after a failed line: the spooler drops
            // the job instead of keeping it open.
            m_dc->AbortDoc();
        m_documentOpen = false;
        FreeDevice();
    }
    if (reset)
        Reset();
}

void PRNTJOB::Reset()
{
    m_dc.reset();
    // Lets the first SelectFont on the next device save that device's own font. The dialog handles
    // are not touched, so GetPrinterName can still name the printer.
    m_fontSaved = false;
    m_ownFont = nullptr;
    m_lineHeight = 0;
    m_leftMargin = 0;
    m_printableWidth = 0;
    m_printableHeight = 0;
    m_topMargin = 0;
    m_position = 0;
    m_marginUnit = 0;
    m_printing = false;
    m_documentOpen = false;
}
