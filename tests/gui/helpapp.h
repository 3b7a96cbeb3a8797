// An application object for help tests: every help call is kept, none shown.
#ifndef TESTS_GUI_HELPAPP_H
#define TESTS_GUI_HELPAPP_H

#include "foundation/app.h"

#include <vector>

class HELPAPP : public APP {
public:
    struct CALL {
        HWND window;
        UINT command;
        ULONG_PTR data;
    };

    HELPAPP() : APP("Checker", "Collidex") {}

    BOOL CallWinHelp(HWND window, UINT command, ULONG_PTR data) override
    {
        calls.push_back({window, command, data});
        return TRUE;
    }

    std::vector<CALL> calls;
};

#endif
