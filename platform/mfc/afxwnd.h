// CWnd: a C++ object bound to a window handle. Windows made or subclassed
// through a CWnd are entered in the handle map, and their messages run
// through the object's WindowProc and message map; commands and
// notifications that a control sends to its parent are first offered back
// to the control's own object (reflection). Handles without an object get a
// temporary wrapper from FromHandle.
#ifndef MFC_AFXWND_H
#define MFC_AFXWND_H

#include "mfc/afxcmd.h"
#include "mfc/afxstring.h"
#include "mfc/afxtypes.h"

class CDataExchange;

class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
public:
    CWnd() = default;
    // Destroys the window while the object still owns it.
    ~CWnd() override;

    HWND m_hWnd = nullptr;

    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    // The handle map. FromHandle gives the window's object, else a temporary
    // wrapper owned by the class library (valid until the next idle time);
    // null for a null handle. FromHandlePermanent gives only real objects.
    static CWnd* FromHandle(HWND window);
    static CWnd* FromHandlePermanent(HWND window);
    // Frees the temporary wrappers; called when the message loop idles.
    static void DeleteTempMap();

    // Enters window in the map for this object without subclassing it; false
    // when this object or the window already has a partner.
    BOOL Attach(HWND window);
    HWND Detach();
    // As Attach, and routes the window's messages through this object; the
    // window's own procedure handles what the object leaves.
    BOOL SubclassWindow(HWND window);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();

    // Makes the window with this object attached from its first message on.
    // className null: the class library's plain window class. False when
    // PreCreateWindow refused or the window could not be made; PostNcDestroy
    // has then run once (an object that deletes itself there is gone).
    virtual BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                        void* createParam = nullptr);
    BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menuOrId, void* createParam = nullptr);
    BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                  UINT id, void* createParam = nullptr);
    virtual BOOL DestroyWindow();

    // Thin wrappers: each is one call of the system with this window.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void SetWindowText(LPCSTR text);
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    BOOL IsWindow() const;
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT swpFlags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags = 0);
    int GetDlgCtrlID() const;
    CWnd* GetDlgItem(int id) const;
    // The descendant with the control id id at any depth, or null.
    CWnd* GetDescendantWindow(int id) const;
    CWnd* GetParent() const;
    CWnd* GetOwner() const;
    CWnd* GetTopLevelParent() const;
    CWnd* GetWindow(UINT command) const;
    BOOL IsChild(const CWnd* window) const;
    void GetClientRect(LPRECT rect) const;
    void GetWindowRect(LPRECT rect) const;
    void ClientToScreen(LPPOINT point) const;
    void ClientToScreen(LPRECT rect) const;
    void ScreenToClient(LPPOINT point) const;
    void ScreenToClient(LPRECT rect) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* after, int x, int y, int width, int height, UINT flags);
    void CenterWindow(CWnd* alternateOwner = nullptr);
    void Invalidate(BOOL erase = TRUE);
    void UpdateWindow();
    void SetRedraw(BOOL redraw = TRUE);
    CWnd* SetFocus();
    static CWnd* GetFocus();
    static CWnd* GetActiveWindow();
    CWnd* SetActiveWindow();
    BOOL SetForegroundWindow();
    void SetFont(HFONT font, BOOL redraw = TRUE);
    HFONT GetFont() const;
    HDC GetDC();
    int ReleaseDC(HDC dc);
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr);
    BOOL KillTimer(UINT_PTR id);

    // Dialog items.
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    void CheckRadioButton(int firstId, int lastId, int checkId);
    int GetDlgItemText(int id, CString& text) const;
    void SetDlgItemText(int id, LPCSTR text);
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    CWnd* GetNextDlgTabItem(CWnd* control, BOOL previous = FALSE) const;

    // Context help: the id the window carries, and the help request.
    BOOL SetWindowContextHelpId(DWORD helpId);
    DWORD GetWindowContextHelpId() const;
    // Help for data through the application (nothing without one).
    virtual void WinHelp(DWORD_PTR data, UINT command = HELP_CONTEXT);

    // Sends message to every child (with deep, to every descendant).
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL deep = TRUE);

    // Runs DoDataExchange towards the variables (save true) or the controls;
    // false when a check failed (the failing control has the focus).
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // The message being handled, and the window's default answer to it.
    static const MSG* GetCurrentMessage();
    LRESULT Default();

    // The chain a message of the loop takes before it is dispatched: from its
    // window up through the parents to the top-level window, each with an
    // object; true when one of them consumed it.
    static BOOL WalkPreTranslateTree(HWND stop, MSG* message);

    // Overridables.
    virtual BOOL PreCreateWindow(CREATESTRUCTA& cs);
    virtual void PreSubclassWindow();
    virtual BOOL PreTranslateMessage(MSG* message);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A notification of this control, sent back from the parent; true when
    // this object's map took it (the parent then ignores it).
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual void DoDataExchange(CDataExchange* dx);
    // After WM_NCDESTROY, when the object has let go of the window: objects
    // that own themselves delete themselves here.
    virtual void PostNcDestroy();

    // Default handlers, for derived maps to pass on to.
    BOOL OnHelpInfo(HELPINFO* info);
    void OnContextMenu(CWnd* window, CPoint point);

protected:
    DECLARE_MESSAGE_MAP()

    // Offers a notification of this control to its own map (as
    // WM_REFLECT_BASE + message); true when a handler took it.
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Offers a notification to the object of the control child; true when it took it.
    static BOOL SendChildNotify(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    WNDPROC m_pfnSuper = nullptr;   // the window's own procedure, when subclassed

private:
    friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
    friend LRESULT CALLBACK AfxCbtHook(int, WPARAM, LPARAM);
    friend class CDialog;
    friend class CPropertyPage;
    friend class CPropertySheet;

    void OnNcDestroy();
    // Arranges for the next window made on this thread to be attached to
    // window and subclassed before its first message.
    static void HookWindowCreate(CWnd* window);
    // Drops an arrangement that no window took; true when one was taken.
    static BOOL UnhookWindowCreate();
};

// The window procedure of every window with an object.
LRESULT CALLBACK AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A window class of the class library with the given look; the name is
// valid for the program's life.
LPCSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                           HICON icon = nullptr);

// The application's main window, or null.
CWnd* AfxGetMainWnd();

// The message-loop step every loop of the class library shares: the
// PreTranslateMessage chain of the message's window.
BOOL AfxPreTranslateMessage(MSG* message);

#endif
