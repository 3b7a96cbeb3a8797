// The handle map, the per-thread state of the window classes and the hook
// that attaches an object to a window before the window's first message.
#include "mfc/afxwndstate.h"

#include "mfc/afxwin.h"

#include <unordered_map>

namespace {

// Windows of every thread with their objects; a handle is unique in the process.
struct PERMANENTMAP {
    PERMANENTMAP() { InitializeCriticalSection(&lock); }
    CRITICAL_SECTION lock;
    std::unordered_map<HWND, CWnd*> windows;
};

PERMANENTMAP& Permanent()
{
    static PERMANENTMAP* map = new PERMANENTMAP;   // never destroyed: windows may outlive static destruction
    return *map;
}

class MAPLOCK {
public:
    MAPLOCK() { EnterCriticalSection(&Permanent().lock); }
    ~MAPLOCK() { LeaveCriticalSection(&Permanent().lock); }
    MAPLOCK(const MAPLOCK&) = delete;
    MAPLOCK& operator=(const MAPLOCK&) = delete;
};

DWORD ThreadStateSlot()
{
    // Allocated once per process, at the first call; each thread then keeps its own state pointer
    // under this one index.
    static const DWORD slot = TlsAlloc();
    return slot;
}

} // namespace

AFX_THREADSTATE* AfxGetThreadState()
{
    const DWORD slot = ThreadStateSlot();
    AFX_THREADSTATE* state = static_cast<AFX_THREADSTATE*>(TlsGetValue(slot));
    if (!state) {
        state = new AFX_THREADSTATE;
        TlsSetValue(slot, state);
    }
    return state;
}

CWnd* CWnd::FromHandlePermanent(HWND window)
{
    if (!window)
        return nullptr;
    MAPLOCK lock;
    const auto found = Permanent().windows.find(window);
    return found == Permanent().windows.end() ? nullptr : found->second;
}

CWnd* CWnd::FromHandle(HWND window)
{
    if (!window)
        return nullptr;
    if (CWnd* permanent = FromHandlePermanent(window))
        return permanent;
    auto& temps = AfxGetThreadState()->temporaryWindows;
    // Looking up a new handle inserts a null entry, and the reference then stores the wrapper in
    // it. Later calls on this thread get the same wrapper until DeleteTempMap.
    auto& temp = temps[window];
    if (!temp) {
        temp = new CWnd;
        // Set directly rather than through Attach, so the wrapper stays out of the permanent map
        // and FromHandlePermanent still gives null for this window.
        temp->m_hWnd = window;
    }
    return temp;
}

void CWnd::DeleteTempMap()
{
    auto& temps = AfxGetThreadState()->temporaryWindows;
    for (auto& entry : temps) {
        // The wrapper does not own its window; with the handle left in, the destructor would
        // destroy the window.
        entry.second->m_hWnd = nullptr;
        delete entry.second;
    }
    temps.clear();
}

BOOL CWnd::Attach(HWND window)
{
    if (!window || m_hWnd)
        return FALSE;
    MAPLOCK lock;
    // An existing entry is left alone: a window that already has an object keeps it, and m_hWnd
    // here stays null.
    if (!Permanent().windows.emplace(window, this).second)
        return FALSE;
    m_hWnd = window;
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND window = m_hWnd;
    if (!window)
        return nullptr;
    {
        MAPLOCK lock;
        const auto found = Permanent().windows.find(window);
        // The handle of a temporary wrapper may be mapped to another object, whose entry must
        // survive.
        if (found != Permanent().windows.end() && found->second == this)
            Permanent().windows.erase(found);
    }
    m_hWnd = nullptr;
    return window;
}

LRESULT CALLBACK AfxCbtHook(int code, WPARAM wParam, LPARAM lParam)
{
    AFX_THREADSTATE* state = AfxGetThreadState();
    const LRESULT next = CallNextHookEx(state->createHook, code, wParam, lParam);
    // A window another hook refuses is never made: nothing to attach.
    if (code != HCBT_CREATEWND || !state->windowInCreation || next != 0)
        return next;
    // The system may make an input-method window for the thread first.
    HWND handle = reinterpret_cast<HWND>(wParam);
    // A longer class name is cut to 7 characters and so still differs from the three-letter one.
    // For an input-method window the arrangement stays pending.
    char className[8] = "";
    GetClassNameA(handle, className, sizeof className);
    if (lstrcmpiA(className, "IME") == 0)
        return next;
    CWnd* window = state->windowInCreation;
    // One arrangement serves one window. Cleared here, it cannot also catch a child made while
    // this window handles its creation messages, and UnhookWindowCreate reads the null as taken.
    state->windowInCreation = nullptr;
    if (window->Attach(handle)) {
        const WNDPROC own = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
        // If the class already uses AfxWndProc, storing it would make DefWindowProc call back into
        // AfxWndProc without end.
        if (own != &AfxWndProc)
            window->m_pfnSuper = own;
    }
    return next;
}

void CWnd::HookWindowCreate(CWnd* window)
{
    AFX_THREADSTATE* state = AfxGetThreadState();
    if (!state->createHook)
        state->createHook = SetWindowsHookExA(WH_CBT, &AfxCbtHook, nullptr, GetCurrentThreadId());
    state->windowInCreation = window;
}

BOOL CWnd::UnhookWindowCreate()
{
    AFX_THREADSTATE* state = AfxGetThreadState();
    const BOOL taken = state->windowInCreation == nullptr;
    state->windowInCreation = nullptr;
    // The hook may already be gone when another creation, nested in this one, has ended.
    if (state->createHook) {
        UnhookWindowsHookEx(state->createHook);
        state->createHook = nullptr;
    }
    return taken;
}
