// Drives a modal dialog of the test from outside, as a person would: a
// second thread waits for a top-level window of this process with the given
// caption to appear, then acts on it (types into it, presses its buttons).
#ifndef TESTS_GUI_DIALOGDRIVER_H
#define TESTS_GUI_DIALOGDRIVER_H

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

class DIALOGDRIVER {
public:
    // action runs on the driver's thread with the dialog's window.
    DIALOGDRIVER(std::string caption, std::function<void(HWND)> action)
        : m_caption(std::move(caption)), m_action(std::move(action)), m_thread([this] { Drive(); })
    {
    }
    ~DIALOGDRIVER()
    {
        m_stop = true;
        m_thread.join();
    }
    DIALOGDRIVER(const DIALOGDRIVER&) = delete;
    DIALOGDRIVER& operator=(const DIALOGDRIVER&) = delete;

    // The dialog appeared and the action ran.
    bool Acted() const { return m_acted; }

    // The text box of the dialog's file-name field: the edit control itself,
    // or the edit inside the combo box some dialogs use.
    static HWND FileNameBox(HWND dialog)
    {
        const int FILE_NAME_COMBO = 0x47C;   // cmb13
        const int FILE_NAME_EDIT = 0x480;    // edt1
        HWND combo = GetDlgItem(dialog, FILE_NAME_COMBO);
        if (combo) {
            HWND edit = FindWindowExA(combo, nullptr, "Edit", nullptr);
            return edit ? edit : combo;
        }
        return GetDlgItem(dialog, FILE_NAME_EDIT);
    }

    // Presses the button id of dialog.
    static void Press(HWND dialog, int id)
    {
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }

    // Clicks the button id of dialog: the button takes its own press and
    // release, as from the mouse.
    static void Click(HWND dialog, int id) { PostMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

    // Types text into the control id of dialog key by key, as the keyboard
    // would: the control's own limits hold.
    static void Type(HWND dialog, int id, const std::string& text)
    {
        for (char key : text)
            SendDlgItemMessageA(dialog, id, WM_CHAR, static_cast<unsigned char>(key), 1);
    }

private:
    struct SEARCH {
        const std::string* caption;
        HWND found;
    };

    static BOOL CALLBACK Match(HWND window, LPARAM data)
    {
        SEARCH& search = *reinterpret_cast<SEARCH*>(data);
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        char text[256] = "";
        GetWindowTextA(window, text, sizeof(text));
        if (process == GetCurrentProcessId() && IsWindowVisible(window) && *search.caption == text) {
            search.found = window;
            return FALSE;
        }
        return TRUE;
    }

    void Drive()
    {
        for (int i = 0; i < 600 && !m_stop; ++i) {
            SEARCH search = {&m_caption, nullptr};
            EnumWindows(Match, reinterpret_cast<LPARAM>(&search));
            if (search.found) {
                // Let the dialog finish its own start first.
                Sleep(300);
                m_action(search.found);
                m_acted = true;
                return;
            }
            Sleep(50);
        }
    }

    std::string m_caption;
    std::function<void(HWND)> m_action;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_acted{false};
    std::thread m_thread;
};

#endif
