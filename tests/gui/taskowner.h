// A message-only window that stands in for a task's owner: it counts
// "Me Die Now" and keeps every "Set Text" it receives (freeing the copy).
#ifndef TESTS_GUI_TASKOWNER_H
#define TESTS_GUI_TASKOWNER_H

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

class TASKOWNER {
public:
    TASKOWNER();
    ~TASKOWNER();
    TASKOWNER(const TASKOWNER&) = delete;
    TASKOWNER& operator=(const TASKOWNER&) = delete;

    HWND Get() const { return m_window; }

    int m_ended = 0;
    std::vector<std::pair<int, std::string>> m_texts;
    // Called on each "Me Die Now", before it is counted.
    std::function<void()> m_onEnded;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_window;
};

#endif
