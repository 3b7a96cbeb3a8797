// FRAMEWIN: the system's frame window. Its title is only what the program
// sets, and it closes (or lets Windows end the session) only when CanClose
// agrees.
#ifndef GUI_FRAMEWIN_H
#define GUI_FRAMEWIN_H

#include "gui/dragdrop.h"
#include "mfc/afxframe.h"

class FRAMEWIN : public CFrameWnd, public DRAGDROPWINDOW {
    DECLARE_DYNCREATE(FRAMEWIN)

public:
    // Asked before the frame closes and when Windows asks to end the
    // session; false keeps the frame open. The default agrees.
    virtual bool CanClose();

protected:
    // Called for WM_INITIALUPDATE; the default enables dropping and returns 0.
    virtual LRESULT OnInitialUpdateHook();

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    void OnClose();
    BOOL OnQueryEndSession();
    LRESULT OnInitialUpdate(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()
};

#endif
