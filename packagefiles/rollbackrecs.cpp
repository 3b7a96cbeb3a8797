/*
 * Keeps the record tree of an unapply file in step with disk files that an install replaces,
 * creates or puts back, and sets existing values in a registry picture. New records come from
 * IWFILE::FindOrAddRollbackRecord, which looks in the tree first and turns to the disk entry when
 * that gives nothing, or are copied from a record the caller supplies. The mode decides the place:
 * mode 0 belongs in the deletion set, modes 1 and 2 outside it. The tree and the file's data
 * blocks are shared state, so a record that gives up its data does so through DropData before it
 * is removed or overwritten.
 */
#include "packagefiles/rollbackrecs.h"

#include "foundation/findfile.h"
#include "foundation/fname.h"
#include "foundation/iwsfile.h"
#include "packagefiles/cmproots.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/fblocks.h"
#include "packagefiles/iwfile.h"
#include "packagefiles/reghierkey.h"
#include "packagefiles/regval.h"

#include <memory>

namespace {

bool FindDiskEntry(LPCSTR path, WIN32_FIND_DATAA& entry)
{
    FINDFILE search;
    if (!search.FindFirst(path, FIND_ALL))
        return false;
    entry = search.GetData();
    return true;
}

// Installs a fresh RBINFO rather than editing the present one, so a time, size or attributes
// stored earlier by RefreshRollbackRecord do not carry over.
void SetRollbackInfo(CMPREC& record, DWORD mode, LPCSTR path)
{
    std::unique_ptr<RBINFO> info(new RBINFO);
    info->mode = mode;
    info->path = path;
    record.SetRbInfo(std::move(info));
}

// Drops the record's data: its block goes back to the file's data table.
void DropData(IWFILE& file, CMPREC& record)
{
    // A file may have no block list; the stored flag is cleared all the same, so the record never
    // claims data it cannot deliver.
    if (FBLOCKS* blocks = file.GetBlockList())
        blocks->ReleaseRecordBlock(record);
    record.flags &= WORD(~CMPREC_STORED);
    file.SetChanged();
}

// Step 2: a record outside the deletion set moves into it.
CMPREC* MoveIntoDeletionSet(CMPREC& top, CMPREC* found)
{
    // Copying comes before removing: when the copy fails, the record stays where it was and the
    // caller goes on to the disk entry.
    CMPREC* moved = CMPREC::CopyInto(top, *found, true, true, false);
    if (moved)
        CMPREC::RemoveRecord(top, found, true);
    return moved;
}

// Step 3: a record of the disk entry under its folders, with rollback
// information {mode, path}. Null when the path has no folder or the tree
// cannot grow.
CMPREC* PlaceDiskRecord(CMPREC& top, LPCSTR path, DWORD mode, const WIN32_FIND_DATAA& entry)
{
    const FNAME name(path);
    // One flag serves both the folders and the record, so a mode 0 record and the path leading to
    // it are marked alike.
    const bool mark = mode == RBMODE_KEEP_DATA;
    CMPREC* parent = top.EnsureFolderPath(name.GetFolder(), mark);
    if (!parent)
        return nullptr;
    CMPREC* record = new CMPREC(entry, name.GetFileName());
    record->SetMark(mark);
    // AddChild's result replaces the pointer and may be null, so the rollback information goes on
    // what the tree holds, not on the object just made.
    record = parent->AddChild(record, true);
    if (record)
        SetRollbackInfo(*record, mode, path);
    return record;
}

// Asks the file itself for its size when the directory entry says 0. Folders and entries with a
// size are left alone, and a file that cannot be opened keeps 0.
void FillSizeFromFile(LPCSTR path, WIN32_FIND_DATAA& entry)
{
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || entry.nFileSizeLow != 0)
        return;
    IWSFILE disk(path, false, REPORT_SILENT);
    if (disk.OpenForRead(nullptr, REPORT_SILENT))
        entry.nFileSizeLow = disk.GetSize();
}

CMPREC* AddRecordOfDiskEntry(IWFILE& file, CMPREC& top, HWND owner, LPCSTR path, DWORD mode, bool storeData,
                             bool shortcutKind, BASEYIELDER* yielder, bool fillSize)
{
    WIN32_FIND_DATAA entry;
    if (!FindDiskEntry(path, entry))
        return nullptr;
    if (fillSize)
        FillSizeFromFile(path, entry);
    CMPREC* record = PlaceDiskRecord(top, path, mode, entry);
    if (!record)
        return nullptr;
    // A record whose disk content could not be added must not stay behind as if it could undo
    // something. Its data go first, while the record is still there to lead to its block.
    if (!file.AddDiskRecord(owner, *record, path, storeData, yielder)) {
        DropData(file, *record);
        CMPREC::RemoveRecord(top, record, true);
        return nullptr;
    }
    // Only a record without stored data has its kind bits replaced. The shortcut kind matters
    // later: FileMatchesRecord then accepts the file by its existence alone.
    if (shortcutKind && !(record->flags & CMPREC_STORED))
        record->flags = WORD((record->flags & ~CMPREC_KINDS) | CMPREC_SHORTCUT);
    return record;
}

}  // namespace

// 1. The path's record: in mode 0 in the deletion set, else outside it.
// 2. Mode 0 and not found: a record outside the set is moved into it.
// 3. Still not found: a record of the disk entry is made and stored.
bool IWFILE::FindOrAddRollbackRecord(HWND owner, LPCSTR path, DWORD mode, bool storeData, bool shortcutKind,
                                     CMPREC*& record, BASEYIELDER* yielder, bool fillSize)
{
    record = nullptr;
    CMPREC* tree = GetRecordTree();
    if (!tree)
        return false;
    CMPREC& top = *tree;
    m_changed = true;
    const bool keepData = mode == RBMODE_KEEP_DATA;
    // A record found here is returned as it stands. A second mode 0 call for the same path
    // therefore keeps the content saved first, not what the install has since written.
    record = top.FindByPath(path, !keepData, keepData);
    if (!record && keepData) {
        CMPREC* outside = top.FindByPath(path, true, false);
        record = outside ? MoveIntoDeletionSet(top, outside) : nullptr;
    }
    if (!record)
        record = AddRecordOfDiskEntry(*this, top, owner, path, mode, storeData, shortcutKind, yielder, fillSize);
    return record != nullptr;
}

bool RecordRollbackFile(HWND owner, IWFILE* file, LPCSTR path, bool shortcutKind, CMPREC*& record,
                        BASEYIELDER* yielder)
{
    record = nullptr;
    return !file
        || file->FindOrAddRollbackRecord(owner, path, RBMODE_KEEP_DATA, true, shortcutKind, record, yielder, true);
}

// Unless a record outside the deletion set already exists, the file must be on disk when this is
// called, because the new record is built from its disk entry.
bool RecordRollbackNewFile(HWND owner, IWFILE* file, LPCSTR path, bool shortcutKind, CMPREC*& record,
                           BASEYIELDER* yielder)
{
    record = nullptr;
    return !file
        || file->FindOrAddRollbackRecord(owner, path, RBMODE_CREATED, false, shortcutKind, record, yielder, true);
}

bool RefreshRollbackRecord(IWFILE* file, CMPREC& record, LPCSTR path)
{
    if (!file)
        return true;
    WIN32_FIND_DATAA entry;
    if (!FindDiskEntry(path, entry))
        return false;
    // Information already present keeps its mode and path; just the three disk fields below
    // change. The disk was checked first, so a missing file leaves the record untouched.
    if (!record.GetRbInfo())
        SetRollbackInfo(record, RBMODE_NOTHING_KEPT, path);
    RBINFO* info = record.GetRbInfo();
    info->time = entry.ftLastWriteTime;
    info->size = entry.nFileSizeLow;
    info->attributes = entry.dwFileAttributes;
    file->SetChanged();
    return true;
}

bool RecordRollbackEntry(HWND owner, IWFILE* file, const CMPREC* record, LPCSTR path, bool shortcutKind,
                         BASEYIELDER* yielder)
{
    if (!file)
        return true;
    if (!record) {
        CMPREC* made = nullptr;
        return file->FindOrAddRollbackRecord(owner, path, RBMODE_NOTHING_KEPT, false, shortcutKind, made, yielder,
                                             true);
    }
    CMPREC* top = file->GetRecordTree();
    if (!top)
        return false;
    // A copy kept before may hold data of its own; the record's block index
    // belongs to the record's file and is never taken over.
    if (CMPREC* existing = CMPREC::FindCopy(*top, *record, false))
        DropData(*file, *existing);
    CMPREC* copy = CMPREC::CopyInto(*top, *record, false, true, false);
    if (!copy)
        return false;
    copy->block = -1;
    copy->flags &= WORD(~CMPREC_STORED);
    SetRollbackInfo(*copy, RBMODE_NOTHING_KEPT, path);
    file->SetChanged();
    return true;
}

bool RestoreRollbackFile(HWND owner, IWFILE* file, CMPREC& record, BASEYIELDER* yielder, LPCSTR path)
{
    if (!file)
        return true;
    CMPREC* top = file->GetRecordTree();
    WIN32_FIND_DATAA entry;
    int code = 0;
    // The order of the tests matters: extraction runs only when nothing is found at path, so a
    // file already there is not overwritten.
    if (!top || (!FindDiskEntry(path, entry) && !file->ExtractRecord(owner, record, path, yielder, code)))
        return false;
    DropData(*file, record);
    CMPREC::RemoveRecord(*top, &record, true);
    return true;
}

bool UpdateRollbackRecord(IWFILE* file, CMPREC* record, LPCSTR path, bool addWhenMissing)
{
    if (!file)
        return true;
    if (!record) {
        CMPREC* made = nullptr;
        return !addWhenMissing
            || file->FindOrAddRollbackRecord(nullptr, path, RBMODE_NOTHING_KEPT, false, false, made, nullptr, true);
    }
    if (GetRollbackMode(record->GetRbInfo()) == RBMODE_CREATED)
        return RefreshRollbackRecord(file, *record, path);
    CMPREC* top = file->GetRecordTree();
    if (!top)
        return false;
    DropData(*file, *record);
    CMPREC* replacement = CMPREC::CopyInto(*top, *record, false, true, false);
    if (!replacement)
        return false;
    // CopyInto can hand back the very record it was given; removing it then would take away the
    // replacement as well.
    if (replacement != record)
        CMPREC::RemoveRecord(*top, record, true);
    SetRollbackInfo(*replacement, RBMODE_NOTHING_KEPT, path);
    return true;
}

bool FileMatchesRecord(LPCSTR path, const CMPREC* record, DWORD mode)
{
    WIN32_FIND_DATAA entry;
    const bool exists = FindDiskEntry(path, entry);
    // With either side missing, the two match only if both are: no record and no file gives true,
    // one without the other gives false.
    if (!record || !exists)
        return !record && !exists;
    if (record->flags & CMPREC_SHORTCUT)
        return true;
    const RBINFO* info = record->GetRbInfo();
    // Guards the reads of info below. The mode tested is the caller's argument, not the one held
    // in the record.
    if (mode == RBMODE_CREATED && !info)
        return false;
    const FILETIME& time = mode == RBMODE_CREATED ? info->time : record->time;
    const DWORD size = mode == RBMODE_CREATED ? info->size : record->size;
    return CompareFileTime(&time, &entry.ftLastWriteTime) == 0 && size == entry.nFileSizeLow;
}

// Changes the picture of the file passed in, not of the object called. An unknown root, key or
// value gives false.
bool IWFILE::SetRegistryValueData(IWFILE& file, LPCSTR valuePath, LPCSTR valueName, const REGVAL& value)
{
    const STR path(valuePath);
    // Splits at the first backslash: "HKEY_USERS\A\B" gives root "HKEY_USERS" and key path "A\B".
    // Without a backslash the whole text is the root and the key path is empty.
    const int separator = path.Find('\\');
    const STR rootName = separator < 0 ? path : path.Left(separator);
    const STR keyPath = separator < 0 ? STR() : path.Mid(separator + 1);
    const int rootType = RootTypeOfKeyName(rootName);
    REGHIERKEY* tree = rootType < 0 ? nullptr : file.GetRegistryTree(nullptr, rootType, true, nullptr, false);
    REGHIERKEY* key = tree ? tree->FindKeyByPath(keyPath, false) : nullptr;
    REGHIERVAL* node = key ? key->FindValueByName(valueName, nullptr) : nullptr;
    if (!node || !node->SetData(value.GetType(), value.GetLength(), value.GetData()))
        return false;
    file.TreeSlot(rootType, true).changed = true;
    return true;
}
