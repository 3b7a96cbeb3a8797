// The restart after an install or uninstall: the reboot settings of every
// package of one run merged into one request, carried out when the run ends.
#ifndef INSTALL_REBOOTREQUEST_H
#define INSTALL_REBOOTREQUEST_H

#include "foundation/str.h"

#include <windows.h>

class WKSTNRQ;

// How Reboot ended.
enum REBOOTRESULT {
    REBOOT_NOT_ASKED,    // the request asks for no restart
    REBOOT_DECLINED,     // the person at the computer chose Cancel
    REBOOT_STARTED,      // the system took the restart
    REBOOT_FAILED,       // the restart could not be started (logged)
};

class REBOOTREQUEST {
public:
    REBOOTREQUEST() = default;

    // Takes a package's settings when its mode is higher than the request's,
    // or equal with a question wanted: then the question (never in a quiet
    // run), the mode and, with a question, the package's message when it
    // has one.
    void Merge(const WKSTNRQ& requirements, bool quiet);
    // Restarts the computer when the request asks for it, after the
    // question when it asks for one (mode 2 offers OK only, mode 1 OK and
    // Cancel), through the install prompts. A restart that the shutdown
    // privilege or the system refuses logs a line and gives REBOOT_FAILED.
    REBOOTRESULT Reboot(HWND owner);

    const STR& GetMessage() const { return m_message; }
    WORD GetMode() const { return m_mode; }
    bool GetPrompt() const { return m_prompt; }

private:
    // The question's text and its answer; true to restart.
    bool Ask(HWND owner) const;

    STR m_message;
    WORD m_mode = 0;
    bool m_prompt = false;
};

// Enables the shutdown privilege in the process token on Windows NT (true
// on Windows 9x). False when the token refuses it, and when the token does
// not hold the privilege at all (the adjustment then succeeds but assigns
// nothing). Shows nothing.
bool EnableShutdownPrivilege();
// The same in token, which must be open for TOKEN_ADJUST_PRIVILEGES.
bool EnableTokenPrivilege(HANDLE token, LPCSTR privilege);

#endif
