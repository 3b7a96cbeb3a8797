// CFrameWnd: a top-level window that holds a client pane (the child with id
// AFX_IDW_PANE_FIRST, often a splitter) and the control bars around it: a
// tool bar at the top (AFX_IDW_TOOLBAR) and a status bar at the bottom
// (AFX_IDW_STATUS_BAR). The object deletes itself when its window is gone.
#ifndef MFC_AFXFRAME_H
#define MFC_AFXFRAME_H

#include "mfc/afxcontext.h"
#include "mfc/afxwinmsg.h"
#include "mfc/afxwnd.h"

#include <windows.h>

// A frame style bit: the title is extended with a document name. Removed
// from the window's style before the window is made.
#define FWS_ADDTOTITLE 0x00008000L

#define AFX_IDW_TOOLBAR 0xE800
#define AFX_IDW_STATUS_BAR 0xE801
#ifndef AFX_IDW_PANE_FIRST
#define AFX_IDW_PANE_FIRST 0xE900
#endif

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)

public:
    CFrameWnd() = default;

    // Makes the frame window (with the frame class when className is null)
    // and its client through OnCreateClient. menuName, when given, is a menu
    // resource. False when the window cannot be made; the object then stays
    // with the caller.
    BOOL Create(LPCSTR className, LPCSTR title, DWORD style = WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                CWnd* parent = nullptr, LPCSTR menuName = nullptr, DWORD exStyle = 0,
                CCreateContext* context = nullptr);
    // As Create, with the menu, icon and accelerators of resource id and the
    // title of string id.
    BOOL LoadFrame(UINT id, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                   CCreateContext* context = nullptr);
    // Loads accelerator table id for PreTranslateMessage; false when missing.
    BOOL LoadAccelTable(LPCSTR id);

    // Sends WM_INITIALUPDATE to the frame and every window inside it, then
    // shows the frame when makeVisible is set.
    void InitialUpdateFrame(BOOL makeVisible);
    // Places the tool bar at the top, the status bar at the bottom and the
    // client pane in the rest, each only while it is shown.
    virtual void RecalcLayout(BOOL notify = TRUE);

    // The status bar (a child with id AFX_IDW_STATUS_BAR), null when none.
    CWnd* GetMessageBar() const;
    // Shows text in the status bar's first pane.
    void SetMessageText(LPCSTR text);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    static const RECT rectDefault;

protected:
    // Makes what fills the frame; the default makes nothing. False ends the
    // window's creation.
    virtual BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context);

    int OnCreate(LPCREATESTRUCT cs);
    void OnClose();
    BOOL OnQueryEndSession();
    void OnSize(UINT type, int cx, int cy);
    void OnSetFocus(CWnd* oldWnd);
    void OnDestroy();
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()

    HACCEL m_hAccelTable = nullptr;
    // Whether the style asked for FWS_ADDTOTITLE.
    BOOL m_bAddToTitle = FALSE;
};

#endif
