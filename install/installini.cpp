#include "foundation/gmem.h"
#include "foundation/impwrappers.h"
#include "foundation/inifile.h"
#include "install/filesinuse.h"
#include "install/installrun.h"
#include "install/overwrite.h"
#include "install/resids.h"
#include "install/unapplyfile.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/iwfile.h"
#include "packagefiles/rollbackrecs.h"

// A stored INI or text file whose contents parse. A text file's record
// holds merge commands; one that does not is a whole file, installed as a
// plain file.
std::unique_ptr<INIFILE> INSTALLRUN::ReadIniRecord(const CMPREC& record, LPCSTR path)
{
    if (!(record.flags & CMPREC_STORED) || (record.flags & CMPREC_SHORTCUT) || !record.IsLineCaptured())
        return nullptr;
    GMEM data;
    if (!m_package.ReadRecordData(m_owner, record, data, m_yielder) || !data.SeekTo(m_owner, 0, REPORT_SILENT))
        return nullptr;
    std::unique_ptr<INIFILE> changes(new INIFILE(path));
    if (!changes->Read(data))
        return nullptr;
    if (changes->IsTextMode() && !changes->StartsWithMergeText())
        return nullptr;
    return changes;
}

// The disk file (empty when missing) with the record's changes applied,
// written through the INI writer.
bool INSTALLRUN::InstallIniRecord(const CMPREC& record, LPCSTR path, bool exists, INIFILE& changes,
                                  UNAPPLYFILE& target)
{
    if (exists && IsProtectedReadOnlyOnDisk(m_owner, path)) {
        LogLine(IDS_INSTALL_READ_ONLY_NOT_CHANGED, path);
        return true;
    }
    INIFILE disk(path);
    disk.SetTextMode(changes.IsTextMode());
    if (exists && !disk.ReadFile(m_owner, path, REPORT_SILENT))
        return Fail(IDS_INSTALL_FILE_CREATE_FAILED, path);
    if (!changes.ApplyChanges(m_owner, disk, m_replaceIni ? INIMERGE_REPLACE : INIMERGE_MERGE, m_yielder))
        return Cancelled();
    if (!exists)
        disk.SetChanged(true);
    if (m_mapper)
        m_mapper->AddIniReferences(path, disk);
    return WriteIniFile(path, disk, record.attributes, target);
}

// The package's entries taken out of the disk file: mode 2 those whose
// values are the package's, any other mode those of the package's names.
bool INSTALLRUN::RemoveIniEntries(const CMPREC& record, LPCSTR path, int mode, UNAPPLYFILE& target, bool& removed)
{
    removed = false;
    std::unique_ptr<INIFILE> changes = ReadIniRecord(record, path);
    WIN32_FIND_DATAA found;
    if (!changes || !FindDiskEntry(path, found))
        return true;
    INIFILE disk(path);
    disk.SetTextMode(changes->IsTextMode());
    if (!disk.ReadFile(m_owner, path, REPORT_SILENT))
        return Fail(IDS_INSTALL_FILE_CREATE_FAILED, path);
    const bool sameValue = mode == OVERWRITE_IF_SAME;
    if (!changes->RemoveFrom(m_owner, disk, sameValue, sameValue, false, m_yielder))
        return Cancelled();
    removed = disk.IsChanged();
    return !removed || WriteIniFile(path, disk, found.dwFileAttributes, target);
}

// Writes merged over path: the file as it was is kept in the unapply file
// first; a file left empty is deleted (kept with its data). A failure
// leaves the disk file as it was.
bool INSTALLRUN::WriteIniFile(LPCSTR path, const INIFILE& merged, DWORD attributes, UNAPPLYFILE& target)
{
    if (!merged.IsChanged()) {
        LogLine(IDS_INSTALL_UP_TO_DATE, path);
        return true;
    }
    GMEM text;
    if (!merged.WriteToMemory(text))
        return Fail(IDS_INSTALL_FILE_CREATE_FAILED, path);
    WIN32_FIND_DATAA found;
    const bool exists = FindDiskEntry(path, found);
    if (exists && IsProtectedReadOnlyOnDisk(m_owner, path)) {
        LogLine(IDS_INSTALL_READ_ONLY_NOT_CHANGED, path);
        return true;
    }
    if (text.GetSize() == 0) {
        bool deleted = false;
        if (exists && !DeleteFileRecorded(path, target, false, deleted))
            return false;
        LogLine(IDS_INSTALL_INI_MODIFIED, path);
        return true;
    }
    IWFILE* undo = target.GetFamilyFile();
    CMPREC* saved = nullptr;
    if (exists && undo && !undo->FindOrAddRollbackRecord(m_owner, path, RBMODE_CREATED, true, false, saved, m_yielder, true))
        return Fail(IDS_INSTALL_FILE_CREATE_FAILED, path);
    const bool replaced = merged.WriteFile(m_owner, path, REPORT_SILENT);
    bool written = replaced;
    if (written && attributes != 0 && attributes != FILE_ATTRIBUTE_NORMAL)
        written = ImpSetFileAttributes(path, attributes & ~FILE_ATTRIBUTE_DIRECTORY) != FALSE;
    if (written)
        written = saved ? RefreshRollbackRecord(undo, *saved, path)
                        : RecordRollbackEntry(m_owner, undo, nullptr, path, false, m_yielder);
    if (!written) {
        // The write replaces the file only when complete: what it left is
        // taken away and the kept copy written back.
        if (replaced) {
            ImpSetFileAttributes(path, FILE_ATTRIBUTE_NORMAL);
            ImpDeleteFile(path);
        }
        PutBack(undo, saved, path);
        return Fail(IDS_INSTALL_FILE_CREATE_FAILED, path);
    }
    LogLine(IDS_INSTALL_INI_MODIFIED, path);
    return true;
}
