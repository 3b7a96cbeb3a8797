// The uninstall of a package: which of its unapply files are used for which
// users of the computer, and carrying them out. Each user's "Unapply Files"
// list of the package names its unapply files, the newest last; pending
// applies of the package count as entries too. For the context's own user
// and "<common>" a file is reversed at once; for any other user it is
// queued as a pending unapply, carried out when that user next logs on.
#ifndef INSTALL_UNAPPLYCHOICE_H
#define INSTALL_UNAPPLYCHOICE_H

#include "foundation/str.h"
#include "foundation/strarray.h"
#include "install/applydecision.h"

#include <windows.h>

#include <vector>

class BASEYIELDER;
class CMPCNT;
class REBOOTREQUEST;

// Places the pending-files program before an unapply is queued for
// another user.
class PENDINGPROGRAM {
public:
    virtual ~PENDINGPROGRAM() = default;
    virtual bool Install() = 0;
};

// What the apply context tells the uninstall. Pointers may be null.
struct UNAPPLYREQUEST {
    HWND owner = nullptr;
    // A qualified package path, a package id in text form, or an unapply
    // file ("QZR") itself.
    STR packagePath;
    // The context's user identification; empty: the current Windows user.
    STR user;
    int infoScope = INFO_ALL;
    bool currentUserOnly = false;   // user scope "CurrentUser"
    bool showErrors = true;
    bool all = false;               // "All": every install, not only the last
    bool quiet = false;
    REBOOTREQUEST* reboot = nullptr;
    CMPCNT* counters = nullptr;
    BASEYIELDER* yielder = nullptr;
    PENDINGPROGRAM* pendingProgram = nullptr;
};

// One unapply-list entry chosen: an unapply-file path, a pending apply
// entry (it begins with a digit) or a "<none>" placeholder, with the user
// whose list held it and the name of that list (empty for an unapply file
// given by path).
struct UNAPPLYENTRY {
    STR entry;
    STR user;
    STR keyName;
};

// user's unapply list of the package (byId: of the id idText; else of the
// package path, or of the id the context user's "File Identifiers" give
// it, or of idText, the opened package's id), with user's pending applies
// of the package after it; keyName gets the list's name.
void GetUnapplyList(const UNAPPLYREQUEST& request, LPCSTR user, LPCSTR idText, bool byId, STRARRAY& list,
                    STR& keyName);

// Chooses the entries to reverse, newest first, for the users the scopes
// name; with show errors after question 1506 (and, when some user has
// installed more than once, the uninstall prompt). APPLY_OK;
// APPLY_DECLINED when a question was declined; APPLY_NO_ROLLBACK_INFO when
// no user has an entry (warning 552 with show errors). nothingLeft tells
// whether the choice took every entry.
int ChooseUnapplyFiles(const UNAPPLYREQUEST& request, bool byId, LPCSTR idText, std::vector<UNAPPLYENTRY>& chosen,
                       bool& nothingLeft);

// Carries out the chosen entries in order and removes their records: an
// unapply file of the context's user or "<common>" is reversed and then
// deleted; one of another user is queued for that user, and its records
// and file stay until the queued unapply is carried out. APPLY_OK, or the
// code of the first entry that fails (what came before stays done).
int UnapplyEntries(const UNAPPLYREQUEST& request, const std::vector<UNAPPLYENTRY>& chosen, bool nothingLeft);

#endif
