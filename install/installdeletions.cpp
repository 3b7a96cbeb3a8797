// What a package deletes, carried out before its records are installed:
// registry values and keys, then files and shortcuts, then folders. Each
// deletion is recorded in the unapply file first, with what it takes away.
#include "foundation/findfile.h"
#include "foundation/fname.h"
#include "foundation/impwrappers.h"
#include "foundation/inifile.h"
#include "install/applyctx.h"
#include "install/filesinuse.h"
#include "install/installrun.h"
#include "install/overwrite.h"
#include "install/resids.h"
#include "install/shtct.h"
#include "install/unapplyfile.h"
#include "packagefiles/cmproots.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/cmpwalk.h"
#include "packagefiles/iwfile.h"
#include "packagefiles/reghierkey.h"
#include "packagefiles/regpicture.h"
#include "packagefiles/regval.h"
#include "packagefiles/resids.h"
#include "packagefiles/rollbackrecs.h"
#include "packagefiles/rules.h"

#include <memory>

namespace {

// In characters, with the terminating null. RecordLiveKeyTree puts one such buffer on the stack
// for each level of keys it descends.
const int MAX_KEY_NAME = 4096;

// Paths are relative to the root key and start without a backslash: "" and "Software" give
// "Software", then "Software" and "Demo" give "Software\Demo".
STR JoinKeyPath(const STR& path, const STR& name)
{
    return path.IsEmpty() ? name : path + "\\" + name;
}

// Null stands for a missing key as well as a missing value; RemoveDeletedValue takes either to
// mean that there is nothing left to delete.
std::unique_ptr<REGVAL> ReadLiveValue(HKEY root, LPCSTR path, LPCSTR name)
{
    HKEY key = nullptr;
    if (ImpRegOpenKeyEx(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return nullptr;
    std::unique_ptr<REGVAL> value(ReadRegValue(key, name, true));
    ImpRegCloseKey(key);
    return value;
}

// Opens the key but does not create it, so a key that has vanished since the value was read makes
// this fail.
bool WriteLiveValue(HKEY root, LPCSTR path, const REGVAL& value)
{
    HKEY key = nullptr;
    if (ImpRegOpenKeyEx(root, path, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return false;
    const bool written = SetRegistryValueOf(key, value.GetName(), value.GetType(), value.GetLength(), value.GetData());
    ImpRegCloseKey(key);
    return written;
}

bool DeleteLiveValue(HKEY root, LPCSTR path, LPCSTR name)
{
    HKEY key = nullptr;
    if (ImpRegOpenKeyEx(root, path, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return false;
    const bool deleted = DeleteRegistryValueOf(key, name);
    ImpRegCloseKey(key);
    return deleted;
}

// Records the live key root\path with everything below it as keys and
// values the uninstall makes again.
bool RecordLiveKeyTree(HKEY root, const STR& path, REGHIERKEY& rollback)
{
    HKEY key = nullptr;
    if (ImpRegOpenKeyEx(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    // The key is added before its contents, so that a key without values or subkeys is recorded
    // too.
    bool ok = rollback.AddKeyPath(path) != nullptr;
    char name[MAX_KEY_NAME];
    for (DWORD i = 0; ok; ++i) {
        // The call overwrites length with the length of the name it returns, so the full buffer
        // size is set again for each turn.
        DWORD length = sizeof name;
        if (ImpRegEnumValue(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        std::unique_ptr<REGVAL> value(ReadRegValue(key, name, true));
        // A value that cannot be read or recorded ends both loops and returns false, and
        // RemoveDeletedKey then leaves the key undeleted.
        ok = value && rollback.AddValue(path, *value) != nullptr;
    }
    for (DWORD i = 0; ok; ++i) {
        DWORD length = sizeof name;
        if (ImpRegEnumKeyEx(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        // Recording changes nothing in the live registry, so the index stays valid across the
        // recursion. The deletion comes after the whole tree is recorded.
        ok = RecordLiveKeyTree(root, JoinKeyPath(path, name), rollback);
    }
    ImpRegCloseKey(key);
    return ok;
}

// A key node the package marks for removal itself (its own mark 1 or 2,
// not the default); other key nodes only lead to what they hold.
int KeyRemovalMark(const REGHIERKEY& node)
{
    const int mark = node.GetFlags() & REGMARK_MASK;
    return mark == 1 || mark == 2 ? mark : 0;
}

}  // namespace

bool INSTALLRUN::RemoveDeletedRegistry()
{
    for (int rootType = ROOT_REGISTRY_CLASSES; rootType <= ROOT_REGISTRY_MACHINE; ++rootType) {
        UNAPPLYFILE* target = nullptr;
        // Only the current user's root counts as user specific. A root for which no unapply target
        // is selected is passed over, which is not a failure.
        if (!m_context.SelectUnapplyTarget(rootType == ROOT_REGISTRY_CURRENT_USER, target))
            continue;
        if (!RemoveDeletedRegistryRoot(rootType, *target))
            return false;
    }
    return true;
}

bool INSTALLRUN::RemoveDeletedRegistryRoot(int rootType, UNAPPLYFILE& target)
{
    REGHIERKEY* tree = m_package.GetRegistryTree(m_owner, rootType, false, m_yielder, false);
    if (!tree)
        return true;
    const DWORD bit = RootTypeToRegistryBit(rootType);
    // RemoveDeletedValue has no target parameter to hand on, so DeleteCountedFile finds the
    // unapply file through this member. It must be set for the whole walk and is cleared on
    // failure as well.
    m_deleting = &target;
    const bool removed = RemoveDeletedKey(*tree, RegistryRootBitToHKey(bit), STR(), target.GetRollbackTree(bit));
    m_deleting = nullptr;
    m_package.FreeRegistryTree(rootType, false);
    return removed;
}

// Depth first: the subkeys, then the values, then the key itself.
bool INSTALLRUN::RemoveDeletedKey(REGHIERKEY& node, HKEY root, const STR& path, REGHIERKEY* rollback)
{
    if (m_yielder && !m_yielder->CheckContinue())
        return Cancelled();
    // Subkeys go first, so that a key holding nothing but deleted subkeys and values is found
    // empty when its own turn comes.
    for (unsigned i = 0; i < node.GetSubKeyCount(); ++i) {
        REGHIERKEY& sub = *node.GetSubKey(i);
        STR name = sub.GetName();
        // A name whose variables do not resolve is skipped together with everything below it.
        if (!ResolveName(name))
            continue;
        if (!RemoveDeletedKey(sub, root, JoinKeyPath(path, name), rollback))
            return false;
    }
    const STR shownPath = STR(GetHKeyName(root)) + (path.IsEmpty() ? "" : "\\") + path;
    // This spares the key's own values and the key itself; its subkeys were handled above, each
    // under its own check.
    if (IsProtectedRegistryKey(shownPath, nullptr))
        return true;
    for (unsigned i = 0; i < node.GetValueCount(); ++i) {
        const REGHIERVAL& packaged = *node.GetValue(i);
        std::unique_ptr<REGVAL> value(packaged.MakeREGVAL());
        STR name = packaged.GetName();
        if (!value || !ResolveName(name))
            continue;
        // The packaged name may still hold variables; the value takes the resolved one, under
        // which the live value is looked up.
        value->SetName(name);
        if (!RemoveDeletedValue(root, path, name, *value, rollback))
            return false;
    }
    const int mark = KeyRemovalMark(node);
    // An empty path is the root itself, which is not deleted whatever its mark.
    if (path.IsEmpty() || mark == 0)
        return true;
    HKEY key = nullptr;
    if (ImpRegOpenKeyEx(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return true;
    const bool empty = IsRegKeyEmpty(key);
    ImpRegCloseKey(key);
    // Mark 1 deletes a key only when it is empty; mark 2 deletes it with whatever other programs
    // or the user left in it.
    if (!empty && mark != 2) {
        LogLine(IDS_INSTALL_KEY_NOT_EMPTY, static_cast<LPCSTR>(shownPath));
        return true;
    }
    // What is left in the key is recorded before it is deleted, and a failed recording stops the
    // deletion. Without a rollback tree the key is deleted unrecorded.
    if ((rollback && !RecordLiveKeyTree(root, path, *rollback)) || !DeleteRegistryKeyTree(root, path))
        return Fail(IDS_INSTALL_KEY_DELETE_FAILED, static_cast<LPCSTR>(shownPath));
    LogLine(IDS_INSTALL_KEY_DELETED, static_cast<LPCSTR>(shownPath));
    return true;
}

// A merged list loses the package's items, a counter the package's count
// (the value goes at zero), any other value goes when it still holds the
// package's data or the package deletes it whatever it holds (mark 2).
bool INSTALLRUN::RemoveDeletedValue(HKEY root, const STR& path, LPCSTR name, const REGVAL& packaged,
                                    REGHIERKEY* rollback)
{
    const std::unique_ptr<REGVAL> live = ReadLiveValue(root, path, name);
    if (!live)
        return true;
    const STR shownPath = STR(GetHKeyName(root)) + (path.IsEmpty() ? "" : "\\") + path;
    const STR shownName = GetValueDisplayName(name);
    // Decides the outcome below: when set, it is what the live value is changed to; when null, the
    // live value is deleted.
    std::unique_ptr<REGVAL> rest;
    bool countedToZero = false;
    if (packaged.IsMerged()) {
        REGVAL* remaining = nullptr;
        // False means that there is nothing to take out and the value stays. True with remaining
        // still null means that no item is left, so the value is deleted.
        if (!live->RemoveMergedParts(packaged, remaining))
            return true;
        rest.reset(remaining);
    } else if (packaged.IsCounterType()) {
        // Subtracts from a copy, because the live count is still needed for the rollback record. A
        // live 3 less the package's 1 writes back 2; a live 1 less 1 is zero, which drops rest and
        // deletes the value.
        rest.reset(new REGVAL(name, live->GetType(), live->GetData(), live->GetLength()));
        rest->SubtractCounter(&packaged);
        countedToZero = rest->IsZeroCount();
        if (countedToZero)
            rest.reset();
    } else if (packaged.GetMark() != 2 && live->DiffersFrom(packaged)) {
        LogLine(IDS_INSTALL_VALUE_NOT_IDENTICAL, static_cast<LPCSTR>(shownName), static_cast<LPCSTR>(shownPath));
        return true;
    }

    if (rest) {
        if (rollback) {
            // Holds the live data as it was, but with the package's mark and merge setting, so the
            // record keeps both the old and the new state of the value.
            const REGVAL before(name, live->GetType(), live->GetData(), live->GetLength(), false, false,
                                REGKIND_VALUE_CHANGED, packaged.GetMark(), packaged.IsMerged());
            if (!rollback->AddChangedValue(path, before, *rest))
                return Fail(IDS_REG_CHANGE_BINARY_FAILED, static_cast<LPCSTR>(shownPath), static_cast<LPCSTR>(shownName));
        }
        // Comes after the recording, so a change that could not be recorded is not made.
        if (!WriteLiveValue(root, path, *rest))
            return Fail(IDS_REG_CHANGE_BINARY_FAILED, static_cast<LPCSTR>(shownPath), static_cast<LPCSTR>(shownName));
        LogLine(IDS_REG_CHANGED_BINARY, static_cast<LPCSTR>(shownPath), static_cast<LPCSTR>(shownName));
        return true;
    }
    if ((rollback && !rollback->AddValue(path, *live)) || !DeleteLiveValue(root, path, name))
        return Fail(IDS_INSTALL_VALUE_DELETE_FAILED, static_cast<LPCSTR>(shownName), static_cast<LPCSTR>(shownPath));
    LogLine(IDS_INSTALL_VALUE_DELETED, static_cast<LPCSTR>(shownName), static_cast<LPCSTR>(shownPath));
    // A shared file's counter names the file: it goes when no product
    // counts it any more.
    return !countedToZero || DeleteCountedFile(name);
}

// Needs m_deleting, which RemoveDeletedRegistryRoot sets. A path that is missing or names a folder
// succeeds without doing anything, and so does a protected file that stays, since deleted is not
// passed on.
bool INSTALLRUN::DeleteCountedFile(LPCSTR path)
{
    WIN32_FIND_DATAA found;
    if (!FindDiskEntry(path, found) || (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return true;
    bool deleted = false;
    return DeleteFileRecorded(path, *m_deleting, false, deleted);
}

bool INSTALLRUN::RemoveDeletedFiles()
{
    // The order matters: the first walk empties folders and fills the keep list with the files
    // that stay, and the second relies on both when it decides which folders can go.
    const DWORD masks[] = {INSTALLWALK_DELETED_FILES, INSTALLWALK_DELETED_FOLDERS};
    for (DWORD mask : masks) {
        CMPRECITER walk(m_package.GetRecordTree(), mask | m_walkFlags);
        while (walk.Next()) {
            if (!RemoveDeletedRecord(*walk.Current()))
                return false;
        }
    }
    return true;
}

bool INSTALLRUN::RemoveDeletedRecord(const CMPREC& record)
{
    m_context.GetCounters().SetCurrentRecord(record);
    if (m_yielder && !m_yielder->CheckContinue())
        return Cancelled();
    const STR path = DiskPathOf(record);
    const bool userSpecific = IsUserSpecificRecord(record, m_userVariables);
    UNAPPLYFILE* target = nullptr;
    // A record without an unapply target is logged and left alone, and the run goes on with the
    // next one.
    if (!m_context.SelectUnapplyTarget(userSpecific, target)) {
        LogLine(userSpecific ? IDS_INSTALL_USER_NOT_REMOVED : IDS_INSTALL_MACHINE_NOT_REMOVED,
                static_cast<LPCSTR>(path));
        return true;
    }
    m_deleting = target;
    const int mode = RemoveMode(record);
    bool removed = false;
    bool ok = true;
    // Zeroed because the lookup is skipped for an empty path; isFolder then comes out false
    // instead of being read from unset memory.
    WIN32_FIND_DATAA found{};
    const bool exists = !path.IsEmpty() && FindDiskEntry(path, found);
    const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // A record is left alone when its mode says so, when nothing is there, or when a file stands
    // where the package has a folder or the reverse.
    if (mode == OVERWRITE_IF_MISSING || !exists || isFolder != record.IsFolder())
        removed = false;
    else if (record.IsFolder())
        ok = RemoveDeletedFolder(path, mode, *target, removed);
    else if (record.flags & CMPREC_SHORTCUT)
        ok = RemoveShortcutRecord(record, path, mode, *target, removed);
    else if (record.flags & CMPREC_STORED && record.IsLineCaptured())
        ok = RemoveIniEntries(record, path, mode, *target, removed);
    else if (IsFileToBeWritten(record, path, mode, exists, found, false))
        ok = DeleteFileRecorded(path, *target, false, removed);
    m_deleting = nullptr;
    if (!ok)
        return false;
    if (!removed) {
        if (exists)
            LogLine(IDS_INSTALL_UP_TO_DATE, static_cast<LPCSTR>(path));
        // Joins the list even when nothing was found on disk. RemoveFolderTree consults the list,
        // so a file spared here is not lost with its folder later.
        m_keep.AddTextUnique(path);
    }
    // The size counts as done whether or not anything was removed, so progress advances in both
    // cases.
    m_context.GetCounters().AddDone(record.size);
    return true;
}

// Mode 10 takes the folder with what it holds, mode 2 only an empty folder.
// With "NoRollbackInfo" the folder's files stay: nothing would bring them
// back.
bool INSTALLRUN::RemoveDeletedFolder(LPCSTR path, int mode, UNAPPLYFILE& target, bool& removed)
{
    removed = false;
    FINDFILE inside;
    const bool empty = !inside.FindFirstIn(path, "*.*", FIND_ALL);
    // Closed before the folder may be removed, since an open search handle keeps hold of the
    // directory.
    inside.Close();
    if (!empty && mode != OVERWRITE_ALWAYS)
        return true;
    if (!empty && m_context.GetRollbackMode() == ROLLBACK_NO_INFO) {
        LogLine(IDS_INSTALL_FOLDER_KEPT_NO_ROLLBACK, path);
        return true;
    }
    return RemoveFolderTree(path, target, removed);
}

// Every entry not in the keep list goes (files kept in the unapply file
// first), sub-folders first; the folder itself goes when nothing in it
// stayed, else it joins the keep list.
bool INSTALLRUN::RemoveFolderTree(LPCSTR folder, UNAPPLYFILE& target, bool& removed)
{
    removed = false;
    // The folder is kept before its children, with its own attributes: a
    // child kept first would make it a bare folder along the child's path.
    CMPREC* record = nullptr;
    if (!RecordRollbackFile(m_owner, target.GetFamilyFile(), folder, false, record, m_yielder))
        return Fail(IDS_INSTALL_DIR_REMOVE_FAILED, folder);
    bool keptSome = false;
    STRARRAY files;
    STRARRAY folders;
    FINDFILE search;
    // The entries are collected first and deleted afterwards, so the search does not run over a
    // folder that is changing under it.
    for (bool found = search.FindFirstIn(folder, "*.*", FIND_ALL); found; found = search.FindNext()) {
        FPATH entry(folder);
        entry.AppendPathPart(search.GetData().cFileName);
        (search.IsFolder() ? folders : files).AddText(entry);
    }
    for (unsigned i = 0; i < folders.size(); ++i) {
        bool gone = false;
        // An entry in the keep list is not entered at all: gone stays false, which marks this
        // folder as kept too.
        if (m_keep.Find(*folders.GetAt(i)) < 0 && !RemoveFolderTree(folders.GetText(i), target, gone))
            return false;
        keptSome = keptSome || !gone;
    }
    for (unsigned i = 0; i < files.size(); ++i) {
        bool gone = false;
        // gone also stays false for a protected file. With one file deleted and one protected,
        // keptSome is true and the folder stays with the protected file in it.
        if (m_keep.Find(*files.GetAt(i)) < 0 && !DeleteFileRecorded(files.GetText(i), target, false, gone))
            return false;
        keptSome = keptSome || !gone;
    }
    if (keptSome) {
        m_keep.AddTextUnique(folder);
        return true;
    }
    // Works only on an empty directory, which the two loops above have to leave behind.
    if (!ImpRemoveDirectory(folder))
        return Fail(IDS_INSTALL_DIR_REMOVE_FAILED, folder);
    LogLine(IDS_INSTALL_DIR_REMOVED, folder);
    removed = true;
    return true;
}

// The file kept with its data in the unapply file, then deleted; a
// protected read-only file stays.
bool INSTALLRUN::DeleteFileRecorded(LPCSTR path, UNAPPLYFILE& target, bool shortcut, bool& deleted)
{
    // A true result with deleted false means that the file was left in place on purpose; false is
    // kept for real failures, which stop the run.
    deleted = false;
    if (IsProtectedReadOnlyOnDisk(m_owner, path)) {
        LogLine(IDS_INSTALL_READ_ONLY_NOT_DELETED, path);
        return true;
    }
    CMPREC* record = nullptr;
    // The copy is made before the delete, so when it fails the file is still untouched on disk.
    if (!RecordRollbackFile(m_owner, target.GetFamilyFile(), path, shortcut, record, m_yielder))
        return Fail(shortcut ? IDS_INSTALL_SHORTCUT_REMOVE_FAILED : IDS_INSTALL_FILE_DELETE_FAILED, path);
    // Opened and deleted silently, because Fail reports the error with the text that suits a file
    // or a shortcut.
    IWSFILE file(path, true, REPORT_SILENT);
    if (!file.Delete(m_owner, REPORT_SILENT, true))
        return Fail(shortcut ? IDS_INSTALL_SHORTCUT_REMOVE_FAILED : IDS_INSTALL_FILE_DELETE_FAILED, path);
    LogLine(shortcut ? IDS_INSTALL_SHORTCUT_REMOVED : IDS_INSTALL_FILE_DELETED, path);
    deleted = true;
    return true;
}

// Modes other than 1 and 2 delete the link; mode 2 when it still says what
// the package's says, mode 1 when it says something else.
bool INSTALLRUN::RemoveShortcutRecord(const CMPREC& record, LPCSTR path, int mode, UNAPPLYFILE& target,
                                      bool& removed)
{
    removed = false;
    if (mode == OVERWRITE_IF_DIFFERENT || mode == OVERWRITE_IF_SAME) {
        SHTCT shortcut;
        // The package's link is read only for the two modes that compare; the others delete
        // without needing its data.
        if (!ReadShortcutRecord(m_package, m_owner, record, shortcut))
            return Fail(IDS_INSTALL_CORRUPT, static_cast<LPCSTR>(m_package.GetName()));
        const bool same = ShortcutFileEquals(shortcut, path);
        // For equal links, mode 2 compares true with true and goes on to delete, while mode 1
        // compares true with false and keeps the link. For differing links it is the other way
        // round.
        if (same != (mode == OVERWRITE_IF_SAME))
            return true;
    }
    return DeleteFileRecorded(path, target, true, removed);
}
