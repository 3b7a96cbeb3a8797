// The exports of iwinstlb.dll. Each takes the setup program's call record,
// reads its inputs from the record's variables, writes its answers back and
// returns a 32-bit number. The DLL exports each under its plain name and its
// decorated standard-call name (IWSrvcInst and _IWSrvcInst@4).
#ifndef INSTLIB_EXPORTS_H
#define INSTLIB_EXPORTS_H

#include "instlib/callrecord.h"

#include <windows.h>

extern "C" {

// S_CANADMIN: "1" when the QuorvanXL service may be installed or configured.
// Returns 0.
DWORD WINAPI IWSrvcStts(CALLRECORD* record);
DWORD WINAPI KDSrvcStts(CALLRECORD* record);
// When S_CANADMIN is "1": installs the QuorvanXL service from
// COMMONDIR\QUORVANXL.SYS, or brings an installed one to it. Returns 1 when
// that failed (after a warning), else 0.
DWORD WINAPI IWSrvcInst(CALLRECORD* record);
DWORD WINAPI KDSrvcInst(CALLRECORD* record);
// Removes the older "Imagewright" service; 1 when it is gone, 0 when it
// could not be removed. Silent.
DWORD WINAPI IWSrvcUninst(CALLRECORD* record);

// NEEDCOMCTL: "1" when the system's common controls are older than 4.72.2106.4.
DWORD WINAPI IWCheckCom(CALLRECORD* record);
// CHECKFILERES: "1" when CHECKFILENAME is at least version CHECKFILEVER and,
// when CHECKFILEORIG is given, carries it as its original file name.
DWORD WINAPI IWCheckFileVer(CALLRECORD* record);
// Unregisters and deletes the DLL the parameter text names by its full path.
DWORD WINAPI ShellUninst(CALLRECORD* record);
// Deletes the uninstall entry KILLUNINST.
DWORD WINAPI KillUninstall(CALLRECORD* record);
// Rewrites MAINDIR in its true-case long form.
DWORD WINAPI ExpandPath(CALLRECORD* record);

// Bring MAINDIR\Rules.ini up to the rule set of one step each, in this order.
DWORD WINAPI IWCheckRules(CALLRECORD* record);
DWORD WINAPI IWCheckRules2(CALLRECORD* record);
DWORD WINAPI IWCheckRules3(CALLRECORD* record);
DWORD WINAPI IWCheckRules4(CALLRECORD* record);
DWORD WINAPI IWCheckRules5(CALLRECORD* record);
DWORD WINAPI IWCheckRules6(CALLRECORD* record);
DWORD WINAPI IWCheckRules7(CALLRECORD* record);
DWORD WINAPI IWCheckRules8(CALLRECORD* record);
DWORD WINAPI IWCheckRules9(CALLRECORD* record);
DWORD WINAPI IWCheckRules10(CALLRECORD* record);
DWORD WINAPI IWCheckRules11(CALLRECORD* record);
DWORD WINAPI IWCheckRules12(CALLRECORD* record);

}

#endif
