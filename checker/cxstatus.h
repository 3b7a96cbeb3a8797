// What a running check shows: the status bar's text and progress bar, and
// the rows of the file lists. The frame implements it; a check given none
// shows nothing.
#ifndef CHECKER_CXSTATUS_H
#define CHECKER_CXSTATUS_H

#include <windows.h>

class CXFILE;

class CXSTATUS {
public:
    virtual ~CXSTATUS() = default;

    virtual void SetStatusText(LPCSTR text) = 0;
    virtual void ShowProgress(bool show) = 0;
    virtual void SetProgressRange(int lower, int upper) = 0;
    // One step of 1.
    virtual void StepProgress() = 0;
    virtual void SetProgressPos(int position) = 0;
    // The file lists show file anew (its state changed), or every file and
    // the conflicts when file is null.
    virtual void RedrawFiles(const CXFILE* file) = 0;
};

#endif
