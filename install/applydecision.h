// The apply context's decisions that need no package: whether a package
// counts as applied already for a user by the schedule mode, what is left
// to install from the scope bits, which unapply file records a record, and
// the result codes of an apply or unapply.
#ifndef INSTALL_APPLYDECISION_H
#define INSTALL_APPLYDECISION_H

#include "foundation/str.h"
#include "foundation/strarray.h"

#include <windows.h>

class BASEYIELDER;

// Result codes of an apply or unapply (the command layer's numbering; the
// text of code c is its string-table entry 10200 + c).
enum : int {
    APPLY_OK = 0,
    APPLY_ALREADY_DONE = 1,
    APPLY_DECLINED = 2,
    APPLY_NO_DISK_SPACE = 3,
    APPLY_WRONG_OS = 4,
    APPLY_NO_ROLLBACK_INFO = 6,
    APPLY_INSTALL_ERROR = 7,
    APPLY_CORRUPT = 9,
    APPLY_NO_FILE = 10,
    APPLY_CANCELLED = 22,
    APPLY_VARIABLE_DECLINED = 23,
};

// Schedule modes.
enum : int { SCHEDULE_ALWAYS = 0, SCHEDULE_ONCE = 1, SCHEDULE_UPDATE = 2, SCHEDULE_AT_TIME = 3 };

// Info scopes: what of a package is installed.
enum : int { INFO_ALL = 0, INFO_COMMON = 1, INFO_USER = 2, INFO_NOTHING = 3 };

// Scope bits of what is still to be installed.
enum : unsigned { SCOPE_THIS_USER = 1, SCOPE_OTHER_USERS = 2, SCOPE_COMMON = 4 };

// The times that decide whether a package counts as applied for a user,
// each in UTC; a time that is not set is missing.
struct APPLYTIMES {
    FILETIME applied{};    // the user's apply (or later pending apply) of the package
    FILETIME package{};    // the package file's last write; unset: the file is not found
    FILETIME schedule{};   // the "Schedule" time
    FILETIME now{};
};

// APPLY_ALREADY_DONE when the package counts as applied, APPLY_OK when not,
// APPLY_NO_FILE when "Update" cannot find the package file.
int DecideApplied(int scheduleMode, const APPLYTIMES& times);

// The time user applied the package of keyName (with the later pending
// applies when includePending) in UTC, by the daylight-saving rule of its
// own date; zero when there is none.
FILETIME ReadAppliedUtc(LPCSTR keyName, LPCSTR user, bool includePending);

// The already-applied test over the scope bits for the package of keyName:
// "<common>" for SCOPE_COMMON, user (empty: the current user) for
// SCOPE_THIS_USER, every user of others for SCOPE_OTHER_USERS. A bit whose
// users all have it is cleared, and so is a user in others. Returns the
// first code that is neither 0 nor 1; else 1 when stopWhenNothingLeft and
// no bit is left; else 0.
int TestApplied(unsigned& scope, int scheduleMode, LPCSTR keyName, LPCSTR user, STRARRAY& others,
                const APPLYTIMES& times, bool stopWhenNothingLeft);

// The info scope that installs what the scope bits leave. The current
// user's part is installed only while SCOPE_THIS_USER is left: other users
// still to be served get it queued, not installed again here.
int InfoScopeFromBits(unsigned scope);

// Whether a record of that kind is installed with the info scope, and into
// which unapply file (true: the user file). allUserSpecific counts every
// record as user-specific.
bool SelectUnapplyTarget(int infoScope, bool allUserSpecific, bool userSpecific, bool& toUserFile);

// APPLY_CANCELLED when yielder (may be null) says the operation was
// cancelled, else APPLY_INSTALL_ERROR.
int FailureCode(BASEYIELDER* yielder);

// The uninstall-list key of a package id text, "QX: {%s}", below the
// Windows "Uninstall" location.
STR UninstallEntryName(LPCSTR idText);
// Deletes every value of that key and the key when it is then empty.
void RemoveUninstallEntry(LPCSTR idText);

#endif
