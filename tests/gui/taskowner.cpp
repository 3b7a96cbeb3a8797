/*
 * Creates a message-only window and records what a task sends it. The window carries a pointer to
 * its object, through which the static window procedure finds the counters. Messages arrive only
 * while the creating thread pumps.
 */
#include "taskowner.h"

#include "gui/task.h"

namespace {

const char CLASS_NAME[] = "TaskOwnerTestWindow";

}  // namespace

TASKOWNER::TASKOWNER()
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = &TASKOWNER::WindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = CLASS_NAME;
    RegisterClassA(&windowClass);
    m_window = CreateWindowExA(0, CLASS_NAME, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, windowClass.hInstance, this);
    // Messages sent during creation find no pointer yet and get default handling.
    SetWindowLongPtrA(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TASKOWNER::~TASKOWNER()
{
    DestroyWindow(m_window);
}

LRESULT CALLBACK TASKOWNER::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    TASKOWNER* owner = reinterpret_cast<TASKOWNER*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (owner && message == TaskEndedMessage()) {
        if (owner->m_onEnded)
            owner->m_onEnded();
        ++owner->m_ended;
        return 1;
    }
    if (owner && message == TaskTextMessage()) {
        owner->m_texts.emplace_back(static_cast<int>(wParam), reinterpret_cast<LPCSTR>(lParam));
        // The text is already copied into the vector, so the sender's buffer can go.
        TASK::FreeText(lParam);
        return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
