// The per-user install records under the snapshot product's key of
// HKEY_LOCAL_MACHINE: for each user of the computer which packages were
// applied when, their unapply files, the package ids a package path stood
// for and the installs still pending. Two pseudo users stand beside the
// real ones: "<common>" holds the machine-wide part of every install and
// "<pending>" the pending entries that a user without a key inherits.
// Missing keys and values read as empty; writes make keys as needed.
// Nothing here shows a message.
#ifndef INSTALL_USERRECORDS_H
#define INSTALL_USERRECORDS_H

#include "foundation/ftime.h"
#include "foundation/str.h"
#include "foundation/strarray.h"

#include <windows.h>

extern const char COMMON_USER[];    // "<common>"
extern const char PENDING_USER[];   // "<pending>"

// The record keys under each user key, in their fixed order.
enum : int {
    RECORD_APPLY_TIMES = 0,
    RECORD_UNAPPLY_FILES = 1,
    RECORD_FILE_IDENTIFIERS = 2,
    RECORD_PENDING_FILES = 3,
    RECORD_CHANNELS = 4,
};

// Flags of ListUserKeys.
enum : unsigned {
    USERKEYS_WITH_COMMON = 2,    // keep "<common>"
    USERKEYS_WITH_PENDING = 4,   // keep "<pending>"
    USERKEYS_ADD_PENDING = 8,    // add "<pending>" when it has no key yet
};

// Key paths, each a full path from "HKEY_LOCAL_MACHINE".
STR GetUsersKeyPath();
// The key of user; an empty user is the current Windows user.
STR GetUserKeyPath(LPCSTR user);
STR GetUserRecordKeyPath(int index, LPCSTR user);
STR GetVariablesKeyPath();
STR GetUserSpecificFilesKeyPath();

// Whether a user identification from outside may name a user key: it may
// not hold a backslash (it would make nested keys) nor be one of the
// pseudo users (it would write into their records). An empty one is the
// current Windows user.
bool IsValidUserIdentification(LPCSTR user);

// The sub-key names of "Users": without "<common>" unless flags hold
// USERKEYS_WITH_COMMON; with USERKEYS_ADD_PENDING "<pending>" added when
// absent, else without it unless flags hold USERKEYS_WITH_PENDING; without
// drop (may be null). Used with 7, 5 and 13.
void ListUserKeys(STRARRAY& list, unsigned flags, LPCSTR drop);

// A package as its records name it: its file's path and its id in text
// form (upper case, without braces; empty for a package without id).
struct RECORDEDPACKAGE {
    STR path;
    STR id;
};

// The name the package's values have in the record key index of user: a
// value already named by the package path keeps that name (records written
// before packages had ids); else the id, or the path without one.
STR GetPackageKeyName(const RECORDEDPACKAGE& package, int index, LPCSTR user);

// The records of one finished run for user: unapplyPath (null or empty: the
// run kept no unapply file) appended to the package's "Unapply Files" list
// (an equal path leaves its old place first), the id appended to the
// path's "File Identifiers" when the list is named by the id, and the local
// time now as the package's "Apply Times". False, nothing written, for a
// user that cannot name a key (a backslash in it); false also when a record
// could not be written (the others are still tried).
bool RecordApply(const RECORDEDPACKAGE& package, LPCSTR unapplyPath, LPCSTR user);

// The time user applied the package of keyName; with includePending, a
// later pending apply of a user-specific part of that package counts too.
// False, time untouched, when there is none.
bool ReadApplyTime(LPCSTR keyName, STIME& time, LPCSTR user, bool includePending);

// Whether a and b name the same user (empty: the current Windows user).
bool IsSameUser(LPCSTR a, LPCSTR b);

// The multi-string list of value name in the record key index of user
// (empty when missing).
void ReadRecordList(int index, LPCSTR user, LPCSTR name, STRARRAY& list);
// Removes text from the list of value name (null: from every list of the
// record key that holds it); a list left empty is deleted with its value.
// names (when given) gets the names of the values text was removed from.
// False when a list cannot be written.
bool RemoveFromRecordLists(int index, LPCSTR user, LPCSTR name, LPCSTR text, STRARRAY* names = nullptr);
// Whether some user (the pseudo users included) has a non-empty
// "Unapply Files" list of the package of keyName.
bool HasUnapplyRecords(LPCSTR keyName);

// The value names of user's "Pending Files".
void ListPendingEntries(LPCSTR user, SSTRARRAY& entries);
bool DeletePendingEntry(LPCSTR user, LPCSTR entry);

// A "Pending Files" value name: time fields, ";", "1" (apply) or "0"
// (unapply), ";" and the path.
STR FormatPendingEntry(const STIME& time, bool apply, LPCSTR path);
// False, outputs untouched, unless the first ";" comes after something, the
// second exactly two characters later, and a path follows it.
bool ParsePendingEntry(LPCSTR text, STIME& time, bool& apply, STR& path);

// A "User-Specific Files" value: the package file's last-write time as time
// fields, ";", its size, ";", the id text, ";" and the package path.
STR FormatUserSpecificRecord(const STIME& written, DWORD size, LPCSTR id, LPCSTR packagePath);
// False, outputs untouched, unless three ";" stand in it with something
// between the second and the third and after the third.
bool ParseUserSpecificRecord(LPCSTR text, STIME& written, DWORD& size, STR& id, STR& packagePath);

// Gathers every user's records into "<common>", once per process and only
// while "<common>" "Updated" is 0: the latest apply time of each package,
// all users' file identifiers, and as many "<none>" placeholders as the
// longest unapply-file list of each package; then sets "Updated" to 1.
void ConsolidateRecords();
// Lets the next ConsolidateRecords look at "Updated" again (for tests).
void ForgetConsolidation();

// The user-specific unapply file recorded for the package whose record
// (its file's time and size, its id and path) is given: with an id, the
// first value whose time, size and id agree; without, the first whose whole
// text agrees without regard to case. Empty when there is none.
STR FindUserSpecificUnapply(const STIME& written, DWORD size, LPCSTR id, LPCSTR packagePath);
// Records the user-specific unapply file at unapplyPath as the part of the
// package whose record (its file's time and size, its id and path) is
// given. False when the value cannot be written.
bool RecordUserSpecificUnapply(LPCSTR unapplyPath, const STIME& written, DWORD size, LPCSTR id,
                               LPCSTR packagePath);

#endif
