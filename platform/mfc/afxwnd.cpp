// CWnd's life (creation, subclassing, destruction) and its thin wrappers.
#include "mfc/afxwin.h"

#include "mfc/afxwndstate.h"

#include <cstdio>
#include <set>
#include <string>

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

CWnd::~CWnd()
{
    // Only a window this object still owns; a temporary wrapper owns none.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this)
        DestroyWindow();
}

// Builds the class name from the arguments, so equal arguments share one registered class and
// different ones never collide. Returns null when registration fails.
LPCSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon)
{
    // Never deleted, so the returned names stay valid even while static objects are being
    // destroyed. Set nodes do not move, so later insertions leave earlier pointers intact.
    static std::set<std::string>* names = new std::set<std::string>;
    const HINSTANCE instance = AfxGetResourceHandle();
    char name[96];
    snprintf(name, sizeof name, "Afx:%p:%x:%p:%p:%p", static_cast<void*>(instance), classStyle,
             static_cast<void*>(cursor), static_cast<void*>(background), static_cast<void*>(icon));
    WNDCLASSA existing;
    if (!GetClassInfoA(instance, name, &existing)) {
        WNDCLASSA wc = {};
        wc.style = classStyle;
        wc.lpfnWndProc = &DefWindowProcA;   // every object's window is subclassed at creation
        wc.hInstance = instance;
        wc.hCursor = cursor;
        wc.hbrBackground = background;
        wc.hIcon = icon;
        wc.lpszClassName = name;
        if (!RegisterClassA(&wc))
            return nullptr;
    }
    // Inserting a name already present returns the stored one, so repeated calls yield the same
    // pointer.
    return names->insert(name).first->c_str();
}

// Last chance to change the creation parameters, as CreateEx uses cs after this returns; false
// cancels the creation. The default only supplies a class when none was given. COLOR_WINDOW + 1 is
// the Win32 way to pass a system colour as a class brush.
BOOL CWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    return cs.lpszClass != nullptr;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menuOrId, void* createParam)
{
    // The initialisers follow CREATESTRUCTA's field order, which puts height before width and y
    // before x.
    CREATESTRUCTA cs = {createParam, AfxGetResourceHandle(), menuOrId, parent, height, width, y, x,
                        static_cast<LONG>(style), windowName, className, exStyle};
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    // The hook must enclose just this one creation, so nothing may return between here and
    // UnhookWindowCreate.
    HookWindowCreate(this);
    HWND window = CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x,
                                  cs.y, cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // Kept in a local because, after a failed creation, the object's own fields may no longer be
    // readable.
    const BOOL attached = UnhookWindowCreate();
    if (window)
        return m_hWnd == window;
    // Every failed creation ends in PostNcDestroy once: a window destroyed
    // during its creation got there through WM_NCDESTROY (the object may be
    // gone); one never made (no class, creation refused) gets there here.
    if (!attached)
        PostNcDestroy();
    return FALSE;
}

// Turns the rectangle's edges into a position and a size. The id travels in the menu argument,
// which Windows reads as the control id for a child window.
BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, void* createParam)
{
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), createParam);
}

// Forces WS_CHILD, so a parent is required: Windows refuses to create a child window without one.
BOOL CWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  void* createParam)
{
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, createParam);
}

// Does not clear m_hWnd itself; that happens in OnNcDestroy while the system call runs.
// PostNcDestroy may delete the object in the process, so callers should not count on it
// afterwards.
BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    return ::DestroyWindow(m_hWnd);
}

void CWnd::PreSubclassWindow() {}

// Takes over a window that already exists. The object is attached before the procedure is swapped,
// so messages reaching AfxWndProc find the handle already tied to it.
BOOL CWnd::SubclassWindow(HWND window)
{
    if (!Attach(window))
        return FALSE;
    PreSubclassWindow();
    const WNDPROC own =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    // A window that already runs AfxWndProc keeps m_pfnSuper as it was; storing AfxWndProc there
    // would make it its own predecessor.
    if (own != &AfxWndProc)
        m_pfnSuper = own;
    return TRUE;
}

// False when the parent has no such control. The parent itself must not be null.
BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    HWND control = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
    return control && SubclassWindow(control);
}

// Hands the window back alive, running its earlier procedure. The restore uses m_hWnd, so it has
// to come before Detach.
HWND CWnd::UnsubclassWindow()
{
    if (m_pfnSuper)
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

// The earlier procedure is put back only while AfxWndProc is still installed, so one that was
// placed on top later is not overwritten.
void CWnd::OnNcDestroy()
{
    // The window's own procedure gets the last message as its own, then the
    // object lets go of the handle and may delete itself.
    if (m_pfnSuper &&
        reinterpret_cast<WNDPROC>(GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC)) == &AfxWndProc)
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    Default();
    m_pfnSuper = nullptr;
    Detach();
    // Has to stay the last statement: an override may delete the object, and no field may be
    // touched after that.
    PostNcDestroy();
}

// The end of the object's window life, reached after destruction as well as after a refused or
// failed creation. An object made with new can delete itself in an override.
void CWnd::PostNcDestroy() {}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

void CWnd::SetWindowText(LPCSTR text) { ::SetWindowTextA(m_hWnd, text); }

void CWnd::GetWindowText(CString& text) const
{
    // The reported length can exceed the real text, so it only sizes the buffer; ReleaseBuffer
    // then sets the length from the terminator. The extra one in the copy call is room for that
    // terminator.
    const int length = ::GetWindowTextLengthA(m_hWnd);
    ::GetWindowTextA(m_hWnd, text.GetBufferSetLength(length), length + 1);
    text.ReleaseBuffer();
}

int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
// Returns whether the window was disabled before, not whether the call succeeded.
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
// Returns whether the window was visible before, not whether the call succeeded.
BOOL CWnd::ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsWindow() const { return m_hWnd && ::IsWindow(m_hWnd); }
DWORD CWnd::GetStyle() const { return static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_EXSTYLE)); }

namespace {

// value within low..high; low wins when the range is empty.
LONG Clamp(LONG value, LONG low, LONG high)
{
    // The lower bound is applied last, which is why it wins: value 50 in 0..-100 first becomes
    // -100, then 0.
    if (value > high)
        value = high;
    return value < low ? low : value;
}

// Bits are removed before others are added, so a bit named in both ends up set: old 5, remove 4,
// add 2 gives 3. False means nothing had to change, not that something failed.
BOOL ModifyLong(HWND window, int index, DWORD remove, DWORD add, UINT swpFlags)
{
    const DWORD old = static_cast<DWORD>(GetWindowLongA(window, index));
    const DWORD changed = (old & ~remove) | add;
    if (changed == old)
        return FALSE;
    SetWindowLongA(window, index, static_cast<LONG>(changed));
    // Windows caches frame data, so a changed border or caption shows only after a call with
    // SWP_FRAMECHANGED. The fixed flags keep size, position, order and activation as they are.
    if (swpFlags)
        ::SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
    return TRUE;
}

} // namespace

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags) { return ModifyLong(m_hWnd, GWL_STYLE, remove, add, swpFlags); }

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags)
{
    return ModifyLong(m_hWnd, GWL_EXSTYLE, remove, add, swpFlags);
}

int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }

// Unlike GetDlgItem, this searches below the direct children too. It goes depth first: a match
// inside the first child is found before a direct child that comes later. Null when there is none.
CWnd* CWnd::GetDescendantWindow(int id) const
{
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (::GetDlgCtrlID(child) == id)
            return FromHandle(child);
        if (CWnd* below = FromHandle(child)->GetDescendantWindow(id))
            return below;
    }
    return nullptr;
}

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
// Null for a child window, which has a parent but no owner.
CWnd* CWnd::GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }

// Climbs while the window has WS_CHILD and stops at the first one without it. A popup dialog thus
// returns itself, not the window that owns it.
CWnd* CWnd::GetTopLevelParent() const
{
    HWND window = m_hWnd;
    while (window && (GetWindowLongA(window, GWL_STYLE) & WS_CHILD))
        window = ::GetParent(window);
    return FromHandle(window);
}

CWnd* CWnd::GetWindow(UINT command) const { return FromHandle(::GetWindow(m_hWnd, command)); }
BOOL CWnd::IsChild(const CWnd* window) const { return window && ::IsChild(m_hWnd, window->m_hWnd); }
void CWnd::GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
void CWnd::GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::ClientToScreen(LPPOINT point) const { ::ClientToScreen(m_hWnd, point); }
void CWnd::ScreenToClient(LPPOINT point) const { ::ScreenToClient(m_hWnd, point); }

// A RECT is laid out as two points, left/top and right/bottom, so each pair can be converted in
// place.
void CWnd::ClientToScreen(LPRECT rect) const
{
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&rect->left));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&rect->right));
}

void CWnd::ScreenToClient(LPRECT rect) const
{
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&rect->left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&rect->right));
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint)
{
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint)
{
    ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

// A null after equals HWND_TOP, which raises the window unless flags contain SWP_NOZORDER.
BOOL CWnd::SetWindowPos(const CWnd* after, int x, int y, int width, int height, UINT flags)
{
    return ::SetWindowPos(m_hWnd, after ? after->m_hWnd : nullptr, x, y, width, height, flags);
}

// A child is centred in its parent's client area and alternateOwner is ignored; other windows are
// centred over their owner and kept on screen.
void CWnd::CenterWindow(CWnd* alternateOwner)
{
    HWND owner = alternateOwner ? alternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    if (GetStyle() & WS_CHILD)
        owner = ::GetParent(m_hWnd);
    RECT area;
    // A hidden or minimised owner gives no useful place to centre on, so the desktop work area is
    // used instead.
    if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner))
        ::GetWindowRect(owner, &area);
    else
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    // A child is positioned in its parent's client coordinates, so the screen rectangle is
    // replaced by one that starts at 0, 0.
    if (GetStyle() & WS_CHILD)
        ::GetClientRect(owner, &area);
    CRect own;
    GetWindowRect(&own);
    // Half of what is left over goes on either side: an area from 100 to 500 and a width of 200
    // give x 200, leaving 100 left and right.
    int x = (area.left + area.right - own.Width()) / 2;
    int y = (area.top + area.bottom - own.Height()) / 2;
    if (!(GetStyle() & WS_CHILD)) {
        RECT work;
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        // If the window is larger than the work area the range is empty and Clamp picks the low
        // end, keeping the top left corner in view.
        x = Clamp(x, work.left, work.right - own.Width());
        y = Clamp(y, work.top, work.bottom - own.Height());
    }
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
// Turning redraw back on does not repaint by itself; call Invalidate afterwards to show what
// changed meanwhile.
void CWnd::SetRedraw(BOOL redraw) { SendMessage(WM_SETREDRAW, static_cast<WPARAM>(redraw)); }
// Returns the window that had the focus before, which may be none.
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }

// The window does not take ownership of the font, so the caller must keep it alive as long as it
// is in use.
void CWnd::SetFont(HFONT font, BOOL redraw)
{
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
}

// Null means that the control uses the system font.
HFONT CWnd::GetFont() const { return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)); }
// Each successful call needs a matching ReleaseDC on the same window.
HDC CWnd::GetDC() { return ::GetDC(m_hWnd); }
int CWnd::ReleaseDC(HDC dc) { return ::ReleaseDC(m_hWnd, dc); }
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc) { return ::SetTimer(m_hWnd, id, elapse, proc); }
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

void CWnd::CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
UINT CWnd::IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }

void CWnd::CheckRadioButton(int firstId, int lastId, int checkId)
{
    ::CheckRadioButton(m_hWnd, firstId, lastId, checkId);
}

int CWnd::GetDlgItemText(int id, CString& text) const
{
    // Emptied first, so a missing control yields an empty string and length 0 instead of the
    // caller's old text.
    text.Empty();
    HWND control = ::GetDlgItem(m_hWnd, id);
    if (control)
        FromHandle(control)->GetWindowText(text);
    return text.GetLength();
}

void CWnd::SetDlgItemText(int id, LPCSTR text) { ::SetDlgItemTextA(m_hWnd, id, text); }

LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendDlgItemMessageA(m_hWnd, id, message, wParam, lParam);
}

CWnd* CWnd::GetNextDlgTabItem(CWnd* control, BOOL previous) const
{
    return FromHandle(::GetNextDlgTabItem(m_hWnd, control ? control->m_hWnd : nullptr, previous));
}

BOOL CWnd::SetWindowContextHelpId(DWORD helpId) { return ::SetWindowContextHelpId(m_hWnd, helpId); }
DWORD CWnd::GetWindowContextHelpId() const { return ::GetWindowContextHelpId(m_hWnd); }

// Passes the top-level window rather than this one, so requests from all controls of a window come
// from the same place. Without an application object nothing happens.
void CWnd::WinHelp(DWORD_PTR data, UINT command)
{
    CWinApp* app = AfxGetApp();
    CWnd* topLevel = GetTopLevelParent();
    if (app)
        app->CallWinHelp(topLevel ? topLevel->m_hWnd : m_hWnd, command, data);
}

// Each child gets the message before its own children do; this window itself does not get it.
// Without deep only direct children are reached.
void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep)
{
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        ::SendMessageA(child, message, wParam, lParam);
        // Handling the message may have destroyed the child, so it is checked again before going
        // below it.
        if (deep && ::IsWindow(child))
            FromHandle(child)->SendMessageToDescendants(message, wParam, lParam, deep);
    }
}

// Null without an application object, and also until the program has set m_pMainWnd.
CWnd* AfxGetMainWnd()
{
    CWinApp* app = AfxGetApp();
    return app ? app->m_pMainWnd : nullptr;
}
