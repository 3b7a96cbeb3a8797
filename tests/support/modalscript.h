// Runs a test's script from inside a modal loop of the test's own thread:
// a thread timer fires once the loop dispatches, and the script then drives
// the dialog with messages as a user's clicks would.
#ifndef TESTS_SUPPORT_MODALSCRIPT_H
#define TESTS_SUPPORT_MODALSCRIPT_H

#include <windows.h>

#include <functional>

class MODALSCRIPT {
public:
    explicit MODALSCRIPT(std::function<void()> script) : m_script(std::move(script))
    {
        Current() = this;
        m_timer = SetTimer(nullptr, 0, 10, &Fire);
    }
    ~MODALSCRIPT()
    {
        if (m_timer)
            KillTimer(nullptr, m_timer);
        Current() = nullptr;
    }
    MODALSCRIPT(const MODALSCRIPT&) = delete;
    MODALSCRIPT& operator=(const MODALSCRIPT&) = delete;

    bool Ran() const { return m_ran; }

private:
    static MODALSCRIPT*& Current()
    {
        static MODALSCRIPT* current = nullptr;
        return current;
    }
    static void CALLBACK Fire(HWND, UINT, UINT_PTR, DWORD)
    {
        MODALSCRIPT* self = Current();
        if (!self || self->m_ran)
            return;
        KillTimer(nullptr, self->m_timer);
        self->m_timer = 0;
        self->m_ran = true;
        self->m_script();
    }

    std::function<void()> m_script;
    UINT_PTR m_timer = 0;
    bool m_ran = false;
};

#endif
