// STATUSBAR: the checker's status bar: one pane of text and, while a check
// runs, a progress bar placed in the pane right after the text.
#ifndef CHECKER_STATUSBAR_H
#define CHECKER_STATUSBAR_H

#include "mfc/afxbars.h"
#include "mfc/afxcmn.h"

class STATUSBAR : public CStatusBar {
public:
    // The progress bar's control id and size in pixels.
    enum { PROGRESS_ID = 17234, PROGRESS_WIDTH = 100, PROGRESS_HEIGHT = 10 };

    // The bar at the bottom of frame with one stretching pane and the hidden
    // progress bar. False when either window cannot be made.
    bool CreateBar(CWnd* frame);

    // Shows (without activating) or hides the progress bar; the previous
    // visibility.
    bool ShowProgress(bool show);
    // The pane's text; the progress bar follows it.
    void SetText(LPCSTR text);
    // The bar's range and position are kept here; the bar itself is told
    // only when its filled width changes, as each step it is told of is
    // painted at once.
    void SetProgressRange(int lower, int upper);
    void SetProgressPos(int position);
    void SetProgressStep(int step);
    // Moves one step on; past the upper end it starts over from the lower.
    void StepProgress();

protected:
    void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    // Puts the progress bar after the pane's text: 10 pixels after its
    // width in the bar's font, the pane's height less one pixel each side.
    void PlaceProgress();
    // Gives the bar the position when its filled width differs from the
    // one it shows, or always when forced.
    void ShowPosition(bool force);
    int FilledWidth(int position) const;
    int InRange(int position) const;

    CProgressCtrl m_progress;
    int m_lower = 0;
    int m_upper = 100;
    int m_position = 0;
    int m_step = 10;
    int m_shownPosition = 0;
};

#endif
