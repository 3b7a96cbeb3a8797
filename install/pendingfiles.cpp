/*
 * Keeps and carries out file work that waits for a user, stored as registry value names under a
 * key for each user. AddPendingEntry writes an entry; ProcessPendingFiles reads a user's entries,
 * hands the work to the runner and deletes what is done, so that failed entries remain for a later
 * run. InstallPendingProgram puts shortcuts into Startup folders that start the program with
 * PENDING_ARGUMENTS, and processing removes them again. g_shortcutsCleaned holds that removal to
 * one time until ForgetPendingShortcutCleanup resets it.
 */
#include "install/pendingfiles.h"

#include "foundation/clock.h"
#include "foundation/findfile.h"
#include "foundation/fname.h"
#include "foundation/ftime.h"
#include "foundation/impwrappers.h"
#include "foundation/knownfolders.h"
#include "foundation/logfile.h"
#include "foundation/osinfo.h"
#include "foundation/pathquery.h"
#include "foundation/regkey.h"
#include "foundation/strarray.h"
#include "foundation/yielder.h"
#include "install/resids.h"
#include "install/shtct.h"
#include "install/userrecords.h"
#include "packagefiles/localsupport.h"

#include <vector>

const char PENDING_SHORTCUT_NAME[] = "Install Pending Files.LNK";
const char PENDING_ARGUMENTS[] = "/ApplyPending";

namespace {

const int COMMON_STARTUP = 19;

bool g_shortcutsCleaned = false;

STR CurrentUserName()
{
    char name[256] = "";
    DWORD length = sizeof name;
    return GetUserNameA(name, &length) ? STR(name) : STR();
}

void ReadValueNames(const STR& keyPath, SSTRARRAY& names)
{
    CREGKEY(&keyPath, false, true).EnumValueNames(names);
}

// The value's name carries the whole entry, so its data stays empty. Writing the same name again
// leaves a single entry.
bool WriteEmptyValue(const STR& keyPath, LPCSTR name)
{
    const STR valueName(name);
    return CREGVAL(&keyPath, &valueName, true, false).SetString("", true);
}

bool DeleteValue(const STR& keyPath, LPCSTR name)
{
    CREGKEY key(&keyPath, false, false);
    return key.IsOpen() && key.DeleteValueByName(name);
}

bool HasUserKey(LPCSTR user)
{
    const STR path = GetUserKeyPath(user);
    return CREGKEY(&path, false, true).IsOpen();
}

// A first logon: the user takes over every entry "<pending>" holds.
void InheritPendingEntries(LPCSTR user)
{
    // A user who already has a key is not given the entries again, as that would bring back those
    // already carried out. The entries are copied, not moved, so that the next new user finds them
    // too.
    if (HasUserKey(user))
        return;
    SSTRARRAY names;
    ReadValueNames(GetUserRecordKeyPath(RECORD_PENDING_FILES, PENDING_USER), names);
    const STR target = GetUserRecordKeyPath(RECORD_PENDING_FILES, user);
    for (unsigned i = 0; i < names.size(); ++i)
        WriteEmptyValue(target, names.GetText(int(i)));
}

// The package id and path the "User-Specific Files" record of path names.
bool ReadUserSpecificRecord(LPCSTR path, STR& id, STR& packagePath)
{
    // The time and size are parsed because they are part of the record, but only the id and the
    // package path go back to the caller.
    const STR keyPath = GetUserSpecificFilesKeyPath();
    const STR valueName(path);
    CREGVAL value(&keyPath, &valueName, false, true);
    STIME written;
    DWORD size = 0;
    return value.ReadData() && ParseUserSpecificRecord(value.GetString(), written, size, id, packagePath);
}

// One entry; true when it is done with (succeeded, or its file is gone).
bool CarryOut(HWND owner, bool apply, const STR& path, BASEYIELDER* yielder, PENDINGRUNNER& runner)
{
    if (FNAME(path).NotExists())
        return true;
    // The unapply may delete the file itself.
    if (!apply)
        return runner.Unapply(owner, path, yielder) && (FNAME(path).NotExists() || ImpDeleteFile(path));
    // Without a readable record there is no package to apply from; the entry then counts as failed
    // and is kept.
    STR id;
    STR packagePath;
    return ReadUserSpecificRecord(path, id, packagePath)
        && runner.ApplyUserPart(owner, path, id, packagePath, yielder);
}

void DeleteShortcutIn(const STR& folder)
{
    if (folder.IsEmpty())
        return;
    FPATH link(folder);
    link.Append(PENDING_SHORTCUT_NAME);
    if (FNAME(link).Exists(true))
        ImpDeleteFile(link);
}

void CleanUpShortcuts()
{
    if (g_shortcutsCleaned)
        return;
    // Set before the work, so a shortcut that cannot be deleted is not tried again on the next
    // call.
    g_shortcutsCleaned = true;
    STR startup;
    if (ReadShellFolder(HKEY_CURRENT_USER, SPECIALFOLDER_STARTUP, startup))
        DeleteShortcutIn(startup);
    STR common;
    // The common shortcut serves all users and has to stay while any of them still has an entry.
    if (!AnyPendingEntries() && GetCommonStartupFolder(common))
        DeleteShortcutIn(common);
}

bool IsNt()
{
    return (OSINFO().GetKindBit() & (OS_BIT_NT4 | OS_BIT_NT5)) != 0;
}

// path below folder, without folder and its backslash; empty when path does
// not lie below folder.
STR RelativeTo(const STR& path, const STR& folder)
{
    // The length test comes first so that the character at the folder's length can be read and
    // something follows it. The backslash test keeps "D:\Users\One2\Start" from counting as below
    // "D:\Users\One".
    if (folder.IsEmpty() || path.GetLength() <= folder.GetLength() + 1 ||
        path.Left(folder.GetLength()).CompareNoCase(folder) != 0 || path[folder.GetLength()] != '\\')
        return STR();
    return path.Mid(folder.GetLength() + 1);
}

// The current user's Startup folder and the default one, relative to the
// user's profile; one when they are equal, none that lies elsewhere.
std::vector<STR> StartupPathsInProfile(const STR& profile)
{
    std::vector<STR> relative;
    STR own;
    ReadShellFolder(HKEY_CURRENT_USER, SPECIALFOLDER_STARTUP, own);
    for (const STR& startup : {own, GetDefaultSpecialFolder(SPECIALFOLDER_STARTUP, IsNt())}) {
        const STR path = RelativeTo(startup, profile);
        if (!path.IsEmpty() && (relative.empty() || relative.front().CompareNoCase(path) != 0))
            relative.push_back(path);
    }
    return relative;
}

// Each other profile's Startup folder: the first of the relative paths that
// exists in it.
bool CreateShortcutsInProfiles(LPCSTR program)
{
    const STR ownProfile = USERPROFILEDIR();
    // Other users' shell folders are not read; their Startup folders are looked for at the places
    // known from this user's profile and the system default.
    const std::vector<STR> relative = StartupPathsInProfile(ownProfile);
    const STR profiles = PROFILESDIR();
    bool allMade = true;
    FINDFILE find;
    for (bool found = find.FindFirstIn(profiles, "*", FIND_ALL); found; found = find.FindNext()) {
        if (!find.IsFolder())
            continue;
        STR profile(profiles);
        profile.AppendPathPart(find.GetData().cFileName);
        if (profile.CompareNoCase(ownProfile) == 0)
            continue;
        for (const STR& path : relative) {
            STR startup(profile);
            startup.AppendPathPart(path);
            if (FPATH(startup).Exists(true)) {
                // The call stands before allMade so that an earlier failure does not keep this
                // shortcut from being made.
                allMade = CreatePendingShortcut(startup, program) && allMade;
                // One shortcut is enough for a profile, even when both folders exist in it.
                break;
            }
        }
    }
    return allMade;
}

}  // namespace

bool AddPendingEntry(LPCSTR user, LPCSTR path, bool apply)
{
    // PENDING_USER is accepted beside valid identifications, because entries for users not yet
    // known are stored under it.
    if (!IsValidUserIdentification(user) && !(user && STR(user).CompareNoCase(PENDING_USER) == 0))
        return false;
    const STIME now(GetClockTime(true));
    return WriteEmptyValue(GetUserRecordKeyPath(RECORD_PENDING_FILES, user), FormatPendingEntry(now, apply, path));
}

bool ProcessPendingFiles(HWND owner, LPCSTR user, BASEYIELDER* yielder, PENDINGRUNNER& runner)
{
    // Another user's entries are not touched, and this counts as success. A null or empty user
    // passes on to the code below.
    if (user && *user && STR(user).CompareNoCase(CurrentUserName()) != 0)
        return true;
    // Has to come before the names are read, so that inherited entries are carried out in this
    // same run.
    InheritPendingEntries(user);
    const STR keyPath = GetUserRecordKeyPath(RECORD_PENDING_FILES, user);
    SSTRARRAY names;
    // The names are collected before the loop because deleting values during an enumeration would
    // shift the rest.
    ReadValueNames(keyPath, names);
    bool allDone = true;
    for (unsigned i = 0; i < names.size(); ++i) {
        // Stopping leaves the remaining entries and the shortcuts in place for another run.
        if (yielder && !yielder->CheckContinue())
            return false;
        LPCSTR name = names.GetText(int(i));
        STIME time;
        bool apply = false;
        STR path;
        if (!ParsePendingEntry(name, time, apply, path)) {
            // A name that cannot be parsed could never be carried out, so it is dropped without
            // counting as a failure.
            DeleteValue(keyPath, name);
            continue;
        }
        if (CarryOut(owner, apply, path, yielder, runner)) {
            DeleteValue(keyPath, name);
        } else {
            LogMessage(IDS_PENDING_FAILED, false, LPCSTR(path));
            allDone = false;
        }
    }
    // Runs after the loop because it asks whether any entries are left.
    CleanUpShortcuts();
    return allDone;
}

void ForgetPendingShortcutCleanup()
{
    g_shortcutsCleaned = false;
}

// Stops at the first user with an entry. A key without values does not count.
bool AnyPendingEntries()
{
    STRARRAY users;
    ListUserKeys(users, USERKEYS_WITH_PENDING, nullptr);
    for (unsigned i = 0; i < users.size(); ++i) {
        SSTRARRAY names;
        ReadValueNames(GetUserRecordKeyPath(RECORD_PENDING_FILES, users.GetText(int(i))), names);
        if (names.size() > 0)
            return true;
    }
    return false;
}

bool GetCommonStartupFolder(STR& folder)
{
    STR path;
    if (!ReadShellFolder(HKEY_LOCAL_MACHINE, COMMON_STARTUP, path) || !FPATH(path).Exists(true))
        return false;
    // Assigned only after the folder is known to exist, so the caller's string is unchanged when
    // the result is false.
    folder = path;
    GetTrueCasePath(path, folder);
    return true;
}

bool CreatePendingShortcut(LPCSTR folder, LPCSTR program)
{
    SHTCT shortcut;
    shortcut.m_targetPath = program;
    shortcut.m_arguments = PENDING_ARGUMENTS;
    shortcut.m_workingFolder = FNAME(program).GetFolder();
    FPATH link(folder);
    link.Append(PENDING_SHORTCUT_NAME);
    return shortcut.CreateLink(link, false, nullptr, nullptr);
}

bool InstallPendingProgram(HWND owner, STR& programPath, STR& folder)
{
    STR fileName;
    // Must come first, since programPath, filled in here, is the target of the shortcuts and gives
    // the folder.
    if (!FindSupportFile(LOCALPENDINGEXE(), owner, programPath, fileName))
        return false;
    folder = FNAME(programPath).GetFolder();
    STR common;
    // One shortcut in the common Startup folder reaches all users, so the profiles are gone
    // through only when there is no such folder.
    if (GetCommonStartupFolder(common))
        return CreatePendingShortcut(common, programPath);
    bool allMade = CreateShortcutsInProfiles(programPath);
    const FPATH allUsers(GetDefaultSpecialFolder(COMMON_STARTUP, false));
    // Outside the NT kinds the default common folder is tried as well, but only when it exists.
    if (!IsNt() && allUsers.Exists(true))
        allMade = CreatePendingShortcut(allUsers, programPath) && allMade;
    return allMade;
}
