// Pending installs: the user-specific part of a package, queued in a user's
// "Pending Files" record for a user who is not logged on, and carried out at
// that user's next logon by the pending-files program, which a shortcut
// "Install Pending Files.LNK" in the Startup folders starts with
// "/ApplyPending".
#ifndef INSTALL_PENDINGFILES_H
#define INSTALL_PENDINGFILES_H

#include "foundation/str.h"

#include <windows.h>

class BASEYIELDER;

extern const char PENDING_SHORTCUT_NAME[];   // "Install Pending Files.LNK"
extern const char PENDING_ARGUMENTS[];       // "/ApplyPending"

// Carries out one pending entry for the current user; the apply context
// does this, each in a context of its own that installs the user part only
// and shows no errors.
class PENDINGRUNNER {
public:
    virtual ~PENDINGRUNNER() = default;
    // Applies the user-specific unapply file at path with the package id
    // and path its record names.
    virtual bool ApplyUserPart(HWND owner, LPCSTR path, LPCSTR packageId, LPCSTR packagePath,
                               BASEYIELDER* yielder) = 0;
    // Reverses the unapply file at path.
    virtual bool Unapply(HWND owner, LPCSTR path, BASEYIELDER* yielder) = 0;
};

// Queues path for user ("" the current user): an apply entry (apply) or an
// unapply entry, named for the local time now. False when it cannot be
// written (a user that cannot name a key).
bool AddPendingEntry(LPCSTR user, LPCSTR path, bool apply);

// Carries out the pending entries of user ("" the current user) through
// runner. A user without a key yet first inherits the entries of
// "<pending>". Each entry whose file exists is applied (with the package id
// and path of its "User-Specific Files" record) or unapplied (and its file
// deleted); an entry that succeeded or whose file is gone is removed, a
// failed one stays (logged) to be tried at the next logon. A user named
// other than the one logged on is left alone: its work is done for that
// user only. Once per process the current user's Startup shortcut goes,
// and the all-users one too when no user has pending entries left. False
// when any entry failed or the yielder said stop.
bool ProcessPendingFiles(HWND owner, LPCSTR user, BASEYIELDER* yielder, PENDINGRUNNER& runner);
// Lets the next ProcessPendingFiles look at the Startup shortcuts again (for
// tests).
void ForgetPendingShortcutCleanup();

// True when any user key, "<pending>" included, holds pending entries.
bool AnyPendingEntries();

// The all-users Startup folder ("Common Startup" of the shell folders under
// HKEY_LOCAL_MACHINE) in its true case on disk; false when it does not exist.
bool GetCommonStartupFolder(STR& folder);
// Makes "Install Pending Files.LNK" in folder, starting program with
// "/ApplyPending". False when the link cannot be made.
bool CreatePendingShortcut(LPCSTR folder, LPCSTR program);

// Places the pending-files program (FindSupportFile of LOCALPENDINGEXE: a
// copy of the running program, kept only where administrators alone can
// change it, never in a drive's root) and the shortcuts that start it
// at logon: in the all-users Startup folder when it exists; else, for every
// profile in the profiles folder but the current user's, in the first of the
// current user's Startup folder and the default one, taken relative to the
// profile, that exists there; on Windows 9x also in the default all-users
// Startup folder when it exists. programPath and folder get the program's
// path and folder. False when the program cannot be placed (its message
// shown, owned by owner) or a shortcut cannot be made.
bool InstallPendingProgram(HWND owner, STR& programPath, STR& folder);

#endif
