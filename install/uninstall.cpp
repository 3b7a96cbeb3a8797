#include "install/uninstall.h"

#include "foundation/fname.h"
#include "foundation/impwrappers.h"
#include "foundation/logfile.h"
#include "foundation/resids.h"
#include "foundation/resstr.h"
#include "install/applydecision.h"
#include "install/filesinuse.h"
#include "install/prompts.h"
#include "install/rebootrequest.h"
#include "install/recordname.h"
#include "install/resids.h"
#include "packagefiles/cmpdesc.h"
#include "packagefiles/cmproots.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/cmpwalk.h"
#include "packagefiles/iwfile.h"
#include "packagefiles/regpicture.h"
#include "packagefiles/reghierkey.h"
#include "packagefiles/rollbackrecs.h"

#include <memory>
#include <utility>
#include <vector>

namespace {

const int FIRST_REGISTRY_ROOT = 10;
const int LAST_REGISTRY_ROOT = 13;

// The kinds of registry nodes in the order they are undone.
const BYTE REGISTRY_UNDO_ORDER[] = {REGKIND_KEY_PRESENT, REGKIND_VALUE_ADDED, REGKIND_VALUE_CHANGED,
                                    REGKIND_VALUE_DELETED, REGKIND_KEY_REMOVED};

// The file passes: created shortcuts, files and folders go first, then the
// replaced files and shortcuts come back, then what the install deleted,
// folders before what they hold.
const struct {
    DWORD mode;
    DWORD kind;
} FILE_PASSES[] = {
    {UNDO_CREATED, WALK_SHORTCUTS}, {UNDO_CREATED, WALK_FILES},    {UNDO_CREATED, WALK_FOLDERS},
    {UNDO_REPLACED, WALK_FILES},    {UNDO_REPLACED, WALK_SHORTCUTS}, {UNDO_DELETED, WALK_FOLDERS},
    {UNDO_DELETED, WALK_FILES},     {UNDO_DELETED, WALK_SHORTCUTS},
};

void ShowFileError(HWND owner, UINT id, LPCSTR path)
{
    GetInstallPrompts().Box(owner, FORMATRESSTR(id, path), nullptr, MB_OK | MB_ICONWARNING);
}

// Moves the complete copy over path. A file in use there is replaced at the
// next start; a protected read-only one stays as it is (the copy goes).
bool PutInPlace(HWND owner, LPCSTR copy, LPCSTR path)
{
    if (ImpMoveFileEx(copy, path, MOVEFILE_REPLACE_EXISTING))
        return true;
    const DWORD error = GetLastError();
    if (IsProtectedReadOnlyOnDisk(owner, path)) {
        ImpDeleteFile(copy);
        return true;
    }
    const DWORD attributes = ImpGetFileAttributes(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)
        && ImpSetFileAttributes(path, attributes & ~FILE_ATTRIBUTE_READONLY)) {
        if (ImpMoveFileEx(copy, path, MOVEFILE_REPLACE_EXISTING))
            return true;
        ImpSetFileAttributes(path, attributes);
    }
    const bool inUse = error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED;
    return inUse && ScheduleRenameAtRestart(owner, copy, path, true);
}

// A drive ("C:") or a server ("\\server"): what a disk path may begin with.
bool IsDiskRoot(const STR& name)
{
    if (name.GetLength() == 2 && name[1] == ':')
        return IsCharAlphaA(name[0]) != FALSE;
    if (name.GetLength() < 3 || name[0] != '\\' || name[1] != '\\')
        return false;
    const STR server = name.Mid(2);
    return server.FindOneOf("\\/:") < 0 && server != "." && server != "..";
}

// Whether the record's disk path stays on its drive: its top record is a
// drive or server, and the rest keeps below it.
bool StaysBelowItsRoot(const CMPREC& record)
{
    const CMPREC* top = &record;
    STR below;
    for (; top->GetParent(); top = top->GetParent()) {
        if (top->IsVariable())
            return false;
        below = below.IsEmpty() ? top->GetName() : top->GetName() + "\\" + below;
    }
    return IsDiskRoot(top->GetName()) && IsNameBelowRoot(below);
}

// The values of the unapply file's registry trees whose names are disk
// paths: counters of shared files. A file the install made stays while its
// counter still counts it after the registry was put back.
class COUNTEDFILES {
public:
    COUNTEDFILES(IWFILE& unapplyFile, HWND owner)
    {
        for (int rootType = FIRST_REGISTRY_ROOT; rootType <= LAST_REGISTRY_ROOT; ++rootType) {
            if (REGHIERKEY* tree = unapplyFile.GetRegistryTree(owner, rootType, false, nullptr, false))
                Collect(RootTypeToRegistryBit(rootType), *tree);
        }
    }

    // Whether a live counter named path counts more than 0.
    bool IsCounted(LPCSTR path) const
    {
        for (const COUNTER& counter : m_counters) {
            if (counter.name.CompareNoCase(path) == 0 && LiveCount(counter) > 0)
                return true;
        }
        return false;
    }

private:
    struct COUNTER {
        HKEY root;
        STR keyPath;
        STR name;
    };

    static bool LooksLikePath(const STR& name) { return name.Find(":\\") == 1 || name.Find("\\\\") == 0; }

    // Every value of the tree, keys visited through an explicit stack.
    void Collect(DWORD rootBit, REGHIERKEY& tree)
    {
        const HKEY root = RegistryRootBitToHKey(rootBit);
        std::vector<std::pair<REGHIERKEY*, STR>> pending{{&tree, STR()}};
        while (!pending.empty()) {
            std::pair<REGHIERKEY*, STR> key = std::move(pending.back());
            pending.pop_back();
            for (unsigned i = 0; i < key.first->GetValueCount(); ++i) {
                const STR name = key.first->GetValue(i)->GetName();
                if (LooksLikePath(name))
                    m_counters.push_back({root, key.second, name});
            }
            for (unsigned i = 0; i < key.first->GetSubKeyCount(); ++i) {
                REGHIERKEY* sub = key.first->GetSubKey(i);
                pending.emplace_back(sub, key.second.IsEmpty() ? sub->GetName() : key.second + "\\" + sub->GetName());
            }
        }
    }

    static long LiveCount(const COUNTER& counter)
    {
        HKEY key = nullptr;
        if (ImpRegOpenKeyEx(counter.root, counter.keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return -1;
        const std::unique_ptr<REGVAL> live(ReadRegValue(key, counter.name, true));
        ImpRegCloseKey(key);
        return live ? live->GetCount() : -1;
    }

    std::vector<COUNTER> m_counters;
};

class FILEPASS {
public:
    FILEPASS(IWFILE& file, HWND owner, DWORD mode, CMPCNT* counters, BASEYIELDER* yielder)
        : m_file(file), m_owner(owner), m_mode(mode), m_counters(counters), m_yielder(yielder)
    {
    }

    bool Run(DWORD kind)
    {
        CMPREC* tree = m_file.GetRecordTree();
        if (!tree)
            return false;
        if (m_mode == UNDO_CREATED && kind != WALK_FOLDERS)
            m_counted.reset(new COUNTEDFILES(m_file, m_owner));
        const DWORD set = m_mode == UNDO_DELETED ? WALK_DELETED : WALK_NORMAL;
        // Records are kept under their disk paths: the path from the top is
        // the disk path, and nothing needs resolving on disk.
        CMPRECITER walker(tree, WALK_POST_ORDER | WALK_FULL_PATH | set | kind);
        while (walker.Next()) {
            const CMPREC& record = *walker.Current();
            if (GetRollbackMode(record.GetRbInfo()) != m_mode)
                continue;
            if (m_yielder && !m_yielder->CheckContinue())
                return false;
            if (m_counters)
                m_counters->SetCurrentRecord(record);
            if (!StaysBelowItsRoot(record)) {
                LogMessage(IDS_INSTALL_NAME_OUTSIDE_ROOT, false, static_cast<LPCSTR>(walker.GetFullPath()));
                continue;
            }
            if (!Undo(record, walker.GetFullPath()))
                return false;
            if (m_counters)
                m_counters->AddDone(record.size);
        }
        return true;
    }

private:
    bool Undo(const CMPREC& record, const STR& path)
    {
        switch (m_mode) {
        case UNDO_CREATED:
            return record.IsFolder() ? RemoveCreatedFolder(path) : RemoveCreatedFile(record, path);
        case UNDO_REPLACED:
            return record.IsFolder() || !FileMatchesRecord(path, &record, UNDO_REPLACED)
                || RestoreRecord(m_file, m_owner, record, path, m_yielder);
        default:
            return record.IsFolder() ? RemakeFolder(record, path) : RestoreMissingFile(record, path);
        }
    }

    // A file the user changed since (another time or size) stays, and so
    // does one that a counter still counts.
    bool RemoveCreatedFile(const CMPREC& record, const STR& path)
    {
        if (!FileMatchesRecord(path, &record, UNDO_CREATED) || m_counted->IsCounted(path))
            return true;
        // A file in use goes at the next start; a protected one stays.
        bool isProtected = false;
        if (RemoveFileNowOrAtRestart(m_owner, path, isProtected, false, true))
            return true;
        ShowFileError(m_owner, IDS_FILE_DELETE_ERROR, path);
        return false;
    }

    // Only an empty folder goes: anything in it is someone else's.
    bool RemoveCreatedFolder(const STR& path) const
    {
        if (FPATH(path).IsEmptyFolder())
            RemoveFolderNowOrAtRestart(m_owner, path, false);
        return true;
    }

    bool RemakeFolder(const CMPREC& record, const STR& path)
    {
        bool created = false;
        if (!FPATH(path).CreateFolders(m_owner, true, false, &created, nullptr)) {
            ShowFileError(m_owner, IDS_FILE_WRITE_ERROR, path);
            return false;
        }
        const DWORD attributes = record.attributes & ~FILE_ATTRIBUTE_DIRECTORY;
        if (created && attributes != 0 && attributes != FILE_ATTRIBUTE_NORMAL)
            ImpSetFileAttributes(path, attributes);
        return true;
    }

    bool RestoreMissingFile(const CMPREC& record, const STR& path)
    {
        if (ImpGetFileAttributes(path) != INVALID_FILE_ATTRIBUTES)
            return true;
        return RestoreRecord(m_file, m_owner, record, path, m_yielder);
    }

    IWFILE& m_file;
    HWND m_owner;
    DWORD m_mode;
    CMPCNT* m_counters;
    BASEYIELDER* m_yielder;
    std::unique_ptr<COUNTEDFILES> m_counted;
};

}  // namespace

int UnapplyPackageFile(IWFILE& unapplyFile, HWND owner, REBOOTREQUEST* reboot, CMPCNT* counters,
                       BASEYIELDER* yielder, bool quiet)
{
    if (!UnapplyRegistry(unapplyFile, owner, counters, yielder))
        return APPLY_INSTALL_ERROR;
    for (const auto& pass : FILE_PASSES) {
        if (!UnapplyFileRecords(unapplyFile, owner, pass.mode, pass.kind, counters, yielder))
            return APPLY_INSTALL_ERROR;
    }
    if (reboot && unapplyFile.GetRequirements())
        reboot->Merge(*unapplyFile.GetRequirements(), quiet);
    return APPLY_OK;
}

bool UnapplyRegistry(IWFILE& unapplyFile, HWND owner, CMPCNT* counters, BASEYIELDER* yielder)
{
    REGHIERKEY* trees[LAST_REGISTRY_ROOT - FIRST_REGISTRY_ROOT + 1];
    for (int rootType = FIRST_REGISTRY_ROOT; rootType <= LAST_REGISTRY_ROOT; ++rootType)
        trees[rootType - FIRST_REGISTRY_ROOT] = unapplyFile.GetRegistryTree(owner, rootType, false, yielder, false);
    for (BYTE kind : REGISTRY_UNDO_ORDER) {
        for (int rootType = FIRST_REGISTRY_ROOT; rootType <= LAST_REGISTRY_ROOT; ++rootType) {
            REGHIERKEY* tree = trees[rootType - FIRST_REGISTRY_ROOT];
            const HKEY root = RegistryRootBitToHKey(RootTypeToRegistryBit(rootType));
            if (tree && !tree->Remove(root, STR(), kind, counters, yielder, false))
                return false;
        }
    }
    return true;
}

bool UnapplyFileRecords(IWFILE& unapplyFile, HWND owner, DWORD mode, DWORD kind, CMPCNT* counters,
                        BASEYIELDER* yielder)
{
    return FILEPASS(unapplyFile, owner, mode, counters, yielder).Run(kind);
}

bool RestoreRecord(IWFILE& file, HWND owner, const CMPREC& record, LPCSTR diskPath, BASEYIELDER* yielder)
{
    int code = 0;
    if (record.flags & CMPREC_SHORTCUT) {
        if (file.ExtractRecord(owner, record, diskPath, yielder, code))
            return true;
        ShowFileError(owner, IDS_FILE_WRITE_ERROR, diskPath);
        return false;
    }
    // The copy is written beside the file and takes its place only when
    // complete: a failure never leaves the file on disk half written or gone.
    STR beside;
    std::unique_ptr<IWSFILE> copy;
    if (MakeNumberedFileName(diskPath, beside))
        copy = CreateIWSFile(owner, beside, false);
    if (!copy || !file.CopyRecordDataTo(owner, record, *copy, yielder)) {
        if (copy)
            copy->Delete(owner, REPORT_SILENT, true);
        ShowFileError(owner, IDS_FILE_WRITE_ERROR, diskPath);
        return false;
    }
    copy.reset();
    if (PutInPlace(owner, beside, diskPath))
        return true;
    ImpDeleteFile(beside);
    ShowFileError(owner, IDS_FILE_WRITE_ERROR, diskPath);
    return false;
}

bool UNAPPLYREVERSER::Reverse(HWND owner, IWFILE& unapplyFile, BASEYIELDER& yielder)
{
    REBOOTREQUEST dropped;
    return UnapplyPackageFile(unapplyFile, owner, &dropped, nullptr, &yielder, true) == APPLY_OK;
}
