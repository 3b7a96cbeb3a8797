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
    void SetProgressRange(int lower, int upper);
    void SetProgressPos(int position);
    void SetProgressStep(int step);
    void StepProgress();

protected:
    void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    // Puts the progress bar after the pane's text: 10 pixels after its
    // width in the bar's font, the pane's height less one pixel each side.
    void PlaceProgress();

    CProgressCtrl m_progress;
};

#endif
