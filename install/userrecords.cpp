/*
 * Stores and reads back install records as registry values, with a separate key for each user.
 * Small helpers open a key for one operation and let it go, so no handle is held between calls.
 * RecordApply writes a finished run, and the readers look its values up by package path or id.
 * Pending entries and user-specific records are texts split by semicolons; the path in a pending
 * entry is the value name of a user-specific record, which leads on to the package.
 * ConsolidateRecords folds the users' records into the common ones, guarded by the one changing
 * variable here, which has no lock.
 */
#include "install/userrecords.h"

#include "foundation/clock.h"
#include "foundation/regkey.h"
#include "foundation/settings.h"
#include "foundation/uuidval.h"

#include <cstring>
#include <map>
#include <set>
#include <string>

const char COMMON_USER[] = "<common>";
const char PENDING_USER[] = "<pending>";

namespace {

const int LOCATION_SNAPSHOT_PRODUCT = 36;
// Indexed by the RECORD_ constants, so the order must match that enum. The texts are the key names
// in the registry: a changed one would no longer find records already written.
const char* const RECORD_KEYS[] = {"Apply Times", "Unapply Files", "File Identifiers", "Pending Files", "Channels"};
const char UPDATED_VALUE[] = "Updated";
const char PLACEHOLDER[] = "<none>";

bool g_consolidated = false;

STR ProductKeyPath()
{
    return STR("HKEY_LOCAL_MACHINE\\") + GetRegLocationPath(LOCATION_SNAPSHOT_PRODUCT);
}

// Gives empty text when Windows does not supply the name; RecordApply then refuses to write,
// because CanNameKey turns an empty name down.
STR CurrentWindowsUser()
{
    char name[256] = "";
    DWORD length = sizeof name;
    return GetUserNameA(name, &length) ? STR(name) : STR();
}

// Case is ignored because registry key and value names ignore it too.
bool Same(LPCSTR a, LPCSTR b)
{
    return STR(a).CompareNoCase(b) == 0;
}

// Reading opens keys read-only and makes none: a missing key or value reads
// as empty.
STR ReadText(const STR& keyPath, LPCSTR name)
{
    const STR valueName(name);
    CREGVAL value(&keyPath, &valueName, false, true);
    return value.ReadData() ? value.GetString() : STR();
}

void ReadList(const STR& keyPath, LPCSTR name, STRARRAY& list)
{
    // Cleared before the read, so a missing value leaves an empty list and not the caller's old
    // content.
    list.RemoveAll(DELETE_IF_OWNED);
    const STR valueName(name);
    CREGVAL value(&keyPath, &valueName, false, true);
    if (value.ReadData())
        value.GetMultiString(list);
}

void ReadValueNames(const STR& keyPath, SSTRARRAY& names)
{
    CREGKEY(&keyPath, false, true).EnumValueNames(names);
}

bool WriteText(const STR& keyPath, LPCSTR name, LPCSTR text)
{
    const STR valueName(name);
    return CREGVAL(&keyPath, &valueName, true, false).SetString(text, true);
}

// A list that became empty is deleted.
bool WriteList(const STR& keyPath, LPCSTR name, const STRARRAY& list)
{
    if (list.size() == 0) {
        // Opened without creating it: removing a value from a key that does not exist counts as
        // done and leaves no empty key behind.
        CREGKEY key(&keyPath, false, false);
        return !key.IsOpen() || key.DeleteValueByName(name);
    }
    const STR valueName(name);
    return CREGVAL(&keyPath, &valueName, true, false).SetMultiString(list, true);
}

int FindText(const STRARRAY& list, LPCSTR text)
{
    for (unsigned i = 0; i < list.size(); ++i) {
        if (Same(list.GetText(static_cast<int>(i)), text))
            return static_cast<int>(i);
    }
    return -1;
}

// Appends text to list; an equal text leaves its old place first.
void AppendMoving(STRARRAY& list, LPCSTR text)
{
    const int at = FindText(list, text);
    // Removing before adding keeps one entry per text, with the newest last. Adding "a" to A, B, C
    // gives B, C, a, so the new spelling wins as well.
    if (at >= 0)
        list.RemoveAt(at, DELETE_IF_OWNED);
    list.AddText(text);
}

// A name that can be a key below "Users": not empty and no backslash.
bool CanNameKey(const STR& name)
{
    return !name.IsEmpty() && name.Find('\\') < 0;
}

// The positions of the first count ";" of text in at; false when it holds
// fewer.
bool FindSeparators(const STR& text, int count, int* at)
{
    int from = 0;
    for (int i = 0; i < count; ++i) {
        // Each search starts just past the separator before it: for "a;b;c" and a count of 2, at
        // becomes 1 and 3. After a failure the later positions are not set, so callers must not
        // read at.
        at[i] = text.Find(';', from);
        if (at[i] < 0)
            return false;
        from = at[i] + 1;
    }
    return true;
}

// Folds the value names of one record key of every user into "<common>".
template <class FOLD>
void FoldIntoCommon(const STRARRAY& users, int index, FOLD fold)
{
    // Holds the upper-case form of the names already folded. When one user has "App" and another
    // "APP", fold runs once, with the spelling met first; it gathers the values of all users
    // itself.
    std::set<std::string> handled;
    for (unsigned u = 0; u < users.size(); ++u) {
        SSTRARRAY names;
        ReadValueNames(GetUserRecordKeyPath(index, users.GetText(static_cast<int>(u))), names);
        for (unsigned n = 0; n < names.size(); ++n) {
            STR key = names.GetText(static_cast<int>(n));
            key.MakeUpper();
            if (handled.insert(static_cast<LPCSTR>(key)).second)
                fold(names.GetText(static_cast<int>(n)));
        }
    }
}

}  // namespace

STR GetUsersKeyPath()
{
    return ProductKeyPath() + "\\Users";
}

STR GetUserKeyPath(LPCSTR user)
{
    return GetUsersKeyPath() + "\\" + (user && *user ? STR(user) : CurrentWindowsUser());
}

STR GetUserRecordKeyPath(int index, LPCSTR user)
{
    // Keeps an index outside the enum from reading past RECORD_KEYS; the caller gets an empty
    // path.
    if (index < RECORD_APPLY_TIMES || index > RECORD_CHANNELS)
        return STR();
    return GetUserKeyPath(user) + "\\" + RECORD_KEYS[index];
}

STR GetVariablesKeyPath()
{
    return ProductKeyPath() + "\\Variables";
}

STR GetUserSpecificFilesKeyPath()
{
    return ProductKeyPath() + "\\User-Specific Files";
}

bool IsValidUserIdentification(LPCSTR user)
{
    if (!user || !*user)
        return true;
    // The pseudo names are compared without case because "<COMMON>" would open the same registry
    // key as "<common>".
    return !strchr(user, '\\') && !Same(user, COMMON_USER) && !Same(user, PENDING_USER);
}

// Bit 1 is not tested here, so 13 (8+4+1) acts as 12 and 5 (4+1) as 4.
void ListUserKeys(STRARRAY& list, unsigned flags, LPCSTR drop)
{
    list.RemoveAll(DELETE_IF_OWNED);
    const STR usersPath = GetUsersKeyPath();
    SSTRARRAY names;
    CREGKEY(&usersPath, false, true).EnumSubKeyNames(names);
    bool pendingThere = false;
    for (unsigned i = 0; i < names.size(); ++i) {
        LPCSTR name = names.GetText(static_cast<int>(i));
        const bool pending = Same(name, PENDING_USER);
        // Noted before the filters below can skip the name, so that the pending user is not added
        // a second time at the end.
        pendingThere = pendingThere || pending;
        if (Same(name, COMMON_USER) && !(flags & USERKEYS_WITH_COMMON))
            continue;
        if (pending && !(flags & (USERKEYS_WITH_PENDING | USERKEYS_ADD_PENDING)))
            continue;
        if (drop && Same(name, drop))
            continue;
        list.AddText(name);
    }
    if ((flags & USERKEYS_ADD_PENDING) && !pendingThere && !(drop && Same(drop, PENDING_USER)))
        list.AddText(PENDING_USER);
}

STR GetPackageKeyName(const RECORDEDPACKAGE& package, int index, LPCSTR user)
{
    if (package.id.IsEmpty())
        return package.path;
    const STR keyPath = GetUserRecordKeyPath(index, user);
    const STR valueName(package.path);
    // Only the record key of this index is looked at, so one package can be named by its path
    // under one record key and by its id under another. Ask again for each key.
    if (CREGVAL(&keyPath, &valueName, false, true).Exists())
        return package.path;
    return package.id;
}

bool RecordApply(const RECORDEDPACKAGE& package, LPCSTR unapplyPath, LPCSTR user)
{
    // Tests the resolved name, so an empty user is judged by the current Windows user's name. The
    // pseudo users pass, unlike in IsValidUserIdentification.
    if (!CanNameKey(user && *user ? STR(user) : CurrentWindowsUser()))
        return false;
    bool written = true;
    if (unapplyPath && *unapplyPath) {
        const STR filesPath = GetUserRecordKeyPath(RECORD_UNAPPLY_FILES, user);
        const STR name = GetPackageKeyName(package, RECORD_UNAPPLY_FILES, user);
        STRARRAY files;
        ReadList(filesPath, name, files);
        AppendMoving(files, unapplyPath);
        written = WriteList(filesPath, name, files);
        // With the list named by the id, the path alone no longer leads to it; this entry keeps
        // the link from path to id.
        if (!Same(name, package.path) && !package.id.IsEmpty()) {
            const STR idsPath = GetUserRecordKeyPath(RECORD_FILE_IDENTIFIERS, user);
            STRARRAY ids;
            ReadList(idsPath, package.path, ids);
            AppendMoving(ids, package.id);
            // The write stands before the && so that an earlier failure does not skip it; the
            // apply time below follows the same order.
            written = WriteList(idsPath, package.path, ids) && written;
        }
    }
    // Worked out anew, since the name that fits the unapply files may differ from the one in use
    // here.
    const STR name = GetPackageKeyName(package, RECORD_APPLY_TIMES, user);
    return WriteText(GetUserRecordKeyPath(RECORD_APPLY_TIMES, user), name, STIME(GetClockTime(true)).ToFieldsText())
        && written;
}

bool ReadApplyTime(LPCSTR keyName, STIME& time, LPCSTR user, bool includePending)
{
    STIME latest;
    const STR recorded = ReadText(GetUserRecordKeyPath(RECORD_APPLY_TIMES, user), keyName);
    bool found = !recorded.IsEmpty() && latest.FromFieldsText(recorded);
    if (includePending) {
        SSTRARRAY entries;
        ReadValueNames(GetUserRecordKeyPath(RECORD_PENDING_FILES, user), entries);
        const STR recordsPath = GetUserSpecificFilesKeyPath();
        for (unsigned i = 0; i < entries.size(); ++i) {
            STIME at;
            bool apply = false;
            STR unapplyPath;
            // Passes over unapply entries and those no later than the best time so far, before the
            // registry is read for them. Without a recorded time, the first matching apply is
            // taken whatever its time.
            if (!ParsePendingEntry(entries.GetText(static_cast<int>(i)), at, apply, unapplyPath) || !apply ||
                (found && at.Compare(latest) <= 0))
                continue;
            STIME written;
            DWORD size = 0;
            STR id;
            STR packagePath;
            // The path in the pending entry is looked up as a value name; an entry without a
            // readable record cannot be tied to a package and is skipped.
            if (!ParseUserSpecificRecord(ReadText(recordsPath, unapplyPath), written, size, id, packagePath))
                continue;
            UUIDVAL uuid;
            uuid.FromString(id);
            // Follows the naming of GetPackageKeyName: the id when it reads as one, else the
            // package path.
            if (Same(uuid.IsSet() ? id : packagePath, keyName)) {
                latest = at;
                found = true;
            }
        }
    }
    if (found)
        time = latest;
    return found;
}

bool IsSameUser(LPCSTR a, LPCSTR b)
{
    // Both sides are resolved first, so an empty user equals the current user's name written out.
    const STR first = a && *a ? STR(a) : CurrentWindowsUser();
    const STR second = b && *b ? STR(b) : CurrentWindowsUser();
    return Same(first, second);
}

void ReadRecordList(int index, LPCSTR user, LPCSTR name, STRARRAY& list)
{
    ReadList(GetUserRecordKeyPath(index, user), name, list);
}

bool RemoveFromRecordLists(int index, LPCSTR user, LPCSTR name, LPCSTR text, STRARRAY* names)
{
    const STR keyPath = GetUserRecordKeyPath(index, user);
    SSTRARRAY candidates;
    // Without a name, all value names are collected before the first change, so deleting an
    // emptied value cannot disturb the enumeration.
    if (name)
        candidates.AddText(name);
    else
        ReadValueNames(keyPath, candidates);
    bool written = true;
    for (unsigned i = 0; i < candidates.size(); ++i) {
        LPCSTR valueName = candidates.GetText(static_cast<int>(i));
        STRARRAY list;
        ReadList(keyPath, valueName, list);
        const int at = FindText(list, text);
        // A list without the text is not rewritten, and its name is not reported.
        if (at < 0)
            continue;
        list.RemoveAt(at, DELETE_IF_OWNED);
        written = WriteList(keyPath, valueName, list) && written;
        if (names)
            names->AddText(valueName);
    }
    return written;
}

bool HasUnapplyRecords(LPCSTR keyName)
{
    STRARRAY users;
    // The common user is included, so the placeholder lists that ConsolidateRecords writes count
    // as records too.
    ListUserKeys(users, USERKEYS_WITH_COMMON | USERKEYS_WITH_PENDING, nullptr);
    for (unsigned u = 0; u < users.size(); ++u) {
        STRARRAY list;
        ReadRecordList(RECORD_UNAPPLY_FILES, users.GetText(static_cast<int>(u)), keyName, list);
        if (list.size() > 0)
            return true;
    }
    return false;
}

void ListPendingEntries(LPCSTR user, SSTRARRAY& entries)
{
    ReadValueNames(GetUserRecordKeyPath(RECORD_PENDING_FILES, user), entries);
}

bool DeletePendingEntry(LPCSTR user, LPCSTR entry)
{
    const STR keyPath = GetUserRecordKeyPath(RECORD_PENDING_FILES, user);
    CREGKEY key(&keyPath, false, false);
    // A user without the key has no such entry, which counts as deleted.
    return !key.IsOpen() || key.DeleteValueByName(entry);
}

STR FormatPendingEntry(const STIME& time, bool apply, LPCSTR path)
{
    return time.ToFieldsText() + (apply ? ";1;" : ";0;") + path;
}

bool ParsePendingEntry(LPCSTR text, STIME& time, bool& apply, STR& path)
{
    const STR entry(text);
    int at[2];
    // Exactly one character may stand between the separators. With a time text of 5 characters
    // they are at 5 and 7 and the path starts at 8. Only the first two are sought, so the path may
    // hold semicolons itself.
    if (!FindSeparators(entry, 2, at) || at[0] <= 0 || at[1] != at[0] + 2 || at[1] + 1 >= entry.GetLength())
        return false;
    STIME parsed;
    if (!parsed.FromFieldsText(entry.Left(at[0])))
        return false;
    time = parsed;
    // A character other than "1" reads as an unapply.
    apply = entry[at[0] + 1] == '1';
    path = entry.Mid(at[1] + 1);
    return true;
}

STR FormatUserSpecificRecord(const STIME& written, DWORD size, LPCSTR id, LPCSTR packagePath)
{
    STR text;
    // The package path comes last so that semicolons in it do not shift the other fields.
    text.Format("%s;%lu;%s;%s", static_cast<LPCSTR>(written.ToFieldsText()), size, id ? id : "",
                packagePath ? packagePath : "");
    return text;
}

// A package without id writes an empty id: such a record must parse too.
bool ParseUserSpecificRecord(LPCSTR text, STIME& written, DWORD& size, STR& id, STR& packagePath)
{
    const STR record(text);
    int at[3];
    // A package path must follow the third separator. In "T;1200;;C:\p.dat" the separators are at
    // 1, 6 and 7: the size takes 6-1-1 = 4 characters, the id 7-6-1 = 0, and the path starts at 8.
    if (!FindSeparators(record, 3, at) || at[2] + 1 >= record.GetLength())
        return false;
    STIME parsed;
    if (!parsed.FromFieldsText(record.Left(at[0])))
        return false;
    written = parsed;
    // A size field without digits gives 0 and does not fail the record.
    size = strtoul(record.Mid(at[0] + 1, at[1] - at[0] - 1), nullptr, 10);
    id = record.Mid(at[1] + 1, at[2] - at[1] - 1);
    packagePath = record.Mid(at[2] + 1);
    return true;
}

void ConsolidateRecords()
{
    if (g_consolidated)
        return;
    // Set before the registry is looked at, so later calls in this process return at once even
    // when the records turn out to be gathered already.
    g_consolidated = true;
    const STR commonPath = GetUserKeyPath(COMMON_USER);
    if (CREGKEY(&commonPath, false, true).ReadDword(UPDATED_VALUE, 0, 0, 0xFFFFFFFF) != 0)
        return;
    STRARRAY users;
    // Leaves the common user out, so its own values are not a source of the folds that replace
    // them.
    ListUserKeys(users, USERKEYS_WITH_PENDING, nullptr);

    FoldIntoCommon(users, RECORD_APPLY_TIMES, [&](LPCSTR name) {
        STIME latest;
        bool found = false;
        for (unsigned u = 0; u < users.size(); ++u) {
            const STR text = ReadText(GetUserRecordKeyPath(RECORD_APPLY_TIMES, users.GetText(int(u))), name);
            STIME at;
            // Times that cannot be read are passed over; a package with no readable time gets no
            // common value.
            if (!text.IsEmpty() && at.FromFieldsText(text) && (!found || at.Compare(latest) > 0)) {
                latest = at;
                found = true;
            }
        }
        if (found)
            WriteText(GetUserRecordKeyPath(RECORD_APPLY_TIMES, COMMON_USER), name, latest.ToFieldsText());
    });
    FoldIntoCommon(users, RECORD_FILE_IDENTIFIERS, [&](LPCSTR name) {
        STRARRAY all;
        for (unsigned u = 0; u < users.size(); ++u) {
            STRARRAY ids;
            ReadList(GetUserRecordKeyPath(RECORD_FILE_IDENTIFIERS, users.GetText(int(u))), name, ids);
            for (unsigned i = 0; i < ids.size(); ++i)
                all.AddText(ids.GetText(int(i)));
        }
        WriteList(GetUserRecordKeyPath(RECORD_FILE_IDENTIFIERS, COMMON_USER), name, all);
    });
    FoldIntoCommon(users, RECORD_UNAPPLY_FILES, [&](LPCSTR name) {
        unsigned longest = 0;
        for (unsigned u = 0; u < users.size(); ++u) {
            STRARRAY files;
            ReadList(GetUserRecordKeyPath(RECORD_UNAPPLY_FILES, users.GetText(int(u))), name, files);
            longest = files.size() > longest ? static_cast<unsigned>(files.size()) : longest;
        }
        STRARRAY placeholders;
        for (unsigned i = 0; i < longest; ++i)
            placeholders.AddText(STR(PLACEHOLDER) + STR(static_cast<int>(i)));
        WriteList(GetUserRecordKeyPath(RECORD_UNAPPLY_FILES, COMMON_USER), name, placeholders);
    });
    // Written after the folds, so a process that ends midway leaves it unset and a later process
    // gathers again.
    CREGKEY(&commonPath, true, false).WriteDword(UPDATED_VALUE, 1);
}

void ForgetConsolidation()
{
    g_consolidated = false;
}

STR FindUserSpecificUnapply(const STIME& written, DWORD size, LPCSTR id, LPCSTR packagePath)
{
    const STR own = FormatUserSpecificRecord(written, size, id, packagePath);
    const bool byId = id && *id;
    int ownAt[3];
    FindSeparators(own, 3, ownAt);
    // Time, size and id without the package path: "T;1200;ID;C:\a.dat" has its third separator at
    // 9 and gives "T;1200;ID". A package with an id is therefore still found after its file has
    // moved.
    const STR ownLead = own.Left(ownAt[2]);
    const STR recordsPath = GetUserSpecificFilesKeyPath();
    SSTRARRAY names;
    ReadValueNames(recordsPath, names);
    for (unsigned i = 0; i < names.size(); ++i) {
        const STR record = ReadText(recordsPath, names.GetText(static_cast<int>(i)));
        int at[3];
        const bool matches = byId ? FindSeparators(record, 3, at) && Same(record.Left(at[2]), ownLead)
                                  : Same(record, own);
        if (matches)
            return names.GetText(static_cast<int>(i));
    }
    return STR();
}

bool RecordUserSpecificUnapply(LPCSTR unapplyPath, const STIME& written, DWORD size, LPCSTR id,
                               LPCSTR packagePath)
{
    // The unapply path is the value name, so recording the same file again replaces its earlier
    // record.
    return WriteText(GetUserSpecificFilesKeyPath(), unapplyPath, FormatUserSpecificRecord(written, size, id, packagePath));
}
