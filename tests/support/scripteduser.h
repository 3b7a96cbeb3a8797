// Plays a user at the keyboard through a row of modal windows of the test's
// own thread: each step waits for a visible window with its caption and then
// acts on it. A thread timer polls from inside whatever modal loop is
// running, so a step may open a nested dialog that a later step answers.
// Steps that never see their window end, after a while, every window of the
// thread with Cancel, so that a broken test fails instead of hanging.
#ifndef TESTS_SUPPORT_SCRIPTEDUSER_H
#define TESTS_SUPPORT_SCRIPTEDUSER_H

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

struct USERSTEP {
    std::string caption;
    std::function<void(HWND)> action;
};

class SCRIPTEDUSER {
public:
    explicit SCRIPTEDUSER(std::vector<USERSTEP> steps) : m_steps(std::move(steps)), m_start(GetTickCount())
    {
        Current() = this;
        m_timer = SetTimer(nullptr, 0, 20, &Fire);
    }
    ~SCRIPTEDUSER()
    {
        KillTimer(nullptr, m_timer);
        Current() = nullptr;
    }
    SCRIPTEDUSER(const SCRIPTEDUSER&) = delete;
    SCRIPTEDUSER& operator=(const SCRIPTEDUSER&) = delete;

    // Every step found its window and acted.
    bool Finished() const { return m_next == m_steps.size(); }
    // The caption of the first step that did not run, "" when all ran.
    std::string Pending() const { return Finished() ? std::string() : m_steps[m_next].caption; }

    // A visible window of this thread with the caption, null when none.
    static HWND FindWindowByCaption(const std::string& caption)
    {
        SEARCH search = {&caption, nullptr};
        EnumThreadWindows(GetCurrentThreadId(), &MatchCaption, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

private:
    static SCRIPTEDUSER*& Current()
    {
        static SCRIPTEDUSER* current = nullptr;
        return current;
    }

    static void CALLBACK Fire(HWND, UINT, UINT_PTR, DWORD)
    {
        SCRIPTEDUSER* self = Current();
        if (!self || self->Finished())
            return;
        HWND window = FindWindowByCaption(self->m_steps[self->m_next].caption);
        if (!window) {
            if (GetTickCount() - self->m_start > 20000)
                CancelEverything();
            return;
        }
        // The step counts as taken before it acts: its action may open a
        // nested dialog, inside which this timer fires for the next step.
        const USERSTEP& step = self->m_steps[self->m_next++];
        step.action(window);
    }

    struct SEARCH {
        const std::string* caption;
        HWND found;
    };

    static BOOL CALLBACK MatchCaption(HWND window, LPARAM data)
    {
        SEARCH& search = *reinterpret_cast<SEARCH*>(data);
        char text[256] = "";
        GetWindowTextA(window, text, sizeof text);
        if (!IsWindowVisible(window) || *search.caption != text)
            return TRUE;
        search.found = window;
        return FALSE;
    }

    static BOOL CALLBACK Cancel(HWND window, LPARAM)
    {
        if (IsWindowVisible(window))
            PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    }

    static void CancelEverything() { EnumThreadWindows(GetCurrentThreadId(), &Cancel, 0); }

    std::vector<USERSTEP> m_steps;
    size_t m_next = 0;
    DWORD m_start;
    UINT_PTR m_timer = 0;
};

#endif
