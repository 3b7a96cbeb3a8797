// PROCESSHOURGLASS: the one wait cursor of the process that background tasks
// hold while they run. The first holder installs a mouse hook on the thread
// that owns the program's windows, which shows the wait cursor and swallows
// the mouse messages of that thread's windows; the last one removes it and
// brings the arrow back. Windows that must stay usable meanwhile (a task's
// own progress dialog with its Cancel button) are let through.
#ifndef GUI_PROCESSHOURGLASS_H
#define GUI_PROCESSHOURGLASS_H

#include "foundation/handleobject.h"

#include <windows.h>

#include <vector>

class PROCESSHOURGLASS {
public:
    // The process's object, made on first use.
    static PROCESSHOURGLASS& Get();

    // Takes one reference; the first one hooks the calling thread, the
    // thread of the program's windows, and sets the wait cursor.
    void Acquire();
    // Gives one back; the last one removes the hook and sets the arrow.
    // Releasing more than was taken changes nothing.
    void Release();

    // Mouse messages for root (a top-level window) and its children pass the
    // hook from now on, until ForbidWindow.
    void AllowWindow(HWND root);
    void ForbidWindow(HWND root);

    int GetCount();
    bool IsHooked();

private:
    PROCESSHOURGLASS();
    PROCESSHOURGLASS(const PROCESSHOURGLASS&) = delete;
    PROCESSHOURGLASS& operator=(const PROCESSHOURGLASS&) = delete;

    static LRESULT CALLBACK MouseHook(int code, WPARAM wParam, LPARAM lParam);
    bool IsAllowed(HWND window);
    void Lock();
    void Unlock();

    MUTEX m_mutex;
    HCURSOR m_wait;
    int m_count = 0;
    HHOOK m_hook = nullptr;
    std::vector<HWND> m_allowed;
};

// One reference to the wait cursor for as long as the object lives.
class HOURGLASSREF {
public:
    HOURGLASSREF() { PROCESSHOURGLASS::Get().Acquire(); }
    ~HOURGLASSREF() { PROCESSHOURGLASS::Get().Release(); }
    HOURGLASSREF(const HOURGLASSREF&) = delete;
    HOURGLASSREF& operator=(const HOURGLASSREF&) = delete;
};

#endif
