// The application object of the window-layer tests: it records the help
// that the windows ask for instead of starting the help engine.
#ifndef TESTS_GUI_HELPAPP_H
#define TESTS_GUI_HELPAPP_H

#include "mfc/afxwin.h"

#include <vector>

struct HELPCALL {
    HWND window;
    UINT command;
    ULONG_PTR data;
    DWORD controlId;   // the first pair of HELP_WM_HELP and HELP_CONTEXTMENU
    DWORD helpId;
};

class HELPAPP : public CWinApp {
public:
    HELPAPP() : CWinApp("GuiTests") {}

    BOOL CallWinHelp(HWND window, UINT command, ULONG_PTR data) override
    {
        HELPCALL call = {window, command, data, 0, 0};
        if (command == HELP_WM_HELP || command == HELP_CONTEXTMENU) {
            const DWORD* pairs = reinterpret_cast<const DWORD*>(data);
            call.controlId = pairs[0];
            call.helpId = pairs[1];
        }
        m_calls.push_back(call);
        return TRUE;
    }

    std::vector<HELPCALL> m_calls;
};

#endif
