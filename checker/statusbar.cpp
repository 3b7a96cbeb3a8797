#include "checker/statusbar.h"

#include <algorithm>

namespace {

const UINT INDICATORS[] = {ID_SEPARATOR};
// The gap between the pane's text and the progress bar.
const int TEXT_GAP = 10;

} // namespace

BEGIN_MESSAGE_MAP(STATUSBAR, CStatusBar)
    ON_WM_SIZE()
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
    const bool wasVisible = m_progress.IsWindowVisible() != FALSE;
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
    SetPaneText(0, text);
    if (m_progress.IsWindowVisible())
        PlaceProgress();
}

void STATUSBAR::SetProgressRange(int lower, int upper)
{
    m_lower = lower;
    m_upper = upper;
    m_position = InRange(m_position);
    m_progress.SetRange32(lower, upper);
    ShowPosition(true);
}

void STATUSBAR::SetProgressPos(int position)
{
    m_position = InRange(position);
    ShowPosition(false);
}

void STATUSBAR::SetProgressStep(int step)
{
    m_step = step;
    m_progress.SetStep(step);
}

void STATUSBAR::StepProgress()
{
    m_position += m_step;
    if (m_position > m_upper)
        m_position = m_lower + (m_position - m_upper);
    ShowPosition(false);
}

int STATUSBAR::InRange(int position) const { return std::clamp(position, m_lower, std::max(m_lower, m_upper)); }

void STATUSBAR::ShowPosition(bool force)
{
    if (!force && FilledWidth(m_position) == FilledWidth(m_shownPosition))
        return;
    m_progress.SetPos(m_position);
    m_shownPosition = m_position;
}

int STATUSBAR::FilledWidth(int position) const
{
    if (m_upper <= m_lower)
        return 0;
    return int(LONGLONG(position - m_lower) * PROGRESS_WIDTH / (m_upper - m_lower));
}

void STATUSBAR::OnSize(UINT type, int cx, int cy)
{
    CStatusBar::OnSize(type, cx, cy);
    if (m_progress.m_hWnd && m_progress.IsWindowVisible())
        PlaceProgress();
}

void STATUSBAR::PlaceProgress()
{
    RECT pane;
    GetItemRect(0, &pane);
    const int left = pane.left + TextWidth(GetPaneText(0)) + TEXT_GAP;
    m_progress.MoveWindow(left, pane.top + 1, PROGRESS_WIDTH, pane.bottom - pane.top - 2);
}
