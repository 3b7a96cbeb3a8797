/*
 * Writes a shortcut record to disk as a link, in an order that lets a failure be reversed: the old
 * file is kept, the link created, then the result recorded in the unapply file.
 */
#include "foundation/fname.h"
#include "foundation/impwrappers.h"
#include "install/filesinuse.h"
#include "install/installrun.h"
#include "install/resids.h"
#include "install/shtct.h"
#include "install/unapplyfile.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/iwfile.h"
#include "packagefiles/rollbackrecs.h"
#include "packagefiles/rules.h"

// A link that already says what the record says stays; any other file at
// the path is kept in the unapply file before the link replaces it.
bool INSTALLRUN::InstallShortcut(const CMPREC& record, LPCSTR path, UNAPPLYFILE& target)
{
    SHTCT shortcut;
    if (!ReadShortcutRecord(m_package, m_owner, record, shortcut))
        return Fail(IDS_INSTALL_CORRUPT, static_cast<LPCSTR>(m_package.GetName()));
    WIN32_FIND_DATAA found{};
    // A folder at the path counts as no file, so it is neither compared nor kept.
    const bool exists = FindDiskEntry(path, found) && !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    // Leaves before any folder is created or anything is recorded, so an unchanged link adds
    // nothing to the unapply file.
    if (exists && ShortcutFileEquals(shortcut, path))
        return true;
    if (exists && IsProtectedReadOnlyOnDisk(m_owner, path)) {
        LogLine(IDS_INSTALL_READ_ONLY_NOT_CHANGED, path);
        return true;
    }
    if (!CreateFolders(FNAME(path).GetFolder(), target))
        return false;
    IWFILE* undo = target.GetFamilyFile();
    CMPREC* saved = nullptr;
    // Must precede CreateLink, which replaces the file; saved stays null when there was no file or
    // no undo file.
    if (exists && undo && !undo->FindOrAddRollbackRecord(m_owner, path, RBMODE_CREATED, true, true, saved, m_yielder, true))
        return Fail(IDS_INSTALL_SHORTCUT_CREATE_FAILED, path);
    if (!shortcut.CreateLink(path, false, nullptr, nullptr)) {
        PutBack(undo, saved, path);
        return Fail(IDS_INSTALL_SHORTCUT_CREATE_FAILED, path);
    }
    // A kept file already has its record, which is brought up to date; otherwise the link gets a
    // new entry.
    const bool recorded = saved ? RefreshRollbackRecord(undo, *saved, path)
                                : RecordRollbackEntry(m_owner, undo, nullptr, path, true, m_yielder);
    // An unrecorded link could not be uninstalled, so it goes and the kept file returns.
    if (!recorded) {
        ImpDeleteFile(path);
        PutBack(undo, saved, path);
        return Fail(IDS_INSTALL_SHORTCUT_CREATE_FAILED, path);
    }
    LogLine(IDS_INSTALL_SHORTCUT_CREATED, path);
    return true;
}
