// CFrameWnd: a top-level window that holds a client pane (the child with id
// AFX_IDW_PANE_FIRST, often a splitter) and the control bars around it, each
// on the side it is docked to: usually a tool bar at the top
// (AFX_IDW_TOOLBAR) and a status bar at the bottom (AFX_IDW_STATUS_BAR).
// Commands the frame does not handle go on to the application; menus and
// bars show the commands' states as the update handlers give them. The
// object deletes itself when its window is gone.
#ifndef MFC_AFXFRAME_H
#define MFC_AFXFRAME_H

#include "mfc/afxcontext.h"
#include "mfc/afxres.h"
#include "mfc/afxstring.h"
#include "mfc/afxwinmsg.h"
#include "mfc/afxwnd.h"

#include <windows.h>

// A frame style bit: the title is extended with a document name. Removed
// from the window's style before the window is made.
#define FWS_ADDTOTITLE 0x00008000L

#ifndef AFX_IDW_PANE_FIRST
#define AFX_IDW_PANE_FIRST 0xE900
#endif

class CControlBar;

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
    // Places every shown control bar on its side (status bars outermost at
    // the bottom, then the other bars of the top and bottom in the order they
    // were made, then those of the left and right) and the client pane in
    // the rest.
    virtual void RecalcLayout(BOOL notify = TRUE);

    // The sides (CBRS_ALIGN_ bits) bars may be docked to.
    void EnableDocking(DWORD dockStyle);
    // Moves bar to a side both it and the frame allow, keeping its own side
    // when allowed, else the first of top, bottom, left, right. Nothing
    // happens when they share none.
    void DockControlBar(CControlBar* bar);
    // Shows or hides bar and lays the frame out again, at once or (delay)
    // when the program next idles.
    void ShowControlBar(CControlBar* bar, BOOL show, BOOL delay);
    // The control bar child with id, null when there is none.
    CControlBar* GetControlBar(UINT id) const;

    // The status bar (a child with id AFX_IDW_STATUS_BAR), null when none.
    CWnd* GetMessageBar() const;
    // Shows text in the status bar's first pane.
    void SetMessageText(LPCSTR text);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // Commands go to the client pane's map, then the frame's own, then the
    // application's; notifications to the frame's and the application's.
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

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

    // The View menu's bar toggles: the command id is the bar's id.
    BOOL OnBarCheck(UINT id);
    void OnUpdateControlBarMenu(CCmdUI* ui);
    // Each command item of a popup about to open is asked of the update
    // handlers; commands nobody handles are greyed.
    void OnInitMenuPopup(HMENU popup, UINT index, BOOL sysMenu);
    // While a menu is open the status bar shows the prompt of the item under
    // the pointer; its earlier text comes back when the menu closes.
    void OnMenuSelect(UINT item, UINT flags, HMENU menu);
    // wParam: disable commands without a handler. Updates every bar's buttons
    // and does a delayed layout.
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    // Help through the application: its topics, and its contents.
    void OnHelpFinder();
    void OnHelp();
    DECLARE_MESSAGE_MAP()

    HACCEL m_hAccelTable = nullptr;
    // Whether the style asked for FWS_ADDTOTITLE.
    BOOL m_bAddToTitle = FALSE;
    DWORD m_dwDockStyle = 0;
    BOOL m_bDelayedLayout = FALSE;
    // The status text a menu's prompts replaced, while they show.
    CString m_textBeforeMenu;
    BOOL m_bShowingMenuPrompt = FALSE;
};

#endif
