/*
 * Chooses which recorded installs of a package to undo and carries the choice out, in two calls.
 * ChooseUnapplyFiles turns the request into a list of users, has GetUnapplyList gather each one's
 * entries, asks the questions and takes entries from the ends of the lists. UnapplyEntries then
 * works through that choice in the same order, reversing a file, queueing it for its user or just
 * dropping its record. The nothingLeft flag ties the two together: it is worked out while picking
 * and must be passed on unchanged. Records and files are removed only in the second call.
 */
#include "install/unapplychoice.h"

#include "foundation/fname.h"
#include "foundation/ftime.h"
#include "foundation/impwrappers.h"
#include "foundation/pathtext.h"
#include "foundation/regkey.h"
#include "foundation/resids.h"
#include "foundation/resstr.h"
#include "foundation/uuidval.h"
#include "install/pendingfiles.h"
#include "install/prompts.h"
#include "install/resids.h"
#include "install/uninstall.h"
#include "install/userrecords.h"
#include "packagefiles/iwfile.h"

#include <memory>

namespace {

// The Windows "Uninstall" location of the settings table.
const int UNINSTALL_LOCATION = 22;
const char UNAPPLY_EXTENSION[] = "QZR";
const char PLACEHOLDER[] = "<none>";

bool Same(LPCSTR a, LPCSTR b)
{
    return STR(a).CompareNoCase(b) == 0;
}

// Record lists are named either by a package id or by a package path; this tells the two apart by
// parsing the text as an id.
bool IsValidId(LPCSTR text)
{
    UUIDVAL id;
    id.FromString(text);
    return id.IsSet();
}

bool IsUnapplyFilePath(const STR& path)
{
    STR extension;
    FNAME(path).GetExtension(extension);
    return IsQualifiedPath(path) && Same(extension, UNAPPLY_EXTENSION);
}

bool IsPendingApplyEntry(const STR& entry)
{
    // One character is enough: a qualified path begins with a letter or a backslash and a
    // placeholder with "<". The test for empty must come first, as it guards entry[0].
    return !entry.IsEmpty() && entry[0] >= '0' && entry[0] <= '9';
}

bool IsPlaceholder(const STR& entry)
{
    return entry.Left(static_cast<int>(sizeof PLACEHOLDER - 1)).CompareNoCase(PLACEHOLDER) == 0;
}

// Whether the pending apply entry installs a part of the package of
// keyName (an id, or without one the package path).
bool PendingApplyIsOfPackage(LPCSTR entry, LPCSTR keyName, LPCSTR packagePath)
{
    STIME at;
    bool apply = false;
    STR unapplyPath;
    if (!ParsePendingEntry(entry, at, apply, unapplyPath) || !apply)
        return false;
    // The pending entry holds only the unapply path; the package it belongs to is read from the
    // user-specific files value named by that path.
    const STR keyPath = GetUserSpecificFilesKeyPath();
    CREGVAL value(&keyPath, &unapplyPath, false, true);
    STIME written;
    DWORD size = 0;
    STR id;
    STR recordedPath;
    if (!value.ReadData() || !ParseUserSpecificRecord(value.GetString(), written, size, id, recordedPath))
        return false;
    // A record with a valid id is compared by that id alone, so it does not match a keyName that
    // is a path, even the path it was installed from.
    if (*keyName)
        return Same(IsValidId(id) ? id : recordedPath, keyName);
    return Same(recordedPath, packagePath);
}

// The users whose lists are looked at, by the scopes.
void ListUsersToLookAt(const UNAPPLYREQUEST& request, STRARRAY& users)
{
    switch (request.infoScope) {
    case INFO_COMMON:
        users.AddText(COMMON_USER);
        break;
    case INFO_USER:
        if (request.currentUserOnly)
            users.AddText(request.user);
        else
            ListUserKeys(users, USERKEYS_WITH_PENDING, nullptr);
        break;
    default:
        if (request.currentUserOnly) {
            // The common user comes first, so in each pass of Pick its entry is chosen, and later
            // reversed, before the user's.
            users.AddText(COMMON_USER);
            users.AddText(request.user);
        } else {
            ListUserKeys(users, USERKEYS_WITH_COMMON | USERKEYS_WITH_PENDING, nullptr);
        }
    }
    // An empty name stands for the context's own user, so there is at least one list to read even
    // when no user key was found.
    if (users.size() == 0)
        users.AddText("");
}

STR DisplayName(const UNAPPLYREQUEST& request, bool byId, LPCSTR idText)
{
    if (byId) {
        const STR entryName = UninstallEntryName(idText);
        const CREGKEY key(UNINSTALL_LOCATION, false, true, &entryName);
        const STR name = key.IsOpen() ? key.ReadString("DisplayName", "") : STR();
        if (!name.IsEmpty())
            return name;
    }
    return request.packagePath;
}

// Question 1506, then, for a package installed more than once, how much
// to undo. False when declined.
bool Confirm(const UNAPPLYREQUEST& request, LPCSTR displayName, bool installedMoreThanOnce, bool& all)
{
    const FORMATRESSTR question(IDS_UNAPPLY_CONFIRM, displayName);
    const ARESSTR caption(IDS_VERIFY);
    if (GetInstallPrompts().Box(request.owner, question, caption, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    // With a single install the second question is skipped and all keeps the value from the
    // request.
    return !installedMoreThanOnce || GetInstallPrompts().AskUnapply(request.owner, displayName, all);
}

// One user's working list, oldest entry first. Pick empties it from the end and copies user and
// keyName into each chosen entry, so that RemoveRecords can find the list again.
struct USERLIST {
    STR user;
    STR keyName;
    STRARRAY entries;
};

// Takes the newest entry of every list, as often as all asks; true when
// the last pass found no list with more than one entry.
bool Pick(std::vector<USERLIST>& lists, bool all, std::vector<UNAPPLYENTRY>& chosen)
{
    for (;;) {
        bool atMostOneEach = true;
        for (USERLIST& list : lists) {
            const int count = static_cast<int>(list.entries.size());
            if (count == 0)
                continue;
            // The count is taken before the removal, so 1 means this pass empties the list. With
            // all set, lists of 3 and 1 entries give A3, B1, then A2, then A1, and true; without
            // all, only A3 and B1 are taken and the result is false.
            atMostOneEach = atMostOneEach && count == 1;
            chosen.push_back({list.entries.GetText(count - 1), list.user, list.keyName});
            list.entries.RemoveAt(count - 1, DELETE_IF_OWNED);
        }
        if (!all || atMostOneEach)
            return atMostOneEach;
    }
}

// The time of an entry is ignored: the same path waiting since an earlier uninstall counts as
// queued.
bool HasPendingUnapply(LPCSTR user, LPCSTR unapplyPath)
{
    SSTRARRAY entries;
    ListPendingEntries(user, entries);
    for (unsigned i = 0; i < entries.size(); ++i) {
        STIME at;
        bool apply = true;
        STR path;
        if (ParsePendingEntry(entries.GetText(static_cast<int>(i)), at, apply, path) && !apply
            && Same(path, unapplyPath))
            return true;
    }
    return false;
}

// Another user's unapply waits for that user; queued once.
int QueueForUser(const UNAPPLYREQUEST& request, const UNAPPLYENTRY& chosen)
{
    // This comes before the entry is added, so a failed installation of the program leaves nothing
    // queued.
    if (request.pendingProgram && !request.pendingProgram->Install())
        return APPLY_INSTALL_ERROR;
    if (HasPendingUnapply(chosen.user, chosen.entry) || AddPendingEntry(chosen.user, chosen.entry, false))
        return APPLY_OK;
    return APPLY_INSTALL_ERROR;
}

// The file is opened even when it is only to be queued, so one that cannot be opened is reported
// now and not at the other user's logon.
int ReverseFile(const UNAPPLYREQUEST& request, const UNAPPLYENTRY& chosen, bool forOtherUser)
{
    int result = APPLY_OK;
    std::unique_ptr<IWFILE> file(OpenIWFile(request.owner, chosen.entry, IWMODE_READ,
                                            request.showErrors ? REPORT_SHOW : REPORT_SILENT, result,
                                            request.yielder, true, IWKIND_PACKAGE));
    // A missing file must not return APPLY_OK, or the caller would go on to remove its records.
    if (!file)
        return result != APPLY_OK ? result : APPLY_INSTALL_ERROR;
    if (forOtherUser) {
        file->Close(request.owner, REPORT_SILENT);
        return QueueForUser(request, chosen);
    }
    result = UnapplyPackageFile(*file, request.owner, request.reboot, request.counters, request.yielder,
                                request.quiet);
    file->Close(request.owner, REPORT_SILENT);
    return result;
}

// The records of an entry carried out. An unapply file given by path
// leaves every list that names it; when that was the last record of a
// package id, its uninstall-list entry goes too.
void RemoveRecords(const UNAPPLYENTRY& chosen, bool nothingLeft)
{
    // A pending apply has not run yet, so deleting its entry is all the undoing it needs.
    if (IsPendingApplyEntry(chosen.entry)) {
        DeletePendingEntry(chosen.user, chosen.entry);
        return;
    }
    if (!chosen.keyName.IsEmpty()) {
        RemoveFromRecordLists(RECORD_UNAPPLY_FILES, chosen.user, chosen.keyName, chosen.entry);
        if (nothingLeft)
            RemoveFromRecordLists(RECORD_FILE_IDENTIFIERS, chosen.user, nullptr, chosen.keyName);
        return;
    }
    STRARRAY names;
    RemoveFromRecordLists(RECORD_UNAPPLY_FILES, chosen.user, nullptr, chosen.entry, &names);
    for (unsigned i = 0; i < names.size(); ++i) {
        LPCSTR name = names.GetText(static_cast<int>(i));
        // Asked after the removal above, so an id still listed here has another install left and
        // keeps its uninstall entry.
        if (IsValidId(name) && !HasUnapplyRecords(name))
            RemoveUninstallEntry(name);
    }
}

}  // namespace

void GetUnapplyList(const UNAPPLYREQUEST& request, LPCSTR user, LPCSTR idText, bool byId, STRARRAY& list,
                    STR& keyName)
{
    list.RemoveAll(DELETE_IF_OWNED);
    keyName = byId ? STR(idText) : request.packagePath;
    ReadRecordList(RECORD_UNAPPLY_FILES, user, keyName, list);
    if (!byId && list.size() == 0) {
        STRARRAY ids;
        ReadRecordList(RECORD_FILE_IDENTIFIERS, request.user, request.packagePath, ids);
        // Only a single id is taken as the package's; with none or several recorded for the path,
        // the opened package's own id decides.
        keyName = ids.size() == 1 ? STR(ids.GetText(0)) : STR(idText);
        if (!keyName.IsEmpty())
            ReadRecordList(RECORD_UNAPPLY_FILES, user, keyName, list);
    }
    // Pending applies go after the files because Pick takes from the end: an install still waiting
    // is cancelled before older ones are reversed.
    SSTRARRAY pending;
    ListPendingEntries(user, pending);
    for (unsigned i = 0; i < pending.size(); ++i) {
        LPCSTR entry = pending.GetText(static_cast<int>(i));
        if (PendingApplyIsOfPackage(entry, keyName, request.packagePath))
            list.AddText(entry);
    }
}

int ChooseUnapplyFiles(const UNAPPLYREQUEST& request, bool byId, LPCSTR idText, std::vector<UNAPPLYENTRY>& chosen,
                       bool& nothingLeft)
{
    chosen.clear();
    nothingLeft = false;
    if (IsUnapplyFilePath(request.packagePath)) {
        // The empty keyName makes RemoveRecords search the user's lists for the file, and no
        // question is asked on this way.
        chosen.push_back({request.packagePath, request.user, STR()});
        return APPLY_OK;
    }
    STRARRAY users;
    ListUsersToLookAt(request, users);
    std::vector<USERLIST> lists(users.size());
    bool anyEntry = false;
    bool installedMoreThanOnce = false;
    for (unsigned u = 0; u < users.size(); ++u) {
        lists[u].user = users.GetText(static_cast<int>(u));
        GetUnapplyList(request, lists[u].user, idText, byId, lists[u].entries, lists[u].keyName);
        anyEntry = anyEntry || lists[u].entries.size() > 0;
        installedMoreThanOnce = installedMoreThanOnce || lists[u].entries.size() > 1;
    }
    if (!anyEntry) {
        if (request.showErrors)
            GetInstallPrompts().Box(request.owner, FORMATRESSTR(IDS_UNAPPLY_NO_INFORMATION, LPCSTR(request.packagePath)),
                                    nullptr, MB_OK | MB_ICONWARNING);
        return APPLY_NO_ROLLBACK_INFO;
    }
    bool all = request.all;
    if (request.showErrors && !Confirm(request, DisplayName(request, byId, idText), installedMoreThanOnce, all))
        return APPLY_DECLINED;
    nothingLeft = Pick(lists, all, chosen);
    return APPLY_OK;
}

int UnapplyEntries(const UNAPPLYREQUEST& request, const std::vector<UNAPPLYENTRY>& chosen, bool nothingLeft)
{
    for (const UNAPPLYENTRY& entry : chosen) {
        const bool reversible = !IsPendingApplyEntry(entry.entry) && !IsPlaceholder(entry.entry);
        // An empty user and "<common>" count as the context's own, so their files are reversed at
        // once.
        const bool forOtherUser = !entry.user.IsEmpty() && !Same(entry.user, COMMON_USER)
            && !IsSameUser(entry.user, request.user);
        if (reversible) {
            const int result = ReverseFile(request, entry, forOtherUser);
            // Stopping here keeps the order newest to oldest: an older install is not reversed
            // while a newer one is still in place.
            if (result != APPLY_OK)
                return result;
            // A queued unapply keeps its records and file until it is carried out.
            if (forOtherUser)
                continue;
        }
        RemoveRecords(entry, nothingLeft);
        if (reversible)
            ImpDeleteFile(entry.entry);
    }
    return APPLY_OK;
}
