// STATUSBAR: the checker's status bar: one pane of text and, while a check
// runs, a progress bar placed in the pane right after the text.
#ifndef CHECKER_STATUSBAR_H
#define CHECKER_STATUSBAR_H

#include "mfc/afxbars.h"
#include "mfc/afxcmn.h"
#include "mfc/afxstring.h"

class STATUSBAR : public CStatusBar {
public:
    // The progress bar's control id and size in pixels.
    enum { PROGRESS_ID = 17234, PROGRESS_WIDTH = 100, PROGRESS_HEIGHT = 10 };
    // While the progress bar is shown, the text and the bar are painted at
    // most once in PAINT_INTERVAL milliseconds, by a change that comes that
    // long after the last paint or else by this timer: a check asks for far
    // more changes than are worth painting.
    enum { PAINT_TIMER = 1, PAINT_INTERVAL = 250 };

    // The bar at the bottom of frame with one stretching pane and the hidden
    // progress bar. False when either window cannot be made.
    bool CreateBar(CWnd* frame);

    // Shows (without activating, everything asked for so far painted at
    // once) or hides the progress bar; the previous visibility.
    bool ShowProgress(bool show);
    // The pane's text: at once while the progress bar is hidden, by the
    // timer while it is shown. Whatever sets the text (menu prompts, tips),
    // the progress bar is placed after it again.
    void SetText(LPCSTR text);
    // The bar's range, position and step are kept here and shown by the
    // timer.
    void SetProgressRange(int lower, int upper);
    void SetProgressPos(int position);
    void SetProgressStep(int step);
    // Moves one step on; past the upper end it starts over from the lower.
    void StepProgress();
    // Paints the text and the bar as last asked for, now.
    void ShowPending();

protected:
    void OnSize(UINT type, int cx, int cy);
    void OnTimer(UINT_PTR id);
    LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Puts the progress bar after the pane's text: 10 pixels after its
    // width in the bar's font, the pane's height less one pixel each side.
    void PlaceProgress();
    // Starts the paint timer unless it runs.
    void SchedulePaint();
    int InRange(int position) const;

    CProgressCtrl m_progress;
    int m_lower = 0;
    int m_upper = 100;
    int m_position = 0;
    int m_step = 10;
    // What the control shows; the range -1..-1 for one never set.
    int m_shownLower = -1;
    int m_shownUpper = -1;
    int m_shownPosition = -1;
    CString m_pendingText;
    bool m_textPending = false;
    bool m_timerRunning = false;
    DWORD m_lastPaint = 0;   // GetTickCount of the last ShowPending
    // Shown by ShowProgress (whether or not the frame itself is visible).
    bool m_progressShown = false;
};

#endif
