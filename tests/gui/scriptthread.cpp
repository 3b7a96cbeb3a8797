/*
 * Polls for states and windows, reads a dialog's controls and clicks through simulated mouse
 * input.
 */
#include "scriptthread.h"

bool WaitUntil(const std::function<bool()>& done, DWORD timeout)
{
    const DWORD start = GetTickCount();
    while (!done()) {
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // are 32 ms.
        if (GetTickCount() - start > timeout)
            return false;
        Sleep(10);
    }
    return true;
}

HWND WaitForWindow(LPCSTR title, DWORD timeout)
{
    HWND window = nullptr;
    WaitUntil(
        [&] {
            window = FindWindowA(nullptr, title);
            return window && IsWindowVisible(window);
        },
        timeout);
    // After a timeout the last window found may still be hidden, so it is checked again.
    return window && IsWindowVisible(window) ? window : nullptr;
}

std::string ControlText(HWND dialog, int id)
{
    char text[256] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

RECT ControlRect(HWND dialog, int id)
{
    RECT rect = {};
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    // The RECT is converted as its two corner points.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void ClickAtCentre(HWND window)
{
    RECT rect;
    GetWindowRect(window, &rect);
    const int x = (rect.left + rect.right) / 2;
    const int y = (rect.top + rect.bottom) / 2;
    SetCursorPos(x, y);
    INPUT inputs[2] = {};
    for (INPUT& input : inputs) {
        input.type = INPUT_MOUSE;
        // Absolute mouse input spans 0 to 65535 over the primary screen: at 1920 wide, x = 960
        // becomes 32784.
        input.mi.dx = x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
        input.mi.dy = y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &inputs[0], sizeof(INPUT));
    Sleep(50);
    SendInput(1, &inputs[1], sizeof(INPUT));
}
