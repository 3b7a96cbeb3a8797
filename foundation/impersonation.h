// Impersonation of the token the service bridge hands the process. Every file
// and registry wrapper (impwrappers.h) runs its call inside an
// IMPERSONATIONGUARD, which decides per call and per thread whether the call
// runs as the token or as the process, and puts the thread back afterwards.
// With no token every guard leaves the thread alone.
#ifndef FOUNDATION_IMPERSONATION_H
#define FOUNDATION_IMPERSONATION_H

#include "foundation/str.h"
#include "foundation/valuearrays.h"

#include <windows.h>

#include <memory>

// Process-wide state, set by the service bridge.

// The process token, INVALID_HANDLE_VALUE when none. The bridge owns it.
HANDLE GetProcessToken();
bool HasProcessToken();
// Installs the token the bridge received (INVALID_HANDLE_VALUE when it closes).
// The hive name found under the previous token is forgotten and the mapped
// HKEY_CURRENT_USER closed. The caller keeps owning the token.
void SetProcessToken(HANDLE token);

// Closes the service bridge (without stopping the service) after a failed
// impersonate or revert; it must leave no process token. The default only
// drops the token. Installs closer (null restores the default); returns the
// previous one.
typedef void (*SERVICEBRIDGECLOSER)();
SERVICEBRIDGECLOSER SetServiceBridgeCloser(SERVICEBRIDGECLOSER closer);

// A sorted list of handle values (unsigned order, grow step 32).
class HANDLEARRAY : public SARRAY<void*> {
public:
    HANDLEARRAY();

    bool Contains(HANDLE handle) const { return FindIndex(handle) != -1; }
    // Inserts handle at its place unless it is there already.
    void Insert(HANDLE handle);
    // Removes handle when present.
    void Remove(HANDLE handle);
};

// The handles a thread opened while impersonating the process token, and
// which drive letters are fixed drives (asked once per thread and letter).
class SRVCDRIVESTATUS : public HANDLEARRAY {
public:
    SRVCDRIVESTATUS();

    bool m_driveLooked[26];
    bool m_driveFixed[26];
};

// A second token for UNC paths (they begin with a backslash) and the handles
// opened under it. The token is borrowed: whoever attached it closes it.
struct UNCTOKEN {
    explicit UNCTOKEN(HANDLE token) : m_token(token) {}

    HANDLE m_token;
    HANDLEARRAY m_handles;
    bool m_impersonating = false;
};

// The impersonation state of one thread.
class NTSECPROCDATA {
public:
    NTSECPROCDATA(const NTSECPROCDATA&) = delete;
    NTSECPROCDATA& operator=(const NTSECPROCDATA&) = delete;

    // The calling thread's THREADDATA: made on the thread's first use,
    // destroyed when the thread ends.
    static NTSECPROCDATA& ThreadData();

    // Impersonates the process token unless there is none or the thread does
    // already. A failure closes the service bridge.
    void Impersonate();
    // Reverts to the process when impersonating the process token. A failure
    // closes the service bridge.
    void Revert();
    bool IsImpersonating() const { return m_impersonating; }

    // While disabled, the next guard leaves the thread's state alone.
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }

    // Records handle (never INVALID_HANDLE_VALUE) in the list of the token the
    // thread impersonates now; with neither, nothing.
    void AddHandle(HANDLE handle);
    // Removes handle from both lists, where found.
    void RemoveHandle(HANDLE handle);
    // True when handle was opened while impersonating the process token.
    bool HasHandle(HANDLE handle) const { return m_driveStatus.Contains(handle); }

    // True for a fixed drive C-Z (either case); false for A, B and anything
    // not a letter. The first ask per letter runs GetDriveTypeA on its root,
    // impersonating; later asks use the answer.
    bool IsFixedDrive(char letter);

    // Attaches a UNC token to this thread, replacing any other with its
    // handle list; INVALID_HANDLE_VALUE detaches. Call it outside any guard.
    void AttachUncToken(HANDLE token);
    // The attached UNC token, null when none. This thread owns it.
    UNCTOKEN* GetUncToken() const { return m_uncToken.get(); }

private:
    friend class IMPERSONATIONGUARD;

    NTSECPROCDATA() = default;

    SRVCDRIVESTATUS m_driveStatus;
    std::unique_ptr<UNCTOKEN> m_uncToken;
    bool m_impersonating = false;
    bool m_enabled = true;
};

// Makes the calling thread impersonate the process token, or not, for one
// scope, and restores the thread's state when ended or destroyed. End
// preserves GetLastError, so a wrapper's caller sees its call's own error.
// Reports nothing.
class IMPERSONATIONGUARD {
public:
    // The default guard: impersonates when a token exists.
    IMPERSONATIONGUARD();
    IMPERSONATIONGUARD(const IMPERSONATIONGUARD&) = delete;
    IMPERSONATIONGUARD& operator=(const IMPERSONATIONGUARD&) = delete;
    ~IMPERSONATIONGUARD() { End(); }

    // A guard for a call on path (may be null): impersonates when a token
    // exists and the path starts with a fixed drive's letter; a UNC token, when
    // attached, is impersonated for a path beginning with a backslash.
    static IMPERSONATIONGUARD BeginForPath(LPCSTR path);
    // A guard for a call on handle: impersonates the token it was opened under.
    static IMPERSONATIONGUARD BeginForHandle(HANDLE handle);

    // Restores the thread's state from before the guard; later calls do nothing.
    void End();

    // Records a handle just opened inside this guard (NTSECPROCDATA::AddHandle).
    void RecordHandle(HANDLE handle) { m_data.AddHandle(handle); }
    // Forgets a handle about to be closed (NTSECPROCDATA::RemoveHandle).
    void ForgetHandle(HANDLE handle) { m_data.RemoveHandle(handle); }

private:
    // A guard that also takes the UNC step, impersonating the UNC token when uncWanted.
    IMPERSONATIONGUARD(bool want, bool uncWanted);

    void Begin(bool want);
    void BeginUnc(bool uncWanted);
    void RestoreUnc();

    NTSECPROCDATA& m_data;
    bool m_impersonatingBefore;
    bool m_enabledBefore;
    bool m_uncStep = false;
    bool m_uncImpersonatingBefore = false;
    bool m_ended = false;
};

// HKEY_CURRENT_USER of the interactive user while impersonating.

// The user's hive name under HKEY_USERS, searched once per process token
// with a marker key; empty when the search found nothing.
const STR& FindUserHiveName();

// The key a registry wrapper passes to Windows for root: root itself unless it
// is HKEY_CURRENT_USER and the thread impersonates; then the user's hive,
// opened under HKEY_USERS and kept until ReleaseMappedCurrentUser. When the
// hive cannot be had, guard is ended and HKEY_CURRENT_USER returned.
HKEY MapCurrentUser(HKEY root, IMPERSONATIONGUARD& guard);
// Closes the kept mapped key (unless it is alreadyClosed) and forgets it.
void ReleaseMappedCurrentUser(HKEY alreadyClosed = nullptr);

#endif
