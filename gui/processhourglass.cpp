/*
 * Counts the holders of the wait cursor and keeps a mouse hook installed while there is at least
 * one. Acquire and Release move the count, and only the steps between 0 and 1 touch the hook.
 * MouseHook swallows a mouse event unless the window's root is in m_allowed. m_mutex guards the
 * count, the hook handle and that list.
 */
#include "gui/processhourglass.h"

#include <algorithm>

PROCESSHOURGLASS& PROCESSHOURGLASS::Get()
{
    // Made on the first request and never destroyed: a hook may still call
    // in while the program's static objects go.
    static PROCESSHOURGLASS* const hourglass = new PROCESSHOURGLASS;
    return *hourglass;
}

PROCESSHOURGLASS::PROCESSHOURGLASS() : m_wait(LoadCursorA(nullptr, IDC_WAIT))
{
}

void PROCESSHOURGLASS::Lock()
{
    m_mutex.Wait(INFINITE);
}

void PROCESSHOURGLASS::Unlock()
{
    m_mutex.Release();
}

void PROCESSHOURGLASS::Acquire()
{
    Lock();
    if (++m_count == 1) {
        // A hook on a thread of this process with its procedure in the same process needs no
        // module handle.
        m_hook = SetWindowsHookExA(WH_MOUSE, &PROCESSHOURGLASS::MouseHook, nullptr, GetCurrentThreadId());
        SetCursor(m_wait);
    }
    Unlock();
}

void PROCESSHOURGLASS::Release()
{
    Lock();
    if (m_count > 0 && --m_count == 0) {
        if (m_hook)
            UnhookWindowsHookEx(m_hook);
        m_hook = nullptr;
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    }
    Unlock();
}

void PROCESSHOURGLASS::AllowWindow(HWND root)
{
    Lock();
    m_allowed.push_back(root);
    Unlock();
}

void PROCESSHOURGLASS::ForbidWindow(HWND root)
{
    Lock();
    // Removes one entry only, so a root allowed twice has to be forbidden twice.
    const auto found = std::find(m_allowed.begin(), m_allowed.end(), root);
    if (found != m_allowed.end())
        m_allowed.erase(found);
    Unlock();
}

int PROCESSHOURGLASS::GetCount()
{
    Lock();
    const int count = m_count;
    Unlock();
    return count;
}

bool PROCESSHOURGLASS::IsHooked()
{
    Lock();
    const bool hooked = m_hook != nullptr;
    Unlock();
    return hooked;
}

bool PROCESSHOURGLASS::IsAllowed(HWND window)
{
    // Comparing roots lets the children of an allowed window through as well. A null window has no
    // root and is refused.
    const HWND root = window ? GetAncestor(window, GA_ROOT) : nullptr;
    Lock();
    const bool allowed = root && std::find(m_allowed.begin(), m_allowed.end(), root) != m_allowed.end();
    Unlock();
    return allowed;
}

LRESULT CALLBACK PROCESSHOURGLASS::MouseHook(int code, WPARAM wParam, LPARAM lParam)
{
    PROCESSHOURGLASS& hourglass = Get();
    if (code == HC_ACTION) {
        const MOUSEHOOKSTRUCT* mouse = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
        if (!hourglass.IsAllowed(mouse->hwnd)) {
            SetCursor(hourglass.m_wait);
            // A nonzero result keeps the message from its window.
            return 1;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
