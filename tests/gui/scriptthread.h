// Drives a modal dialog of the test thread from a second thread, as a person
// at the screen would: finds the window, waits for states, clicks.
#ifndef TESTS_GUI_SCRIPTTHREAD_H
#define TESTS_GUI_SCRIPTTHREAD_H

#include <windows.h>

#include <functional>
#include <string>
#include <thread>

class SCRIPTTHREAD {
public:
    explicit SCRIPTTHREAD(std::function<void()> script) : m_thread(std::move(script)) {}
    ~SCRIPTTHREAD() { m_thread.join(); }
    SCRIPTTHREAD(const SCRIPTTHREAD&) = delete;
    SCRIPTTHREAD& operator=(const SCRIPTTHREAD&) = delete;

private:
    std::thread m_thread;
};

// Waits up to timeout ms until done answers true; returns its last answer.
bool WaitUntil(const std::function<bool()>& done, DWORD timeout = 5000);
// The visible top-level window with caption title, waited for; null when
// none came.
HWND WaitForWindow(LPCSTR title, DWORD timeout = 5000);
std::string ControlText(HWND dialog, int id);
// The rectangle of dialog's control id in the dialog's client coordinates.
RECT ControlRect(HWND dialog, int id);
// A left click with the mouse at the centre of window, through the input queue.
void ClickAtCentre(HWND window);

#endif
