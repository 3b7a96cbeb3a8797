/*
 * Keeps the pane text and the progress values as wanted state and copies them to the controls in
 * batches, so a busy check does not repaint on each change. Setters record a value and go through
 * SchedulePaint, which either calls ShowPending at once or starts a timer that will. ShowPending
 * compares wanted with shown values and sends the differences. While the progress bar is hidden,
 * text bypasses this path.
 */
#include "checker/statusbar.h"

#include <algorithm>

namespace {

const UINT INDICATORS[] = {ID_SEPARATOR};
// The gap between the pane's text and the progress bar.
const int TEXT_GAP = 10;

} // namespace

BEGIN_MESSAGE_MAP(STATUSBAR, CStatusBar)
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_MESSAGE(SB_SETTEXTA, OnSetText)
END_MESSAGE_MAP()

bool STATUSBAR::CreateBar(CWnd* frame)
{
    if (!Create(frame) || !SetIndicators(INDICATORS, 1))
        return false;
    const RECT rect = {0, 0, PROGRESS_WIDTH, PROGRESS_HEIGHT};
    return m_progress.Create(WS_CHILD | PBS_SMOOTH, rect, this, PROGRESS_ID) != FALSE;
}

bool STATUSBAR::ShowProgress(bool show)
{
    // ShowPending runs before the switch, so a waiting text or range reaches the controls before
    // the bar appears or goes.
    const bool wasVisible = m_progressShown;
    ShowPending();
    m_progressShown = show;
    if (show) {
        PlaceProgress();
        m_progress.ShowWindow(SW_SHOWNA);
        UpdateWindow();
    } else {
        m_progress.ShowWindow(SW_HIDE);
    }
    return wasVisible;
}

void STATUSBAR::SetText(LPCSTR text)
{
    if (!m_progressShown) {
        // Dropping the waiting text keeps an older one from overwriting this one at the next
        // ShowPending.
        m_textPending = false;
        SetPaneText(0, text);
        return;
    }
    m_pendingText = text;
    m_textPending = true;
    SchedulePaint();
}

void STATUSBAR::SetProgressRange(int lower, int upper)
{
    m_lower = lower;
    m_upper = upper;
    // A new range may leave the old position outside: 80 becomes 50 when the range shrinks to
    // 0..50.
    m_position = InRange(m_position);
    SchedulePaint();
}

void STATUSBAR::SetProgressPos(int position)
{
    m_position = InRange(position);
    SchedulePaint();
}

void STATUSBAR::SetProgressStep(int step)
{
    m_step = step;
    m_progress.SetStep(step);
}

void STATUSBAR::StepProgress()
{
    // With range 0..100 and step 10, position 100 goes to 110 and wraps to 10.
    m_position += m_step;
    if (m_position > m_upper)
        m_position = m_lower + (m_position - m_upper);
    SchedulePaint();
}

void STATUSBAR::ShowPending()
{
    m_lastPaint = ::GetTickCount();
    // The timer serves one paint only; the next change that comes too early starts it again.
    if (m_timerRunning) {
        KillTimer(PAINT_TIMER);
        m_timerRunning = false;
    }
    if (m_textPending) {
        m_textPending = false;
        SetPaneText(0, m_pendingText);
    }
    if (m_lower != m_shownLower || m_upper != m_shownUpper) {
        m_progress.SetRange32(m_lower, m_upper);
        m_shownLower = m_lower;
        m_shownUpper = m_upper;
        // Forces the position to be sent again after a range change, even if it is the same
        // number.
        m_shownPosition = -1;
    }
    if (m_position != m_shownPosition) {
        m_progress.SetPos(m_position);
        m_shownPosition = m_position;
    }
}

void STATUSBAR::SchedulePaint()
{
    if (!m_hWnd)
        return;
    // A busy check may leave the timer's message waiting behind others: a
    // change that comes an interval after the last paint is painted at once.
    if (::GetTickCount() - m_lastPaint >= PAINT_INTERVAL) {
        ShowPending();
        return;
    }
    if (!m_timerRunning)
        m_timerRunning = SetTimer(PAINT_TIMER, PAINT_INTERVAL, nullptr) != 0;
}

// The inner max keeps clamp's bounds in order: a range 10..5 gives 10.
int STATUSBAR::InRange(int position) const { return std::clamp(position, m_lower, std::max(m_lower, m_upper)); }

void STATUSBAR::OnTimer(UINT_PTR id)
{
    if (id == PAINT_TIMER)
        ShowPending();
    else
        Default();
}

LRESULT STATUSBAR::OnSetText(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    if (m_progressShown)
        PlaceProgress();
    return result;
}

void STATUSBAR::OnSize(UINT type, int cx, int cy)
{
    CStatusBar::OnSize(type, cx, cy);
    if (m_progressShown)
        PlaceProgress();
}

void STATUSBAR::PlaceProgress()
{
    RECT pane;
    GetItemRect(0, &pane);
    // With pane.left 2 and a text 80 pixels wide, the bar starts at 92.
    const int left = pane.left + TextWidth(GetPaneText(0)) + TEXT_GAP;
    m_progress.MoveWindow(left, pane.top + 1, PROGRESS_WIDTH, pane.bottom - pane.top - 2);
}
