// The class library's per-thread window state (one per thread, reached
// through a TLS slot): the window waiting to be attached by the creation
// hook, the message being handled and the temporary window wrappers.
#ifndef MFC_AFXWNDSTATE_H
#define MFC_AFXWNDSTATE_H

#include <windows.h>

#include <unordered_map>

class CWnd;

struct AFX_THREADSTATE {
    CWnd* windowInCreation = nullptr;
    HHOOK createHook = nullptr;
    MSG currentMessage = {};
    std::unordered_map<HWND, CWnd*> temporaryWindows;
};

AFX_THREADSTATE* AfxGetThreadState();

#endif
