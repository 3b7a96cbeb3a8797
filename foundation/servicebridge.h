// The bridge to the family's QuorvanXL service, which runs with system rights
// and does for this process what its user may not: hand it a privileged token
// (installed as the process token of impersonation.h), log a user on, start
// programs with a token. Requests travel through the service's named event
// "QuorvanXL API Event", its 1466-byte shared block "QuorvanXL Memory" and
// custom controls. The bridge is process-wide and unguarded: one request at a
// time, from one thread. Nothing here shows anything to the user.
#ifndef FOUNDATION_SERVICEBRIDGE_H
#define FOUNDATION_SERVICEBRIDGE_H

#include "foundation/str.h"

#include <windows.h>

// The custom controls the service answers.
enum : DWORD {
    SERVICEREQUEST_READY = 200,
    SERVICEREQUEST_PROCESSTOKEN = 219,
    SERVICEREQUEST_LOGONUSER = 222,
    SERVICEREQUEST_STARTASPROCESSTOKEN = 223,
    SERVICEREQUEST_STARTWITHTOKEN = 224,
};

// The answer a request gets when the service does not give one in time.
const DWORD SERVICENOANSWER = 5;

// Closes any bridge (neither stopping the service nor keeping the token), takes
// over service (opened with SERVICE_USER_DEFINED_CONTROL; the bridge owns it
// from here, whatever the outcome) and opens the service's event and shared
// block, asks whether it is ready and asks it for the process token. True
// when the bridge is open and holds a token; false, with the bridge closed
// and the service left running, when a step runs out of time (about 2 s each).
bool AttachServiceBridge(SC_HANDLE service);
// Closes what is open of the bridge: the process token when closeToken (else
// it stays installed), the event, the block and the service handle, stopping
// the service first when stopService. Closing twice is harmless.
void CloseServiceBridge(bool stopService, bool closeToken);
// True between a successful AttachServiceBridge and CloseServiceBridge.
bool IsServiceBridgeOpen();

// Sends code and waits up to 2 s for the service's answer, which the caller
// has written the request for into the block. True with answer = the block's
// answer field when answered; false with answer = SERVICENOANSWER otherwise,
// closing the bridge then when closeOnTimeOut.
bool SendServiceRequest(DWORD code, DWORD& answer, bool closeOnTimeOut);

// One request with code and nothing written for it; the service's answer, or
// SERVICENOANSWER when it gives none in time.
DWORD SendServiceCode(DWORD code);

// The texts and numbers of a start request 224 that names its user rather
// than handing a token.
struct SERVICESTARTTEXTS {
    STR user;
    STR password;
    STR domain;
    STR folder;
    STR commandLine;
};
struct SERVICESTARTPARAMS {
    DWORD startFlags = 0;
    int threadPriority = 0;   // 0: leave it
    WORD show = SW_SHOWNORMAL;
};

// Request 224 with the five texts, the numbers and, with ownProcess, this
// process's id (else 0). Gives the service's answer, 120 when no bridge is
// open, 87 when a text does not fit its field (nothing sent) and 1052 when
// the request goes unanswered. handle is INVALID_HANDLE_VALUE until the
// service answers, then what it left in the block's handle field (the
// caller's to close). The password never stays in the block.
DWORD StartWithTokenViaService(const SERVICESTARTTEXTS& texts, const SERVICESTARTPARAMS& params,
                               bool ownProcess, HANDLE& handle);

// Logs user on (interactive logon) through the service, or locally with
// LogonUserA (impersonating the process token) when there is no bridge, the
// service does not answer or does not support it, or a text does not fit the
// block. Gives 0 with token = a new token the caller closes, or a Windows
// error with token = INVALID_HANDLE_VALUE. The password never stays in the
// block.
DWORD LogOnUser(const STR& user, const STR& domain, const STR& password, HANDLE& token);

// Starts commandLine in folder ("" = the current folder) with the STARTUPINFO
// startFlags and show command and, when not 0, the given thread priority.
// Through the service when the bridge is open, a process token is held and
// this thread has a UNC token (see NTSECPROCDATA::AttachUncToken): request
// 223 when that token is the process token, else 224 with it. Locally with
// CreateProcessA when the service cannot or does not start it, except after a
// start request the service received but did not answer in time: it may
// still start the program, so that gives its error and nothing more.
// Gives 0 or a Windows error. process is INVALID_HANDLE_VALUE first; on
// success the new process's handle when wantProcessHandle (the caller closes
// it), else null (request 223 hands out what the service gives).
DWORD StartProgram(const STR& commandLine, const STR& folder, DWORD startFlags, WORD show,
                   bool wantProcessHandle, HANDLE& process, int threadPriority);

#endif
