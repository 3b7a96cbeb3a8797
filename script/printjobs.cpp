/*
 * Lets the same print-out go to a printer or into a text file. IWPRNTJOB adds fonts and tab stops
 * to PRNTJOB; DUMPJOB overrides the printing calls so that each line is written to a temporary
 * file beside the target. A dump runs through StartDoc, the lines, then EndDoc, and m_streamOpen
 * tells EndDoc whether the text may replace the target.
 */
#include "script/printjobs.h"

#include "foundation/msgbox.h"
#include "foundation/resids.h"

namespace {

const char FACE_NAME[] = "Arial";
const int POINT_SIZE = 11;

}  // namespace

IWPRNTJOB::IWPRNTJOB() : PRNTJOB(-1, FACE_NAME, POINT_SIZE) {}

bool IWPRNTJOB::Setup(PRINTJOBOWNER* owner)
{
    if (!PRNTJOB::Setup(owner))
        return false;
    int unit = GetMarginUnit();
    int left = GetLeftMargin();
    // With a unit of 10 and a left margin of 20, the size ends at 180, the type starts at 190 and
    // the time at 260. Both figures are read after the base Setup, which provides the page
    // metrics.
    m_tabs[0] = -(16 * unit + left);
    m_tabs[1] = 17 * unit + left;
    m_tabs[2] = 24 * unit + left;
    return true;
}

void IWPRNTJOB::SelectHeadingFont() { SelectFont(GetBoldUnderlinedFont()); }

void IWPRNTJOB::SelectNormalFont() { SelectFont(GetNormalFont()); }

void IWPRNTJOB::SelectBoldFont() { SelectFont(GetBoldFont()); }

STR& IWPRNTJOB::FitToPageWidth(STR& text) { return PRNTJOB::TruncateToWidth(text, FULL_WIDTH_COLUMNS); }

DUMPJOB::DUMPJOB(LPCSTR target, bool append) : m_target(target), m_append(append) {}

DUMPJOB::~DUMPJOB() { EndDoc(false); }

HWND DUMPJOB::MessageOwner() const { return GetOwner() ? GetOwner()->GetOwnerWindow() : nullptr; }

bool DUMPJOB::Setup(PRINTJOBOWNER* owner)
{
    SetOwner(owner);
    return true;
}

void DUMPJOB::DiscardStream()
{
    if (m_stream)
        m_stream->Delete(nullptr, REPORT_SILENT, true);
    m_stream.reset();
    m_streamOpen = false;
}

bool DUMPJOB::OpenStream()
{
    DiscardStream();
    STR temporary;
    if (!MakeTemporaryBeside(m_target, temporary))
        return WarningBoxRes(MessageOwner(), IDS_FILE_CREATE_ERROR, static_cast<LPCSTR>(m_target));
    m_stream = std::make_unique<IWSFILE>(temporary, true, REPORT_SHOW);
    m_streamOpen = m_stream->Create(MessageOwner(), REPORT_SHOW, false) && (!m_append || CopyTargetIntoStream());
    if (!m_streamOpen)
        DiscardStream();
    return m_streamOpen;
}

bool DUMPJOB::CopyTargetIntoStream()
{
    // A target that does not exist yet counts as copied, so the dump simply starts empty.
    IWSFILE earlier(m_target, false, REPORT_SHOW);
    return !earlier.CheckExists(nullptr, REPORT_SILENT) ||
           earlier.CopyTo(MessageOwner(), *m_stream, COPY_SOURCE_FROM_START, nullptr, COPY_ALL, REPORT_SHOW);
}

bool DUMPJOB::StartDoc(LPCSTR)
{
    m_written = false;
    if (!OpenStream())
        return false;
    SetPrinting(true);
    return true;
}

bool DUMPJOB::WriteLine(LPCSTR text)
{
    if (!CanContinue() || !m_streamOpen) {
        SetPrinting(false);
        return false;
    }
    static const char LINE_END[] = "\r\n";
    if (!m_stream->Write(MessageOwner(), text, lstrlenA(text), REPORT_SHOW) ||
        !m_stream->Write(MessageOwner(), LINE_END, 2, REPORT_SHOW)) {
        // Clearing this keeps EndDoc from replacing the target with a partial text and makes later
        // lines fail without another message.
        m_streamOpen = false;
        SetPrinting(false);
        return false;
    }
    return true;
}

bool DUMPJOB::PrintLine(LPCSTR text, int) { return WriteLine(text); }

bool DUMPJOB::PrintTabbedLine(LPCSTR text, int, const int*) { return WriteLine(text); }

void DUMPJOB::EndDoc(bool)
{
    if (m_stream && m_streamOpen && CanContinue()) {
        STR temporary = m_stream->GetName();
        if (m_stream->Close(MessageOwner(), REPORT_SHOW) && ReplaceKeepingFile(temporary, m_target))
            m_written = true;
        else
            WarningBoxRes(MessageOwner(), IDS_FILE_CREATE_ERROR, static_cast<LPCSTR>(m_target));
    }
    SetPrinting(false);
    // The stream is dropped before DiscardStream can reach it, whose Delete is meant for a
    // temporary file that did not replace the target.
    if (m_written)
        m_stream.reset();
    DiscardStream();
}
