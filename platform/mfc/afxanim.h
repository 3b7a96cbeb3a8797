// CAnimateCtrl: the system's animation control, which plays a silent AVI
// clip. Each method is one message to the control and returns its answer.
#ifndef MFC_AFXANIM_H
#define MFC_AFXANIM_H

#include "mfc/afxwnd.h"

#include <commctrl.h>

class CAnimateCtrl : public CWnd {
    DECLARE_DYNAMIC(CAnimateCtrl)
public:
    CAnimateCtrl() = default;

    // Makes the control (the common control class is registered first).
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Opens the AVI resource id of the resource module; false when it is
    // missing or cannot be played.
    BOOL Open(UINT id);
    // Plays frames from to to (0xFFFF: the last), repeat times (-1: without end).
    BOOL Play(UINT from, UINT to, UINT repeat);
    BOOL Stop();
    // Closes the clip; the control shows nothing.
    BOOL Close();
};

#endif
