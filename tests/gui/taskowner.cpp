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
        TASK::FreeText(lParam);
        return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeout)
{
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > timeout)
            return false;
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

void PumpFor(DWORD ms)
{
    PumpUntil([] { return false; }, ms);
}
